// The demo in the page: the desktop program's command line (the page passes it to callMain),
// its run recorded as --record asks, or a record played first as --replay asks, one pass of
// the loop per animation frame of the browser. The page ends the run with quillon_web_finish,
// which writes the record and its state file whole, as closing the window does.
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>

#include "demo/demo_loop.h"
#include "demo/globals.h"
#include "demo/replay/session_recorder.h"
#include "demo/replay/window_playback.h"
#include "demo/sandbox/sandbox.h"
#include "demo/session/command_line.h"
#include "demo/session/record_start.h"
#include "platform/backend.h"
#include "platform/runtime/runtime.h"

namespace {

constexpr const char* kProgram = "quillon-web";

// The run lives past main: the animation frames drive it.
struct PageRun {
    std::optional<replay::SessionRecorder> recorder;  // a live run's, when it records
    std::optional<replay::WindowPlayback> playback;   // a played record's
    bool running = false;
    int exitCode = 0;  // once it has ended
};

PageRun run;

EM_JS(void, TellRunEnded, (int code), { Module["runEnded"](code); });
// The page's own work of a frame (its downloads, its tests' hook), kept out of the frame's
// present.
EM_JS(void, TellPassEnded, (), { Module["passEnded"](); });

// The demo's exit, as the window's close gives it: the record and its state written whole.
void EndRun() {
    run.running = false;
    emscripten_cancel_main_loop();
    if (run.playback) {
        run.exitCode = run.playback->Finish();
    } else {
        std::string error;
        const bool kept = !run.recorder || run.recorder->Finish(error);
        demo::FinishDemo();
        run.exitCode = kept ? 0 : 1;
        if (!kept) std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    }
    TellRunEnded(run.exitCode);
}

void Pass() {
    bool goesOn = false;
    if (run.playback) {
        goesOn = run.playback->Pass();
    } else {
        goesOn = demo::RunFrame();
        if (run.recorder) run.recorder->EndFrame();
    }
    TellPassEnded();
    if (!goesOn) EndRun();
}

int StartPlayback(const session::CommandLine& line) {
    replay::Record record;
    sandbox::StartOptions start;
    std::string message;
    if (!session::ReadPlayableRecord(line.replay, record, start, message)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
        return 2;
    }
    int code = 0;
    run.playback.emplace();
    if (!run.playback->Start(kProgram, std::move(record), start, line.record,
                             platform::MakeWindowBackend(), code))
        return code;
    return 0;
}

int StartLive(const session::CommandLine& line) {
    sandbox::Configure(line.start);
    if (!line.record.empty()) {
        std::string error;
        run.recorder.emplace();
        if (!run.recorder->Open(kProgram, line.record, session::RecordHeaderFor(line.start),
                                error)) {
            std::fprintf(stderr, "%s: cannot record into %s\n", kProgram, error.c_str());
            return 2;
        }
        run.recorder->Install(platform::MakeWindowBackend());
    } else {
        platform::InstallBackend(platform::MakeWindowBackend());
    }
    return demo::StartDemo(kProgram) == 1 ? 0 : 1;
}

}  // namespace

extern "C" {

// Ends the run as the window's close does, unless it has ended already (a played record's
// close); the exit code: 0, or 1 when its record is not whole.
EMSCRIPTEN_KEEPALIVE int quillon_web_finish() {
    if (run.running) EndRun();
    return run.exitCode;
}

// 1 while a record plays, before it is handed over (at its end, or by Return).
EMSCRIPTEN_KEEPALIVE int quillon_web_playing() {
    return run.running && run.playback && run.playback->Playing() ? 1 : 0;
}

// The statistics overlay's mean of a stage (0 step, 1 walk, 2 render, 3 present) over its
// last 60 frames, in ms, for the page's benchmark.
EMSCRIPTEN_KEEPALIVE double quillon_web_stage_milliseconds(int stage) {
    return sandbox::StageMeanMilliseconds(static_cast<sandbox::Stage>(stage));
}

// Times the run's stages for quillon_web_stage_milliseconds with the overlay hidden.
EMSCRIPTEN_KEEPALIVE void quillon_web_time_stages() { sandbox::TimeStagesUnshown(); }

// Starts the current scene again with the random numbers from `seed`, as the native benchmark
// enters each scene, so that the page's benchmark runs the frames the native one runs (with the
// cursor where it puts it). For the page's benchmark.
EMSCRIPTEN_KEEPALIVE void quillon_web_enter_scene_seeded(int seed) {
    platform::SeedRandom(static_cast<uint64_t>(seed));
    demo::SwitchToScene(sceneList.Index());
}

// Runs `frames` passes of the loop at once, between two animation frames, as the native
// benchmark runs its frames back to back (each pass steps the scene once, whatever the clock
// says, so these are the frames the animation frames would have shown); stops when the run
// ends. For the page's benchmark.
EMSCRIPTEN_KEEPALIVE void quillon_web_run_frames(int frames) {
    for (int i = 0; i < frames && run.running; ++i) Pass();
}

}  // extern "C"

int main(int argc, char** argv) {
    const session::CommandLine line = session::ParseCommandLine(argc, argv);
    if (line.action != session::CommandLineAction::kRun) {
        std::fprintf(stderr, "%s: %s\n", kProgram, line.error.c_str());
        return 2;
    }
    const int code = line.replay.empty() ? StartLive(line) : StartPlayback(line);
    if (code != 0) return code;
    run.running = true;
    emscripten_set_main_loop(Pass, 0, 0);
    return 0;
}
