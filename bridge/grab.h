// What the rest of the bridge tells the mouse grab.
#pragma once

#include <chipmunk/chipmunk.h>

namespace quillon {

// Called before a constraint is freed by the bridge: if it is the joint of
// the grab in progress, the grab ends without touching it again.
void ForgetGrabJoint(cpConstraint *constraint);

}  // namespace quillon
