#pragma once
// Records a run of the demo: a recording backend in front of the one the run uses, the record
// written frame by frame (a bare line at least once a second of the run's clock), and at the
// normal end the state file beside it. The caller drives the demo as usual and calls
// EndFrame after every RunFrame. The first write that fails is said at once on standard
// error and in the sandbox's notice, and the run goes on.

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

    // Opens and locks the record at `path` (its header's seed the random seed in force); the
    // first frame replaces what the file held, and the state file beside it goes then too.
    // False with the reason in `error` when the record cannot be had. `program` names the
    // messages.
    bool Open(const char* program, const std::string& path, RecordHeader header,
              std::string& error);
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
    // At the normal end, before FinishDemo: closes the record and, when it is whole, writes
    // PATH.state whole; a run begun again and ended before its first frame keeps neither.
    // False with which file failed and why in `error`.
    bool Finish(std::string& error);

    int32_t Frames() const { return frames_; }
    // Whether Restart can begin the record again: it is a regular file.
    bool Rewritable() const { return writer_.Rewritable(); }

private:
    void SayFirstFailure();

    RecordingBackend* backend_ = nullptr;
    RecordWriter writer_;
    std::string program_;
    std::string path_;
    int32_t frames_ = 0;
    int64_t lastFlush_ = 0;
    bool failureSaid_ = false;
};

// `path` + ".state".
std::string StatePath(const std::string& path);

}  // namespace replay
