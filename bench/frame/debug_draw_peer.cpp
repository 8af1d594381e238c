/*
 * Hands a space's shapes to Chipmunk's debug drawer and turns its callbacks into the demo's draw
 * requests. For each shape Chipmunk first asks SpriteThenColour for a fill colour, then calls the
 * callback for that kind of shape. The colours it passes along are ignored, since each outline
 * uses one fixed colour.
 */
#include "bench/frame/debug_draw_peer.h"

#include "demo/draw_procedures.h"
#include "quillon.h"

namespace bench {

namespace {

constexpr int32_t kOutlineColour = 255;  // what our walk passes

void Circle(cpVect centre, cpFloat angle, cpFloat radius, cpSpaceDebugColor, cpSpaceDebugColor,
            cpDataPointer) {
    DrawCircleOutline(&centre, angle, radius, kOutlineColour);
}

void Segment(cpVect a, cpVect b, cpSpaceDebugColor, cpDataPointer) {
    DrawSegmentOutline(&a, &b, 0.0, kOutlineColour);
}

void FatSegment(cpVect a, cpVect b, cpFloat radius, cpSpaceDebugColor, cpSpaceDebugColor,
                cpDataPointer) {
    DrawSegmentOutline(&a, &b, radius, kOutlineColour);
}

// The unnamed cpFloat is the polygon's rounding radius, which the outline leaves out.
void Polygon(int count, const cpVect* vertices, cpFloat, cpSpaceDebugColor, cpSpaceDebugColor,
             cpDataPointer) {
    DrawPolygonOutline(count, vertices, kOutlineColour);
}

// Chipmunk draws dots for constraints, and kOptions asks for shapes alone.
void Dot(cpFloat, cpVect, cpSpaceDebugColor, cpDataPointer) {}

// Asked once per shape before its outline: the place to queue the shape's sprite, as our walk
// does before the outline.
cpSpaceDebugColor SpriteThenColour(cpShape* shape, cpDataPointer) {
    const auto* object = static_cast<const PhysicsObject*>(cpShapeGetUserData(shape));
    // A shape without an object, or whose object has sprite 0, gets its outline only.
    if (object != nullptr && object->sprite != 0) {
        cpBody* body = cpShapeGetBody(shape);
        const cpVect position = cpBodyGetPosition(body);
        DrawObjectSprite(object->sprite, &position, cpBodyGetAngle(body));
    }
    return cpSpaceDebugColor{0, 0, 1, 1};
}

const cpSpaceDebugDrawOptions kOptions{
    Circle,
    Segment,
    FatSegment,
    Polygon,
    Dot,
    CP_SPACE_DEBUG_DRAW_SHAPES,
    {0, 0, 1, 1},
    SpriteThenColour,
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    nullptr,
};

}  // namespace

void DebugDrawSpace(cpSpace* space) {
    cpSpaceDebugDraw(space, const_cast<cpSpaceDebugDrawOptions*>(&kOptions));
}

}  // namespace bench
