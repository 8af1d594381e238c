#pragma once
// The UI's panels, each one function building its ImGui window inside the frame; where each
// starts (beside the others, below the head-up lines) is in one table.

#include <cstdint>

#include "quillon.h"

namespace ui {

// What the panels keep between frames: the plots' last few seconds, a scene chosen this
// frame (switched to once every panel is built, as Page Down would).
struct PanelState {
    static constexpr int kPlotFrames = 300;  // five seconds at 60 frames a second
    enum Plot { kStep, kWalk, kRender, kPresent, kFrame, kAwake, kAsleep, kEnergy, kPlotCount };
    float plots[kPlotCount][kPlotFrames] = {};
    int plotNext = 0;  // where the next sample goes
    int32_t chosenScene = -1;
    // The body the inspect tool last picked, in the space it was picked in; it stays
    // inspected until another is picked, it is gone, or the scene changes.
    cpBody* inspected = nullptr;
    cpSpace* inspectedSpace = nullptr;
};

void BuildPanels(PanelState& state);

// The head-up lines' bottom: no panel reaches above it.
constexpr float kBelowHeadUp = 44.0f;

}  // namespace ui
