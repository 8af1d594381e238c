// The spawning tools: a box, a ball, a convex polygon and a hanging chain at the cursor. What
// they make belongs to the scene's space, so the scene's teardown frees it with the rest and
// R removes it; the body's user data marks it as spawned, for the cap.

#include <array>

#include "demo/demo_math.h"
#include "demo/sandbox/tools.h"
#include "platform/runtime/runtime.h"

namespace sandbox {

namespace {

char spawnedMark;  // its address is the user data of every spawned body

constexpr double kMass = 1.0;
constexpr double kLinkLength = 15.0;
constexpr double kLinkWidth = 4.0;
constexpr int32_t kPolygonReach = 20;  // the points lie within this of the cursor, each way

void CountSpawned(cpBody* body, void* count) {
    if (cpwBodyGetUserData(body) == &spawnedMark) ++*static_cast<int32_t*>(count);
}

bool RoomFor(cpSpace* space, int32_t bodies) {
    return CountSpawnedBodies(space) + bodies <= kMostSpawnedBodies;
}

cpBody* AddSpawnedBody(cpSpace* space, double moment, cpVect at) {
    cpBody* body = cpwSpaceAddBody(space, cpwBodyNew(kMass, moment));
    cpwBodySetPosition(body, &at);
    cpwBodySetUserData(body, &spawnedMark);
    return body;
}

cpShape* AddShape(cpSpace* space, cpShape* shape, double elasticity, double friction) {
    cpwSpaceAddShape(space, shape);
    cpwShapeSetElasticity(shape, elasticity);
    cpwShapeSetFriction(shape, friction);
    return shape;
}

}  // namespace

int32_t CountSpawnedBodies(cpSpace* space) {
    int32_t count = 0;
    cpwSpaceEachBody(space, CountSpawned, &count);
    return count;
}

// As PyramidStack builds its boxes.
bool SpawnBox(cpSpace* space, cpVect at, const ToolParameters& with) {
    if (!RoomFor(space, 1)) return false;
    const double side = with.boxSide;
    cpBody* body = AddSpawnedBody(space, cpwMomentForBox(kMass, side, side), at);
    AddShape(space, cpwBoxShapeNew(body, side, side, 0.5), 0.0, 0.8);
    return true;
}

// As Gravity & Bounce's balls are made, without their picture.
bool SpawnBall(cpSpace* space, cpVect at, const ToolParameters& with) {
    if (!RoomFor(space, 1)) return false;
    const double radius = platform::Random(with.largestRadius, with.smallestRadius);
    const cpVect centre = demo::Vect(0, 0);
    cpBody* body = AddSpawnedBody(space, cpwMomentForCircle(kMass, 0, radius, &centre), at);
    AddShape(space, cpwCircleShapeNew(body, radius, &centre), 0.0, 0.0);
    return true;
}

// The convex hull of 4 to 8 points (as the parameters say) drawn from the runtime's numbers,
// so a replay draws the same; drawn again while the hull has fewer corners than the fewest.
// Its centroid is at the cursor.
bool SpawnPolygon(cpSpace* space, cpVect at, const ToolParameters& with) {
    if (!RoomFor(space, 1)) return false;
    const int32_t count = platform::Random(with.mostCorners, with.fewestCorners);
    std::array<cpVect, kMostCorners> points{}, hull{};
    int corners = 0;
    while (corners < with.fewestCorners) {
        for (int32_t k = 0; k < count; ++k) {
            // y before x, as the tool has always drawn them.
            const int32_t y = platform::Random(2 * kPolygonReach) - kPolygonReach;
            const int32_t x = platform::Random(2 * kPolygonReach) - kPolygonReach;
            points[k] = demo::Vect(x, y);
        }
        corners = cpwConvexHull(count, points.data(), hull.data(), nullptr, 0.0);
    }
    cpVect centroid;
    cpwCentroidForPoly(&centroid, corners, hull.data());
    for (int k = 0; k < corners; ++k)
        hull[k] = demo::Vect(hull[k].x - centroid.x, hull[k].y - centroid.y);
    const cpVect origin = demo::Vect(0, 0);
    cpBody* body =
        AddSpawnedBody(space, cpwMomentForPoly(kMass, corners, hull.data(), &origin, 0.0), at);
    AddShape(space, cpwPolyShapeNewRaw(body, corners, hull.data(), 0.0), 0.0, 0.7);
    return true;
}

// Links (ten unless the parameters say) hanging straight down from the cursor, each pinned to
// the next at their touching ends and the first to the static body at the cursor. The links
// share a group, so they do not collide with each other.
bool SpawnChain(cpSpace* space, cpVect at, const ToolParameters& with) {
    if (!RoomFor(space, with.chainLinks)) return false;
    const double moment = cpwMomentForBox(kMass, kLinkWidth, kLinkLength);
    cpBody* above = cpwSpaceGetStaticBody(space);
    cpShapeFilter filter{0, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES};
    for (int32_t k = 0; k < with.chainLinks; ++k) {
        const cpVect top = demo::Vect(at.x, at.y + k * kLinkLength);
        cpBody* link =
            AddSpawnedBody(space, moment, demo::Vect(top.x, top.y + kLinkLength / 2));
        if (k == 0) filter.group = reinterpret_cast<cpGroup>(link);
        cpShape* shape =
            AddShape(space, cpwBoxShapeNew(link, kLinkWidth, kLinkLength, 0.0), 0.0, 0.7);
        cpwShapeSetFilter(shape, &filter);
        cpwSpaceAddConstraint(space, cpwPivotJointNew(above, link, &top));
        above = link;
    }
    return true;
}

}  // namespace sandbox
