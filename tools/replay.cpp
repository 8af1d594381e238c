#include "tools/replay.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "demo/demo_loop.h"
#include "demo/replay/record_reader.h"
#include "demo/replay/state_dump.h"
#include "demo/sandbox/command_line.h"
#include "demo/sandbox/sandbox.h"
#include "platform/headless.h"
#include "platform/runtime/runtime.h"
#include "tools/output_files.h"

namespace tour {
namespace {

void GiveInput(platform::HeadlessBackend& backend, const replay::FrameInput& input,
               int32_t version) {
    for (int32_t k = 0; k < replay::kRecordedKeyCount; ++k) {
        backend.SetKey(replay::kRecordedKeys[k].code, input.keys[k]);
        if (input.taps[k]) backend.PressKey(replay::kRecordedKeys[k].code);
    }
    for (int32_t b = 0; b < replay::kMouseButtons; ++b)
        backend.SetMouseButton(b, input.buttons[b] && version >= replay::kButtonActsSince[b]);
    backend.SetCursor(input.cursorX, input.cursorY);
}

double SecondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the recorded frames: up to the close request, or for a record cut short, up to its
// last frame. Returns the frames run.
int32_t RunRecordedFrames(platform::HeadlessBackend& backend, const replay::Record& record) {
    int32_t frames = 0;
    bool running = true;
    ReplayProgress progress(record.frames.back().frame + 1, SecondsNow());
    auto next = record.frames.begin();
    while (running && next != record.frames.end()) {
        const std::string line = progress.Note(frames, SecondsNow());
        if (!line.empty()) std::fputs(line.c_str(), stderr);
        if (next->frame == frames) {
            GiveInput(backend, next->input, record.header.version);
            if (next->close) backend.QueueEvent(platform::kEventCloseRequested);
            ++next;
        }
        running = demo::RunFrame();
        ++frames;
    }
    return frames;
}

// Version 1 knew neither the tool nor the settings on the command line.
bool WrittenByVersion1(const sandbox::StartOptions& start) {
    sandbox::StartOptions known = start;
    known.tool = sandbox::StartOptions().tool;
    known.settings = {};
    return sandbox::RecordedOptions(known) == sandbox::RecordedOptions(start);
}

// The run's start from the header: its options read by the demo's own command line, which
// must be just what a recording run of the record's version writes, and its scene. False with
// the reason in `error`.
bool ReadStartOptions(const replay::RecordHeader& header, sandbox::StartOptions& start,
                      std::string& error) {
    std::vector<const char*> argv = {"quillon-demo"};
    for (const std::string& option : header.options) argv.push_back(option.c_str());
    const sandbox::CommandLine line =
        sandbox::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (line.action == sandbox::CommandLineAction::kRefuse) {
        error = line.error;
        return false;
    }
    start = line.start;
    start.scene = header.scene - 1;
    if (line.action != sandbox::CommandLineAction::kRun || !line.record.empty() ||
        sandbox::RecordedOptions(start) != header.options) {
        error = "options a recording run does not write";
        return false;
    }
    if (header.version == 1 && !WrittenByVersion1(start)) {
        error = "options a version-1 record does not write";
        return false;
    }
    return true;
}

}  // namespace

std::string ReplayProgress::Note(int32_t frame, double nowSeconds) {
    if (nowSeconds < due_) return {};
    due_ = nowSeconds + 1;
    const auto percent = static_cast<int>(100.0 * frame / frames_);
    return "quillon-tour: replaying frame " + std::to_string(frame) + " of " +
           std::to_string(frames_) + " (" + std::to_string(percent) + "%)\n";
}

int RunReplay(const std::string& recordPath, const std::string& outDir) {
    replay::Record record;
    std::string error;
    if (!replay::ReadRecordFile(recordPath, record, error)) {
        std::fprintf(stderr, "quillon-tour: %s\n", error.c_str());
        return 2;
    }
    sandbox::StartOptions start;
    if (!ReadStartOptions(record.header, start, error)) {
        std::fprintf(stderr, "quillon-tour: %s:4: %s\n", recordPath.c_str(), error.c_str());
        return 2;
    }

    auto owned = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& backend = *owned;
    platform::InstallBackend(std::move(owned));
    platform::SeedRandom(record.header.seed);
    sandbox::Configure(start);
    if (demo::StartDemo("quillon-tour") != 1) return 1;
    if (!MakeOutputDirectory(outDir)) {
        demo::FinishDemo();
        return 1;
    }
    const int32_t frames = RunRecordedFrames(backend, record);

    const std::filesystem::path dir(outDir);
    const std::string state = (dir / kReplayState).string();
    bool written = replay::WriteTextFile(state, replay::DescribeState(frames), error);
    if (!written) std::fprintf(stderr, "quillon-tour: cannot write %s\n", error.c_str());
    written = WritePicture(backend, (dir / kReplayPicture).string()) && written;
    demo::FinishDemo();
    return written ? 0 : 1;
}

}  // namespace tour
