#pragma once
// Polygons broken into pieces, for the scenes that cut and shatter them: a polygon shape's
// outline in the world, an outline clipped by a line, and a body made of one piece with the
// mass and moment its area gives, moving as the body it came from moved there.

#include <vector>

#include "quillon.h"

namespace gallery {

using Outline = std::vector<cpVect>;

// The polygon's corners in world coordinates, in its own order.
Outline WorldOutline(cpShape* polygon);
// What of the convex `outline` lies on the side of the line through `point` away from which
// `normal` points (where (p - point) . normal <= 0), in the same order.
Outline ClipOutline(const Outline& outline, cpVect point, cpVect normal);
double OutlineArea(const Outline& outline);  // whichever way it winds

// A dynamic polygon body of `outline`, density × area heavy, with its moment about its
// centroid, friction 0.7; it moves and turns as `from` did at that point (null: at rest).
cpShape* AddPiece(const Outline& outline, double density, cpBody* from);
// Takes a body of one polygon out of the space. Both are freed at the next FreeRetired, so a
// tool that found the body in this frame's input still holds a body while it draws.
void RetirePolygonBody(cpShape* polygon);
void FreeRetired();

}  // namespace gallery
