/*
 * Joins a recording backend to a record writer for one session. Open comes first, then Install,
 * then an EndFrame or SkipFrame for each frame, and Finish last. EndFrame hands the frame's
 * latched input to the writer under the next number.
 */
#include "demo/replay/session_recorder.h"

#include <cstdio>
#include <cstring>

#include "demo/replay/state_dump.h"
#include "demo/sandbox/sandbox.h"
#include "platform/runtime/runtime.h"

namespace replay {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;  // the clock counts 100 ns

}  // namespace

std::string StatePath(const std::string& path) { return path + ".state"; }

bool SessionRecorder::Open(const char* program, const std::string& path, RecordHeader header,
                           std::string& error) {
    header.seed = platform::RandomSeed();
    if (!writer_.Open(path, header, error)) return false;
    program_ = program;
    path_ = path;
    return true;
}

// The hook holds `this`, so it must not outlive the recorder.
SessionRecorder::~SessionRecorder() { platform::SetDisplayLostHook(nullptr); }

void SessionRecorder::Install(std::unique_ptr<platform::Backend> inner) {
    auto backend = std::make_unique<RecordingBackend>(std::move(inner));
    // A plain pointer, taken before ownership moves to the platform; it is good only while that
    // backend stays installed.
    backend_ = backend.get();
    lastFlush_ = backend_->Time().Now();
    platform::InstallBackend(std::move(backend));
    platform::SetDisplayLostHook([this] { writer_.Flush(); });
}

void SessionRecorder::EndFrame() {
    bool close = false;
    const FrameInput input = backend_->EndFrame(close);
    // Read before AddFrame, which makes Started() true.
    const bool first = !writer_.Started();
    writer_.AddFrame(frames_++, input, close);
    // The old state belonged to the record just replaced.
    if (first) std::remove(StatePath(path_).c_str());
    const int64_t now = backend_->Time().Now();
    // After a flush at 50000000 ticks, the next comes with the first frame at 60000000 or later.
    if (now - lastFlush_ >= kTicksPerSecond) {
        writer_.Flush();
        lastFlush_ = now;
    }
    if (writer_.Failure() != 0 && !failureSaid_) SayFirstFailure();
}

void SessionRecorder::SayFirstFailure() {
    failureSaid_ = true;
    const std::string why = path_ + ": " + std::strerror(writer_.Failure());
    // frames_ has already moved past the frame just added, hence the 1 taken off.
    std::fprintf(stderr, "%s: cannot write the record %s (it ends before frame %d)\n",
                 program_.c_str(), why.c_str(), static_cast<int>(frames_ - 1));
    sandbox::ShowNotice("record failed: " + why);
}

void SessionRecorder::SkipFrame() {
    bool close = false;
    // Ending the backend's frame empties its latches, so the next frame reads afresh; frames_
    // stays, leaving no hole in the numbering.
    backend_->EndFrame(close);
}

void SessionRecorder::Restart() {
    writer_.Restart();
    frames_ = 0;
}

bool SessionRecorder::Finish(std::string& error) {
    platform::SetDisplayLostHook(nullptr);
    std::string why;
    const bool started = writer_.Started();
    if (!writer_.Close(why)) {
        error = "the record is not whole: " + why;
        return false;
    }
    // Begun again and ended before its first frame (a playback back at its start): the file
    // held only this session's frames, and no frame is left to keep.
    if (!started) {
        std::remove(path_.c_str());
        return true;
    }
    // Written only once the record has closed without error.
    if (WriteTextFile(StatePath(path_), DescribeState(frames_), why)) return true;
    error = "the record is whole, but its end state cannot be written: " + why;
    return false;
}

}  // namespace replay
