#include "demo/sandbox/overlays.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "demo/sandbox/layers.h"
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
constexpr uint32_t kToolColour = 0xFFC0C0FF;
constexpr uint32_t kSettingsColour = 0xFF80FFFF;
constexpr uint32_t kInspectTextColour = 0xFFFFC0FF;
constexpr uint32_t kBackdropColour = 0xB4000000;  // black, 70 % opaque
constexpr int32_t kBackdropMargin = 2;            // pixels around the text
constexpr int32_t kPanelGap = 16;                 // between a point and the panel beside it

// One block of text, so that the font keeps it as one picture from frame to frame: it keeps
// only the last few texts it drew, fewer than an overlay has lines.
std::string Block(const std::string* lines, size_t count) {
    std::string block;
    for (size_t k = 0; k < count; ++k) block += (k == 0 ? "" : "\n") + lines[k];
    return block;
}

std::string Block(const std::vector<std::string>& lines) {
    return Block(lines.data(), lines.size());
}

// The text on its backdrop, which stops short of the head-up lines.
void DrawOnBackdrop(int32_t x, int32_t y, const std::string& text, uint32_t colour,
                    int32_t align) {
    int32_t width = 0, height = 0;
    if (MeasureText(text, nullptr, &width, &height) == 1) {
        const int32_t left = (align == kAlignRight ? x - width : x) - kBackdropMargin;
        const int32_t top = std::max(y - kBackdropMargin, kBelowHeadUp - kBackdropMargin);
        DrawShade(left, top, width + 2 * kBackdropMargin, y + height + kBackdropMargin - top,
                  kBackdropColour);
    }
    DrawText(x, y, text, nullptr, colour, align, 0.0f);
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
    {kPresentColumn, "present"}, {kWaitColumn, "wait"},     {kFrameColumn, "frame"},
};

// The demo's own controls, then the sandbox's: pause with its state, these, and the layers
// from their table.
constexpr const char* kDemoControls[] = {
    "F12  next scene",
    "D  outlines (flips while held)",
    "mouse  grab and drag a body",
    "cursor  steers the tank (Tank)",
    "Left / Right, Space  push",
};
constexpr const char* kSandboxControls[] = {
    "O  one step",
    "R  restart the scene",
    "1-5  go to that scene",
    "F9  screenshot",
    "G  settings panel",
    "Up / Down  its rows",
    "- / =  the row's value",
    "Backspace  the scene's settings",
};

}  // namespace

std::string StatisticsText(const SpaceFigures& f, const StageMeans& means,
                           const std::vector<std::string>& settings) {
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
    std::string text = Block(lines, std::size(lines));
    for (const std::string& line : settings) text += "\n" + line;
    return text;
}

void DrawStatistics(const std::string& text) {
    DrawOnBackdrop(kViewSize - kMargin, kBelowHeadUp, text, kStatisticsColour, kAlignRight);
}

void DrawHelp(uint32_t layers, bool paused, const std::vector<std::string>& tools) {
    std::vector<std::string> lines(std::begin(kDemoControls), std::end(kDemoControls));
    lines.push_back(paused ? "P  pause: on" : "P  pause: off");
    lines.insert(lines.end(), std::begin(kSandboxControls), std::end(kSandboxControls));
    for (const LayerEntry& entry : kLayers)
        lines.push_back(Format("%s  %s: %s", entry.keyName, entry.meaning,
                               (layers & entry.layer) ? "on" : "off"));
    lines.insert(lines.end(), tools.begin(), tools.end());
    DrawOnBackdrop(kMargin, kBelowHeadUp, Block(lines), kHelpColour, kAlignLeft);
}

void DrawSettingsPanel(const std::vector<std::string>& lines) {
    const std::string text = Block(lines);
    int32_t width = 0, height = 0;
    MeasureText(text, nullptr, &width, &height);
    DrawOnBackdrop(kViewSize - kMargin, kViewSize - 3 * kLineHeight - kMargin - height, text,
                   kSettingsColour, kAlignRight);
}

void DrawPanelBeside(int32_t x, int32_t y, const std::vector<std::string>& lines) {
    const std::string text = Block(lines);
    int32_t width = 0, height = 0;
    MeasureText(text, nullptr, &width, &height);
    const int32_t left = x < kViewSize / 2 ? x + kPanelGap : x - kPanelGap - width;
    const int32_t top = y < kViewSize / 2 ? y + kPanelGap : y - kPanelGap - height;
    const int32_t rightmost = std::max(kMargin, kViewSize - kMargin - width);
    const int32_t lowest = std::max(kBelowHeadUp, kViewSize - kMargin - height);
    DrawOnBackdrop(std::clamp(left, kMargin, rightmost), std::clamp(top, kBelowHeadUp, lowest),
                   text, kInspectTextColour, kAlignLeft);
}

void DrawPausedMarker() {
    DrawText(kMargin, kViewSize - kLineHeight - kMargin, "PAUSED", nullptr, kPausedColour,
             kAlignLeft, 0.0f);
}

void DrawNotice(const std::string& notice) {
    DrawOnBackdrop(kMargin, kViewSize - 2 * kLineHeight - kMargin, notice, kNoticeColour,
                   kAlignLeft);
}

void DrawToolMarker(const std::string& tool) {
    DrawOnBackdrop(kMargin, kViewSize - 3 * kLineHeight - kMargin, "tool: " + tool, kToolColour,
                   kAlignLeft);
}

}  // namespace sandbox
