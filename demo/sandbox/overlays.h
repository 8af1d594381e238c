#pragma once
// The sandbox's text: the statistics (top right, below the head-up lines), the help (left,
// below them), the settings panel (bottom right), the inspect panel (beside the cursor), the
// PAUSED marker, the last notice and the chosen tool (bottom left). Each but the marker sits on
// a translucent dark backdrop, so it stays legible over a bright scene; none reaches up into
// the head-up lines.

#include <cstdint>
#include <string>
#include <vector>

#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/stage_means.h"

namespace sandbox {

// The statistics' lines, then `settings` (the rows changed from the scene's), as one block.
std::string StatisticsText(const SpaceFigures& figures, const StageMeans& means,
                           const std::vector<std::string>& settings);
void DrawStatistics(const std::string& text);
// The controls, with `tools` (the tools' lines) after the layers.
void DrawHelp(uint32_t layers, bool paused, const std::vector<std::string>& tools);
void DrawSettingsPanel(const std::vector<std::string>& lines);
// A panel beside the point (x, y), on the side of it towards the middle of the window, so it
// keeps clear of the panels at the window's edges; inside the window, below the head-up lines.
void DrawPanelBeside(int32_t x, int32_t y, const std::vector<std::string>& lines);
void DrawPausedMarker();
void DrawNotice(const std::string& notice);
void DrawToolMarker(const std::string& tool);

}  // namespace sandbox
