// "Ragdoll": a figure of ten bodies (head, torso, upper and lower arms, thighs and shins)
// joined by nine pivots, each with a rotary limit that keeps the joint within its angles. It
// drops onto a floor with two steps; the left drag throws it.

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

constexpr double kFloor = 560.0;
constexpr cpGroup kFigureGroup = 1;  // its limbs overlap at their joints
constexpr double kAtLimit = 0.02;    // radians from a bound that count as on it

// A limb: a box, or the head's circle (width 0), its centre and mass.
struct Limb {
    double width, height, mass;
    cpVect centre;
};
enum LimbIndex { kHead, kTorso, kUpperArmL, kUpperArmR, kForearmL, kForearmR,
                 kThighL, kThighR, kShinL, kShinR, kLimbCount };
constexpr Limb kLimbs[kLimbCount] = {
    {0, 12, 1.0, {300, 256}},   {24, 60, 4.0, {300, 300}},  {10, 34, 0.6, {283, 291}},
    {10, 34, 0.6, {317, 291}},  {9, 30, 0.5, {283, 323}},   {9, 30, 0.5, {317, 323}},
    {12, 40, 1.2, {293, 350}},  {12, 40, 1.2, {307, 350}},  {10, 40, 0.8, {293, 390}},
    {10, 40, 0.8, {307, 390}},
};
// A joint: the parent, the child, the pivot and the child's angle against the parent's.
struct JointRow {
    LimbIndex parent, child;
    cpVect pivot;
    double least, most;
};
constexpr JointRow kJointRows[] = {
    {kTorso, kHead, {300, 270}, -0.6, 0.6},
    {kTorso, kUpperArmL, {283, 274}, -0.5, 2.8},   {kTorso, kUpperArmR, {317, 274}, -2.8, 0.5},
    {kUpperArmL, kForearmL, {283, 308}, 0.0, 2.4}, {kUpperArmR, kForearmR, {317, 308}, -2.4, 0.0},
    {kTorso, kThighL, {293, 330}, -0.3, 1.2},      {kTorso, kThighR, {307, 330}, -1.2, 0.3},
    {kThighL, kShinL, {293, 370}, -2.2, 0.0},      {kThighR, kShinR, {307, 370}, 0.0, 2.2},
};

std::vector<cpBody*> limbs;
std::vector<RagdollJoint> joints;

cpBody* AddLimb(const Limb& limb) {
    const cpVect zero = Vect(0, 0);
    const cpShapeFilter figure = {kFigureGroup, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES};
    if (limb.width == 0) {
        cpBody* head = AddBody(limb.mass, cpwMomentForCircle(limb.mass, 0, limb.height, &zero),
                               limb.centre);
        cpwShapeSetFilter(AddCircle(head, limb.height), &figure);
        return head;
    }
    cpBody* body = AddBody(limb.mass, cpwMomentForBox(limb.mass, limb.width, limb.height),
                           limb.centre);
    cpwShapeSetFilter(AddBox(body, limb.width, limb.height), &figure);
    return body;
}

}  // namespace

void SetUpRagdoll() {
    limbs.clear();
    joints.clear();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(0, 40), Vect(0, kFloor));
    demo::AddWall(ground, Vect(600, 40), Vect(600, kFloor));
    // Two steps down to the floor on the right.
    demo::AddWall(ground, Vect(420, 480), Vect(510, 480));
    demo::AddWall(ground, Vect(420, 480), Vect(420, kFloor));
    demo::AddWall(ground, Vect(510, 520), Vect(600, 520));
    demo::AddWall(ground, Vect(510, 480), Vect(510, 520));
    for (const Limb& limb : kLimbs) {
        limbs.push_back(AddLimb(limb));
        demo::HoldSceneBody(limbs.back());  // its joints are read every frame
    }
    for (const JointRow& row : kJointRows) {
        cpBody* parent = limbs[row.parent];
        cpBody* child = limbs[row.child];
        RagdollJoint joint;
        joint.pivot = cpwSpaceAddConstraint(space, cpwPivotJointNew(parent, child, &row.pivot));
        joint.limit = cpwSpaceAddConstraint(
            space, cpwRotaryLimitJointNew(parent, child, row.least, row.most));
        joints.push_back(joint);
    }
}

void DrawRagdoll() {
    int32_t atLimit = 0;
    for (const RagdollJoint& joint : joints) {
        const double angle = RagdollJointAngle(joint);
        const bool on = angle <= cpwRotaryLimitJointGetMin(joint.limit) + kAtLimit ||
                        angle >= cpwRotaryLimitJointGetMax(joint.limit) - kAtLimit;
        atLimit += on;
        cpVect anchor, at;
        cpwPivotJointGetAnchorA(&anchor, joint.pivot);
        cpwBodyLocalToWorld(&at, cpwConstraintGetBodyA(joint.pivot), &anchor);
        Ring(at, 3, on ? kHighlightColour : kJointColour);
    }
    double energy = 0;
    for (cpBody* limb : limbs) energy += cpwBodyKineticEnergy(limb);
    char text[80];
    std::snprintf(text, sizeof text, "joints at a limit: %d of %d   kinetic energy %.0f",
                  static_cast<int>(atLimit), static_cast<int>(joints.size()), energy / 2);
    Label(Vect(20, 50), text);
}

const std::vector<cpBody*>& RagdollLimbs() { return limbs; }
const std::vector<RagdollJoint>& RagdollJoints() { return joints; }

double RagdollJointAngle(const RagdollJoint& joint) {
    return cpwBodyGetAngle(cpwConstraintGetBodyB(joint.limit)) -
           cpwBodyGetAngle(cpwConstraintGetBodyA(joint.limit));
}

}  // namespace gallery
