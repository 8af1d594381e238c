/*
 * Builds the ImGui panels anew each frame, reading the sandbox's state and the current space and
 * applying most clicks to them at once. A chosen scene is the exception: it is noted in
 * PanelState, so the space stays the same for the panels still to come. PanelState also carries
 * the plots, the counters that spread the costly sampling over frames, and the inspected body.
 * BuildPanels needs a current ImGui context with its frame begun, and drops a body that has gone
 * before any panel reads it.
 */
#include "demo/ui/panels.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/overlays.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/settings.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/tools.h"
#include "demo/scene_plumbing.h"

namespace ui {

namespace {

// Where each panel starts, and whether unfolded: two columns at the window's sides, which
// leave the middle of the scene in view and touch neither each other nor the head-up lines.
struct PanelPlace {
    const char* title;
    float x, y, width, height;
    bool open;
};

constexpr float kLeftWidth = 178, kRightWidth = 232;
constexpr float kWindowSide = 600;
// 600 - 232 - 2 = 366, so the right column stops 2 short of the window's side. The left column
// ends at 2 + 178 = 180, and Inspect takes 182 to 364 between them.
constexpr float kRightX = kWindowSide - kRightWidth - 2;
constexpr PanelPlace kScenesPlace{"Scenes", 2, 46, kLeftWidth, 196, true};
constexpr PanelPlace kToolsPlace{"Tools", 2, 244, kLeftWidth, 190, true};
constexpr PanelPlace kLayersPlace{"Layers", 2, 436, kLeftWidth, 162, true};
constexpr PanelPlace kSettingsPlace{"Settings", kRightX, 46, kRightWidth, 232, true};
constexpr PanelPlace kStatisticsPlace{"Statistics", kRightX, 280, kRightWidth, 296, true};
constexpr PanelPlace kHelpPlace{"Help", kRightX, 578, kRightWidth, 300, false};
// Between the columns, shown only while a body is inspected.
constexpr PanelPlace kInspectPlace{"Inspect", kLeftWidth + 4, 400, kRightX - kLeftWidth - 6, 198,
                                   true};
constexpr uint32_t kInspectColour = 0xFFFF60FF;

// Begins the panel where it starts; every frame it is kept below the head-up lines and, as far
// as it fits, inside the window (Help unfolded at the bottom moves up to show whole).
bool BeginPanel(const PanelPlace& place) {
    // The place counts on the window's first appearance alone; after that ImGui keeps where the
    // user moved, sized or folded it. With NoSavedSettings below, nothing of that outlasts the
    // context.
    ImGui::SetNextWindowPos(ImVec2(place.x, place.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(place.width, place.height), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowCollapsed(!place.open, ImGuiCond_FirstUseEver);
    const bool open = ImGui::Begin(place.title, nullptr, ImGuiWindowFlags_NoSavedSettings);
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // The inner max keeps the upper bound from falling below 0 for a panel wider than the window,
    // which std::clamp does not allow.
    const float x = std::clamp(at.x, 0.0f, std::max(0.0f, kWindowSide - size.x));
    // The head-up limit is applied last and so wins for a panel too tall to fit. Help, 300 high at
    // y 578, goes to min(578, 600 - 300) = 300.
    const float y = std::max<float>(kBelowHeadUp, std::min(at.y, kWindowSide - size.y));
    if (x != at.x || y != at.y) ImGui::SetWindowPos(ImVec2(x, y));
    return open;
}

// Each group runs from its first scene to the end that GroupOf gives, so its length is not
// repeated here. Numbers are shown from 1 while indexes start at 0: scene 0 reads " 1".
void ScenesPanel(PanelState& state) {
    if (BeginPanel(kScenesPlace)) {
        const int32_t current = sceneList.Index();
        auto group = [&](const char* name, int32_t first) {
            ImGui::TextDisabled("%s", name);
            for (int32_t k = first; k < demo::GroupOf(first).end; ++k) {
                char label[96];
                std::snprintf(label, sizeof label, "%2d  %s", k + 1, demo::SceneName(k));
                // Clicking the current scene does nothing, so it is not a way to restart it.
                // Nothing in the panels sets chosenScene back to -1.
                if (ImGui::Selectable(label, k == current) && k != current)
                    state.chosenScene = k;
            }
        };
        group("the five", 0);
        ImGui::Separator();
        group("gallery", demo::kSceneCount);
        ImGui::Separator();
        group("Benchmark group", demo::kGalleryEnd);
    }
    // ImGui wants End for each Begin, even when Begin returned false for a folded window, so it
    // stands outside the condition in all the panels.
    ImGui::End();
}

// ImGui takes the bounds by address, which the by-value parameters provide. AlwaysClamp holds a
// number typed in with Ctrl+click to the bounds too, not just a dragged one.
bool SliderDouble(const char* label, double& value, double low, double high,
                  const char* format = "%.0f") {
    return ImGui::SliderScalar(label, ImGuiDataType_Double, &value, &low, &high, format,
                               ImGuiSliderFlags_AlwaysClamp);
}

bool SliderWhole(const char* label, int32_t& value, int32_t low, int32_t high) {
    return ImGui::SliderScalar(label, ImGuiDataType_S32, &value, &low, &high, "%d",
                               ImGuiSliderFlags_AlwaysClamp);
}

// Picks the controls by the tool's name, not its index, so tools may be reordered freely; a
// renamed one would fall through to "no parameters". The controls write straight into the
// workbench's parameters.
void ToolParameterControls(int32_t tool, sandbox::ToolParameters& p) {
    const std::string name = sandbox::ToolName(tool);
    // A negative width leaves that many pixels free at the right, here 70 for the labels.
    ImGui::PushItemWidth(-70);
    if (name == "spawn-box") {
        SliderDouble("side", p.boxSide, sandbox::kLeastBoxSide, sandbox::kMostBoxSide);
    } else if (name == "spawn-ball") {
        ImGui::DragIntRange2("radius", &p.smallestRadius, &p.largestRadius, 0.2f,
                             sandbox::kLeastRadius, sandbox::kMostRadius, "%d", "%d",
                             ImGuiSliderFlags_AlwaysClamp);
    } else if (name == "spawn-polygon") {
        SliderWhole("fewest", p.fewestCorners, sandbox::kLeastCorners,
                    sandbox::kMostFewestCorners);
        SliderWhole("most", p.mostCorners, sandbox::kLeastCorners, sandbox::kMostCorners);
        // Keeps fewest <= most whichever slider moved: fewest raised past most takes most up with
        // it, and most lowered under fewest springs back.
        p.mostCorners = std::max(p.mostCorners, p.fewestCorners);
    } else if (name == "spawn-chain") {
        SliderWhole("links", p.chainLinks, sandbox::kLeastLinks, sandbox::kMostLinks);
    } else if (name == "explode") {
        SliderDouble("radius", p.explosionRadius, 1.0, sandbox::kMostExplosionRadius);
        SliderDouble("strength", p.explosionImpulse, 0.0, sandbox::kMostExplosionImpulse);
    } else {
        ImGui::TextDisabled("no parameters");
    }
    ImGui::PopItemWidth();
}

void ToolsPanel() {
    if (BeginPanel(kToolsPlace)) {
        sandbox::WorkbenchState& bench = sandbox::Workbench();
        ImGui::TextDisabled("the right button (T: next)");
        // Two to a row, the spawning tools by what they spawn.
        constexpr std::string_view kSpawn = "spawn-";
        for (int32_t k = 0; k < sandbox::ToolCount(); ++k) {
            std::string_view name = sandbox::ToolName(k);
            if (name.starts_with(kSpawn)) name.remove_prefix(kSpawn.size());
            // The label must end in a null character, which a string_view does not promise, hence
            // the copy.
            const std::string label(name);
            // Odd indexes join the row of the tool before them, at half the column's width, 178 /
            // 2 = 89.
            if (k % 2 == 1) ImGui::SameLine(kLeftWidth / 2);
            if (ImGui::RadioButton(label.c_str(), bench.tool == k) && bench.tool != k) {
                bench.tool = k;
                // Clears the workbench's pick alone. The body in PanelState stays inspected, since
                // FollowInspection takes over a pick just when it is not null.
                bench.inspected = nullptr;
            }
        }
        ImGui::Separator();
        ToolParameterControls(bench.tool, bench.parameters);
    }
    ImGui::End();
}

void LayersPanel() {
    if (BeginPanel(kLayersPlace)) {
        // Outlines are handled apart from the loop below because their state lives in debugToggle
        // and cpwSetDebugDraw must be told of each change.
        bool outlines = debugToggle != 0;
        if (ImGui::Checkbox("outlines (D)", &outlines)) {
            debugToggle ^= 1;
            cpwSetDebugDraw(debugToggle);
        }
        const uint32_t layers = sandbox::CurrentLayers();
        for (const sandbox::LayerEntry& entry : sandbox::kLayers) {
            if (entry.layer == sandbox::kStats || entry.layer == sandbox::kHelp) continue;
            bool on = (layers & entry.layer) != 0;
            char label[64];
            std::snprintf(label, sizeof label, "%s (%s)", entry.meaning, entry.keyName);
            // Checkbox flips the copy `on`, which is then dropped: SwitchLayer is told which layer
            // to switch, not the new state. The pause box below works the same way.
            if (ImGui::Checkbox(label, &on)) sandbox::SwitchLayer(entry.layer);
        }
        bool paused = sandbox::Paused();
        if (ImGui::Checkbox("paused (P)", &paused)) sandbox::SwitchPause();
        ImGui::SameLine();
        if (ImGui::SmallButton("step (O)")) sandbox::StepOnce();
    }
    ImGui::End();
}

// A control's text: its value as `format` shows it, then, when the scene's own value differs,
// that one beside it (a printf format itself, so its own text is escaped).
std::string ShownWithOwn(const char* format, double value, double own) {
    if (value == own) return format;
    char text[48];
    // With "%.0f", a value of -200 and the scene's own -100, the result is "%.0f (-100)", which
    // ImGui shows as "-200 (-100)".
    std::snprintf(text, sizeof text, " (%.4g)", own);
    std::string shown = format;
    for (const char* c = text; *c != '\0'; ++c) shown += *c == '%' ? std::string("%%") : std::string(1, *c);
    return shown;
}

// One half of a pair; both halves share the row's bounds. A pixel of dragging is worth 2 units,
// and ImGui rounds a dragged value to what the format shows, here whole numbers.
bool DragComponent(const char* id, const sandbox::SettingDescription& row, double& value,
                   double own) {
    const std::string format = ShownWithOwn("%.0f", value, own);
    return ImGui::DragScalar(id, ImGuiDataType_Double, &value, 2.0f, &row.low, &row.high,
                             format.c_str(), ImGuiSliderFlags_AlwaysClamp);
}

// The control that a row's kind takes, the scene's own value in its text; true when the
// value changed.
bool SettingControl(const sandbox::SettingDescription& row, sandbox::SettingValue& value,
                    sandbox::SettingValue own) {
    using sandbox::SettingKind;
    switch (row.kind) {
        case SettingKind::kPair: {
            const float half = (ImGui::CalcItemWidth() - ImGui::GetStyle().ItemInnerSpacing.x) / 2;
            ImGui::SetNextItemWidth(half);
            bool changed = DragComponent("##x", row, value.x, own.x);
            ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
            ImGui::SetNextItemWidth(half);
            // Not ||, which would skip building the second field in a frame where the first one
            // changed.
            changed |= DragComponent("##y", row, value.y, own.y);
            return changed;
        }
        case SettingKind::kWhole: {
            // Settings are held as doubles while this slider needs an int32_t, so it works on a
            // copy that is written back below.
            int32_t whole = static_cast<int32_t>(value.x);
            const int32_t low = static_cast<int32_t>(row.low), high = static_cast<int32_t>(row.high);
            const std::string format = ShownWithOwn("%d", value.x, own.x);
            const bool changed = ImGui::SliderScalar("##v", ImGuiDataType_S32, &whole, &low, &high,
                                                     format.c_str(), ImGuiSliderFlags_AlwaysClamp);
            value.x = whole;
            return changed;
        }
        case SettingKind::kNumber: {
            const std::string format = ShownWithOwn("%.4g", value.x, own.x);
            // The logarithmic scale gives small values more of the slider's travel than a linear
            // one would.
            return ImGui::SliderScalar("##v", ImGuiDataType_Double, &value.x, &row.low,
                                       &row.high, format.c_str(),
                                       ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_Logarithmic);
        }
        case SettingKind::kListed: {
            // The slider moves over positions in the ladder, not over values. A value that is not
            // on the ladder gives rung = size, one past the end, so the ladder is indexed only
            // after a change, when ImGui has put the rung within 0 to size - 1.
            const auto at = std::find(row.ladder.begin(), row.ladder.end(), value.x);
            int32_t rung = static_cast<int32_t>(at - row.ladder.begin());
            char number[32];
            // The value's own text serves as the slider's format, so the user sees the value and
            // not the rung. NoInput goes with that: a number typed in would be taken as a rung.
            std::snprintf(number, sizeof number, "%g", value.x);
            const std::string shown = ShownWithOwn(number, value.x, own.x);
            const bool changed = ImGui::SliderInt(
                "##v", &rung, 0, static_cast<int>(row.ladder.size()) - 1, shown.c_str(),
                ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
            if (changed) value.x = row.ladder[rung];
            return changed;
        }
        case SettingKind::kOff: {
            bool off = value.x == sandbox::kSettingOff;
            char label[48];
            std::snprintf(label, sizeof label, "off (%.4g)", own.x);
            const bool changed = ImGui::Checkbox(off ? label : "off", &off);
            // The 0.5 merely says "not off" and is never stored: SettingsPanel answers any value
            // other than kSettingOff from this kind by putting the scene's own back.
            if (changed) value.x = off ? sandbox::kSettingOff : 0.5;
            return changed;
        }
    }
    return false;
}

void SettingsPanel() {
    if (BeginPanel(kSettingsPlace)) {
        sandbox::WorkbenchState& bench = sandbox::Workbench();
        // Unlike End for a window, EndTable may be called only when BeginTable returned true.
        if (ImGui::BeginTable("rows", 3, ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, 84);
            ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn("reset", ImGuiTableColumnFlags_WidthFixed, 16);
            for (int row = 0; row < sandbox::kSettingCount; ++row) {
                const sandbox::SettingDescription entry = sandbox::DescribeSetting(row);
                const sandbox::SettingValue own = bench.own[row];
                // A copy: the control edits it, and a change reaches the workbench and the space
                // only through ChooseSetting or PutSettingBack.
                sandbox::SettingValue value = sandbox::SettingInForce(bench, row);
                // The rows repeat the labels "##v", "##x" and "R"; without the row in the ID,
                // ImGui would take them for the same control.
                ImGui::PushID(row);
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(entry.name);
                ImGui::TableNextColumn();
                // -FLT_MIN stretches the control to the right edge of its column.
                ImGui::SetNextItemWidth(-FLT_MIN);
                if (SettingControl(entry, value, own)) {
                    if (entry.kind == sandbox::SettingKind::kOff &&
                        value.x != sandbox::kSettingOff)
                        sandbox::PutSettingBack(bench, space, row);
                    else
                        sandbox::ChooseSetting(bench, space, row, value);
                }
                ImGui::TableNextColumn();
                // Read again, not taken from `value`, so that the button already matches a change
                // made by this frame's control.
                const bool changed = sandbox::SettingInForce(bench, row) != own;
                ImGui::BeginDisabled(!changed);
                if (ImGui::SmallButton("R")) sandbox::PutSettingBack(bench, space, row);
                ImGui::EndDisabled();
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
        if (ImGui::Button("every row back (Backspace)")) sandbox::PutSettingsBack(bench, space);
        ImGui::TextDisabled("(the scene's own value)");
    }
    ImGui::End();
}

// What a sample reads of each body, in one walk.
struct BodySample {
    int32_t awake = 0, sleeping = 0;
    double energy = 0;  // the dynamic bodies' kinetic energy
};

// Static bodies are left out altogether. Kinematic ones count as awake or asleep but add no
// energy, as Chipmunk gives them infinite mass, which would swamp the sum. A mass of 2 moving at
// (3, 4) without spin adds 0.5 * 2 * 25 = 25.
void SampleBody(cpBody* body, void* data) {
    const cpBodyType type = cpwBodyGetType(body);
    if (type == CP_BODY_TYPE_STATIC) return;
    auto* sample = static_cast<BodySample*>(data);
    ++(cpwBodyIsSleeping(body) ? sample->sleeping : sample->awake);
    if (type != CP_BODY_TYPE_DYNAMIC) return;
    cpVect velocity;
    cpwBodyGetVelocity(&velocity, body);
    const double spin = cpwBodyGetAngularVelocity(body);
    sample->energy +=
        0.5 * cpwBodyGetMass(body) * (velocity.x * velocity.x + velocity.y * velocity.y) +
        0.5 * cpwBodyGetMoment(body) * spin * spin;
}

void Sample(PanelState& state) {
    // Starting from 0, the test holds on the first sample and countDue becomes 2, so it next holds
    // on the fourth, then the seventh.
    if (state.countDue-- == 0) {
        state.figures = sandbox::MeasureSpace(space);
        state.countDue = PanelState::kSamplesACount - 1;
    }
    BodySample bodies;
    cpwSpaceEachBody(space, SampleBody, &bodies);
    // The full count may be two samples old, so these two are refreshed from the walk just made.
    state.figures.awake = bodies.awake;
    state.figures.sleeping = bodies.sleeping;
    const sandbox::StageMeans& means = sandbox::CurrentStageMeans();
    // The order must be that of PanelState::Plot, since the loop below stores them by index.
    const float samples[PanelState::kPlotCount] = {
        float(means.LatestMilliseconds(sandbox::kStepColumn)),
        float(means.LatestMilliseconds(sandbox::kWalkColumn)),
        float(means.LatestMilliseconds(sandbox::kRenderColumn)),
        float(means.LatestMilliseconds(sandbox::kPresentColumn)),
        float(means.LatestMilliseconds(sandbox::kFrameColumn)),
        float(bodies.awake),
        float(bodies.sleeping),
        float(bodies.energy),
    };
    // The plots are rings sharing one position: the new sample replaces the oldest, and after
    // index 49 comes 0.
    for (int k = 0; k < PanelState::kPlotCount; ++k) state.plots[k][state.plotNext] = samples[k];
    state.plotNext = (state.plotNext + 1) % PanelState::kPlotFrames;
}

void StatisticsPanel(PanelState& state) {
    // Outside BeginPanel's condition, so the plots go on filling while the panel is folded. The
    // countdown works as the one in Sample does: frames 1, 7, 13 and so on.
    if (state.sampleDue-- == 0) {
        Sample(state);
        state.sampleDue = PanelState::kSampleFrames - 1;
    }
    const sandbox::SpaceFigures& f = state.figures;
    if (BeginPanel(kStatisticsPlace)) {
        ImGui::Text("bodies %d awake, %d asleep, %d static", f.awake, f.sleeping, f.statics);
        ImGui::Text("shapes %d  constraints %d", f.shapes, f.constraints);
        ImGui::Text("arbiters %d  contact points %d", f.arbiters, f.contactPoints);
        struct PlotRow {
            PanelState::Plot plot;
            const char* name;
            const char* unit;
        };
        constexpr PlotRow kRows[] = {
            {PanelState::kStep, "step", "ms"},       {PanelState::kWalk, "walk", "ms"},
            {PanelState::kRender, "render", "ms"},   {PanelState::kPresent, "present", "ms"},
            {PanelState::kFrame, "frame", "ms"},     {PanelState::kAwake, "awake", ""},
            {PanelState::kAsleep, "asleep", ""},     {PanelState::kEnergy, "kinetic", ""},
        };
        // The place just before plotNext. Adding 49 rather than taking 1 away keeps the sum from
        // going negative: plotNext 0 gives 49.
        const int latest = (state.plotNext + PanelState::kPlotFrames - 1) % PanelState::kPlotFrames;
        for (const PlotRow& row : kRows) {
            char overlay[48];
            std::snprintf(overlay, sizeof overlay, "%s %.4g %s", row.name,
                          state.plots[row.plot][latest], row.unit);
            ImGui::PushID(row.plot);
            ImGui::SetNextItemWidth(-FLT_MIN);
            // Starting at plotNext puts the oldest sample at the left and the newest at the right.
            // The scale begins at 0, and FLT_MAX leaves its top to ImGui, which fits it to each
            // plot's own samples.
            ImGui::PlotLines("##plot", state.plots[row.plot], PanelState::kPlotFrames,
                             state.plotNext, overlay, 0.0f, FLT_MAX, ImVec2(0, 22));
            ImGui::PopID();
        }
    }
    ImGui::End();
}

void HelpPanel() {
    if (BeginPanel(kHelpPlace)) {
        for (const char* line : {"U  these panels (--ui: shown from the start)",
                                 "wheel  zoom about the cursor (over a panel: scroll it)",
                                 "middle button  drag the view", "C  the view back"})
            ImGui::TextUnformatted(line);
        // Asked for anew with the present layers, pause and tool; ToolsPanel has run by then, so a
        // tool chosen this frame is already the one described.
        for (const std::string& line :
             sandbox::HelpLines(sandbox::CurrentLayers(), sandbox::Paused(),
                                sandbox::ToolHelpLines(sandbox::Workbench())))
            ImGui::TextUnformatted(line.c_str());
    }
    ImGui::End();
}

// A new pick replaces the old body; no pick leaves it inspected. The space is compared first, so
// SpaceHolds is asked only about a body picked in the current one.
void FollowInspection(PanelState& state) {
    if (cpBody* picked = sandbox::Workbench().inspected) {
        state.inspected = picked;
        state.inspectedSpace = space;
    }
    if (state.inspected != nullptr && (state.inspectedSpace != space || !sandbox::SpaceHolds(space, state.inspected)))
        state.inspected = nullptr;
}

void CountArbiter(cpBody*, cpArbiter*, void* count) { ++*static_cast<int*>(count); }

// Chipmunk sleeps a body only in a space whose sleep is on, and a body put to sleep while it
// touches others is freed wrongly once one of them wakes it: only a body touching nothing.
bool CanSleep(cpBody* body) {
    int touching = 0;
    cpwBodyEachArbiter(body, CountArbiter, &touching);
    // kSettingOff as the threshold stands for sleep switched off, so anything below it means sleep
    // is on.
    return cpwSpaceGetSleepTimeThreshold(space) < sandbox::kSettingOff &&
           !cpwBodyIsSleeping(body) && touching == 0;
}

void InspectPanel(PanelState& state) {
    if (state.inspected == nullptr) return;
    cpBody* body = state.inspected;
    // Before BeginPanel, so the body is outlined even while the panel is folded.
    sandbox::OutlineBody(body, kInspectColour);
    if (BeginPanel(kInspectPlace)) {
        // The actions first, so that they stay in view above the figures.
        if (ImGui::SmallButton("let go")) state.inspected = nullptr;
        // "let go" may just have cleared state.inspected, so it is tested again here, and once
        // more after the delete button. `body` still holds the old pointer and must not be used
        // past a successful delete.
        if (state.inspected != nullptr && cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) {
            ImGui::SameLine();
            ImGui::BeginDisabled(!CanSleep(body));
            if (ImGui::SmallButton("sleep")) cpwBodySleep(body);
            ImGui::EndDisabled();
            ImGui::SameLine();
            // DeleteBody is called on a click alone, and the body stays inspected if it returns
            // false.
            if (ImGui::SmallButton("delete") && sandbox::DeleteBody(space, body))
                state.inspected = nullptr;
        }
        if (state.inspected != nullptr) {
            if (cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) {
                cpVect position;
                cpwBodyGetPosition(&position, body);
                double place[2] = {position.x, position.y};
                ImGui::SetNextItemWidth(-FLT_MIN);
                if (ImGui::DragScalarN("##place", ImGuiDataType_Double, place, 2, 1.0f, nullptr,
                                       nullptr, "%.1f")) {
                    const cpVect moved{place[0], place[1]};
                    cpwBodySetPosition(body, &moved);
                    // Without this the body would carry on from its new place at the speed it had,
                    // gravity's pull adding up during a long drag. Waking it below lets a sleeping
                    // body react to where it now is.
                    cpwBodySetVelocity(body, &zeroVector);
                    cpwBodyActivate(body);
                }
            }
            for (const std::string& line : sandbox::InspectionLines(body))
                ImGui::TextUnformatted(line.c_str());
        }
    }
    ImGui::End();
}

}  // namespace

// FollowInspection must come first, as InspectPanel uses the pointer at once. Statistics comes
// after the panels that can delete a body or change a setting, so a sample taken this frame sees
// the result.
void BuildPanels(PanelState& state) {
    FollowInspection(state);
    InspectPanel(state);
    ScenesPanel(state);
    ToolsPanel();
    LayersPanel();
    SettingsPanel();
    StatisticsPanel(state);
    HelpPanel();
}

}  // namespace ui
