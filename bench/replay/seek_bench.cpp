// What a window playback's seek costs a frame, against the physics step alone:
//   Seek/<Scene>: the record (the scene left to itself) played in the window over the headless
//     backend, paused at its start, then sought ten seconds on: the frames run unseen, as a
//     seek back runs them from the start again. Beside it the same frames' step alone: the
//     scene's space stepped (with its own after-step work) from the same start and seed, and
//     nothing else. rerun_over_step is what the rest of a frame (input, the walk, queueing and
//     rendering the unshown picture, the record's bookkeeping) adds to the step.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/frame/scene_frames.h"
#include "bench/support/bench_main.h"
#include "bench/support/stdout_to_stderr.h"
#include "demo/demo_loop.h"
#include "demo/globals.h"
#include "demo/replay/record_format.h"
#include "demo/replay/timeline.h"
#include "demo/replay/window_playback.h"
#include "demo/sandbox/sandbox.h"
#include "demo/scene_plumbing.h"
#include "demo/session/record_start.h"
#include "engine/state.h"
#include "platform/headless.h"
#include "platform/input/keycodes.h"
#include "platform/runtime/runtime.h"

using namespace bench;

namespace {

constexpr uint64_t kSeed = 1;

// A record of `scene` (its index) left alone for `frames` frames; the path it was written to.
std::string WriteRecord(int scene, int frames) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quillon-seek-bench-" + std::to_string(getpid()) + "-" +
                                        std::to_string(scene) + ".rec");
    std::ofstream out(path);
    out << "quillon-record 2\nseed 0x" << std::string(15, '0') << kSeed << "\nscene "
        << scene + 1 << "\noptions\n";
    // A bare line at least every kMostFrameGap frames, as a recording run writes them.
    for (int f = 0; f < frames - 1; f += replay::kMostFrameGap) out << f << "\n";
    out << frames - 1 << "\n";
    return path.string();
}

// The playback paused at its start, then sought ten seconds on: seconds a frame of the seek.
double SeekSeconds(benchmark::State& state, const std::string& path) {
    replay::Record record;
    sandbox::StartOptions start;
    std::string message;
    if (!session::ReadPlayableRecord(path, record, start, message)) {
        state.SkipWithError(message.c_str());
        return 0;
    }
    auto owned = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& user = *owned;
    replay::WindowPlayback playback;
    int code = 0;
    if (!playback.Start("quillon-seek-bench", std::move(record), start, "", std::move(owned),
                        code)) {
        state.SkipWithError("the playback did not start");
        return 0;
    }
    user.PressKey(platform::DIK_P);
    playback.Pass();
    constexpr int kSought = 10 * replay::kRecordedFramesPerSecond;
    user.PressKey(platform::DIK_APOSTROPHE);
    const double seconds = Seconds([&] { playback.Pass(); });
    if (playback.Place().position != kSought) state.SkipWithError("the seek missed its frame");
    playback.Finish();
    ReleaseEngine();
    return seconds / kSought;
}

// The same frames' step alone, from the record's start: seconds a frame.
double StepSeconds(benchmark::State& state, int scene, int frames) {
    platform::InstallBackend(std::make_unique<platform::HeadlessBackend>());
    platform::SeedRandom(kSeed);
    sandbox::StartOptions start;
    start.scene = scene;
    sandbox::Configure(start);
    if (demo::StartDemo("quillon-seek-bench") != 1) {
        state.SkipWithError("the demo did not start");
        return 0;
    }
    const double seconds = Seconds([&] {
        for (int f = 0; f < frames; ++f) {
            demo::StepCurrentSpace();
            if (CurrentScene()->afterStep != nullptr) cpwCall(CurrentScene()->afterStep);
        }
    });
    demo::FinishDemo();
    ReleaseEngine();
    return seconds / frames;
}

void BM_Seek(benchmark::State& state, int scene) {
    constexpr int kSought = 10 * replay::kRecordedFramesPerSecond;
    const std::string path = WriteRecord(scene, kSought + 1);
    const StdoutToStderr banners;
    for (auto _ : state) {
        const double rerun = SeekSeconds(state, path);
        const double step = StepSeconds(state, scene, kSought);
        state.counters["rerun_per_frame"] = rerun;
        state.counters["step_per_frame"] = step;
        state.counters["rerun_over_step"] = step > 0 ? rerun / step : 0;
    }
    std::filesystem::remove(path);
}

void RegisterAll() {
    for (const SceneName& scene : kGalleryScenes)
        benchmark::RegisterBenchmark((std::string("Seek/") + scene.name).c_str(), BM_Seek,
                                     scene.index)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return RunBenchmarks(argc, argv);
}
