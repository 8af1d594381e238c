// "Breakable Chain": a chain of links pinned between two posts. After every step each joint's
// impulse in that step is read; a joint that carried more than the limit breaks and is removed
// and freed. A light weight lies on the chain and is held; a heavy one drops onto it.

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

constexpr cpVect kLeftPost = {90, 300}, kRightPost = {510, 300};
constexpr int kLinks = 14;
constexpr int32_t kJoints = kLinks + 1;  // between neighbouring links, and one at each post
constexpr double kSag = 1.10;            // the chain is this much longer than the gap
constexpr double kBreakingImpulse = 600;  // in one step of 1/60 s
constexpr int32_t kHeavyStep = 90;
constexpr cpGroup kChainGroup = 1;
constexpr double kFloor = 580;
// Under the floor's line lies a thick segment whose top is that line, so that a link the heavy
// weight presses into the floor is pushed back up, not through.
constexpr double kFloorRadius = 20;

std::vector<cpConstraint*> holding;  // the joints that still hold
int32_t steps = 0;
cpBody* light = nullptr;
cpBody* heavy = nullptr;

cpConstraint* Join(cpBody* a, cpBody* b, cpVect at) {
    cpConstraint* joint = cpwSpaceAddConstraint(space, cpwPivotJointNew(a, b, &at));
    holding.push_back(joint);
    return joint;
}

}  // namespace

void SetUpBreakable() {
    holding.clear();
    steps = 0;
    heavy = nullptr;
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    const cpVect slabA = Vect(0, kFloor + kFloorRadius), slabB = Vect(600, kFloor + kFloorRadius);
    cpShape* slab =
        cpwSpaceAddShape(space, cpwSegmentShapeNew(ground, &slabA, &slabB, kFloorRadius));
    cpwShapeSetElasticity(slab, 1.0);
    cpwShapeSetFriction(slab, 1.0);
    demo::AddWall(ground, Vect(kLeftPost.x, kLeftPost.y), Vect(kLeftPost.x, kFloor));
    demo::AddWall(ground, Vect(kRightPost.x, kRightPost.y), Vect(kRightPost.x, kFloor));

    // The links lie along a shallow V so that the chain starts sagging, not taut.
    const double gap = kRightPost.x - kLeftPost.x;
    const double length = gap * kSag / kLinks;
    const double drop = std::sqrt(length * length - (gap / kLinks) * (gap / kLinks));
    cpBody* previous = ground;
    cpVect joint = kLeftPost;
    for (int k = 0; k < kLinks; ++k) {
        const double down = k < kLinks / 2 ? drop : -drop;
        const cpVect next = Vect(joint.x + gap / kLinks, joint.y + down);
        cpBody* link = AddBody(0.5, cpwMomentForBox(0.5, length, 6),
                               Vect((joint.x + next.x) / 2, (joint.y + next.y) / 2));
        // Neighbouring links overlap at their joint: they must not push each other apart.
        const cpShapeFilter chain = {kChainGroup, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES};
        cpwShapeSetFilter(AddBox(link, length, 6), &chain);
        // The workbench's delete leaves the links, and so the joints read after every step.
        demo::HoldSceneBody(link);
        cpwBodySetAngle(link, std::atan2(next.y - joint.y, next.x - joint.x));
        Join(previous, link, joint);
        previous = link;
        joint = next;
    }
    Join(previous, ground, kRightPost);
    // The light weight starts just above the chain's lowest link and settles on it at once.
    light = AddBoxBody(Vect(300, kLeftPost.y + kLinks / 2 * drop - 25), 30, 30, 2.0);
}

void AfterBreakableStep() {
    ++steps;
    if (steps == kHeavyStep) heavy = AddBoxBody(Vect(300, 150), 50, 50, 100.0);
    // The step is over and the space unlocked: a broken joint can go at once.
    std::erase_if(holding, [](cpConstraint* joint) {
        if (cpwConstraintGetImpulse(joint) <= kBreakingImpulse) return false;
        cpwSpaceRemoveConstraint(space, joint);
        cpwConstraintFree(joint);
        return true;
    });
}

void DrawBreakable() {
    JointLines();
    char text[48];
    std::snprintf(text, sizeof text, "joints holding: %d of %d", static_cast<int>(holding.size()),
                  static_cast<int>(kJoints));
    Label(Vect(20, 50), text);
    Ring(kLeftPost, 3, kJointColour);
    Ring(kRightPost, 3, kJointColour);
}

int32_t ChainJointsHolding() { return static_cast<int32_t>(holding.size()); }
int32_t ChainJointsMade() { return kJoints; }
cpBody* LightWeight() { return light; }
cpBody* HeavyWeight() { return heavy; }
int32_t HeavyWeightStep() { return kHeavyStep; }

}  // namespace gallery
