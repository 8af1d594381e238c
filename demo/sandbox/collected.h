#pragma once
// The bridge's iterators hand their items one at a time to a callback, during which the space
// is locked; the tools and the layers collect them first, with these, and act on the list.

#include <vector>

#include "quillon.h"

namespace sandbox {

// A callback that appends each item to the std::vector<T*> behind `kept`.
template <class T>
void Keep(T* item, void* kept) {
    static_cast<std::vector<T*>*>(kept)->push_back(item);
}

// The same for a body's iterators, which also hand over the body.
template <class T>
void KeepOfBody(cpBody*, T* item, void* kept) {
    Keep(item, kept);
}

inline std::vector<cpShape*> ShapesOf(cpBody* body) {
    std::vector<cpShape*> shapes;
    cpwBodyEachShape(body, KeepOfBody<cpShape>, &shapes);
    return shapes;
}

inline std::vector<cpConstraint*> ConstraintsOf(cpBody* body) {
    std::vector<cpConstraint*> constraints;
    cpwBodyEachConstraint(body, KeepOfBody<cpConstraint>, &constraints);
    return constraints;
}

inline std::vector<cpArbiter*> ArbitersOf(cpBody* body) {
    std::vector<cpArbiter*> arbiters;
    cpwBodyEachArbiter(body, KeepOfBody<cpArbiter>, &arbiters);
    return arbiters;
}

}  // namespace sandbox
