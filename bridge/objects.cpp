// PhysicsObject constructors, space teardown and small helpers.
#include "quillon.h"

#include "chipmunk_internals.h"
#include "grab.h"

#include <cstdlib>
#include <vector>

namespace {

// The common start of the constructors: a zeroed record whose body is a new
// dynamic body of mass 1 (added to the space), or the space's static body.
// Null when the record cannot be allocated; then nothing has been created.
PhysicsObject *NewObject(cpSpace *space, int32_t isStatic, cpFloat moment)
{
    auto *object = static_cast<PhysicsObject *>(std::calloc(1, sizeof(PhysicsObject)));
    if (object == nullptr) {
        return nullptr;
    }
    object->body = isStatic != 0 ? cpSpaceGetStaticBody(space)
                                 : cpSpaceAddBody(space, cpBodyNew(1.0, moment));
    return object;
}

void AttachShape(cpSpace *space, PhysicsObject *object, cpShape *shape)
{
    object->shape = cpSpaceAddShape(space, shape);
}

// Removal runs as post-step callbacks, keyed by the object, so that it also
// works while the space is locked by the iteration that finds the objects.
void RemoveShape(cpSpace *space, void *shape, void *)
{
    cpSpaceRemoveShape(space, static_cast<cpShape *>(shape));
    cpShapeFree(static_cast<cpShape *>(shape));
}

void RemoveConstraint(cpSpace *space, void *constraint, void *)
{
    cpSpaceRemoveConstraint(space, static_cast<cpConstraint *>(constraint));
    quillon::ForgetGrabJoint(static_cast<cpConstraint *>(constraint));
    cpConstraintFree(static_cast<cpConstraint *>(constraint));
}

void RemoveBody(cpSpace *space, void *body, void *)
{
    cpSpaceRemoveBody(space, static_cast<cpBody *>(body));
    cpBodyFree(static_cast<cpBody *>(body));
}

void QueueShapeRemoval(cpShape *shape, void *space)
{
    cpSpaceAddPostStepCallback(static_cast<cpSpace *>(space), RemoveShape, shape, nullptr);
}

void QueueConstraintRemoval(cpConstraint *constraint, void *space)
{
    cpSpaceAddPostStepCallback(static_cast<cpSpace *>(space), RemoveConstraint, constraint,
                               nullptr);
}

void QueueBodyRemoval(cpBody *body, void *space)
{
    cpSpaceAddPostStepCallback(static_cast<cpSpace *>(space), RemoveBody, body, nullptr);
}

// Each iteration locks the space and runs the queued removals when it ends,
// so all shapes are gone before the constraints are visited, and those
// before the bodies. Run from a post-step callback, the removals run after
// it instead, in the order queued: shapes, constraints, bodies all the same.
//
// A sleeping body's constraints are out of the space's constraint list until
// the body wakes, and only the removal of one of its shapes wakes it. So the
// sleeping bodies are woken first: otherwise the constraint of a sleeping body
// without shapes would be missed, and come back into the space pointing at a
// freed body when that body is removed. The space's list of sleeping groups
// is read directly rather than through an iteration, whose end would run
// post-step callbacks that the host has queued (and so change which objects
// the passes below skip); it is copied because waking a group removes it.
void RemoveEverything(cpSpace *space)
{
    const cpArray *groups = space->sleepingComponents;
    const std::vector<void *> sleepingRoots(groups->arr, groups->arr + groups->num);
    for (void *root : sleepingRoots) {
        cpBodyActivate(static_cast<cpBody *>(root));
    }
    cpSpaceEachShape(space, QueueShapeRemoval, space);
    cpSpaceEachConstraint(space, QueueConstraintRemoval, space);
    cpSpaceEachBody(space, QueueBodyRemoval, space);
}

// The key of the one post-step callback that a call on a locked space leaves.
char deferredRemovalKey;

void RemoveEverythingAfterTheLock(cpSpace *space, void *, void *)
{
    RemoveEverything(space);
}

}  // namespace

extern "C" {

PhysicsObject *cpwNewSegmentObject(cpSpace *space, double ax, double ay, double bx, double by,
                                   double radius, int32_t isStatic)
{
    const cpVect a = cpv(ax, ay);
    const cpVect b = cpv(bx, by);
    PhysicsObject *object = NewObject(space, isStatic, cpMomentForSegment(1.0, a, b, 0.0));
    if (object == nullptr) {
        return nullptr;
    }
    AttachShape(space, object, cpSegmentShapeNew(object->body, a, b, radius));
    cpShapeSetFriction(object->shape, 1.0);
    cpShapeSetUserData(object->shape, object);
    return object;
}

PhysicsObject *cpwNewCircleObject(cpSpace *space, double x, double y, double radius,
                                  int32_t isStatic)
{
    PhysicsObject *object =
        NewObject(space, isStatic, cpMomentForCircle(1.0, 0.0, radius, cpvzero));
    if (object == nullptr) {
        return nullptr;
    }
    cpBodySetPosition(object->body, cpv(x, y));
    AttachShape(space, object, cpCircleShapeNew(object->body, radius, cpvzero));
    cpShapeSetUserData(object->shape, object);
    return object;
}

PhysicsObject *cpwNewBoxObject(cpSpace *space, double x, double y, double width, double height,
                               int32_t isStatic)
{
    PhysicsObject *object = NewObject(space, isStatic, cpMomentForBox(1.0, width, height));
    if (object == nullptr) {
        return nullptr;
    }
    cpBodySetPosition(object->body, cpv(x, y));
    AttachShape(space, object, cpBoxShapeNew(object->body, width, height, 0.0));
    cpShapeSetUserData(object->shape, object);
    return object;
}

// A locked space is inside a step, a query or an iteration: waking its
// sleeping bodies then is what Chipmunk forbids (from a collision callback it
// corrupts the contact graph), and the constraints of bodies still asleep
// would be missed. So the whole removal waits for the lock's end, as one
// post-step callback; a second call before then adds nothing.
void cpwRemoveAll(cpSpace *space)
{
    if (cpSpaceIsLocked(space)) {
        cpSpaceAddPostStepCallback(space, RemoveEverythingAfterTheLock, &deferredRemovalKey,
                                   nullptr);
        return;
    }
    RemoveEverything(space);
}

void cpwFree(void *memory)
{
    std::free(memory);
}

cpVect *cpwVectFromInts(cpVect *out, int32_t x, int32_t y)
{
    *out = cpv(x, y);
    return out;
}

}  // extern "C"
