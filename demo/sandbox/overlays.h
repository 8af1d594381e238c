#pragma once
// The sandbox's text: the statistics (top right, below the head-up lines), the help (left,
// below them), the settings panel (bottom right), the inspect panel (beside the cursor), the
// PAUSED marker and the chosen tool (bottom left), and over the finished frame the last notice.
// Each but the marker sits on a dark backdrop (the notice on an opaque band), so it stays
// legible over a bright scene; none reaches up into the head-up lines.

#include <cstdint>
#include <functional>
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
// The help's lines, as DrawHelp shows them.
std::vector<std::string> HelpLines(uint32_t layers, bool paused,
                                   const std::vector<std::string>& tools);
void DrawSettingsPanel(const std::vector<std::string>& lines);
// A panel beside the point (x, y), on the side of it towards the middle of the window, so it
// keeps clear of the panels at the window's edges; inside the window, below the head-up lines.
void DrawPanelBeside(int32_t x, int32_t y, const std::vector<std::string>& lines);
void DrawPausedMarker();
void DrawToolMarker(const std::string& tool);
// The notice over the finished frame, after the render pass, so that neither the scene's
// sprites nor its outlines cross it: wrapped to the window's width on a dark band.
void DrawNoticeOverFrame(const std::string& notice);

// `text` broken into lines no wider than `width` as `measure` gives a line's width: between
// words where it can, inside a word too wide for a line of its own.
std::string WrapToWidth(const std::string& text, int32_t width,
                        const std::function<int32_t(const std::string&)>& measure);

}  // namespace sandbox
