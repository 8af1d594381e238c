#include "demo/replay/session_recorder.h"

#include "demo/replay/state_dump.h"
#include "platform/runtime/runtime.h"

namespace replay {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;  // the clock counts 100 ns

}  // namespace

std::string StatePath(const std::string& path) { return path + ".state"; }

bool SessionRecorder::Open(const std::string& path, RecordHeader header, std::string& error) {
    header.seed = platform::RandomSeed();
    if (!writer_.Open(path, header, error)) return false;
    path_ = path;
    return true;
}

SessionRecorder::~SessionRecorder() { platform::SetDisplayLostHook(nullptr); }

void SessionRecorder::Install(std::unique_ptr<platform::Backend> inner) {
    auto backend = std::make_unique<RecordingBackend>(std::move(inner));
    backend_ = backend.get();
    lastFlush_ = backend_->Time().Now();
    platform::InstallBackend(std::move(backend));
    platform::SetDisplayLostHook([this] { writer_.Flush(); });
}

void SessionRecorder::EndFrame() {
    bool close = false;
    const FrameInput input = backend_->EndFrame(close);
    writer_.AddFrame(frames_++, input, close);
    const int64_t now = backend_->Time().Now();
    if (now - lastFlush_ >= kTicksPerSecond) {
        writer_.Flush();
        lastFlush_ = now;
    }
}

void SessionRecorder::SkipFrame() {
    bool close = false;
    backend_->EndFrame(close);
}

void SessionRecorder::Restart() {
    writer_.Restart();
    frames_ = 0;
}

bool SessionRecorder::Finish(std::string& error) {
    platform::SetDisplayLostHook(nullptr);
    const bool recordKept = writer_.Close(error);
    std::string stateError;
    const bool stateKept = WriteTextFile(StatePath(path_), DescribeState(frames_), stateError);
    if (recordKept && !stateKept) error = stateError;
    return recordKept && stateKept;
}

}  // namespace replay
