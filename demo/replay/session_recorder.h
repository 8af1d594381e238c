#pragma once
// Records a run of the demo: a recording backend in front of the one the run uses, the record
// written frame by frame (flushed at least once a second of the run's clock), and at the
// normal end the state file beside it. The caller drives the demo as usual and calls
// EndFrame after every RunFrame.

#include <cstdint>
#include <memory>
#include <string>

#include "demo/replay/record_writer.h"
#include "demo/replay/recording_backend.h"

namespace replay {

class SessionRecorder {
public:
    SessionRecorder() = default;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;
    ~SessionRecorder();

    // Starts the record at `path`, its header's seed the random seed in force. False with the
    // reason in `error` when the record cannot be created.
    bool Open(const std::string& path, RecordHeader header, std::string& error);
    // Then: a recording backend in front of `inner` becomes the backend in force. Should its
    // display go away, the record is flushed, whole up to the last frame run, as the process
    // ends.
    void Install(std::unique_ptr<platform::Backend> inner);
    // The frame just run: its input goes into the record.
    void EndFrame();
    // A pass that ran no frame of the demo (a paused playback's still picture): what it read
    // stays out of the record.
    void SkipFrame();
    // The run has begun again from its first frame (a playback seeking back): so does the
    // record.
    void Restart();
    // At the normal end, before FinishDemo: closes the record and writes PATH.state. False
    // with the reason when either file could not be written whole.
    bool Finish(std::string& error);

    int32_t Frames() const { return frames_; }

private:
    RecordingBackend* backend_ = nullptr;
    RecordWriter writer_;
    std::string path_;
    int32_t frames_ = 0;
    int64_t lastFlush_ = 0;
};

// `path` + ".state".
std::string StatePath(const std::string& path);

}  // namespace replay
