// The spawning tools: a box, a ball, a convex polygon and a hanging chain at the cursor. What
// they make belongs to the scene's space, so the scene's teardown frees it with the rest and
// R removes it; the body's user data marks it as spawned, for the cap. A spawn is made whole
// before any of it enters the space, so that where it must fit, it can be let go unseen.

#include <array>
#include <vector>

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
    if (IsSpawned(body)) ++*static_cast<int32_t*>(count);
}

bool RoomFor(cpSpace* space, int32_t bodies) {
    return CountSpawnedBodies(space) + bodies <= kMostSpawnedBodies;
}

// Sensors take up no room.
void CountSolidOverlap(cpShape* other, cpContactPointSet*, void* overlaps) {
    if (!cpwShapeGetSensor(other)) ++*static_cast<int32_t*>(overlaps);
}

// One spawn's bodies and shapes, outside the space until they are added.
class Making {
public:
    cpBody* Body(double moment, cpVect at) {
        cpBody* body = cpwBodyNew(kMass, moment);
        cpwBodySetPosition(body, &at);
        cpwBodySetUserData(body, &spawnedMark);
        bodies_.push_back(body);
        return body;
    }
    cpShape* Shape(cpShape* shape, double elasticity, double friction) {
        cpwShapeSetElasticity(shape, elasticity);
        cpwShapeSetFriction(shape, friction);
        shapes_.push_back(shape);
        return shape;
    }
    // No shape of it overlaps a solid shape of the space that it would collide with.
    bool Fits(cpSpace* space) const {
        int32_t overlaps = 0;
        for (cpShape* shape : shapes_)
            cpwSpaceShapeQuery(space, shape, CountSolidOverlap, &overlaps);
        return overlaps == 0;
    }
    // Into the space where `placing` allows, or freed.
    Spawned Place(cpSpace* space, Placing placing) {
        if (placing == Placing::kWhereItFits && !Fits(space)) {
            for (cpShape* shape : shapes_) cpwShapeFree(shape);
            for (cpBody* body : bodies_) cpwBodyFree(body);
            return Spawned::kNoRoom;
        }
        size_t shape = 0;
        for (cpBody* body : bodies_) {
            cpwSpaceAddBody(space, body);
            // Each body's shapes follow it, as they were made.
            for (; shape < shapes_.size() && cpwShapeGetBody(shapes_[shape]) == body; ++shape)
                cpwSpaceAddShape(space, shapes_[shape]);
        }
        return Spawned::kYes;
    }

private:
    std::vector<cpBody*> bodies_;
    std::vector<cpShape*> shapes_;
};

}  // namespace

bool IsSpawned(cpBody* body) { return cpwBodyGetUserData(body) == &spawnedMark; }

int32_t CountSpawnedBodies(cpSpace* space) {
    int32_t count = 0;
    cpwSpaceEachBody(space, CountSpawned, &count);
    return count;
}

// As PyramidStack builds its boxes.
Spawned SpawnBox(cpSpace* space, cpVect at, Placing placing, const ToolParameters& with) {
    if (!RoomFor(space, 1)) return Spawned::kCapReached;
    const double side = with.boxSide;
    Making box;
    cpBody* body = box.Body(cpwMomentForBox(kMass, side, side), at);
    box.Shape(cpwBoxShapeNew(body, side, side, 0.5), 0.0, 0.8);
    return box.Place(space, placing);
}

// As Gravity & Bounce's balls are made, without their picture.
Spawned SpawnBall(cpSpace* space, cpVect at, Placing placing, const ToolParameters& with) {
    if (!RoomFor(space, 1)) return Spawned::kCapReached;
    const double radius = platform::Random(with.largestRadius, with.smallestRadius);
    const cpVect centre = demo::Vect(0, 0);
    Making ball;
    cpBody* body = ball.Body(cpwMomentForCircle(kMass, 0, radius, &centre), at);
    ball.Shape(cpwCircleShapeNew(body, radius, &centre), 0.0, 0.0);
    return ball.Place(space, placing);
}

// The convex hull of 4 to 8 points (as the parameters say) drawn from the runtime's numbers,
// so a replay draws the same; drawn again while the hull has fewer corners than the fewest.
// Its centroid is at the cursor.
Spawned SpawnPolygon(cpSpace* space, cpVect at, Placing placing, const ToolParameters& with) {
    if (!RoomFor(space, 1)) return Spawned::kCapReached;
    const int32_t count = platform::Random(with.mostCorners, with.fewestCorners);
    // The hull one vertex longer: Chipmunk's hull reads one past the end of its buffer when its
    // last partition is empty (the value is not used).
    std::array<cpVect, kMostCorners> points{};
    std::array<cpVect, kMostCorners + 1> hull{};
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
    Making polygon;
    cpBody* body =
        polygon.Body(cpwMomentForPoly(kMass, corners, hull.data(), &origin, 0.0), at);
    polygon.Shape(cpwPolyShapeNewRaw(body, corners, hull.data(), 0.0), 0.0, 0.7);
    return polygon.Place(space, placing);
}

// Links (ten unless the parameters say) hanging straight down from the cursor, each pinned to
// the next at their touching ends and the first to the static body at the cursor. The links
// share a group, so they do not collide with each other.
Spawned SpawnChain(cpSpace* space, cpVect at, Placing placing, const ToolParameters& with) {
    const int32_t count = with.chainLinks;
    if (!RoomFor(space, count)) return Spawned::kCapReached;
    const double moment = cpwMomentForBox(kMass, kLinkWidth, kLinkLength);
    Making chain;
    std::array<cpBody*, kMostLinks> links{};
    cpShapeFilter filter{0, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES};
    for (int32_t k = 0; k < count; ++k) {
        const cpVect top = demo::Vect(at.x, at.y + k * kLinkLength);
        links[k] = chain.Body(moment, demo::Vect(top.x, top.y + kLinkLength / 2));
        if (k == 0) filter.group = reinterpret_cast<cpGroup>(links[k]);
        cpShape* shape =
            chain.Shape(cpwBoxShapeNew(links[k], kLinkWidth, kLinkLength, 0.0), 0.0, 0.7);
        cpwShapeSetFilter(shape, &filter);
    }
    const Spawned placed = chain.Place(space, placing);
    if (placed != Spawned::kYes) return placed;
    cpBody* above = cpwSpaceGetStaticBody(space);
    for (int32_t k = 0; k < count; ++k) {
        const cpVect top = demo::Vect(at.x, at.y + k * kLinkLength);
        cpwSpaceAddConstraint(space, cpwPivotJointNew(above, links[k], &top));
        above = links[k];
    }
    return Spawned::kYes;
}

}  // namespace sandbox
