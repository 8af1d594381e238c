// The debug-draw walk: hands each shape's world geometry to the host's
// drawing procedures.
#include "quillon.h"

#include "chipmunk_internals.h"

#include <alloca.h>

namespace {

constexpr int32_t outlineColour = 255;

int32_t debugDrawEnabled = 0;
DrawObjectCallback drawObjectCallback = nullptr;
DrawCircleCallback drawCircleCallback = nullptr;
DrawSegmentCallback drawSegmentCallback = nullptr;
DrawPolygonCallback drawPolygonCallback = nullptr;

void DrawSprite(const cpShape *shape, const cpBody *body)
{
    const auto *object = static_cast<const PhysicsObject *>(shape->userData);
    if (drawObjectCallback != nullptr && object != nullptr && object->sprite != 0) {
        drawObjectCallback(object->sprite, &body->p, body->a);
    }
}

// The geometry is the world-space copy Chipmunk caches at each update of the
// shape, so static shapes stay where they were added even if the static body
// moves afterwards.
void DrawOutline(const cpShape *shape, const cpBody *body)
{
    switch (shape->klass->type) {
    case CP_CIRCLE_SHAPE:
        if (drawCircleCallback != nullptr) {
            const auto *circle = reinterpret_cast<const cpCircleShape *>(shape);
            drawCircleCallback(&circle->tc, body->a, circle->r, outlineColour);
        }
        break;
    case CP_SEGMENT_SHAPE:
        if (drawSegmentCallback != nullptr) {
            const auto *segment = reinterpret_cast<const cpSegmentShape *>(shape);
            drawSegmentCallback(&segment->ta, &segment->tb, segment->r, outlineColour);
        }
        break;
    case CP_POLY_SHAPE:
        if (drawPolygonCallback != nullptr) {
            // The world vertices are the first `count` planes' v0, interleaved
            // with normals: gather them on the stack, never on the heap.
            const auto *poly = reinterpret_cast<const cpPolyShape *>(shape);
            auto *vertices = static_cast<cpVect *>(alloca(sizeof(cpVect) * poly->count));
            for (int i = 0; i < poly->count; ++i) {
                vertices[i] = poly->planes[i].v0;
            }
            drawPolygonCallback(poly->count, vertices, outlineColour);
        }
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" {

void cpwSetDebugDraw(int32_t enabled)
{
    debugDrawEnabled = enabled;
}

int32_t cpwGetDebugDraw(void)
{
    return debugDrawEnabled;
}

void cpwSetDrawObjectCallback(DrawObjectCallback proc)
{
    drawObjectCallback = proc;
}

void cpwSetDrawCircleCallback(DrawCircleCallback proc)
{
    drawCircleCallback = proc;
}

void cpwSetDrawSegmentCallback(DrawSegmentCallback proc)
{
    drawSegmentCallback = proc;
}

void cpwSetDrawPolygonCallback(DrawPolygonCallback proc)
{
    drawPolygonCallback = proc;
}

cpSpaceShapeIteratorFunc cpwGetDrawShapeFunc(void)
{
    return cpwDrawShape;
}

void cpwDrawShape(cpShape *shape, void *)
{
    const cpBody *body = shape->body;
    DrawSprite(shape, body);
    if (debugDrawEnabled != 0) {
        DrawOutline(shape, body);
    }
}

int32_t cpwDrawBox(double l, double b, double r, double t, int32_t colour)
{
    const cpVect vertices[4] = {cpv(r, b), cpv(r, t), cpv(l, t), cpv(l, b)};
    return drawPolygonCallback != nullptr ? drawPolygonCallback(4, vertices, colour) : 0;
}

int32_t cpwDrawDefaultBox(double l, double b, double r, double t)
{
    return cpwDrawBox(l, b, r, t, outlineColour);
}

}  // extern "C"
