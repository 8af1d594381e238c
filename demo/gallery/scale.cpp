// "Scale": a platform held up by a damped spring, sliding in a vertical groove, and loads
// dropped onto it one after another. After every step the platform's arbiters are walked and
// the impulses its loads press on it with are summed: over the step's length that is the weight
// on it, shown on a dial and in numbers beside what the spring's stretch says.

#include <cmath>
#include <cstdio>
#include <numbers>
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
constexpr cpVect kPlatformRest = {260, 420};  // where the bare platform would hang
constexpr double kPlatformWidth = 220.0, kPlatformHeight = 12.0;
constexpr double kPlatformMass = 2.0;
constexpr cpVect kSpringBase = {260, 560};
constexpr double kStiffness = 60.0, kDamping = 45.0;  // about critical under all the loads
constexpr int32_t kFirstDrop = 150;
constexpr int32_t kDropEvery = 150;  // steps between loads: time to come to rest
struct Load {
    double x, y, width, height, mass;
};
// Three side by side, then two across their gaps, each dropped from a little above.
constexpr Load kLoads[] = {
    {180, 330, 50, 40, 1.0}, {260, 330, 50, 40, 2.0}, {340, 330, 50, 40, 1.5},
    {220, 300, 60, 30, 0.5}, {300, 300, 60, 30, 3.0},
};
constexpr int32_t kLoadCount = static_cast<int32_t>(std::size(kLoads));
constexpr cpVect kDial = {470, 180};
constexpr double kDialRadius = 60.0;
constexpr double kDialFull = 1000.0;  // the weight a whole turn of the needle stands for

cpBody* platform = nullptr;
cpConstraint* spring = nullptr;
std::vector<cpBody*> loads;
int32_t steps = 0;
double weight = 0;  // summed from the platform's arbiters after the last step
int contacts = 0;   // the contact points it was summed over

struct Sum {
    cpVect impulse;
    int contacts;
};

// Only what lies on the platform counts; its arbiters list it as their first body.
void AddLoadImpulse(cpBody*, cpArbiter* arbiter, void* data) {
    cpBody *self = nullptr, *other = nullptr;
    cpwArbiterGetBodies(arbiter, &self, &other);
    if (cpwBodyGetType(other) != CP_BODY_TYPE_DYNAMIC) return;
    cpVect impulse;
    cpwArbiterTotalImpulse(&impulse, arbiter);
    auto* sum = static_cast<Sum*>(data);
    sum->impulse = demo::Add(sum->impulse, impulse);
    sum->contacts += cpwArbiterGetCount(arbiter);
}

// The spring's own reading: its pull beyond the platform's weight, in the same units.
double SpringWeight() {
    cpVect top, base, gravity;
    cpwBodyGetPosition(&top, platform);
    cpwDampedSpringGetAnchorA(&base, spring);  // on the static body: in world coordinates
    cpwSpaceGetGravity(&gravity, space);
    const double length = base.y - top.y;
    const double pull = cpwDampedSpringGetStiffness(spring) *
                        (cpwDampedSpringGetRestLength(spring) - length);
    return pull - cpwBodyGetMass(platform) * gravity.y;
}

}  // namespace

void SetUpScale() {
    loads.clear();
    steps = 0;
    weight = 0;
    // The bodies on the spring sleep only once they have all but stopped: asleep, the weight
    // shown is the last one read.
    cpwSpaceSetIdleSpeedThreshold(space, 0.1);
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(20, kFloor), Vect(580, kFloor));
    // The platform cannot turn, and the groove keeps it over the spring.
    platform = AddBody(kPlatformMass, INFINITY, kPlatformRest);
    AddBox(platform, kPlatformWidth, kPlatformHeight);
    demo::HoldSceneBody(platform);  // weighed every step: not for the delete tool
    const cpVect grooveTop = Vect(kPlatformRest.x, 250), grooveBottom = Vect(kPlatformRest.x, 540);
    const cpVect centre = Vect(0, 0);
    cpwSpaceAddConstraint(space, cpwGrooveJointNew(ground, platform, &grooveTop, &grooveBottom,
                                                   &centre));
    // Its rest length holds the bare platform at kPlatformRest.
    cpVect gravity;
    cpwSpaceGetGravity(&gravity, space);
    const double bare = kPlatformMass * gravity.y / kStiffness;
    spring = cpwSpaceAddConstraint(
        space, cpwDampedSpringNew(ground, platform, &kSpringBase, &centre,
                                  kSpringBase.y - kPlatformRest.y + bare, kStiffness, kDamping));
}

void AfterScaleStep() {
    ++steps;
    const int32_t next = static_cast<int32_t>(loads.size());
    if (next < kLoadCount && steps == kFirstDrop + next * kDropEvery) {
        const Load& load = kLoads[next];
        cpBody* body = AddBoxBody(Vect(load.x, load.y), load.width, load.height, load.mass);
        loads.push_back(body);
    }
    Sum sum{{0, 0}, 0};
    cpwBodyEachArbiter(platform, AddLoadImpulse, &sum);
    contacts = sum.contacts;
    // The impulses on the platform point down, with gravity.
    weight = sum.impulse.y / cpwSpaceGetCurrentTimeStep(space);
}

void DrawScale() {
    JointLines();
    Ring(kDial, kDialRadius, kLabelColour);
    for (int k = 0; k < 10; ++k) {
        const double a = 2 * std::numbers::pi * k / 10 - std::numbers::pi / 2;
        Line(Vect(kDial.x + 0.85 * kDialRadius * std::cos(a),
                  kDial.y + 0.85 * kDialRadius * std::sin(a)),
             Vect(kDial.x + kDialRadius * std::cos(a), kDial.y + kDialRadius * std::sin(a)),
             kLabelColour);
    }
    const double turn = 2 * std::numbers::pi * weight / kDialFull - std::numbers::pi / 2;
    Line(kDial,
         Vect(kDial.x + 0.9 * kDialRadius * std::cos(turn),
              kDial.y + 0.9 * kDialRadius * std::sin(turn)),
         kHighlightColour);
    cpVect gravity;
    cpwSpaceGetGravity(&gravity, space);
    char text[64];
    std::snprintf(text, sizeof text, "weight %.1f (mass %.2f)", weight, weight / gravity.y);
    Label(Vect(kDial.x - 160, kDial.y + kDialRadius + 12), text);
    std::snprintf(text, sizeof text, "from %d contacts, %d loads", contacts,
                  static_cast<int>(loads.size()));
    Label(Vect(kDial.x - 160, kDial.y + kDialRadius + 30), text);
    std::snprintf(text, sizeof text, "spring (%.0f, damped %.0f) says %.1f",
                  cpwDampedSpringGetStiffness(spring), cpwDampedSpringGetDamping(spring),
                  SpringWeight());
    Label(Vect(kDial.x - 160, kDial.y + kDialRadius + 48), text);
}

double ScaleWeight() { return weight; }
const std::vector<cpBody*>& ScaleLoads() { return loads; }
int32_t ScaleLoadCount() { return kLoadCount; }
int32_t ScaleFirstDrop() { return kFirstDrop; }
int32_t ScaleDropEvery() { return kDropEvery; }

}  // namespace gallery
