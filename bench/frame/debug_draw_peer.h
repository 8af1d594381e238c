#pragma once
// Chipmunk's own cpSpaceDebugDraw over a space, with callbacks that queue the very requests
// our walk queues: a shape's sprite first, then its outline through the demo's procedures.

#include <chipmunk/chipmunk.h>

namespace bench {

void DebugDrawSpace(cpSpace* space);

}  // namespace bench
