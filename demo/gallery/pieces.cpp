/*
 * Cuts polygon shapes into pieces that become bodies of their own. WorldOutline gives the corners
 * in world coordinates, ClipOutline keeps what lies on one side of a line, and AddPiece builds a
 * body from an outline. Removal has two stages: RetirePolygonBody takes shape and body out of the
 * space and lists the shape, and FreeRetired later frees both and empties the list.
 */
#include "demo/gallery/pieces.h"

#include <cmath>

#include "demo/globals.h"

namespace gallery {

namespace {

std::vector<cpShape*> retired;  // out of the space, not yet freed

// Positive on the side `normal` points to, and scaled by its length, which cancels in
// ClipOutline's ratio.
double Side(cpVect p, cpVect point, cpVect normal) {
    cpVect offset;
    cpwvsub(&offset, &p, &point);
    return cpwvdot(&offset, &normal);
}

}  // namespace

Outline WorldOutline(cpShape* polygon) {
    cpBody* body = cpwShapeGetBody(polygon);
    Outline outline(static_cast<size_t>(cpwPolyShapeGetCount(polygon)));
    for (size_t k = 0; k < outline.size(); ++k) {
        cpVect local;
        cpwPolyShapeGetVert(&local, polygon, static_cast<int>(k));
        cpwBodyLocalToWorld(&outline[k], body, &local);
    }
    return outline;
}

Outline ClipOutline(const Outline& outline, cpVect point, cpVect normal) {
    Outline kept;
    for (size_t k = 0; k < outline.size(); ++k) {
        const cpVect a = outline[k], b = outline[(k + 1) % outline.size()];
        const double sa = Side(a, point, normal), sb = Side(b, point, normal);
        if (sa <= 0) kept.push_back(a);
        // The signs are strict, so a corner on the line is kept once, by the test above. With sa =
        // -3 and sb = 1 the crossing lies 3/4 of the way from a to b.
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
            cpVect crossing;
            kept.push_back(*cpwvlerp(&crossing, &a, &b, sa / (sa - sb)));
        }
    }
    return kept;
}

double OutlineArea(const Outline& outline) {
    return std::abs(cpwAreaForPoly(static_cast<int>(outline.size()), outline.data(), 0));
}

cpShape* AddPiece(const Outline& outline, double density, cpBody* from) {
    const int count = static_cast<int>(outline.size());
    cpVect centroid, back;
    cpwCentroidForPoly(&centroid, count, outline.data());
    // Moves the centroid to the origin, for the moment and the shape's corners alike.
    cpwvneg(&back, &centroid);
    const double mass = density * OutlineArea(outline);
    cpBody* body = cpwSpaceAddBody(
        space, cpwBodyNew(mass, cpwMomentForPoly(mass, count, outline.data(), &back, 0)));
    cpwBodySetPosition(body, &centroid);
    if (from != nullptr) {
        cpVect velocity;
        cpwBodySetVelocity(body, cpwBodyGetVelocityAtWorldPoint(&velocity, from, &centroid));
        cpwBodySetAngularVelocity(body, cpwBodyGetAngularVelocity(from));
    }
    // The corners about the centroid, in the body's frame (angle 0).
    cpTransform toBody;
    cpwTransformTranslate(&toBody, &back);
    cpShape* shape =
        cpwSpaceAddShape(space, cpwPolyShapeNew(body, count, outline.data(), &toBody, 0));
    cpwShapeSetFriction(shape, 0.7);
    return shape;
}

void RetirePolygonBody(cpShape* polygon) {
    cpwSpaceRemoveShape(space, polygon);
    cpwSpaceRemoveBody(space, cpwShapeGetBody(polygon));
    retired.push_back(polygon);
}

void FreeRetired() {
    for (cpShape* polygon : retired) {
        // Read before the shape is freed: the list holds only shapes.
        cpBody* body = cpwShapeGetBody(polygon);
        cpwShapeFree(polygon);
        cpwBodyFree(body);
    }
    retired.clear();
}

}  // namespace gallery
