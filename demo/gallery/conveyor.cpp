// "Conveyor": three belts that stand still and move what lies on them by their surface
// velocity alone, which only friction feels. Boxes arrive on the top belt, which carries them
// right onto the middle one, which carries them left onto the bottom one; that one reverses
// every four seconds. What falls to the floor waits there and comes back at the top in turn.

#include <algorithm>
#include <cstdio>
#include <deque>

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
constexpr double kBeltRadius = 6.0;
constexpr int32_t kReverseSteps = 240;  // four seconds
// A box takes almost a second to come up to the belt's speed: the next one waits longer.
constexpr int32_t kArrivalSteps = 75;
constexpr int kBoxes = 14;
constexpr double kBoxSide = 24.0;
constexpr cpVect kArrival = {70, 194};  // just above the top belt
constexpr uint32_t kBeltColour = 0xFF60C060;

struct BeltRow {
    cpVect a, b;
    double speed;  // pixels a second, positive to the right
};
constexpr BeltRow kBeltRows[kConveyorBelts] = {
    {{40, 220}, {400, 220}, 90},
    {{200, 340}, {560, 340}, -90},
    {{40, 460}, {560, 460}, 120},
};

cpShape* belts[kConveyorBelts];
std::vector<cpBody*> boxes;
std::deque<cpBody*> fallen;  // lying on the floor, in the order they came down
int32_t steps = 0;

void SetBeltSpeed(int belt, double speed) {
    const cpVect velocity = Vect(speed, 0);
    cpwShapeSetSurfaceVelocity(belts[belt], &velocity);
}

struct Lying {
    cpShape* belt = nullptr;
};

void NoteBelt(cpBody*, cpArbiter* arbiter, void* lying) {
    cpShape *a, *b;
    cpwArbiterGetShapes(arbiter, &a, &b);
    for (cpShape* belt : belts)
        if (a == belt || b == belt) static_cast<Lying*>(lying)->belt = belt;
}

void AddArrival(cpVect at) {
    cpBody* box = AddBody(1.0, cpwMomentForBox(1.0, kBoxSide, kBoxSide), at);
    cpwShapeSetFriction(AddBox(box, kBoxSide, kBoxSide), 1.0);
    demo::HoldSceneBody(box);  // moved back to the top when it falls: not for the delete tool
    boxes.push_back(box);
}

}  // namespace

void SetUpConveyor() {
    boxes.clear();
    fallen.clear();
    steps = 0;
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(0, 40), Vect(0, kFloor));
    demo::AddWall(ground, Vect(600, 40), Vect(600, kFloor));
    for (int k = 0; k < kConveyorBelts; ++k) {
        const BeltRow& row = kBeltRows[k];
        belts[k] = cpwSpaceAddShape(space, cpwSegmentShapeNew(ground, &row.a, &row.b, kBeltRadius));
        cpwShapeSetFriction(belts[k], 1.0);
        SetBeltSpeed(k, row.speed);
        // Two boxes on each belt from the start.
        for (double x : {row.a.x + 90, row.a.x + 210})
            AddArrival(Vect(x, row.a.y - kBeltRadius - kBoxSide / 2 - 1));
    }
}

void AfterConveyorStep() {
    ++steps;
    if (steps % kReverseSteps == 0) {
        cpVect velocity;
        cpwShapeGetSurfaceVelocity(&velocity, belts[kConveyorBelts - 1]);
        SetBeltSpeed(kConveyorBelts - 1, -velocity.x);
    }
    for (cpBody* box : boxes) {
        cpVect at;
        cpwBodyGetPosition(&at, box);
        const bool waiting = std::find(fallen.begin(), fallen.end(), box) != fallen.end();
        if (at.y > kFloor - kBoxSide && !waiting) fallen.push_back(box);
    }
    // One box arrives at a time, a new one or the one longest on the floor.
    if (steps % kArrivalSteps != 1) return;
    if (static_cast<int>(boxes.size()) < kBoxes) {
        AddArrival(kArrival);
    } else if (!fallen.empty()) {
        cpBody* box = fallen.front();
        fallen.pop_front();
        const cpVect still = Vect(0, 0);
        cpwBodySetPosition(box, &kArrival);
        cpwBodySetVelocity(box, &still);
        cpwBodySetAngle(box, 0);
        cpwBodySetAngularVelocity(box, 0);
    }
}

void DrawConveyor() {
    for (int k = 0; k < kConveyorBelts; ++k) {
        cpVect a, b, velocity;
        cpwSegmentShapeGetA(&a, belts[k]);
        cpwSegmentShapeGetB(&b, belts[k]);
        cpwShapeGetSurfaceVelocity(&velocity, belts[k]);
        // Chevrons under the belt, pointing the way it moves.
        const double way = velocity.x > 0 ? 1 : -1;
        const double below = a.y + kBeltRadius + 8;
        for (double x = a.x + 20; x < b.x - 10; x += 40) {
            Line(Vect(x - 5 * way, below - 5), Vect(x + 5 * way, below), kBeltColour);
            Line(Vect(x + 5 * way, below), Vect(x - 5 * way, below + 5), kBeltColour);
        }
        int32_t carried = 0;
        for (cpBody* box : boxes) carried += ConveyorBeltUnder(box) == k;
        char text[48];
        std::snprintf(text, sizeof text, "%+.0f px/s, %d box(es)", velocity.x,
                      static_cast<int>(carried));
        Label(Vect(a.x, below + 10), text);
    }
    const int32_t left = kReverseSteps - steps % kReverseSteps;
    char text[64];
    std::snprintf(text, sizeof text, "the bottom belt reverses in %.1f s", left / 60.0);
    Label(Vect(20, 50), text);
}

double ConveyorBeltSpeed(int belt) {
    cpVect velocity;
    return cpwShapeGetSurfaceVelocity(&velocity, belts[belt])->x;
}

int ConveyorBeltUnder(cpBody* box) {
    Lying lying;
    cpwBodyEachArbiter(box, NoteBelt, &lying);
    for (int k = 0; k < kConveyorBelts; ++k)
        if (belts[k] == lying.belt) return k;
    return -1;
}

const std::vector<cpBody*>& ConveyorBoxes() { return boxes; }
int32_t ConveyorReverseSteps() { return kReverseSteps; }

}  // namespace gallery
