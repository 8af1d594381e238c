#include "demo/sandbox/sandbox.h"

#include <array>
#include <cstdio>
#include <string>

#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/overlays.h"
#include "demo/sandbox/screenshot.h"
#include "demo/sandbox/settings.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/stage_means.h"
#include "demo/sandbox/tools.h"
#include "demo/sandbox/workbench.h"
#include "demo/scene_plumbing.h"
#include "engine/clock.h"
#include "engine/engine.h"

namespace sandbox {

namespace {

constexpr int32_t kAnyKey = -1;
constexpr int32_t kRightButton = 1;
constexpr int64_t kTicksPerSecond = 10'000'000;  // the clock counts 100 ns
constexpr int64_t kNoticeTicks = 2 * kTicksPerSecond;
// The statistics are written anew four times a second: figures that change every frame
// cannot be read, and an unchanged text costs the font nothing to draw again.
constexpr int64_t kStatisticsTicks = kTicksPerSecond / 4;

// The whole of the sandbox's state.
struct SandboxState {
    StartOptions start;            // what the next start begins with
    const char* program = "";      // for standard error
    bool paused = false;
    bool stepPending = false;      // one update may run while paused
    uint32_t layers = 0;           // Layer bits
    uint32_t keysHeld = 0;         // a bit per row of kKeys: down in the previous frame
    int64_t frame = 0;             // frames since start-up
    bool screenshotRequested = false;
    std::string notice;            // what the notice line shows
    int64_t noticeUntil = 0;
    StageMeans means;
    std::string statistics;        // the overlay's text, and when it is written anew
    int64_t statisticsDue = 0;
    bool timedUnshown = false;     // the stages timed with the overlay hidden
    WorkbenchState bench;          // the right button's tool and the settings
};

SandboxState state;

void TogglePause(uint32_t) {
    state.paused = !state.paused;
    state.stepPending = false;
}

void StepOnce(uint32_t) {
    state.paused = true;
    state.stepPending = true;
}

void Restart(uint32_t) { demo::SwitchToScene(sceneList.Index()); }

void GoToScene(uint32_t index) { demo::SwitchToScene(static_cast<int32_t>(index)); }

// `steps` scenes on along the whole list, wrapping round; the previous scene is the whole
// list's length less one on.
void GoAlongList(uint32_t steps) {
    demo::SwitchToScene(static_cast<int32_t>((sceneList.Index() + steps) % demo::kWholeListCount));
}

void ToggleLayer(uint32_t layer) {
    state.layers ^= layer;
    if (layer == kStats) {
        state.means.Clear();
        state.statisticsDue = 0;
    }
}

void RequestScreenshot(uint32_t) { state.screenshotRequested = true; }

void NextTool(uint32_t) { ChooseNextTool(state.bench); }

void ToggleSettingsPanel(uint32_t) { state.bench.settingsShown = !state.bench.settingsShown; }

// The panel's row and value keys act while it shows; putting every row back acts always.
constexpr uint32_t kBackwards = 0, kForwards = 1;
int Direction(uint32_t argument) { return argument == kForwards ? 1 : -1; }

void ChooseRow(uint32_t direction) {
    if (state.bench.settingsShown) ChooseSettingRow(state.bench, Direction(direction));
}

void ChangeValue(uint32_t direction) {
    if (state.bench.settingsShown) StepSettingValue(state.bench, space, Direction(direction));
}

void PutBack(uint32_t) { PutSettingsBack(state.bench, space); }

struct KeyRow {
    int32_t key;
    void (*act)(uint32_t argument);
    uint32_t argument;
};

constexpr int kWorkbenchKeys = 7;  // T, G, Up, Down, Minus, Equals, Backspace
constexpr int kFixedKeys = 3 + demo::kSceneCount + 2 + 1 + kWorkbenchKeys;
constexpr int kKeyCount = kFixedKeys + static_cast<int>(std::size(kLayers));

constexpr std::array<KeyRow, kKeyCount> MakeKeys() {
    std::array<KeyRow, kKeyCount> keys{{
        {platform::DIK_P, TogglePause, 0},
        {platform::DIK_O, StepOnce, 0},
        {platform::DIK_R, Restart, 0},
        {platform::DIK_1, GoToScene, 0},
        {platform::DIK_2, GoToScene, 1},
        {platform::DIK_3, GoToScene, 2},
        {platform::DIK_4, GoToScene, 3},
        {platform::DIK_5, GoToScene, 4},
        {platform::DIK_PRIOR, GoAlongList, demo::kWholeListCount - 1},
        {platform::DIK_NEXT, GoAlongList, 1},
        {platform::DIK_F9, RequestScreenshot, 0},
        {platform::DIK_T, NextTool, 0},
        {platform::DIK_G, ToggleSettingsPanel, 0},
        {platform::DIK_UP, ChooseRow, kBackwards},
        {platform::DIK_DOWN, ChooseRow, kForwards},
        {platform::DIK_MINUS, ChangeValue, kBackwards},
        {platform::DIK_EQUALS, ChangeValue, kForwards},
        {platform::DIK_BACK, PutBack, 0},
    }};
    int k = kFixedKeys;
    for (const LayerEntry& entry : kLayers) keys[k++] = {entry.key, ToggleLayer, entry.layer};
    return keys;
}

constexpr std::array<KeyRow, kKeyCount> kKeys = MakeKeys();
static_assert(demo::kSceneCount == 5, "a number key for each of the five");
static_assert(kKeyCount <= 32, "a bit of keysHeld for every key");

}  // namespace

void Configure(const StartOptions& options) { state.start = options; }

int32_t StartSandbox(const char* program) {
    const StartOptions start = state.start;
    state = SandboxState();
    state.start = start;
    state.program = program;
    state.paused = start.paused;
    state.layers = start.layers;
    state.bench.tool = start.tool;
    state.bench.chosen = start.settings;
    return start.scene;
}

void TakeSceneSettings() { sandbox::TakeSceneSettings(state.bench, space); }

void StepSpace(double timeStep) { StepWithSettings(state.bench, space, timeStep); }

void HandleSandboxKeys() {
    ++state.frame;
    if (Timing()) state.means.StartFrame(ClockTicks());
    // One read each tells that nothing is held and nothing was pressed, which is most frames;
    // only then are all keys up.
    if (KeyDown(kAnyKey) == 0 && KeyHit(kAnyKey) == 0) {
        state.keysHeld = 0;
        return;
    }
    // A key acts when it is read down, or its press was seen though it is up again (a tap
    // between two reads), unless it was down in the frame before: a held key acts only once,
    // and a press the last frame's read already saw does not act again.
    for (size_t k = 0; k < kKeys.size(); ++k) {
        const uint32_t bit = 1u << k;
        const bool down = KeyDown(kKeys[k].key) != 0;
        const bool pressed = down || KeyHit(kKeys[k].key) != 0;
        if (pressed && (state.keysHeld & bit) == 0) kKeys[k].act(kKeys[k].argument);
        state.keysHeld = down ? state.keysHeld | bit : state.keysHeld & ~bit;
    }
}

void HandleRightButton() {
    const std::string said = UseTool(state.bench, space, demo::Vect(mouseX, mouseY),
                                     MouseButtonDown(kRightButton) != 0);
    if (!said.empty()) ShowNotice(said);
}

bool TimeRuns() {
    if (!state.paused) return true;
    if (!state.stepPending) return false;
    state.stepPending = false;
    return true;
}

void QueueSandboxDrawing() {
    DrawSpaceLayers(space, state.layers);
    DrawInspection(state.bench, demo::Vect(mouseX, mouseY));
    if (state.layers & kStats) {
        const int64_t now = ClockTicks();
        if (now >= state.statisticsDue) {
            state.statistics = StatisticsText(MeasureSpace(space), state.means,
                                              ChangedSettingLines(state.bench));
            state.statisticsDue = now + kStatisticsTicks;
        }
        DrawStatistics(state.statistics);
    }
    if (state.layers & kHelp) DrawHelp(state.layers, state.paused, ToolHelpLines(state.bench));
    if (state.bench.settingsShown) DrawSettingsPanel(SettingsPanelLines(state.bench));
    if ((state.layers & (kStats | kHelp)) != 0 || state.bench.settingsShown)
        DrawToolMarker(ToolName(state.bench.tool));
    if (state.paused) DrawPausedMarker();
}

void DrawOverFrame() {
    if (state.notice.empty()) return;
    if (ClockTicks() < state.noticeUntil) DrawNoticeOverFrame(state.notice);
    else state.notice.clear();
}

void SaveRequestedScreenshot() {
    if (!state.screenshotRequested) return;
    state.screenshotRequested = false;
    const std::string name =
        ScreenshotName(sceneList.Index(), CurrentScene()->name, state.frame);
    const std::string failure = SaveBackBuffer(name);
    ShowNotice(failure.empty() ? name : "screenshot failed: " + name + ": " + failure);
    if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", state.program, state.notice.c_str());
}

void FinishSandbox() { state = SandboxState(); }

const std::string& CurrentNotice() { return state.notice; }

const WorkbenchState& CurrentWorkbench() { return state.bench; }

void ShowNotice(const std::string& text) {
    state.notice = text;
    state.noticeUntil = ClockTicks() + kNoticeTicks;
}

const std::string& CurrentStatistics() { return state.statistics; }

double StageMeanMilliseconds(Stage stage) {
    return state.means.MeanMilliseconds(static_cast<int>(stage));
}

bool Timing() { return (state.layers & kStats) != 0 || state.timedUnshown; }

void TimeStagesUnshown() {
    state.timedUnshown = true;
    state.means.Clear();
}

// The present's time holds the pacer's wait, which the statistics keep apart.
void NoteStageTicks(Stage stage, int64_t ticks) {
    if (stage == Stage::kPresent) {
        const int64_t wait = FlipWaitTicks();
        state.means.Add(kWaitColumn, wait);
        ticks -= wait;
    }
    state.means.Add(static_cast<int>(stage), ticks);
}

int64_t ClockTicks() { return ReadInterruptTime(); }

}  // namespace sandbox
