#pragma once
// The sandbox tools over the demo: pause, single step, restart, scene keys, the layers and
// overlays, screenshots, the right button's tools and the settings. The demo's loop calls in
// once per stage; with no sandbox key or the right button pressed and no start option given,
// none of these calls changes anything the demo does.

#include <cstdint>
#include <string>

#include "demo/sandbox/start_options.h"
#include "demo/sandbox/stage_means.h"
#include "demo/sandbox/workbench.h"

namespace sandbox {

// The next run's start (the command line); a run's FinishDemo forgets it again.
void Configure(const StartOptions& options);

// The loop's way to leave the current scene for scene `index` of the list, which the restart
// and scene keys take.
using SceneSwitch = void (*)(int32_t index);

// Start-up: the sandbox's state from the configured start; the index of the first scene.
// `program` names the program in what the sandbox writes on standard error.
int32_t StartSandbox(const char* program, SceneSwitch switchScene);
// The input stage: the sandbox's keys, each acting once per press.
void HandleSandboxKeys();
// The input stage, once the cursor is read: the chosen tool on the right button.
void HandleRightButton();
// After a scene's init: the settings take the scene's own values and apply the chosen ones.
void TakeSceneSettings();
// The update stage: one frame's step of the current space, with the settings in force.
void StepSpace(double timeStep);
// The update stage: whether the scene's update runs this frame. While paused it does not, and
// the loop only draws the space; a single step lets one update through.
bool TimeRuns();
// The present stage, before RenderWorld: the layers and overlays that are on, queued.
void QueueSandboxDrawing();
// The present stage, after RenderWorld: the notice over the finished frame.
void DrawOverFrame();
// The present stage, after DrawOverFrame: a requested screenshot of the back buffer; a
// failure is also written on standard error.
void SaveRequestedScreenshot();
// The exit.
void FinishSandbox();

// What the notice line shows now: the last screenshot's file name or why it failed, or a
// write of the record that failed; empty once its two seconds are over.
const std::string& CurrentNotice();
// The tool and the settings in force.
const WorkbenchState& CurrentWorkbench();
// Shows `text` on the notice line for two seconds.
void ShowNotice(const std::string& text);

// The UI's reach into the sandbox (demo/ui): whether it is shown, and what its panels show and
// change. The tool, its parameters and the settings are the workbench's own fields.
bool UiShown();
uint32_t CurrentLayers();
void SwitchLayer(uint32_t layer);  // as its key does
bool Paused();
void SwitchPause();                // as P does
void StepOnce();                   // as O does
WorkbenchState& Workbench();
const StageMeans& CurrentStageMeans();

// The statistics overlay's text as last written; empty before it was first written.
const std::string& CurrentStatistics();

// The stages the statistics overlay times, and the Benchmark group's scenes too.
enum class Stage { kStep, kWalk, kRender, kPresent };
// A stage's mean over the overlay's last frames, in ms, unrounded.
double StageMeanMilliseconds(Stage stage);
// From now on until the sandbox finishes, the stages are timed as for the overlay whether it
// shows or not: the page's benchmark times frames drawn as the native benchmark draws them.
void TimeStagesUnshown();
bool Timing();
void NoteStageTicks(Stage stage, int64_t ticks);
int64_t ClockTicks();

// Runs `work`, timing it as `stage` while the statistics overlay is on.
template <class Work>
void Timed(Stage stage, Work&& work) {
    if (!Timing()) {
        work();
        return;
    }
    const int64_t start = ClockTicks();
    work();
    NoteStageTicks(stage, ClockTicks() - start);
}

}  // namespace sandbox
