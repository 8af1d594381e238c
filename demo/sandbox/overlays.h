#pragma once
// The sandbox's text: the statistics (top right, below the head-up lines), the help (left,
// below them), the PAUSED marker and the last screenshot's notice (bottom left).

#include <cstdint>
#include <string>

#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/stage_means.h"

namespace sandbox {

// The statistics' lines, as one block of text.
std::string StatisticsText(const SpaceFigures& figures, const StageMeans& means);
void DrawStatistics(const std::string& text);
void DrawHelp(uint32_t layers, bool paused);
void DrawPausedMarker();
void DrawNotice(const std::string& notice);

}  // namespace sandbox
