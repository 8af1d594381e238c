#pragma once
// The layers over the space, each a small function that walks it through the bridge and
// queues lines: constraints, contact points, sleeping and static bodies, bounding boxes.

#include <cstdint>
#include <string>

#include "quillon.h"

namespace sandbox {

// Queues every layer that is on (Layer bits) over `space`, on top of the scene's own drawing.
void DrawSpaceLayers(cpSpace* space, uint32_t layers);

// Queues the outlines of `body`'s shapes in `colour`, whatever D shows.
void OutlineBody(cpBody* body, uint32_t colour);
// "circle", "segment" or "polygon of N": the shape's kind, as the bridge's draw walk outlines it.
std::string ShapeKind(cpShape* shape);

struct SpaceFigures {
    int32_t awake = 0, sleeping = 0, statics = 0;  // bodies; statics with the space's own
    int32_t shapes = 0, constraints = 0, arbiters = 0, contactPoints = 0;
};

SpaceFigures MeasureSpace(cpSpace* space);

}  // namespace sandbox
