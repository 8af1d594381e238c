#pragma once
// How a run of the demo starts: the scene, whether paused, the layers, the right button's tool
// and the settings chosen; and the readers of the scene and layer names the command lines take.

#include <cstdint>
#include <string>

#include "demo/replay/record_format.h"
#include "demo/sandbox/workbench.h"

namespace sandbox {

// How a run of the demo starts. The defaults are the demo as it always starts.
struct StartOptions {
    int32_t scene = 0;    // index in the scene list
    bool paused = false;
    uint32_t layers = 0;  // Layer bits (layers.h)
    int32_t tool = 0;     // row of the tool table (tools.h)
    SettingChoices settings;  // --set's rows; the others stay the scene's own
    std::string screenshots;  // the folder F9's screenshots go to; empty: the working one
    bool ui = false;          // the UI's panels shown from the start
    // The record format whose workbench the run keeps: the newest, or a replayed record's own.
    int32_t version = replay::kRecordVersion;
};

// "1" to the whole list's length, a scene's name as its title shows it or a gallery scene's
// short name, in any case; false for anything else.
bool ParseSceneChoice(const std::string& text, int32_t& index);
// Comma-separated layer names ("joints,contacts"); false for an empty list or an unknown name.
bool ParseLayerList(const std::string& text, uint32_t& layers);

}  // namespace sandbox
