// Grabbing bodies with the mouse: a kinematic mouse body and a pivot joint of
// limited strength to the body under the cursor.
#include "quillon.h"

#include "grab.h"


namespace {

constexpr int32_t grabButton = 1;
constexpr cpFloat queryRadius = 5.0;
constexpr cpFloat jointMaxForce = 90000.0;
// Bit 31 only: a shape is grabbable when its categories and mask both have it.
constexpr cpShapeFilter grabFilter = {0, 0x80000000u, 0x80000000u};

// 0.85^60 rounded to single precision, written out: a compiler folds pow with its own library
// (gcc with MPFR, clang with the build machine's libm), and the grab must pull alike in every
// build.
cpFloat JointErrorBias()
{
    return static_cast<cpFloat>(0x1.e874f2p-15f);
}

cpBody *mouseBody = nullptr;
cpSpace *currentSpace = nullptr;
cpConstraint *mouseJoint = nullptr;

// The slot's object, made on first use.
template <typename Object>
Object *GetOrMake(Object *&slot, Object *(*make)())
{
    if (slot == nullptr) {
        slot = make();
    }
    return slot;
}

void Release(cpSpace *space)
{
    if (mouseJoint != nullptr) {
        cpSpaceRemoveConstraint(space, mouseJoint);
        cpConstraintFree(mouseJoint);
        mouseJoint = nullptr;
    }
}

void Grab(cpSpace *space, cpVect point)
{
    cpPointQueryInfo info = {};
    cpShape *shape = cpSpacePointQueryNearest(space, point, queryRadius, grabFilter, &info);
    if (shape == nullptr) {
        return;
    }
    cpBody *body = cpShapeGetBody(shape);
    if (!(cpBodyGetMass(body) < INFINITY)) {
        return;
    }
    // Just outside the shape, hold it at the nearest point of its edge.
    const cpVect grabPoint = info.distance > 0.0 ? info.point : point;
    cpConstraint *joint =
        cpPivotJointNew2(mouseBody, body, cpvzero, cpBodyWorldToLocal(body, grabPoint));
    cpConstraintSetMaxForce(joint, jointMaxForce);
    cpConstraintSetErrorBias(joint, JointErrorBias());
    mouseJoint = cpSpaceAddConstraint(space, joint);
}

}  // namespace

namespace quillon {

void ForgetGrabJoint(cpConstraint *constraint)
{
    if (constraint == mouseJoint) {
        mouseJoint = nullptr;
    }
}

}  // namespace quillon

extern "C" {

cpBody *cpwGetMouseBody(void)
{
    return GetOrMake(mouseBody, cpBodyNewKinematic);
}

void cpwSetMouseBody(cpBody *body)
{
    mouseBody = body;
}

cpSpace *cpwGetSpace(void)
{
    return GetOrMake(currentSpace, cpSpaceNew);
}

void cpwSetSpace(cpSpace *space)
{
    currentSpace = space;
}

void cpwMouseGrab(cpSpace *space, int32_t kind, int32_t pressed, int32_t x, int32_t y)
{
    const cpVect point = cpv(x, y);
    cpBodySetPosition(cpwGetMouseBody(), point);
    if (kind != grabButton) {
        return;
    }
    if (pressed == 1) {
        // Only edges are reported; should a second press come, its grab
        // replaces the first rather than leaving that joint behind.
        Release(space);
        Grab(space, point);
    } else {
        Release(space);
    }
}

}  // extern "C"
