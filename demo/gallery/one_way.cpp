// "One-way & Sensors". Left: balls on the floor are thrown up now and then; a pre-solve handler
// lets them through the two platforms from below and lands them from above, and a sensor zone
// between the platforms counts the balls inside it by its begin and separate handlers.
// Right: two groups of boxes whose shape filters let each pass through the other, so both
// stacks stand in one place.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
constexpr double kPlatforms[] = {430.0, 290.0};  // heights of the lower and the upper one
constexpr double kPlatformLeft = 40, kPlatformRight = 270;
constexpr double kBallRadius = 10.0;
constexpr int32_t kThrowEvery = 240;  // steps: time to land and come to rest in between
constexpr int32_t kFirstThrow = 60;
constexpr double kThrowSpeed = 195;   // enough to rise past the next platform up
constexpr double kRiseSeconds = kThrowSpeed / 100;  // to the top, under SetupSpace's gravity
constexpr cpBB kZone = {40, 320, 270, 400};
constexpr cpCollisionType kPlatform = 1, kBall = 2, kZoneType = 3;
constexpr cpBitmask kGroupBits[] = {1u << 1, 1u << 2};
constexpr uint32_t kGroupColours[] = {0xFFFF9020, 0xFF40FF40};

std::vector<cpBody*> jumpers;
std::vector<cpBody*> groups[2];
cpShape* zone = nullptr;
cpShape* lowerPlatform = nullptr;
int32_t inside = 0;
int32_t steps = 0;

// Contact normals point from the platform to the ball: a ball above has them pointing up.
cpBool LetUpThrough(cpArbiter* arbiter, cpSpace*, cpDataPointer) {
    cpVect normal;
    cpwArbiterGetNormal(&normal, arbiter);
    if (normal.y < 0) return cpTrue;
    cpwArbiterIgnore(arbiter);
    return cpFalse;
}

cpBool Enter(cpArbiter*, cpSpace*, cpDataPointer) {
    ++inside;
    return cpTrue;
}

void Leave(cpArbiter*, cpSpace*, cpDataPointer) { --inside; }

void AddPlatform(double y) {
    const cpVect a = Vect(kPlatformLeft, y), b = Vect(kPlatformRight, y);
    cpShape* platform = demo::AddWall(cpwSpaceGetStaticBody(space), a, b);
    cpwShapeSetElasticity(platform, 0.0);
    cpwShapeSetCollisionType(platform, kPlatform);
    if (lowerPlatform == nullptr) lowerPlatform = platform;
}

void CountArbiter(cpBody*, cpArbiter*, void* count) { ++*static_cast<int*>(count); }

// On something and not rising or falling: a ball that slides along the floor is at rest too,
// or one sliding slowly for ever would never be thrown again.
bool Resting(cpBody* ball, cpVect velocity) {
    int touching = 0;
    cpwBodyEachArbiter(ball, CountArbiter, &touching);
    return touching > 0 && std::abs(velocity.y) <= 5;
}

// A ball at rest is thrown up; one that lies beyond the platforms' ends (at a wall's foot,
// say) is thrown in, so that it is over them at the top of its flight and goes up through
// them. On the upper platform it is pushed off its left end, so that it comes down to the
// floor again.
void Throw(cpBody* ball) {
    cpVect position, velocity;
    cpwBodyGetPosition(&position, ball);
    cpwBodyGetVelocity(&velocity, ball);
    if (!Resting(ball, velocity)) return;
    const bool onTop = position.y < kPlatforms[1];
    const double over =
        std::clamp(position.x, kPlatformLeft + kBallRadius * 2, kPlatformRight - kBallRadius * 2);
    const double across = (over - position.x) / kRiseSeconds;
    const cpVect push = onTop ? Vect(-120, 0) : Vect(across, -kThrowSpeed);
    cpwBodySetVelocity(ball, &push);
}

}  // namespace

void SetUpOneWay() {
    jumpers.clear();
    groups[0].clear();
    groups[1].clear();
    lowerPlatform = nullptr;
    inside = 0;
    steps = 0;
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, 40), Vect(0, kFloor));
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(600, kFloor), Vect(600, 40));
    demo::AddWall(ground, Vect(300, kFloor), Vect(300, 200));
    for (double y : kPlatforms) AddPlatform(y);
    cpCollisionHandler* oneWay = cpwSpaceAddCollisionHandler(space, kPlatform, kBall);
    oneWay->preSolveFunc = LetUpThrough;

    zone = cpwSpaceAddShape(space, cpwBoxShapeNew2(ground, &kZone, 0));
    cpwShapeSetSensor(zone, cpTrue);
    cpwShapeSetCollisionType(zone, kZoneType);
    cpCollisionHandler* counter = cpwSpaceAddCollisionHandler(space, kZoneType, kBall);
    counter->beginFunc = Enter;
    counter->separateFunc = Leave;

    for (int k = 0; k < 6; ++k) {
        const cpVect centre = Vect(0, 0);
        cpBody* ball = AddBody(1.0, cpwMomentForCircle(1.0, 0, kBallRadius, &centre),
                               Vect(60 + 38 * k, kFloor - kBallRadius));
        cpShape* shape = AddCircle(ball, kBallRadius);
        cpwShapeSetCollisionType(shape, kBall);
        cpwShapeSetElasticity(shape, 0.0);
        jumpers.push_back(ball);
        demo::HoldSceneBody(ball);  // thrown after every few steps: not for the delete tool
    }

    // Each group collides with the world and itself, never with the other group.
    for (int g = 0; g < 2; ++g) {
        const cpShapeFilter filter = {CP_NO_GROUP, kGroupBits[g], ~kGroupBits[1 - g]};
        for (int k = 0; k < 5; ++k) {
            cpBody* box = AddBody(1.0, cpwMomentForBox(1.0, 60, 28),
                                  Vect(430 + 16 * g, 120 + 60 * k + 30 * g));
            cpwShapeSetFilter(AddBox(box, 60, 28), &filter);
            groups[g].push_back(box);
            demo::HoldSceneBody(box);
        }
    }
}

void AfterOneWayStep() {
    if (++steps % kThrowEvery != kFirstThrow) return;
    for (cpBody* ball : jumpers) Throw(ball);
}

void DrawOneWay() {
    Box(kZone, kHighlightColour);
    Label(Vect(kZone.l + 6, kZone.t + 4), "inside: " + std::to_string(inside), kHighlightColour);
    for (double y : kPlatforms)
        for (double x = kPlatformLeft + 10; x < kPlatformRight; x += 20)
            Line(Vect(x, y + 8), Vect(x, y + 2), kJointColour);  // ticks below: the way in
    for (int g = 0; g < 2; ++g) {
        for (cpBody* box : groups[g]) {
            cpVect position;
            cpwBodyGetPosition(&position, box);
            Ring(position, 5, kGroupColours[g]);
        }
    }
}

int32_t SensorCount() { return inside; }
cpShape* SensorZone() { return zone; }
const std::vector<cpBody*>& Jumpers() { return jumpers; }
cpShape* LowerPlatform() { return lowerPlatform; }
const std::vector<cpBody*>& FilteredBoxes(int group) { return groups[group]; }

}  // namespace gallery
