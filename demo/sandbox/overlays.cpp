#include "demo/sandbox/overlays.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "demo/sandbox/format.h"
#include "demo/sandbox/layers.h"
#include "demo/scene_plumbing.h"
#include "engine/engine.h"
#include "engine/state.h"
#include "platform/gfx/d3dx9.h"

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
constexpr uint32_t kNoticeBandColour = 0xFF000000;
constexpr int32_t kNoticeBandPadding = 2;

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

// A text with its size as the font sets it, measured once for its place and its backdrop.
struct MeasuredText {
    std::string text;
    bool measured = false;  // false without a font: no size, so no backdrop
    int32_t width = 0, height = 0;
};

MeasuredText Measured(std::string text) {
    MeasuredText m{std::move(text)};
    m.measured = MeasureText(m.text, nullptr, &m.width, &m.height) == 1;
    return m;
}

// The text on its backdrop, which stops short of the head-up lines.
void DrawOnBackdrop(int32_t x, int32_t y, const MeasuredText& text, uint32_t colour,
                    int32_t align) {
    if (text.measured) {
        const int32_t left = (align == kAlignRight ? x - text.width : x) - kBackdropMargin;
        const int32_t top = std::max(y - kBackdropMargin, kBelowHeadUp - kBackdropMargin);
        DrawShade(left, top, text.width + 2 * kBackdropMargin,
                  y + text.height + kBackdropMargin - top, kBackdropColour);
    }
    DrawText(x, y, text.text, nullptr, colour, align, 0.0f);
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
    "F12  next scene (of the five, or of the gallery)",
    "D  outlines (flips while held)",
    "mouse  grab and drag a body",
    "cursor  steers the tank (Tank)",
    "Left / Right, Space  push",
    "Q / W / E  the scene's own keys (its help line says)",
};
constexpr const char* kSandboxControls[] = {
    "O  one step",
    "R  restart the scene",
    "1-5  go to that scene",
    "PgUp / PgDn  previous / next scene of the whole list",
    "F9  screenshot",
    "G  settings panel",
    "Up / Down  its rows",
    "- / =  the row's value",
    "Backspace  the scene's settings",
};

// The whole scene list by the numbers --scene takes, one to a line: a column of its own at the
// right, beside the keys, which holds a list of over thirty.
std::vector<std::string> SceneLines() {
    std::vector<std::string> lines;
    for (int32_t k = 0; k < demo::kWholeListCount; ++k)
        lines.push_back(Format("%d %s", static_cast<int>(k + 1), demo::SceneName(k)));
    return lines;
}

// The text's extent in the font (from 0, 0), measured without drawing it.
platform::RECT Extent(EngineFont& font, const std::string& text) {
    platform::RECT rect{0, 0, 0, 0};
    font.font->DrawTextW(nullptr, text.c_str(), -1, &rect, platform::DT_CALCRECT, 0);
    return rect;
}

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
    DrawOnBackdrop(kViewSize - kMargin, kBelowHeadUp, Measured(text), kStatisticsColour,
                   kAlignRight);
}

void DrawHelp(uint32_t layers, bool paused, const std::vector<std::string>& tools) {
    DrawOnBackdrop(kMargin, kBelowHeadUp, Measured(Block(HelpLines(layers, paused, tools))),
                   kHelpColour, kAlignLeft);
    DrawOnBackdrop(kViewSize - kMargin, kBelowHeadUp, Measured(Block(SceneLines())), kHelpColour,
                   kAlignRight);
}

std::vector<std::string> HelpLines(uint32_t layers, bool paused,
                                   const std::vector<std::string>& tools) {
    std::vector<std::string> lines(std::begin(kDemoControls), std::end(kDemoControls));
    lines.push_back(paused ? "P  pause: on" : "P  pause: off");
    lines.insert(lines.end(), std::begin(kSandboxControls), std::end(kSandboxControls));
    for (const LayerEntry& entry : kLayers)
        lines.push_back(Format("%s  %s: %s", entry.keyName, entry.meaning,
                               (layers & entry.layer) ? "on" : "off"));
    lines.insert(lines.end(), tools.begin(), tools.end());
    return lines;
}

void DrawSettingsPanel(const std::vector<std::string>& lines) {
    const MeasuredText text = Measured(Block(lines));
    DrawOnBackdrop(kViewSize - kMargin, kViewSize - 3 * kLineHeight - kMargin - text.height, text,
                   kSettingsColour, kAlignRight);
}

void DrawPanelBeside(int32_t x, int32_t y, const std::vector<std::string>& lines) {
    const MeasuredText text = Measured(Block(lines));
    const int32_t left = x < kViewSize / 2 ? x + kPanelGap : x - kPanelGap - text.width;
    const int32_t top = y < kViewSize / 2 ? y + kPanelGap : y - kPanelGap - text.height;
    const int32_t rightmost = std::max(kMargin, kViewSize - kMargin - text.width);
    const int32_t lowest = std::max(kBelowHeadUp, kViewSize - kMargin - text.height);
    DrawOnBackdrop(std::clamp(left, kMargin, rightmost), std::clamp(top, kBelowHeadUp, lowest),
                   text, kInspectTextColour, kAlignLeft);
}

void DrawPausedMarker() {
    DrawText(kMargin, kViewSize - kLineHeight - kMargin, "PAUSED", nullptr, kPausedColour,
             kAlignLeft, 0.0f);
}

void DrawToolMarker(const std::string& tool) {
    DrawOnBackdrop(kMargin, kViewSize - 3 * kLineHeight - kMargin, Measured("tool: " + tool),
                   kToolColour, kAlignLeft);
}

std::string WrapToWidth(const std::string& text, int32_t width,
                        const std::function<int32_t(const std::string&)>& measure) {
    std::string wrapped, line;
    auto endLine = [&] {
        wrapped += (wrapped.empty() ? "" : "\n") + line;
        line.clear();
    };
    size_t start = 0;
    while (start <= text.size()) {
        const size_t space = std::min(text.find(' ', start), text.size());
        std::string word = text.substr(start, space - start);
        start = space + 1;
        if (!line.empty() && measure(line + " " + word) <= width) {
            line += " " + word;
            continue;
        }
        if (!line.empty()) endLine();
        // A word wider than a line goes out a piece at a time, each as long as fits (at least
        // one character, so that the text always comes to an end).
        while (measure(word) > width) {
            size_t fits = 1;
            while (fits + 1 < word.size() && measure(word.substr(0, fits + 1)) <= width) ++fits;
            line = word.substr(0, fits);
            endLine();
            word.erase(0, fits);
        }
        line = word;
    }
    endLine();
    return wrapped;
}

void DrawNoticeOverFrame(const std::string& notice) {
    if (engine.device == nullptr || engine.deviceLost != 0) return;
    EngineFont* font = engine.fontList.Current();
    if (font == nullptr) return;
    auto width = [font](const std::string& text) { return Extent(*font, text).right; };
    const std::string lines = WrapToWidth(notice, kViewSize - 2 * kMargin, width);
    const platform::RECT block = Extent(*font, lines);
    const int32_t blockHeight = block.bottom;
    // The last line sits where a one-line notice always has, the others above it.
    const int32_t lastLineHeight = Extent(*font, lines.substr(lines.rfind('\n') + 1)).bottom;
    const int32_t top = kViewSize - 2 * kLineHeight - kMargin - (blockHeight - lastLineHeight);
    const platform::RECT band{kMargin - kNoticeBandPadding, top - kNoticeBandPadding,
                              kMargin + block.right + kNoticeBandPadding,
                              top + blockHeight + kNoticeBandPadding};
    platform::IDirect3DSurface9* backBuffer = nullptr;
    if (engine.device->GetBackBuffer(0, 0, platform::D3DBACKBUFFER_TYPE_MONO, &backBuffer) != 0 ||
        backBuffer == nullptr)
        return;
    engine.device->ColorFill(backBuffer, &band, kNoticeBandColour);
    backBuffer->Release();
    platform::RECT at{kMargin, top, kMargin + block.right, top + blockHeight};
    font->font->DrawTextW(nullptr, lines.c_str(), -1, &at, platform::DT_LEFT, kNoticeColour);
}

}  // namespace sandbox
