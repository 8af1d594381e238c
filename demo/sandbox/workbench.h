#pragma once
// The workbench's state in one struct, kept beside the sandbox's own: the right button's tool
// (tools.h) and the space's settings (settings.h).

#include <array>
#include <cstdint>
#include <optional>

#include "demo/replay/record_format.h"
#include "quillon.h"

namespace sandbox {

enum SettingRow : int {
    kGravityRow,
    kIterationsRow,
    kSubStepsRow,
    kTimeScaleRow,
    kSleepRow,
    kDampingRow,
    kCollisionSlopRow,
    kCollisionBiasRow,
    kSettingCount
};

// A row's value: x alone, or gravity's x and y.
struct SettingValue {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const SettingValue&) const = default;
};

// A value for every row chosen on the command line or the panel; the others are the scene's.
using SettingChoices = std::array<std::optional<SettingValue>, kSettingCount>;

// What the spawning tools make and how hard explode pushes: today's shapes unless the UI's
// tool panel changes them.
struct ToolParameters {
    double boxSide = 30.0;                     // PyramidStack's boxes
    int32_t smallestRadius = 10, largestRadius = 20;  // a ball's, drawn from the runtime's numbers
    int32_t fewestCorners = 4, mostCorners = 8;       // a polygon's points before the hull
    int32_t chainLinks = 10;
    double explosionRadius = 150.0;
    double explosionImpulse = 600.0;  // at the cursor, falling off linearly to 0
    bool operator==(const ToolParameters&) const = default;
};

struct WorkbenchState {
    int32_t version = replay::kRecordVersion;  // the record format whose workbench this is
    int32_t tool = 0;             // row of the tool table
    ToolParameters parameters;
    int32_t heldFrames = -1;      // frames the right button was down before this one; -1: up
    cpBody* inspected = nullptr;  // under the cursor in this frame, while inspect is held
    bool settingsShown = false;
    int32_t settingsRow = 0;      // the panel's chosen row
    SettingChoices chosen;
    // The current scene's own values; before any scene is built, the step's own rows are 1
    // already, so that a step then is the plain one.
    std::array<SettingValue, kSettingCount> own = [] {
        std::array<SettingValue, kSettingCount> values{};
        values[kSubStepsRow] = values[kTimeScaleRow] = SettingValue{1.0};
        return values;
    }();
};

}  // namespace sandbox
