#pragma once
// The sandbox's text: the statistics (top right, below the head-up lines), the help (left,
// below them), the PAUSED marker and the last screenshot's notice (bottom left).

#include <cstdint>
#include <functional>
#include <string>

#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/stage_means.h"

namespace sandbox {

// The statistics' lines, as one block of text.
std::string StatisticsText(const SpaceFigures& figures, const StageMeans& means);
void DrawStatistics(const std::string& text);
void DrawHelp(uint32_t layers, bool paused);
void DrawPausedMarker();
// The notice over the finished frame, after the render pass, so that neither the scene's
// sprites nor its outlines cross it: wrapped to the window's width on a dark band.
void DrawNoticeOverFrame(const std::string& notice);

// `text` broken into lines no wider than `width` as `measure` gives a line's width: between
// words where it can, inside a word too wide for a line of its own.
std::string WrapToWidth(const std::string& text, int32_t width,
                        const std::function<int32_t(const std::string&)>& measure);

}  // namespace sandbox
