#pragma once
// quillon-demo --replay FILE [--record OUT]: the record played in the window at the recorded
// pace, frame for frame as the headless replay runs it, with its timeline; paused and stepped
// (P, O), sought (Home, [ ], ; ', and a frame back while paused), and handed to the user at
// any frame (Return) or at its end, after which the demo runs on from exactly that state. A
// seek back begins the run again in the open window and runs the record unseen from its start
// to the frame sought, so the frame reached is exact; a seek that takes longer than a moment
// shows its progress, and the playback's keys act while it runs. A seek stops short of the
// record's end: at its last frame, paused. With OUT, the session is recorded whole: the frames played up to the
// take-over, then the user's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "demo/replay/playback_backend.h"
#include "demo/replay/record_reader.h"
#include "demo/replay/recorded_maths.h"
#include "demo/replay/session_recorder.h"
#include "demo/replay/timeline.h"
#include "demo/sandbox/start_options.h"
#include "demo/ui/playback_panel.h"

namespace replay {

class WindowPlayback {
public:
    // Starts the demo as the record's run started, over a playback backend in front of
    // `inner`, recording the session into `recordPath` unless it is empty. False when that
    // record cannot be created (said on standard error, `code` 2; nothing starts) or the
    // demo cannot start (`code` 1).
    bool Start(const char* program, Record record, const sandbox::StartOptions& start,
               const std::string& recordPath, std::unique_ptr<platform::Backend> inner,
               int& code);
    // A pass of the window: the playback's keys, then a frame played (seen, or first a seek's
    // unseen frames), the frame still while paused, or once handed over a frame of the demo's
    // own. False once the window's close request was seen.
    bool Pass();
    // The demo's exit; the exit code: 0, or 1 when the session's record is not whole.
    int Finish();

    bool Playing() const { return !backend_->TakenOver(); }
    const Timeline& Place() const { return timeline_; }
    // The progress a seek showed last, kept until the next seek begins.
    const std::string& LastProgress() const { return lastProgress_; }

private:
    // One frame of the record; when `shown`, the timeline with `notice` (a seek's progress).
    bool PlayFrame(bool shown, const std::string& notice);
    // Runs the record unseen to `target`, from its start again when it lies behind.
    bool SeekTo(int32_t target);
    void BeginAgain();
    bool StillPass();
    bool LiveFrame();

    const char* program_ = "";
    Record record_;
    size_t next_ = 0;  // the record's next frame line
    Timeline timeline_;
    PlaybackBackend* backend_ = nullptr;
    std::optional<SessionRecorder> recorder_;
    std::string lastProgress_;
    std::optional<RecordedMaths> maths_;  // from the start to the finish
    std::optional<ui::PlaybackPanel> panel_;  // made once the demo has started
};

}  // namespace replay
