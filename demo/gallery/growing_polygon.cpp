// "Growing Polygon": a regular polygon among balls in a box. Held, E moves its corners out and
// Q moves them in, a little every step; the shape's vertices are set anew and its density set
// again, so that the body's mass and moment follow its area. The corners move no faster than a
// ball can be pushed aside in a step, so nothing ends up inside it: moving corners give the
// solver no velocity to answer, only the overlap, so the space pushes overlaps apart faster
// than by default.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kFloor = 580.0;
constexpr double kLeft = 40.0, kRight = 560.0;
constexpr int kCorners = 8;
constexpr double kStartRadius = 60.0;
constexpr double kLeastRadius = 20.0, kMostRadius = 130.0;  // of the corners, from the centre
constexpr double kGrowth = 0.4;     // pixels a step, held
constexpr double kOverlapLeft = 0.5;  // of an overlap after a step: half is pushed out
constexpr double kDensity = 0.002;  // mass per square pixel
constexpr double kBallRadius = 8.0;
constexpr int kBalls = 48;

cpBody* body = nullptr;
cpShape* polygon = nullptr;
double radius = kStartRadius;

// The corners at `r` from the centre, a flat side down.
void SetCorners(double r) {
    cpVect corners[kCorners];
    for (int k = 0; k < kCorners; ++k) {
        const double a = 2 * std::numbers::pi * (k + 0.5) / kCorners;
        corners[k] = Vect(r * std::cos(a), r * std::sin(a));
    }
    cpTransform identity;
    cpwTransformNew(&identity, 1, 0, 0, 1, 0, 0);
    cpwPolyShapeSetVerts(polygon, kCorners, corners, &identity);
    // Setting the density again weighs the new area: the vertices alone keep the old mass.
    cpwShapeSetDensity(polygon, kDensity);
}

}  // namespace

void SetUpGrowingPolygon() {
    radius = kStartRadius;
    // The bias is what is left of an overlap after a second: sixty steps.
    cpwSpaceSetCollisionBias(space, std::pow(kOverlapLeft, 60.0));
    // Nothing sleeps: a ball asleep against the polygon would not be pushed as it grows.
    cpwSpaceSetSleepTimeThreshold(space, INFINITY);
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(kLeft, kFloor), Vect(kRight, kFloor));
    demo::AddWall(ground, Vect(kLeft, 100), Vect(kLeft, kFloor));
    demo::AddWall(ground, Vect(kRight, 100), Vect(kRight, kFloor));
    // Its mass and moment come from its shape alone.
    body = AddBody(0, 0, Vect(300, kFloor - kStartRadius * std::cos(std::numbers::pi / kCorners)));
    demo::HoldSceneBody(body);  // reshaped on the keys: not for the delete tool
    polygon = AddBox(body, 1, 1);
    SetCorners(radius);
    for (int k = 0; k < kBalls; ++k) {
        const double x = kLeft + 20 + (k % 16) * 2 * (kBallRadius + 8);
        AddBallBody(Vect(x + (k / 16) * 8, 200 + (k / 16) * 40), kBallRadius, 0.1);
    }
}

void GrowingPolygonKeys(SceneKeys held) {
    const double change = (held.e ? kGrowth : 0.0) - (held.q ? kGrowth : 0.0);
    const double next = std::clamp(radius + change, kLeastRadius, kMostRadius);
    if (next == radius) return;
    radius = next;
    SetCorners(radius);
}

void DrawGrowingPolygon() {
    for (int k = 0; k < kCorners; ++k) {
        cpVect a, b;
        cpwPolyShapeGetVert(&a, polygon, k);
        cpwPolyShapeGetVert(&b, polygon, (k + 1) % kCorners);
        cpVect worldA, worldB;
        Line(*cpwBodyLocalToWorld(&worldA, body, &a), *cpwBodyLocalToWorld(&worldB, body, &b),
             kHighlightColour);
    }
    // Its centre of gravity, where the body's mass is.
    cpVect centre, world;
    cpwBodyGetCenterOfGravity(&centre, body);
    Ring(*cpwBodyLocalToWorld(&world, body, &centre), 3, kHighlightColour);
    char text[80];
    std::snprintf(text, sizeof text, "area %.0f  mass %.2f  moment %.0f", cpwShapeGetArea(polygon),
                  cpwShapeGetMass(polygon), cpwShapeGetMoment(polygon));
    Label(Vect(60, 60), text);
    std::snprintf(text, sizeof text, "%d corners %.0f from the centre, density %.3f",
                  cpwPolyShapeGetCount(polygon), radius, cpwShapeGetDensity(polygon));
    Label(Vect(60, 78), text);
}

cpBody* GrowingBody() { return body; }
cpShape* GrowingShape() { return polygon; }
double GrowingDensity() { return kDensity; }
double GrowingRadius() { return radius; }
double GrowingMostRadius() { return kMostRadius; }
double GrowingLeastRadius() { return kLeastRadius; }

}  // namespace gallery
