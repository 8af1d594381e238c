// "Shapes": rounded boxes (a radius round the polygon), convex hulls of random points and thick
// segments, dropped into one pile. Their radii are drawn in a second colour over the outlines,
// which show the shapes without them.

#include <cmath>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "demo/scene_plumbing.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kFloor = 570.0;
constexpr double kRounding = 5.0;
constexpr double kThickness = 6.0;   // a thick segment's radius
constexpr int kHullPoints = 8;
constexpr uint32_t kRadiusColour = 0xFFFF80C0;

ShapePile pile;

// A place's y is drawn before its x, here and below, as the scene has always drawn them.
cpVect RandomPlace() {
    const double y = platform::Random(420, 80);
    const double x = platform::Random(500, 100);
    return Vect(x, y);
}

// The pile's radii are drawn every frame: its bodies are not for the delete tool.
cpShape* Held(cpShape* shape) {
    demo::HoldSceneBody(cpwShapeGetBody(shape));
    return shape;
}

void AddRoundedBox() {
    const double w = platform::Random(40, 20), h = platform::Random(30, 16);
    cpBody* body = AddBody(1.0, cpwMomentForBox(1.0, w + 2 * kRounding, h + 2 * kRounding),
                           RandomPlace());
    pile.rounded.push_back(Held(AddBox(body, w, h, kRounding)));
}

void AddHull() {
    cpVect points[kHullPoints];
    for (cpVect& p : points) {
        const double y = platform::Random(20, -20);
        const double x = platform::Random(20, -20);
        p = Vect(x, y);
    }
    // One vertex more than the points: Chipmunk's hull reads one past the end of its buffer
    // when its last partition is empty (the value is not used).
    cpVect hull[kHullPoints + 1];
    const int count = cpwConvexHull(kHullPoints, points, hull, nullptr, 0.0);
    cpVect centroid;
    cpwCentroidForPoly(&centroid, count, hull);
    for (int k = 0; k < count; ++k) hull[k] = Vect(hull[k].x - centroid.x, hull[k].y - centroid.y);
    const cpVect zero = Vect(0, 0);
    cpBody* body = AddBody(1.0, cpwMomentForPoly(1.0, count, hull, &zero, 0), RandomPlace());
    cpShape* shape = cpwSpaceAddShape(space, cpwPolyShapeNewRaw(body, count, hull, 0));
    cpwShapeSetFriction(shape, 0.7);
    pile.hulls.push_back(Held(shape));
}

void AddThickSegment() {
    const double half = platform::Random(35, 18);
    const double angle = platform::Random(314, 0) / 100.0;
    const cpVect a = Vect(-half * std::cos(angle), -half * std::sin(angle));
    const cpVect b = Vect(half * std::cos(angle), half * std::sin(angle));
    cpBody* body = AddBody(1.0, cpwMomentForSegment(1.0, &a, &b, kThickness), RandomPlace());
    cpShape* shape = cpwSpaceAddShape(space, cpwSegmentShapeNew(body, &a, &b, kThickness));
    cpwShapeSetFriction(shape, 0.7);
    pile.thick.push_back(Held(shape));
}

cpVect World(cpShape* shape, cpVect local) {
    cpVect world;
    return *cpwBodyLocalToWorld(&world, cpwShapeGetBody(shape), &local);
}

// The outline `radius` out from the segment a-b, on both sides, with round ends.
void DrawCapsule(cpVect a, cpVect b, double radius) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) return;
    const cpVect n = Vect(-(b.y - a.y) / length * radius, (b.x - a.x) / length * radius);
    Line(Vect(a.x + n.x, a.y + n.y), Vect(b.x + n.x, b.y + n.y), kRadiusColour);
    Line(Vect(a.x - n.x, a.y - n.y), Vect(b.x - n.x, b.y - n.y), kRadiusColour);
    Ring(a, radius, kRadiusColour);
    Ring(b, radius, kRadiusColour);
}

void DrawRounded(cpShape* shape) {
    const int count = cpwPolyShapeGetCount(shape);
    const double radius = cpwPolyShapeGetRadius(shape);
    for (int k = 0; k < count; ++k) {
        cpVect a, b;
        cpwPolyShapeGetVert(&a, shape, k);
        cpwPolyShapeGetVert(&b, shape, (k + 1) % count);
        const cpVect wa = World(shape, a), wb = World(shape, b);
        // Outwards: the vertices wind so that the outside is on the edge's left here.
        const double length = std::hypot(wb.x - wa.x, wb.y - wa.y);
        const cpVect n = Vect((wb.y - wa.y) / length * radius, -(wb.x - wa.x) / length * radius);
        Line(Vect(wa.x + n.x, wa.y + n.y), Vect(wb.x + n.x, wb.y + n.y), kRadiusColour);
        Ring(wa, radius, kRadiusColour);
    }
}

}  // namespace

void SetUpShapes() {
    pile = ShapePile();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(40, 60), Vect(40, kFloor));
    demo::AddWall(ground, Vect(40, kFloor), Vect(560, kFloor));
    demo::AddWall(ground, Vect(560, kFloor), Vect(560, 60));
    for (int k = 0; k < 12; ++k) {
        AddRoundedBox();
        AddHull();
        AddThickSegment();
    }
}

void DrawShapes() {
    for (cpShape* shape : pile.rounded) DrawRounded(shape);
    for (cpShape* shape : pile.thick) {
        cpVect a, b;
        cpwSegmentShapeGetA(&a, shape);
        cpwSegmentShapeGetB(&b, shape);
        DrawCapsule(World(shape, a), World(shape, b), cpwSegmentShapeGetRadius(shape));
    }
}

const ShapePile& PileShapes() { return pile; }

double ShapesFloor() { return kFloor; }

}  // namespace gallery
