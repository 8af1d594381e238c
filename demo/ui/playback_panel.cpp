#include "demo/ui/playback_panel.h"

#include <imgui.h>

#include <cfloat>

#include "demo/ui/ui_renderer.h"
#include "demo/ui/workbench_ui.h"
#include "engine/state.h"

namespace ui {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Between the panels' columns at the top, clear of the Inspect panel below.
constexpr float kX = 182, kY = 46, kWidth = 184, kHeight = 96;

}  // namespace

PlaybackPanel::PlaybackPanel() {
    ImGuiContext* before = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&SharedAtlas());
    ImGui::SetCurrentContext(context_);  // a context made beside another leaves that current
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(float(engine.screenWidth), float(engine.screenHeight));
    ApplyStyle();
    ImGui::SetCurrentContext(before);
}

// A frame built and not drawn (the pass handed over, or ran a seek unseen) is ended, so that
// the shared atlas is not left locked by it.
void PlaybackPanel::EndOpenFrame() {
    if (!built_) return;
    built_ = false;
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui::EndFrame();
    ImGui::SetCurrentContext(before);
}

PlaybackPanel::~PlaybackPanel() {
    EndOpenFrame();
    ImGui::DestroyContext(context_);
}

int32_t PlaybackPanel::Build(replay::Timeline& timeline, int32_t target, int32_t x, int32_t y,
                             bool leftDown) {
    using replay::PlaybackAct;
    EndOpenFrame();
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = kFrameSeconds;
    io.MousePos = x < 0 || y < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(float(x), float(y));
    io.MouseDown[0] = leftDown;
    ImGui::NewFrame();
    built_ = true;
    ImGui::SetNextWindowPos(ImVec2(kX, kY), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Playback", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::SetNextItemWidth(-FLT_MIN);
        int32_t frame = ImGui::IsAnyItemActive() ? dragged_ : timeline.position;
        ImGui::SliderInt("##frame", &frame, 0, timeline.length, "frame %d");
        dragged_ = frame;
        // A seek runs the record again from its start: only the frame let go at is sought.
        if (ImGui::IsItemDeactivated() && frame != timeline.position) target = frame;
        if (ImGui::Button(timeline.paused ? "play" : "pause"))
            target = timeline.Act(PlaybackAct::kPause, 0, target);
        ImGui::SameLine();
        if (ImGui::Button("|<")) target = timeline.Act(PlaybackAct::kSeekToStart, 0, target);
        ImGui::SameLine();
        ImGui::BeginDisabled(!timeline.paused);
        if (ImGui::Button("<")) target = timeline.Act(PlaybackAct::kFrameBack, 0, target);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button(">")) target = timeline.Act(PlaybackAct::kStep, 0, target);
        ImGui::SameLine();
        if (ImGui::Button("take over")) target = timeline.Act(PlaybackAct::kTakeOver, 0, target);
        ImGui::Text("%d of %d frames%s", timeline.position, timeline.length,
                    timeline.paused ? ", paused" : "");
    }
    ImGui::End();
    ImGui::SetCurrentContext(before);
    return target;
}

void PlaybackPanel::Draw() {
    if (!built_) return;
    built_ = false;
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    DrawUiData(*ImGui::GetDrawData(), AtlasCoverage(SharedAtlas()));
    ImGui::SetCurrentContext(before);
}

}  // namespace ui
