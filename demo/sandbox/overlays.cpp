#include "demo/sandbox/overlays.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "demo/sandbox/layers.h"
#include "demo/scene_plumbing.h"
#include "engine/engine.h"

namespace sandbox {

namespace {

constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignRight = 1;
constexpr int32_t kLineHeight = 18;  // of the markers at the bottom
constexpr int32_t kBelowHeadUp = 44;  // the head-up text holds the lines at 0 and 20
constexpr int32_t kMargin = 6;
constexpr int32_t kViewSize = 600;
constexpr uint32_t kStatisticsColour = 0xFFFFFFFF;
constexpr uint32_t kHelpColour = 0xFFFFFF80;
constexpr uint32_t kPausedColour = 0xFFFFFF00;
constexpr uint32_t kNoticeColour = 0xFF80FF80;

// One block of text, so that the font keeps it as one picture from frame to frame: it keeps
// only the last few texts it drew, fewer than an overlay has lines.
std::string Block(const std::string* lines, size_t count) {
    std::string block;
    for (size_t k = 0; k < count; ++k) block += (k == 0 ? "" : "\n") + lines[k];
    return block;
}

std::string Format(const char* format, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

struct StageLabel {
    int column;
    const char* name;
};

constexpr StageLabel kStageLabels[] = {
    {kStepColumn, "step"},       {kWalkColumn, "walk"},   {kRenderColumn, "render"},
    {kPresentColumn, "present"}, {kFrameColumn, "frame"},
};

// The demo's own controls, then the sandbox's: pause with its state, these, and the layers
// from their table.
constexpr const char* kDemoControls[] = {
    "F12  next scene (of the five, or of the gallery)",
    "D  outlines (flips while held)",
    "mouse  grab and drag a body",
    "cursor  steers the tank (Tank)",
    "Left / Right, Space  push",
};
constexpr const char* kSandboxControls[] = {
    "O  one step",
    "R  restart the scene",
    "1-5  go to that scene",
    "PgUp / PgDn  previous / next scene of the whole list",
    "F9  screenshot",
};

// The whole scene list by the numbers --scene takes, a few to a line.
constexpr size_t kScenesPerLine = 3;
constexpr size_t kSceneLines = (demo::kWholeListCount + kScenesPerLine - 1) / kScenesPerLine;

std::string SceneLine(size_t line) {
    std::string text;
    for (size_t k = line * kScenesPerLine;
         k < std::min((line + 1) * kScenesPerLine, size_t{demo::kWholeListCount}); ++k)
        text += Format("%s%zu %s", text.empty() ? "" : "   ", k + 1,
                       demo::SceneName(static_cast<int32_t>(k)));
    return text;
}

}  // namespace

std::string StatisticsText(const SpaceFigures& f, const StageMeans& means) {
    std::string lines[7 + std::size(kStageLabels)] = {
        Format("awake bodies %d", f.awake),
        Format("sleeping %d", f.sleeping),
        Format("static %d", f.statics),
        Format("shapes %d", f.shapes),
        Format("constraints %d", f.constraints),
        Format("arbiters %d", f.arbiters),
        Format("contact points %d", f.contactPoints),
    };
    size_t k = 7;
    for (const StageLabel& stage : kStageLabels)
        lines[k++] = Format("%s %.2f ms", stage.name, means.MeanMilliseconds(stage.column));
    return Block(lines, std::size(lines));
}

void DrawStatistics(const std::string& text) {
    DrawText(kViewSize - kMargin, kBelowHeadUp, text, nullptr, kStatisticsColour, kAlignRight,
             0.0f);
}

void DrawHelp(uint32_t layers, bool paused) {
    std::string lines[std::size(kDemoControls) + 1 + std::size(kSandboxControls) +
                      std::size(kLayers) + kSceneLines];
    size_t k = 0;
    for (const char* line : kDemoControls) lines[k++] = line;
    lines[k++] = paused ? "P  pause: on" : "P  pause: off";
    for (const char* line : kSandboxControls) lines[k++] = line;
    for (const LayerEntry& entry : kLayers)
        lines[k++] = Format("%s  %s: %s", entry.keyName, entry.meaning,
                            (layers & entry.layer) ? "on" : "off");
    for (size_t line = 0; line < kSceneLines; ++line) lines[k++] = SceneLine(line);
    DrawText(kMargin, kBelowHeadUp, Block(lines, std::size(lines)), nullptr, kHelpColour,
             kAlignLeft, 0.0f);
}

void DrawPausedMarker() {
    DrawText(kMargin, kViewSize - kLineHeight - kMargin, "PAUSED", nullptr, kPausedColour,
             kAlignLeft, 0.0f);
}

void DrawNotice(const std::string& notice) {
    DrawText(kMargin, kViewSize - 2 * kLineHeight - kMargin, notice, nullptr, kNoticeColour,
             kAlignLeft, 0.0f);
}

}  // namespace sandbox
