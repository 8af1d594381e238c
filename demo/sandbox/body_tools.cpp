// The tools on the bodies already there: delete, explode and inspect.

#include <cstdio>
#include <utility>
#include <vector>

#include "demo/globals.h"
#include "demo/sandbox/collected.h"
#include "demo/sandbox/format.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/tools.h"
#include "demo/scene_pictures.h"

namespace sandbox {

namespace {

// The grab's query: 5 pixels around the point, over the shapes it may take (bit 31).
constexpr double kQueryRadius = 5.0;
// Group 0 excludes nothing. A shape passes when its categories hold bit 31 and its mask accepts
// bit 31, since Chipmunk tests both directions.
constexpr cpShapeFilter kGrabFilter = {0, 0x80000000u, 0x80000000u};

// Leaves out static and kinematic bodies, so the callers below push or delete dynamic ones alone.
void KeepDynamicBody(cpBody* body, void* kept) {
    if (cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) Keep(body, kept);
}

// Compares body A of each joint; a joint with mouseBody as its body B does not count as a drag.
bool Dragged(cpBody* body) {
    for (cpConstraint* joint : ConstraintsOf(body))
        if (cpwConstraintGetBodyA(joint) == mouseBody) return true;
    return false;
}

// A post-step callback, keyed by the body, so a second delete of it inside one step adds
// nothing. The grab's joint goes through the bridge, which forgets it.
void RemoveBody(cpSpace* space, void* key, void*) {
    auto* body = static_cast<cpBody*>(key);
    // Has to come before the constraints are collected below. Otherwise that loop would free the
    // grab's joint while the bridge still held it.
    if (Dragged(body)) cpwMouseGrab(space, kGrabButton, 0, mouseX, mouseY);
    // The list is a copy, so taking shapes out does not disturb an iterator. Shapes and
    // constraints go before the body because they point to it.
    for (cpShape* shape : ShapesOf(body)) {
        cpwSpaceRemoveShape(space, shape);
        cpwShapeFree(shape);
    }
    // A joint goes even when its other end is a body that stays; that body is left in the space.
    for (cpConstraint* constraint : ConstraintsOf(body)) {
        cpwSpaceRemoveConstraint(space, constraint);
        cpwConstraintFree(constraint);
    }
    cpwSpaceRemoveBody(space, body);
    cpwBodyFree(body);
}

// ": circle, polygon of 4", after the count of the shapes.
std::string ShapeKinds(const std::vector<cpShape*>& shapes) {
    std::string kinds;
    for (cpShape* shape : shapes) kinds += (kinds.empty() ? ": " : ", ") + ShapeKind(shape);
    return kinds;
}

const char* TypeName(cpBodyType type) {
    switch (type) {
        case CP_BODY_TYPE_DYNAMIC: return "dynamic";
        case CP_BODY_TYPE_KINEMATIC: return "kinematic";
        case CP_BODY_TYPE_STATIC: return "static";
    }
    return "unknown";
}

}  // namespace

// The body of the nearest shape, of whatever type, or null when no shape that passes the filter is
// in reach. Whether the body may be deleted is for DeleteBody to decide.
cpBody* BodyUnderCursor(cpSpace* space, cpVect at) {
    cpPointQueryInfo info;
    cpShape* shape = cpwSpacePointQueryNearest(space, &at, kQueryRadius, &kGrabFilter, &info);
    return shape == nullptr ? nullptr : cpwShapeGetBody(shape);
}

// True means the delete was accepted, not that it is done. In a locked space the body stays until
// the post-step callbacks run; otherwise it is already freed on return, and the caller must drop
// its pointer. A body that is not dynamic, or that the scene holds, is refused and left alone.
bool DeleteBody(cpSpace* space, cpBody* body) {
    if (cpwBodyGetType(body) != CP_BODY_TYPE_DYNAMIC || demo::SceneHoldsBody(body)) return false;
    if (cpwSpaceIsLocked(space)) cpwSpaceAddPostStepCallback(space, RemoveBody, body, nullptr);
    else RemoveBody(space, body, nullptr);
    return true;
}

namespace {

void NoteHeld(cpBody* body, void* sought) {
    auto* pair = static_cast<std::pair<cpBody*, bool>*>(sought);
    if (body == pair->first) pair->second = true;
}

}  // namespace

bool SpaceHolds(cpSpace* space, cpBody* body) {
    // Asked first because Chipmunk's body iterator does not visit the space's own static body.
    if (body == cpwSpaceGetStaticBody(space)) return true;
    std::pair<cpBody*, bool> sought{body, false};
    // Compares addresses and never reads through `body`. The iterator cannot be stopped early, so
    // the walk goes on after a match.
    cpwSpaceEachBody(space, NoteHeld, &sought);
    return sought.second;
}

int32_t RemoveSpawnsOutside(cpSpace* space, const cpBB& world) {
    // Collected before any delete: inside the iterator the space is locked, and DeleteBody would
    // put each removal off.
    std::vector<cpBody*> bodies;
    cpwSpaceEachBody(space, KeepDynamicBody, &bodies);
    int32_t removed = 0;
    for (cpBody* body : bodies) {
        if (!IsSpawned(body)) continue;
        cpVect position;
        cpwBodyGetPosition(&position, body);
        // Judged by the body's position, not its shapes' extent, and the edge counts as inside:
        // with world.r at 300, a body at x 300 stays and one at 300.5 goes.
        const bool outside = position.x < world.l || position.x > world.r ||
                             position.y < world.b || position.y > world.t;
        // A spawn that DeleteBody refuses is not counted; one whose removal is put off is.
        if (outside && DeleteBody(space, body)) ++removed;
    }
    return removed;
}

// Collected first: the body iterator locks the space, and a sleeping body may not be woken
// inside it.
int32_t Explode(cpSpace* space, cpVect at, const ToolParameters& with) {
    int32_t pushed = 0;
    std::vector<cpBody*> bodies;
    cpwSpaceEachBody(space, KeepDynamicBody, &bodies);
    for (cpBody* body : bodies) {
        cpVect position, away, direction, impulse;
        cpwBodyGetPosition(&position, body);
        const double distance = cpwvdist(&position, &at);
        // A body exactly at the radius is left out. This also guards the division below: with a
        // radius of 0 each distance is skipped here.
        if (distance >= with.explosionRadius) continue;
        // Chipmunk normalizes a zero vector to zero, so a body exactly at the centre gets no push,
        // though it is counted.
        cpwvnormalize(&direction, cpwvsub(&away, &position, &at));
        // The push fades linearly with distance: with impulse 500 and radius 100, a body 25 away
        // gets 500 * (1 - 0.25) = 375.
        cpwvmult(&impulse, &direction, with.explosionImpulse * (1.0 - distance / with.explosionRadius));
        cpwBodyActivate(body);
        // Applied at the body's position, the push adds no spin unless the centre of gravity lies
        // elsewhere.
        cpwBodyApplyImpulseAtWorldPoint(body, &impulse, &position);
        ++pushed;
    }
    return pushed;
}

namespace {

// What Chipmunk says a constraint is, in the joints' own words.
const char* ConstraintKind(const cpConstraint* constraint) {
    struct Kind {
        cpBool (*is)(const cpConstraint*);
        const char* name;
    };
    static constexpr Kind kKinds[] = {
        {cpwConstraintIsPinJoint, "pin"},
        {cpwConstraintIsSlideJoint, "slide"},
        {cpwConstraintIsPivotJoint, "pivot"},
        {cpwConstraintIsGrooveJoint, "groove"},
        {cpwConstraintIsDampedSpring, "spring"},
        {cpwConstraintIsDampedRotarySpring, "rotary spring"},
        {cpwConstraintIsRotaryLimitJoint, "rotary limit"},
        {cpwConstraintIsRatchetJoint, "ratchet"},
        {cpwConstraintIsGearJoint, "gear"},
        {cpwConstraintIsSimpleMotor, "motor"},
    };
    // The first test that says yes gives the name; a constraint none of them knows is called
    // "constraint".
    for (const Kind& kind : kKinds)
        if (kind.is(constraint)) return kind.name;
    return "constraint";
}

// ": pivot, gear", after the count of the constraints.
std::string ConstraintKinds(const std::vector<cpConstraint*>& constraints) {
    std::string kinds;
    for (cpConstraint* constraint : constraints)
        kinds += std::string(kinds.empty() ? ": " : ", ") + ConstraintKind(constraint);
    return kinds;
}

}  // namespace

// A snapshot as plain strings, the same eleven lines in the same order for any body, so the result
// holds no pointer into the space. Each number and the kinds after it come from one list: two
// shapes read "shapes 2: circle, polygon of 4", and none reads "shapes 0". A static body's mass
// and moment are infinite in Chipmunk and print as "inf".
std::vector<std::string> InspectionLines(cpBody* body) {
    const std::vector<cpShape*> shapes = ShapesOf(body);
    const std::vector<cpConstraint*> constraints = ConstraintsOf(body);
    cpVect position, velocity;
    cpwBodyGetPosition(&position, body);
    cpwBodyGetVelocity(&velocity, body);
    return {
        Format("%s body", TypeName(cpwBodyGetType(body))),
        Format("mass %g", cpwBodyGetMass(body)),
        Format("moment %g", cpwBodyGetMoment(body)),
        "position " + Fixed(position.x, 2) + ", " + Fixed(position.y, 2),
        "angle " + Fixed(cpwBodyGetAngle(body), 4) + " rad",
        "velocity " + Fixed(velocity.x, 2) + ", " + Fixed(velocity.y, 2),
        "angular velocity " + Fixed(cpwBodyGetAngularVelocity(body), 4) + " rad/s",
        cpwBodyIsSleeping(body) ? "sleeping" : "awake",
        Format("shapes %zu", shapes.size()) + ShapeKinds(shapes),
        Format("constraints %zu", constraints.size()) + ConstraintKinds(constraints),
        Format("arbiters %zu", ArbitersOf(body).size()),
    };
}

}  // namespace sandbox
