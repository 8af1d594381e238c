#include "demo/space_census.h"

namespace demo {

namespace {

template <class T>
void CountOne(T*, void* count) {
    ++*static_cast<int32_t*>(count);
}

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
    int32_t count = 0;
    cpwSpaceEachConstraint(space, CountOne<cpConstraint>, &count);
    return count;
}

}  // namespace demo
