#include "demo/ui/workbench_ui.h"

#include <imgui.h>

#include <cfloat>
#include <memory>

#include "demo/camera/camera.h"
#include "demo/demo_loop.h"
#include "demo/sandbox/sandbox.h"
#include "demo/ui/panels.h"
#include "demo/ui/ui_renderer.h"
#include "engine/engine.h"
#include "engine/state.h"
#include "platform/runtime/runtime.h"

namespace ui {

namespace {

constexpr float kFontPixels = 13.0f;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kImGuiButtons = 3;  // left, right, middle, as ImGui numbers them
constexpr uint32_t kPausedColour = IM_COL32(255, 255, 0, 255);
constexpr float kMargin = 6.0f;
constexpr float kMarkerLine = 18.0f;

struct UiState {
    ImGuiContext* context = nullptr;
    bool frameOpen = false;  // NewFrame ran this frame; Render is due
    PanelState panels;
};

UiState state;

}  // namespace

// Built once a process: the glyphs do not change from run to run.
ImFontAtlas& SharedAtlas() {
    static ImFontAtlas atlas;
    static const bool built = BuildFontAtlas(atlas, kFontPixels);
    static_cast<void>(built);
    return atlas;
}

void ApplyStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = {6, 4};
    style.FramePadding = {4, 2};
    style.ItemSpacing = {6, 3};
    style.ItemInnerSpacing = {4, 3};
    // Square corners: every panel, frame and button is then an axis-aligned quad, which the
    // rasteriser fills a span at a time.
    style.WindowRounding = 0;
    style.FrameRounding = 0;
    style.GrabRounding = 0;
    style.ScrollbarRounding = 0;
    style.GrabMinSize = 8;
    style.ScrollbarSize = 10;
    style.Colors[ImGuiCol_WindowBg].w = 0.86f;
    // Plain lines: the plots' hundreds of segments then fill as solid spans, where smoothed
    // ones would each be sampled from the atlas pixel by pixel.
    style.AntiAliasedLines = false;
}

namespace {

void FeedMouse(ImGuiIO& io) {
    const int32_t x = platform::CursorX(), y = platform::CursorY();
    io.MousePos = x < 0 || y < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(float(x), float(y));
    // ImGui's left, right, middle are the demo's buttons 0, 1, 2.
    for (int button = 0; button < kImGuiButtons; ++button)
        io.MouseDown[button] = MouseButtonDown(button) != 0;
    io.MouseWheel = float(MouseWheel()) / camera::kNotch;
}

}  // namespace

void StartUi() {
    FinishUi();
    state.context = ImGui::CreateContext(&SharedAtlas());
    ImGui::SetCurrentContext(state.context);  // a context made beside another leaves that current
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panels' places are the run's, never a file's
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(float(engine.screenWidth), float(engine.screenHeight));
    io.DeltaTime = kFrameSeconds;
    ApplyStyle();
}

namespace {

// A frame begun and not drawn is ended first, so that the shared atlas is not left locked.
void EndOpenFrame() {
    if (!state.frameOpen) return;
    state.frameOpen = false;
    ImGui::SetCurrentContext(state.context);
    ImGui::EndFrame();
}

}  // namespace

void FinishUi() {
    EndOpenFrame();
    if (state.context != nullptr) ImGui::DestroyContext(state.context);
    state = UiState();
}

bool RunUiFrame() {
    if (!sandbox::UiShown() || state.context == nullptr) return false;
    EndOpenFrame();
    ImGui::SetCurrentContext(state.context);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = kFrameSeconds;
    FeedMouse(io);
    // Whether the mouse is the UI's comes from the frame before's panels, as ImGui decides
    // it in NewFrame: a press on a panel stays the panel's until the release.
    ImGui::NewFrame();
    state.frameOpen = true;
    const bool onUi = io.WantCaptureMouse;
    BuildPanels(state.panels);
    if (state.panels.chosenScene >= 0) {
        demo::SwitchToScene(state.panels.chosenScene);
        state.panels.chosenScene = -1;
    }
    return onUi;
}

void DrawUiOverFrame() {
    if (!state.frameOpen) return;
    state.frameOpen = false;
    ImGui::SetCurrentContext(state.context);
    if (sandbox::Paused())
        ImGui::GetForegroundDrawList()->AddText(
            ImVec2(kMargin, ImGui::GetIO().DisplaySize.y - kMarkerLine - kMargin), kPausedColour,
            "PAUSED");
    ImGui::Render();
    DrawUiData(*ImGui::GetDrawData(), AtlasCoverage(SharedAtlas()));
}

}  // namespace ui
