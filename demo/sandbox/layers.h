#pragma once
// What the sandbox can draw over a scene: four layers over the space and two overlays, one
// bit each. This one table gives their names on the command line, their keys and their help.

#include <cstdint>

#include "platform/input/keycodes.h"

namespace sandbox {

enum Layer : uint32_t {
    kJoints = 1u << 0,
    kContacts = 1u << 1,
    kSleep = 1u << 2,
    kBounds = 1u << 3,
    kStats = 1u << 4,
    kHelp = 1u << 5,
};

struct LayerEntry {
    Layer layer;
    const char* name;  // in --draw lists
    int32_t key;       // DirectInput code of the key that switches it
    const char* keyName;
    const char* meaning;
};

inline constexpr LayerEntry kLayers[] = {
    {kJoints, "joints", platform::DIK_J, "J", "constraints"},
    {kContacts, "contacts", platform::DIK_K, "K", "contacts"},
    {kSleep, "sleep", platform::DIK_Z, "Z", "sleeping bodies"},
    {kBounds, "bounds", platform::DIK_B, "B", "bounding boxes"},
    {kStats, "stats", platform::DIK_I, "I", "statistics"},
    {kHelp, "help", platform::DIK_H, "H", "this help"},
};

}  // namespace sandbox
