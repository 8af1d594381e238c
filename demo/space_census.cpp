/*
 * Counts what a space holds by passing callbacks and an untyped pointer to the running result
 * through the bridge's iterators. Shapes and bodies raise an integer, while constraints are
 * gathered in a set of pointers, since two overlapping walks are needed to reach them.
 */
#include "demo/space_census.h"

#include <unordered_set>

namespace demo {

namespace {

template <class T>
void CountOne(T*, void* count) {
    ++*static_cast<int32_t*>(count);
}

using ConstraintSet = std::unordered_set<cpConstraint*>;

void Collect(cpConstraint* constraint, void* set) {
    static_cast<ConstraintSet*>(set)->insert(constraint);
}

void CollectOfBody(cpBody*, cpConstraint* constraint, void* set) { Collect(constraint, set); }

void CollectAllOfBody(cpBody* body, void* set) { cpwBodyEachConstraint(body, CollectOfBody, set); }

}  // namespace

int32_t CountShapes(cpSpace* space) {
    int32_t count = 0;
    cpwSpaceEachShape(space, CountOne<cpShape>, &count);
    return count;
}

int32_t CountBodies(cpSpace* space) {
    int32_t count = 0;
    cpwSpaceEachBody(space, CountOne<cpBody>, &count);
    return count;
}

int32_t CountConstraints(cpSpace* space) {
    ConstraintSet constraints;
    cpwSpaceEachConstraint(space, Collect, &constraints);
    // A joint between two bodies turns up here once for each of them, and perhaps in the walk
    // above too; the set still counts it once.
    cpwSpaceEachBody(space, CollectAllOfBody, &constraints);
    return static_cast<int32_t>(constraints.size());
}

}  // namespace demo
