/*
 * Plays a recorded run back on a headless backend, then writes the final state, the last picture
 * and, on request, fingerprints. RunReplay reads the record, installs and seeds the platform and
 * configures the sandbox before it starts the demo. RunRecordedFrames then feeds each recorded
 * input to the backend just before the demo frame it belongs to.
 */
#include "tools/replay.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "demo/demo_loop.h"
#include "demo/replay/state_dump.h"
#include "demo/sandbox/sandbox.h"
#include "demo/replay/recorded_maths.h"
#include "demo/session/record_start.h"
#include "platform/headless.h"
#include "platform/runtime/runtime.h"
#include "tools/output_files.h"

namespace tour {
namespace {

void GiveInput(platform::HeadlessBackend& backend, const replay::FrameInput& input,
               int32_t version) {
    for (int32_t k = 0; k < replay::kRecordedKeyCount; ++k) {
        backend.SetKey(replay::kRecordedKeys[k].code, input.keys[k]);
        // A tap is given besides the held state, so a key recorded as up can still be pressed in
        // this frame.
        if (input.taps[k]) backend.PressKey(replay::kRecordedKeys[k].code);
    }
    for (int32_t b = 0; b < replay::kMouseButtons; ++b)
        backend.SetMouseButton(b, replay::ButtonPlayedDown(b, input.buttons[b], version));
    backend.SetCursor(input.cursorX, input.cursorY);
    backend.TurnWheel(input.wheel);
}

double SecondsNow() {
    // The steady clock never goes back, so a change of the system time cannot disturb the progress
    // lines.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the recorded frames: up to the close request, or for a record cut short, up to its
// last frame. Returns the frames run; adds to `fingerprints`, when given, the lines of the
// frames on the way.
int32_t RunRecordedFrames(platform::HeadlessBackend& backend, const replay::Record& record,
                          std::string* fingerprints) {
    int32_t frames = 0;
    bool running = true;
    // Frames count from 0, so a last frame of 599 makes 600 in all; back() needs at least one
    // recorded frame.
    ReplayProgress progress(record.frames.back().frame + 1, SecondsNow());
    auto next = record.frames.begin();
    while (running && next != record.frames.end()) {
        const std::string line = progress.Note(frames, SecondsNow());
        if (!line.empty()) std::fputs(line.c_str(), stderr);
        // A frame without an entry runs with no new input. Entries must rise strictly: a repeated
        // number would never match again and would hold up all later ones.
        if (next->frame == frames) {
            GiveInput(backend, next->input, record.header.version);
            if (next->close) backend.QueueEvent(platform::kEventCloseRequested);
            ++next;
        }
        running = demo::RunFrame();
        ++frames;
        if (fingerprints != nullptr && frames % replay::kFingerprintFrames == 0)
            *fingerprints += replay::FingerprintLine(frames, replay::DescribeState(frames));
    }
    return frames;
}

}  // namespace

std::string ReplayProgress::Note(int32_t frame, double nowSeconds) {
    if (nowSeconds < due_) return {};
    // Counted from this call, not from the old due time, so a slow frame is not followed by a
    // burst of lines.
    due_ = nowSeconds + 1;
    // The double 100.0 avoids integer overflow and division; the cast cuts down, so 599 of 600
    // shows 99%.
    const auto percent = static_cast<int>(100.0 * frame / frames_);
    return "quillon-tour: replaying frame " + std::to_string(frame) + " of " +
           std::to_string(frames_) + " (" + std::to_string(percent) + "%)\n";
}

int RunReplay(const std::string& recordPath, const std::string& outDir, bool fingerprints) {
    replay::Record record;
    sandbox::StartOptions start;
    std::string error;
    if (!session::ReadPlayableRecord(recordPath, record, start, error)) {
        std::fprintf(stderr, "quillon-tour: %s\n", error.c_str());
        return 2;
    }

    // A named local, so it lasts until after FinishDemo.
    const replay::RecordedMaths maths(record.header);
    auto owned = std::make_unique<platform::HeadlessBackend>();
    // Taken before the move, which leaves `owned` null.
    platform::HeadlessBackend& backend = *owned;
    platform::InstallBackend(std::move(owned));
    platform::SeedRandom(record.header.seed);
    sandbox::Configure(start);
    if (demo::StartDemo("quillon-tour") != 1) return 1;
    if (!MakeOutputDirectory(outDir)) {
        demo::FinishDemo();
        return 1;
    }
    std::string lines;
    const int32_t frames = RunRecordedFrames(backend, record, fingerprints ? &lines : nullptr);

    const std::filesystem::path dir(outDir);
    const std::string state = replay::DescribeState(frames);
    bool written = replay::WriteTextFile((dir / kReplayState).string(), state, error);
    if (written && fingerprints) {
        // The loop has already added this line when the run ends on a full interval.
        if (frames % replay::kFingerprintFrames != 0) lines += replay::FingerprintLine(frames, state);
        written = replay::WriteTextFile((dir / kReplayFingerprints).string(), lines, error);
    }
    if (!written) std::fprintf(stderr, "quillon-tour: cannot write %s\n", error.c_str());
    // WritePicture stands first so that the picture is tried even after a text file failed.
    written = WritePicture(backend, (dir / kReplayPicture).string()) && written;
    demo::FinishDemo();
    return written ? 0 : 1;
}

}  // namespace tour
