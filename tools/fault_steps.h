#pragma once
// Start-up steps that quillon-tour --fail can make fail, by name, for testing how the demo
// meets a window, device or input device that cannot be set up.

#include <string>

#include "platform/faults.h"

namespace tour {

// Makes the named step fail in `plan`; false for a name that is not a step.
bool InjectStartupFault(const std::string& step, platform::FaultPlan& plan);

}  // namespace tour
