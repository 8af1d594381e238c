// "Sticky": balls that stick where they touch. A post-solve handler for every collision of a
// ball sees each first contact and, through a post-step callback, pins the two bodies
// together with a pivot at the contact point. After every step each such pivot's force in
// that step is read; above the breaking force it is removed and freed, and the two stay apart
// unless they touch anew. The left drag pulls balls out of the clump.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr cpCollisionType kStickyType = 7;
constexpr double kBreakingForce = 20000.0;
constexpr int kBalls = 48;
int stickyTag;  // the user data that marks the scene's own pivots

struct Contact {
    cpBody *a, *b;
    cpVect point;
};
std::vector<Contact> touching;  // first contacts of this step, pinned after it
StickyCounts counts;
std::vector<StickyBreak> breaks;

bool IsSticky(cpConstraint* joint) { return cpwConstraintGetUserData(joint) == &stickyTag; }

void PinContacts(cpSpace* space, void*, void*) {
    for (const Contact& contact : touching) {
        cpConstraint* pin = cpwSpaceAddConstraint(space, cpwPivotJointNew(contact.a, contact.b,
                                                                           &contact.point));
        cpwConstraintSetUserData(pin, &stickyTag);
        ++counts.made;
    }
    touching.clear();
}

void Stick(cpArbiter* arbiter, cpSpace* space, cpDataPointer) {
    if (!cpwArbiterIsFirstContact(arbiter) || cpwArbiterGetCount(arbiter) == 0) return;
    Contact contact;
    cpwArbiterGetBodies(arbiter, &contact.a, &contact.b);
    // Two balls call the handler for each of them, the second time with the bodies swapped.
    for (const Contact& noted : touching)
        if (noted.a == contact.b && noted.b == contact.a) return;
    cpwArbiterGetPointA(&contact.point, arbiter, 0);
    touching.push_back(contact);
    // One callback a step pins every contact noted in it.
    cpwSpaceAddPostStepCallback(space, PinContacts, &touching, nullptr);
}

void NoteSticky(cpBody*, cpConstraint* joint, void* found) {
    auto& pins = *static_cast<std::vector<cpConstraint*>*>(found);
    if (IsSticky(joint) && std::find(pins.begin(), pins.end(), joint) == pins.end())
        pins.push_back(joint);
}

void NotePinsOf(cpBody* body, void* found) { cpwBodyEachConstraint(body, NoteSticky, found); }

}  // namespace

void SetUpSticky() {
    touching.clear();
    counts = StickyCounts{};
    breaks.clear();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(60, 560), Vect(540, 560));
    demo::AddWall(ground, Vect(60, 160), Vect(60, 560));
    demo::AddWall(ground, Vect(540, 160), Vect(540, 560));
    cpwSpaceAddWildcardHandler(space, kStickyType)->postSolveFunc = Stick;
    for (int k = 0; k < kBalls; ++k) {
        const double radius = platform::Random(16, 9);
        const cpVect at = Vect(110 + 54 * (k % 8) + platform::Random(6, -6), 300 + 40 * (k / 8));
        const double mass = radius * radius / 100;
        const cpVect zero = Vect(0, 0);
        cpShape* shape =
            AddCircle(AddBody(mass, cpwMomentForCircle(mass, 0, radius, &zero), at), radius);
        cpwShapeSetCollisionType(shape, kStickyType);
        cpwShapeSetElasticity(shape, 0.0);
    }
}

void AfterStickyStep() {
    const double step = cpwSpaceGetCurrentTimeStep(space);
    for (cpConstraint* joint : StickyJoints()) {
        const double force = cpwConstraintGetImpulse(joint) / step;
        if (force <= kBreakingForce) continue;
        breaks.push_back({force});
        cpwSpaceRemoveConstraint(space, joint);
        cpwConstraintFree(joint);
        ++counts.broken;
    }
}

void DrawSticky() {
    JointLines();
    char text[96];
    std::snprintf(text, sizeof text, "pins holding %d: made %d, broken %d (above %.0f)",
                  static_cast<int>(StickyJoints().size()), static_cast<int>(counts.made),
                  static_cast<int>(counts.broken), kBreakingForce);
    Label(Vect(20, 50), text);
}

// Through the bodies: a sleeping body's constraints are not in the space's own list.
std::vector<cpConstraint*> StickyJoints() {
    std::vector<cpConstraint*> joints;
    cpwSpaceEachBody(space, NotePinsOf, &joints);
    return joints;
}

StickyCounts StickyTotals() { return counts; }
const std::vector<StickyBreak>& StickyBreaks() { return breaks; }
double StickyBreakingForce() { return kBreakingForce; }

}  // namespace gallery
