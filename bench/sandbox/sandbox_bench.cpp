// What the sandbox tools cost the demo's frame, judged within one run:
//   Sandbox/Off/<Scene>: the loop's frame with the sandbox's calls and every layer off,
//     against the same frame without those calls (the loop as it was), frames taking turns;
//   Sandbox/On/<Scene>: a visit with every layer and overlay on against the same visit with
//     all of them off;
//   Workbench/SpawnedBalls/<bodies>: Gravity & Bounce with balls spawned until its space holds
//     that many bodies, each stage of the frame over the frames that follow;
//   Workbench/HeldSpawn/<Scene>/<tool>/<place>: the tool's right button held for six visits'
//     frames (a minute at 600) at one point or all over the window's upper half, then let go
//     for a visit; the frame and the step at the end of the hold and after it, the slowest
//     frame and the most step work (step_load.h) of the hold, and what the space holds then.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/frame/scene_frames.h"
#include "bench/support/bench_main.h"
#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/step_load.h"
#include "demo/sandbox/tools.h"
#include "platform/input/keycodes.h"
#include "demo/space_census.h"
#include "engine/engine.h"

using namespace bench;

namespace {

// The frame as the loop ran it before the sandbox: input, the scene's update, render, present.
// The input stage holds the sandbox's key check, which is timed apart.
void PlainFrame() {
    demo::HandleFrameInput();
    cpwCall(CurrentScene()->update);
    RenderWorld();
    Flip();
}

void BM_LayersOff(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    DemoSession& session = DemoSession::Get();
    for (auto _ : state) {
        session.Enter(scene);
        double withSandbox = 0, plain = 0, keyCheck = 0;
        for (int f = 0; f < framesPerVisit; ++f) {
            // Taking turns, so that both see the same scene at the same point of its visit.
            if (f % 2 == 0) withSandbox += Seconds([] { demo::RunFrame(); });
            else plain += Seconds(PlainFrame);
            keyCheck += Seconds(sandbox::HandleSandboxKeys);
        }
        const int half = framesPerVisit / 2;
        state.counters["frame_with_sandbox"] = withSandbox / half;
        state.counters["frame_plain"] = plain / half;
        state.counters["off_over_plain"] = withSandbox / plain;
        state.counters["key_check_over_frame"] = keyCheck / (withSandbox + plain);
    }
}

// Every layer's key held for one frame: each switches once.
void SwitchEveryLayer() {
    platform::HeadlessBackend& input = DemoSession::Get().Input();
    for (const sandbox::LayerEntry& entry : sandbox::kLayers) input.SetKey(entry.key, true);
    demo::RunFrame();
    for (const sandbox::LayerEntry& entry : sandbox::kLayers) input.SetKey(entry.key, false);
}

double VisitSeconds(int scene, bool layersOn) {
    DemoSession& session = DemoSession::Get();
    session.Enter(scene);
    if (layersOn) SwitchEveryLayer();
    else demo::RunFrame();  // the same number of frames before the measured ones
    double seconds = 0;
    for (int f = 0; f < framesPerVisit; ++f) seconds += Seconds([] { demo::RunFrame(); });
    if (layersOn) SwitchEveryLayer();
    return seconds / framesPerVisit;
}

void BM_LayersOn(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    for (auto _ : state) {
        const double off = VisitSeconds(scene, false);
        const double on = VisitSeconds(scene, true);
        state.counters["frame_off"] = off;
        state.counters["frame_on"] = on;
        state.counters["on_over_off"] = on / off;
    }
}

// A grid 40 pixels apart above the basin, rising row by row out of the window, so that no ball
// starts inside another: they rain in.
cpVect RainPoint(int k) {
    constexpr int kColumns = 14;
    return demo::Vect(40 + 40 * (k % kColumns), 20 - 40 * (k / kColumns));
}

void BM_SpawnedBalls(benchmark::State& state) {
    if (!DemoStarted(state)) return;
    const int bodies = static_cast<int>(state.range(0));
    DemoSession& session = DemoSession::Get();
    for (auto _ : state) {
        session.Enter(kGravityBounce);
        // A ball spawned is one body more: the space is counted once.
        for (int k = 0, have = demo::CountBodies(space); have < bodies; ++k, ++have) {
            if (sandbox::SpawnBall(space, RainPoint(k)) != sandbox::Spawned::kYes) {
                state.SkipWithError("set-up: the spawn cap came first");
                return;
            }
        }
        StageTimes total;
        for (int f = 0; f < framesPerVisit; ++f) total += session.RunFrame();
        state.counters["bodies"] = bodies;
        state.counters["step"] = total.step / framesPerVisit;
        state.counters["walk"] = total.walk / framesPerVisit;
        state.counters["render"] = total.render / framesPerVisit;
        state.counters["present"] = total.present / framesPerVisit;
        state.counters["frame"] = total.Frame() / framesPerVisit;
    }
}

enum Place { kOnePoint, kScattered };

// The cursor's place in frame `f` of the hold: still, above the pyramid and beside its top,
// or jumping about the window's upper half, so that most spawns find room.
void PlaceCursor(Place place, int f) {
    const int x = place == kOnePoint ? 360 : 40 + (37 * f) % 520;
    const int y = place == kOnePoint ? 60 : 40 + (53 * f) % 240;
    DemoSession::Get().Input().SetCursor(x, y);
}

void ChooseTool(int tool) {
    platform::HeadlessBackend& input = DemoSession::Get().Input();
    while (sandbox::CurrentWorkbench().tool != tool) {
        input.SetKey(platform::DIK_T, true);
        demo::RunFrame();
        input.SetKey(platform::DIK_T, false);
        demo::RunFrame();
    }
}

struct Mean {
    StageTimes total;
    int frames = 0;
    void Add(const StageTimes& t) {
        total += t;
        ++frames;
    }
};

void BM_HeldSpawn(benchmark::State& state, int scene, int tool, Place place) {
    if (!DemoStarted(state)) return;
    constexpr int kRightButton = 1;
    DemoSession& session = DemoSession::Get();
    platform::HeadlessBackend& input = session.Input();
    const int held = 6 * framesPerVisit;
    for (auto _ : state) {
        session.Enter(scene);
        ChooseTool(tool);
        input.SetMouseButton(kRightButton, true);
        Mean end, after;
        double slowest = 0;
        int64_t mostWork = 0;
        for (int f = 0; f < held; ++f) {
            PlaceCursor(place, f);
            const StageTimes t = session.RunFrame();
            if (f >= held - framesPerVisit) end.Add(t);
            slowest = std::max(slowest, t.Frame());
            mostWork = std::max(mostWork, sandbox::MeasureStepLoad(space, 1).Work());
        }
        input.SetMouseButton(kRightButton, false);
        for (int f = 0; f < framesPerVisit; ++f) after.Add(session.RunFrame());
        const sandbox::SpaceFigures figures = sandbox::MeasureSpace(space);
        state.counters["frame_held"] = end.total.Frame() / end.frames;
        state.counters["frame_held_slowest"] = slowest;
        state.counters["step_held"] = end.total.step / end.frames;
        state.counters["frame_after"] = after.total.Frame() / after.frames;
        state.counters["step_after"] = after.total.step / after.frames;
        state.counters["bodies"] = figures.awake + figures.sleeping;
        state.counters["constraints"] = figures.constraints;
        state.counters["contact_points"] = figures.contactPoints;
        state.counters["most_step_work"] = static_cast<double>(mostWork);
    }
    input.SetCursor(demo::RoundToInt(viewWidth / 2), demo::RoundToInt(viewHeight / 2));
}

void RegisterAll() {
    for (const SceneName& s : kScenes) {
        const std::string name = s.name;
        benchmark::RegisterBenchmark(("Sandbox/Off/" + name).c_str(), BM_LayersOff, s.index)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Sandbox/On/" + name).c_str(), BM_LayersOn, s.index)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Workbench/SpawnedBalls", BM_SpawnedBalls)
        ->Arg(500)
        ->Arg(1000)
        ->Arg(2000)
        ->Arg(4000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    const struct {
        const char* name;
        int scene, tool;
        Place place;
    } holds[] = {
        {"PyramidStack/spawn-chain/one-point", kPyramidStack, 3, kOnePoint},
        {"PyramidStack/spawn-chain/scattered", kPyramidStack, 3, kScattered},
        {"PyramidStack/spawn-box/scattered", kPyramidStack, 0, kScattered},
        {"GravityBounce/spawn-ball/scattered", kGravityBounce, 1, kScattered},
    };
    for (const auto& h : holds)
        benchmark::RegisterBenchmark((std::string("Workbench/HeldSpawn/") + h.name).c_str(),
                                     BM_HeldSpawn, h.scene, h.tool, h.place)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

// Besides the common options, --frames N: frames per scene visit instead of 600, for a short
// smoke run.
int main(int argc, char** argv) {
    if (!TakeFramesOption(argc, argv)) return 2;
    RegisterAll();
    const int result = RunBenchmarks(argc, argv);
    DemoSession::Finish();
    return result;
}
