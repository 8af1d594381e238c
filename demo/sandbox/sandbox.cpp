#include "demo/sandbox/sandbox.h"

#include <array>
#include <cstdio>
#include <string>

#include "demo/camera/camera.h"
#include "demo/demo_math.h"
#include "demo/key_latch.h"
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
    SceneSwitch switchScene = nullptr;
    bool paused = false;
    bool stepPending = false;      // one update may run while paused
    uint32_t layers = 0;           // Layer bits
    demo::KeyLatch keys;           // a row of kKeys each
    int64_t frame = 0;             // frames since start-up
    bool screenshotRequested = false;
    std::string notice;            // what the notice line shows
    int64_t noticeUntil = 0;
    StageMeans means;
    std::string statistics;        // the overlay's text, and when it is written anew
    int64_t statisticsDue = 0;
    bool timedUnshown = false;     // the stages timed with the overlay hidden
    WorkbenchState bench;          // the right button's tool and the settings
    bool uiShown = false;          // the UI's panels in place of the text overlays
};

SandboxState state;

void TogglePause(uint32_t) {
    state.paused = !state.paused;
    state.stepPending = false;
}

void StepOnceKey(uint32_t) {
    state.paused = true;
    state.stepPending = true;
}

void Restart(uint32_t) { state.switchScene(sceneList.Index()); }

void GoToScene(uint32_t index) { state.switchScene(static_cast<int32_t>(index)); }

// `steps` scenes on along the whole list, wrapping round; the previous scene is the whole
// list's length less one on.
void GoAlongList(uint32_t steps) {
    state.switchScene(static_cast<int32_t>((sceneList.Index() + steps) % demo::kWholeListCount));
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

void ToggleUi(uint32_t) { state.uiShown = !state.uiShown; }

void PutViewBack(uint32_t) { camera::ResetView(); }

struct KeyRow {
    int32_t key;
    void (*act)(uint32_t argument);
    uint32_t argument;
};

constexpr int kWorkbenchKeys = 9;  // T, G, Up, Down, Minus, Equals, Backspace, U, C
constexpr int kFixedKeys = 3 + demo::kSceneCount + 2 + 1 + kWorkbenchKeys;
constexpr int kKeyCount = kFixedKeys + static_cast<int>(std::size(kLayers));

constexpr std::array<KeyRow, kKeyCount> MakeKeys() {
    std::array<KeyRow, kKeyCount> keys{{
        {platform::DIK_P, TogglePause, 0},
        {platform::DIK_O, StepOnceKey, 0},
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
        {platform::DIK_U, ToggleUi, 0},
        {platform::DIK_C, PutViewBack, 0},
    }};
    int k = kFixedKeys;
    for (const LayerEntry& entry : kLayers) keys[k++] = {entry.key, ToggleLayer, entry.layer};
    return keys;
}

constexpr std::array<KeyRow, kKeyCount> kKeys = MakeKeys();
static_assert(demo::kSceneCount == 5, "a number key for each of the five");
static_assert(kKeyCount <= demo::KeyLatch::kMostKeys, "a latch for every key");

}  // namespace

void Configure(const StartOptions& options) { state.start = options; }

int32_t StartSandbox(const char* program, SceneSwitch switchScene) {
    const StartOptions start = state.start;
    state = SandboxState();
    state.start = start;
    state.program = program;
    state.switchScene = switchScene;
    state.paused = start.paused;
    state.layers = start.layers;
    state.bench.tool = start.tool;
    state.bench.version = start.version;
    state.bench.chosen = start.settings;
    state.uiShown = start.ui;
    camera::ResetView();
    return start.scene;
}

// A new scene's space holds none of the old one's bodies: nothing is inspected any more.
void TakeSceneSettings() {
    state.bench.inspected = nullptr;
    sandbox::TakeSceneSettings(state.bench, space);
}

// A spawned body this far outside the window is on its way out of the world for good.
constexpr double kWorldMargin = 600.0;

void StepSpace(double timeStep) {
    StepWithSettings(state.bench, space, timeStep);
    if (state.bench.version < replay::kSparingWorkbenchSince) return;
    const cpBB world = {-kWorldMargin, -kWorldMargin, viewWidth + kWorldMargin,
                        viewHeight + kWorldMargin};
    RemoveSpawnsOutside(space, world);
}

void HandleSandboxKeys() {
    ++state.frame;
    if (Timing()) state.means.StartFrame(ClockTicks());
    // One read each tells that nothing is held and nothing was pressed, which is most frames;
    // only then are all keys up.
    if (KeyDown(kAnyKey) == 0 && KeyHit(kAnyKey) == 0) {
        state.keys.Release();
        return;
    }
    for (size_t k = 0; k < kKeys.size(); ++k) {
        const bool down = KeyDown(kKeys[k].key) != 0;
        if (state.keys.Acts(k, down, down || KeyHit(kKeys[k].key) != 0))
            kKeys[k].act(kKeys[k].argument);
    }
}

void HandleRightButton() {
    const bool inside = platform::CursorX() >= 0 && platform::CursorY() >= 0;
    const std::string said = UseTool(state.bench, space, demo::Vect(mouseX, mouseY),
                                     MouseButtonDown(kRightButton) != 0, inside);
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
    // The step may have removed the inspected body since the input stage picked it (a spawn
    // that left the world): it is drawn only while the space still holds it.
    if (state.bench.inspected != nullptr && !SpaceHolds(space, state.bench.inspected))
        state.bench.inspected = nullptr;
    // The UI's panels stand in for the text overlays and draw PAUSED themselves.
    if (state.uiShown) {
        if (state.bench.inspected != nullptr) OutlineInspected(state.bench);
        return;
    }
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
    std::string name = ScreenshotName(sceneList.Index(), CurrentScene()->name, state.frame);
    if (!state.start.screenshots.empty()) name = state.start.screenshots + "/" + name;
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

bool Timing() {
    return (state.layers & kStats) != 0 || state.uiShown || state.timedUnshown ||
           demo::InBenchmarkGroup(sceneList.Index());
}

void TimeStagesUnshown() {
    state.timedUnshown = true;
    state.means.Clear();
}

bool UiShown() { return state.uiShown; }

uint32_t CurrentLayers() { return state.layers; }

void SwitchLayer(uint32_t layer) { ToggleLayer(layer); }

bool Paused() { return state.paused; }

void SwitchPause() { TogglePause(0); }

void StepOnce() { StepOnceKey(0); }

WorkbenchState& Workbench() { return state.bench; }

const StageMeans& CurrentStageMeans() { return state.means; }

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
