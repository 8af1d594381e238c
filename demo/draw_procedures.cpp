/*
 * Receives the drawing calls of the debug-draw walk in scene coordinates and passes them to the
 * camera, which applies zoom and offset and skips what misses the window.
 */
#include "demo/draw_procedures.h"

#include <cmath>

#include "demo/camera/camera.h"
#include "platform/runtime/runtime.h"

namespace {

void Line(const cpVect& a, const cpVect& b, int32_t colour) {
    camera::SceneLine(a, b, static_cast<uint32_t>(colour));
}

}  // namespace

int32_t DrawCircleOutline(const cpVect* centre, double angle, double radius, int32_t colour) {
    const cpVect& c = *centre;
    // One unit larger than the shape, so the outline sits just outside a ball's sprite.
    camera::SceneCircle(c, radius, 1.0, static_cast<uint32_t>(colour));
    // The radius line shows the body's rotation.
    Line(c, cpVect{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)}, colour);
    return 0;
}

// The radius is ignored, so a thick segment shows only as its centre line.
int32_t DrawSegmentOutline(const cpVect* a, const cpVect* b, double, int32_t colour) {
    Line(*a, *b, colour);
    return 0;
}

int32_t DrawPolygonOutline(int32_t count, const cpVect* vertices, int32_t colour) {
    // Joins neighbours; four vertices give 0-1, 1-2 and 2-3, and the line below closes the ring
    // with 3-0.
    for (int32_t k = 0; k + 1 < count; ++k) Line(vertices[k], vertices[k + 1], colour);
    // With count 0 there is no last vertex to read.
    if (count > 0) Line(vertices[count - 1], vertices[0], colour);
    return 0;
}

int32_t DrawObjectSprite(intptr_t sprite, const cpVect* position, double angle) {
    camera::SceneSprite(reinterpret_cast<EngineSprite*>(sprite), *position,
                        platform::DegreesFromRadians(angle));
    return 0;
}
