#pragma once
// The UI's panels, each one function building its ImGui window inside the frame; where each
// starts (beside the others, below the head-up lines) is in one table.

#include <cstdint>

#include "demo/sandbox/space_layers.h"
#include "quillon.h"

namespace ui {

// What the panels keep between frames: the plots' last few seconds, a scene chosen this
// frame (switched to once every panel is built, as Page Down would).
struct PanelState {
    // A sample every sixth frame, five seconds of them at 60 frames a second: walking a big
    // space for its figures every frame would cost more than the panels themselves. The
    // counts, whose census walks the arbiters and joints of every body, every third sample.
    static constexpr int kSampleFrames = 6;
    static constexpr int kPlotFrames = 50;
    static constexpr int kSamplesACount = 3;
    enum Plot { kStep, kWalk, kRender, kPresent, kFrame, kAwake, kAsleep, kEnergy, kPlotCount };
    float plots[kPlotCount][kPlotFrames] = {};
    int plotNext = 0;  // where the next sample goes
    int sampleDue = 0;  // frames until the next sample
    int countDue = 0;  // samples until the next count
    sandbox::SpaceFigures figures;  // as last counted, the bodies awake and asleep as last sampled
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
