// "Bridge": planks hung end to end on pivot joints between two banks, a little longer than the
// gap so that they hang in a shallow curve. A load is dropped on its middle, then two more off
// to the sides. Neighbouring planks overlap at their pivots and do not collide with each other
// (the joints say so). The sag of the bridge and the strongest pull at a pivot show.

#include <algorithm>
#include <cmath>
#include <cstdio>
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
constexpr double kBankTop = 300.0;
constexpr double kLeftBank = 130.0, kRightBank = 470.0;  // the banks' inner edges
constexpr int kPlanks = 11;                               // odd: one plank in the middle
constexpr double kSlack = 1.04;  // the planks' length over the gap
constexpr double kPlankHeight = 8.0;
constexpr double kPlankMass = 1.0;
struct Drop {
    int32_t step;
    double x, size, mass;
};
// The centred load alone first, long enough to come to rest on its own.
constexpr Drop kDrops[] = {{30, 300, 40, 4.0}, {420, 200, 30, 2.0}, {540, 380, 36, 3.0}};
constexpr int32_t kDropCount = static_cast<int32_t>(std::size(kDrops));

std::vector<cpBody*> planks;
std::vector<cpConstraint*> pivots;
std::vector<cpBody*> loads;
int32_t steps = 0;

cpConstraint* Pivot(cpBody* a, cpBody* b, cpVect at) {
    cpConstraint* pivot = cpwSpaceAddConstraint(space, cpwPivotJointNew(a, b, &at));
    cpwConstraintSetCollideBodies(pivot, cpFalse);
    pivots.push_back(pivot);
    return pivot;
}

}  // namespace

void SetUpPlankBridge() {
    planks.clear();
    pivots.clear();
    loads.clear();
    steps = 0;
    // The air brakes the swinging, so that the bridge comes to rest under each load.
    cpwSpaceSetDamping(space, 0.3);
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    for (const double edge : {kLeftBank, kRightBank}) {
        const double outer = edge < 300 ? 0.0 : 600.0;
        cpBB bank;
        cpwBBNew(&bank, std::min(edge, outer), kBankTop, std::max(edge, outer), kFloor);
        cpShape* shape = cpwSpaceAddShape(space, cpwBoxShapeNew2(ground, &bank, 0));
        cpwShapeSetFriction(shape, 1.0);
    }

    // A shallow V: the middle plank level, the others sloping equally down to it.
    const double gap = kRightBank - kLeftBank;
    const double length = gap * kSlack / kPlanks;
    const double across = (gap - length) / (kPlanks - 1);
    const double down = std::sqrt(length * length - across * across);
    cpBody* previous = ground;
    cpVect joint = Vect(kLeftBank, kBankTop);
    for (int k = 0; k < kPlanks; ++k) {
        const int middle = kPlanks / 2;
        const double fall = k == middle ? 0.0 : k < middle ? down : -down;
        const cpVect next = Vect(joint.x + (k == middle ? length : across), joint.y + fall);
        cpBody* plank = AddBody(kPlankMass, cpwMomentForBox(kPlankMass, length, kPlankHeight),
                                Vect((joint.x + next.x) / 2, (joint.y + next.y) / 2));
        cpwBodySetAngle(plank, std::atan2(next.y - joint.y, next.x - joint.x));
        AddBox(plank, length, kPlankHeight);
        demo::HoldSceneBody(plank);  // measured every frame: not for the delete tool
        Pivot(previous, plank, joint);
        planks.push_back(plank);
        previous = plank;
        joint = next;
    }
    Pivot(previous, ground, Vect(kRightBank, kBankTop));
}

void AfterPlankBridgeStep() {
    ++steps;
    for (const Drop& drop : kDrops) {
        if (steps != drop.step) continue;
        loads.push_back(AddBoxBody(Vect(drop.x, 200), drop.size, drop.size, drop.mass));
    }
}

void DrawPlankBridge() {
    for (double y = kBankTop + 20; y < kFloor; y += 20) {
        Line(Vect(0, y), Vect(kLeftBank, y), kGroundColour);
        Line(Vect(kRightBank, y), Vect(600, y), kGroundColour);
    }
    JointLines();
    double strongest = 0;
    for (cpConstraint* pivot : pivots)
        strongest = std::max(strongest, cpwConstraintGetImpulse(pivot));
    char text[64];
    std::snprintf(text, sizeof text, "sag %.1f below the banks", PlankBridgeSag());
    Label(Vect(150, 440), text);
    std::snprintf(text, sizeof text, "strongest pull at a pivot %.0f",
                  strongest / cpwSpaceGetCurrentTimeStep(space));
    Label(Vect(150, 458), text);
    std::snprintf(text, sizeof text, "loads %d of %d", static_cast<int>(loads.size()),
                  static_cast<int>(kDropCount));
    Label(Vect(150, 476), text);
}

const std::vector<cpBody*>& BridgePlanks() { return planks; }
const std::vector<cpBody*>& BridgeLoads() { return loads; }
const std::vector<cpConstraint*>& BridgePivots() { return pivots; }
int32_t BridgeDropStep(int32_t k) { return kDrops[k].step; }
int32_t BridgeDropCount() { return kDropCount; }
double BridgeBankTop() { return kBankTop; }

double PlankBridgeSag() {
    double lowest = kBankTop;
    for (cpBody* plank : planks) {
        cpVect position;
        lowest = std::max(lowest, cpwBodyGetPosition(&position, plank)->y);
    }
    return lowest - kBankTop;
}

}  // namespace gallery
