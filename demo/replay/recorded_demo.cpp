/*
 * Runs the demo's loop with a recorder around it. The record is opened before the backend is
 * installed, and each RunFrame is followed by one EndFrame, the last included.
 */
#include "demo/replay/recorded_demo.h"

#include <cstdio>

#include "demo/demo_loop.h"
#include "demo/replay/session_recorder.h"
#include "platform/backend.h"

namespace replay {

int RunRecordedDemo(const char* program, const std::string& path, const RecordHeader& header) {
    SessionRecorder recorder;
    std::string error;
    if (!recorder.Open(program, path, header, error)) {
        std::fprintf(stderr, "%s: cannot record into %s\n", program, error.c_str());
        return 2;
    }
    recorder.Install(platform::MakeWindowBackend());
    // No frame was added, so the recorder's destruction leaves an older record untouched.
    if (demo::StartDemo(program) != 1) return 1;
    bool running = true;
    while (running) {
        running = demo::RunFrame();
        recorder.EndFrame();
    }
    const bool kept = recorder.Finish(error);
    demo::FinishDemo();
    if (kept) return 0;
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
}

}  // namespace replay
