/*
 * Turns the name of a start-up step into a flag in a FaultPlan. A table pairs each name with
 * pointers to members, so one lookup serves both the flags that sit directly in the plan and those
 * nested in its keyboard or mouse part.
 */
#include "tools/fault_steps.h"

namespace tour {

namespace {

using platform::FaultPlan;
using platform::InputDeviceFaults;

// Either `flag` is set, or `device` and `deviceFlag` are set together; the unused pointers are
// null, and InjectStartupFault picks its path by that.
struct Step {
    const char* name;
    bool FaultPlan::*flag;                  // a graphics or DirectInput step, or
    InputDeviceFaults FaultPlan::*device;   // an input device's step
    bool InputDeviceFaults::*deviceFlag;
};

constexpr Step Graphics(const char* name, bool FaultPlan::*flag) {
    return {name, flag, nullptr, nullptr};
}

constexpr Step Input(const char* name, InputDeviceFaults FaultPlan::*device,
                     bool InputDeviceFaults::*flag) {
    return {name, nullptr, device, flag};
}

const Step kSteps[] = {
    Graphics("direct3d-create", &FaultPlan::direct3DCreate),
    Graphics("direct-input-create", &FaultPlan::directInputCreate),
    Graphics("display-mode", &FaultPlan::displayMode),
    Graphics("device-type", &FaultPlan::deviceType),
    Graphics("depth-format", &FaultPlan::depthFormat),
    Graphics("caps", &FaultPlan::caps),
    Graphics("open-window", &FaultPlan::openWindow),
    Graphics("create-device", &FaultPlan::createDevice),
    Input("keyboard-create", &FaultPlan::keyboard, &InputDeviceFaults::create),
    Input("keyboard-data-format", &FaultPlan::keyboard, &InputDeviceFaults::dataFormat),
    Input("keyboard-cooperative-level", &FaultPlan::keyboard,
          &InputDeviceFaults::cooperativeLevel),
    Input("keyboard-acquire", &FaultPlan::keyboard, &InputDeviceFaults::acquire),
    Input("mouse-create", &FaultPlan::mouse, &InputDeviceFaults::create),
    Input("mouse-data-format", &FaultPlan::mouse, &InputDeviceFaults::dataFormat),
    Input("mouse-cooperative-level", &FaultPlan::mouse, &InputDeviceFaults::cooperativeLevel),
    Input("mouse-acquire", &FaultPlan::mouse, &InputDeviceFaults::acquire),
    Graphics("create-font", &FaultPlan::createFont),
};

}  // namespace

// Only ever sets flags, so several calls on one plan add up. An unknown name leaves the plan as it
// was.
bool InjectStartupFault(const std::string& step, FaultPlan& plan) {
    for (const Step& s : kSteps) {
        if (step != s.name) continue;
        // For "mouse-acquire" `flag` is null, so the other branch sets plan.mouse.acquire; "caps"
        // sets plan.caps directly.
        if (s.flag != nullptr)
            plan.*s.flag = true;
        else
            plan.*s.device.*s.deviceFlag = true;
        return true;
    }
    return false;
}

}  // namespace tour
