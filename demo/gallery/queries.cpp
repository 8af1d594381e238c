// "Queries": a field of shapes without gravity, and live from the cursor: the segment from the
// bottom-left corner to it with every hit and the first one, the nearest shape within reach,
// and the shapes whose bounding boxes meet a box round it.

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kReach = 80.0;     // of the nearest-point query
constexpr double kBoxHalf = 60.0;   // of the box query
constexpr uint32_t kHitColour = 0xFFFFFF00;
constexpr uint32_t kRestColour = 0xFF808080;
constexpr uint32_t kNearestColour = 0xFF40FF40;
constexpr uint32_t kBoxColour = 0xFF00C0C0;
constexpr uint32_t kFoundColour = 0xFFFF9020;

const cpVect kOrigin = {20, 580};

void CollectHit(cpShape* shape, cpVect, cpVect, cpFloat alpha, void* hits) {
    static_cast<std::vector<SegmentHit>*>(hits)->push_back({shape, alpha});
}

void CollectShape(cpShape* shape, void* shapes) {
    static_cast<std::vector<cpShape*>*>(shapes)->push_back(shape);
}

cpVect Along(cpVect from, cpVect to, double alpha) {
    cpVect point;
    return *cpwvlerp(&point, &from, &to, alpha);
}

}  // namespace

void SetUpQueries() {
    cpwSpaceSetGravity(space, &zeroVector);
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, 40), Vect(600, 40));
    demo::AddWall(ground, Vect(600, 40), Vect(600, 600));
    demo::AddWall(ground, Vect(600, 600), Vect(0, 600));
    demo::AddWall(ground, Vect(0, 600), Vect(0, 40));
    // Static circles, boxes and segments at random places, and a few drifting boxes.
    for (int k = 0; k < 8; ++k) {
        // Each place's y is drawn before its x, as the scene has always drawn them.
        const double y = platform::Random(540, 90);
        const double x = platform::Random(560, 60);
        AddCircle(ground, platform::Random(30, 12), Vect(x, y));
    }
    for (int k = 0; k < 5; ++k) {
        const double x = platform::Random(520, 80), y = platform::Random(520, 100);
        cpBB box;
        cpwBBNew(&box, x - 25, y - 15, x + 25, y + 15);
        cpwShapeSetFriction(cpwSpaceAddShape(space, cpwBoxShapeNew2(ground, &box, 0)), 0.7);
    }
    for (int k = 0; k < 3; ++k) {
        const double x = platform::Random(500, 100), y = platform::Random(500, 100);
        demo::AddWall(ground, Vect(x - 40, y + 20), Vect(x + 40, y - 20));
    }
    for (int k = 0; k < 6; ++k) {
        const double y = platform::Random(540, 100);
        const double x = platform::Random(540, 60);
        cpBody* box = AddBoxBody(Vect(x, y), 24, 24, 1.0);
        const double driftY = platform::Random(40, -40);
        const double driftX = platform::Random(40, -40);
        const cpVect drift = Vect(driftX, driftY);
        cpwBodySetVelocity(box, &drift);
    }
}

QueryResults RunQueries(cpVect from, cpVect cursor) {
    QueryResults results{};
    const cpShapeFilter all = CP_SHAPE_FILTER_ALL;
    cpwSpaceSegmentQuery(space, &from, &cursor, 0, &all, CollectHit, &results.hits);
    cpSegmentQueryInfo first;
    results.first.shape = cpwSpaceSegmentQueryFirst(space, &from, &cursor, 0, &all, &first);
    results.first.alpha = results.first.shape != nullptr ? first.alpha : 1.0;
    cpPointQueryInfo nearest;
    results.nearest = cpwSpacePointQueryNearest(space, &cursor, kReach, &all, &nearest);
    results.nearestPoint = nearest.point;
    cpBB box;
    cpwBBNewForExtents(&box, &cursor, kBoxHalf, kBoxHalf);
    cpwSpaceBBQuery(space, &box, &all, CollectShape, &results.inBox);
    return results;
}

cpVect QueryOrigin() { return kOrigin; }

void DrawQueries() {
    const cpVect cursor = Vect(mouseX, mouseY);
    const QueryResults results = RunQueries(kOrigin, cursor);
    const cpVect firstPoint = Along(kOrigin, cursor, results.first.alpha);
    Line(kOrigin, firstPoint, kHighlightColour);
    Line(firstPoint, cursor, kRestColour);
    for (const SegmentHit& hit : results.hits)
        Ring(Along(kOrigin, cursor, hit.alpha), 3, kHitColour);
    Ring(firstPoint, 5, kHighlightColour);

    Ring(cursor, kReach, kRestColour);
    if (results.nearest != nullptr) {
        Line(cursor, results.nearestPoint, kNearestColour);
        Ring(results.nearestPoint, 4, kNearestColour);
    }

    cpBB box;
    cpwBBNewForExtents(&box, &cursor, kBoxHalf, kBoxHalf);
    Box(box, kBoxColour);
    for (cpShape* shape : results.inBox) {
        cpBB bounds;
        Box(*cpwShapeGetBB(&bounds, shape), kFoundColour);
    }
}

}  // namespace gallery
