#pragma once
// Counts of what a space holds, through the bridge's iterators.

#include <cstdint>

#include "quillon.h"

namespace demo {

int32_t CountShapes(cpSpace* space);
// Bodies added to the space; its own static body is not among them.
int32_t CountBodies(cpSpace* space);
// Including those Chipmunk sets aside while their bodies sleep, which the space's own
// constraint iterator skips.
int32_t CountConstraints(cpSpace* space);

}  // namespace demo
