#include "demo/replay/window_playback.h"

#include <cstdio>

#include "demo/demo_loop.h"
#include "demo/globals.h"
#include "demo/sandbox/sandbox.h"
#include "demo/scene_plumbing.h"
#include "engine/clock.h"

namespace replay {
namespace {

// How long a seek runs unseen before it shows its progress, and then between two showings.
constexpr int64_t kMomentTicks = 2'500'000;  // a quarter of a second in 100 ns

void DrawPanel(void* panel) { static_cast<ui::PlaybackPanel*>(panel)->Draw(); }

std::string Progress(int32_t position, int32_t target) {
    return "seeking frame " + std::to_string(target) + ": " +
           std::to_string(static_cast<int64_t>(position) * 100 / target) + " %";
}

}  // namespace

bool WindowPlayback::Start(const char* program, Record record, const sandbox::StartOptions& start,
                           const std::string& recordPath, std::unique_ptr<platform::Backend> inner,
                           int& code) {
    program_ = program;
    record_ = std::move(record);
    timeline_.length = record_.frames.back().frame + 1;
    maths_.emplace(record_.header);
    platform::SeedRandom(record_.header.seed);
    sandbox::Configure(start);
    auto playback = std::make_unique<PlaybackBackend>(std::move(inner), record_.header.version);
    backend_ = playback.get();
    if (recordPath.empty()) {
        platform::InstallBackend(std::move(playback));
    } else {
        // The user's part may use any word of the vocabulary. The played part is recorded as
        // the demo read it (an older record's right button as up), so it means in the newest
        // version what it meant in the record's; it computes with the record's maths.
        RecordHeader header = record_.header;
        header.version = kRecordVersion;
        std::string error;
        recorder_.emplace();
        // A seek back begins the record again, which a pipe or a device cannot take back.
        if (recorder_->Open(program, recordPath, header, error) && !recorder_->Rewritable())
            error = recordPath + ": not a regular file, which a seek back rewrites";
        if (!error.empty()) {
            recorder_.reset();
            std::fprintf(stderr, "%s: cannot record into %s\n", program, error.c_str());
            code = 2;
            return false;
        }
        recorder_->Install(std::move(playback));
    }
    code = 1;
    timeline_.panelShown = start.ui;
    if (demo::StartDemo(program) != 1) return false;
    panel_.emplace();
    return true;
}

bool WindowPlayback::PlayFrame(bool shown, const std::string& notice) {
    if (next_ < record_.frames.size() && record_.frames[next_].frame == timeline_.position)
        backend_->Play(record_.frames[next_++].input);
    demo::HandleFrameInput();
    demo::UpdateCurrentScene();
    if (shown && !timeline_.panelShown) DrawTimeline(timeline_, notice);
    if (shown && timeline_.panelShown) demo::PresentFrame(DrawPanel, &*panel_);
    else demo::PresentFrame();
    if (recorder_) recorder_->EndFrame();
    ++timeline_.position;
    return quitRequested == 0;
}

void WindowPlayback::BeginAgain() {
    platform::SeedRandom(record_.header.seed);
    demo::RestartDemo(program_);
    backend_->BeginAgain();
    if (recorder_) recorder_->Restart();
    timeline_.position = 0;
    next_ = 0;
}

bool WindowPlayback::SeekTo(int32_t target) {
    lastProgress_.clear();
    int64_t shownAt = ReadInterruptTime();
    bool running = true;
    // A key pressed while the seek runs acts at once: a seek goes on from the frame this one
    // was going to, and a take-over takes the frame reached.
    while (running && !timeline_.takeOver) {
        if (target < timeline_.position) BeginAgain();
        if (timeline_.position == target) break;
        const int64_t now = ReadInterruptTime();
        const bool shown = now - shownAt >= kMomentTicks;
        if (shown) {
            shownAt = now;
            lastProgress_ = Progress(timeline_.position, target);
        }
        backend_->Show(shown);
        running = PlayFrame(shown, lastProgress_);
        uint8_t keys[256], presses[256];
        backend_->ReadRealKeys(keys, presses);
        target = timeline_.Press(keys, presses, target);
    }
    backend_->Show(true);
    return running;
}

// The frame as it stands: drawn and presented, nothing of the demo run.
bool WindowPlayback::StillPass() {
    const bool close = platform::PollWindowEvent() == platform::kEventCloseRequested;
    demo::QueueHeadUpText();
    demo::WalkCurrentSpace();
    if (timeline_.panelShown) {
        demo::PresentFrame(DrawPanel, &*panel_);
    } else {
        DrawTimeline(timeline_, {});
        demo::PresentFrame();
    }
    if (recorder_) recorder_->SkipFrame();
    return !close;
}

bool WindowPlayback::LiveFrame() {
    const bool running = demo::RunFrame();
    if (recorder_) recorder_->EndFrame();
    return running;
}

bool WindowPlayback::Pass() {
    if (backend_->TakenOver()) return LiveFrame();
    uint8_t keys[256], presses[256];
    backend_->ReadRealKeys(keys, presses);
    int32_t target = timeline_.Press(keys, presses);
    if (timeline_.panelShown) {
        int32_t x = 0, y = 0;
        bool leftDown = false;
        backend_->ReadRealPointer(x, y, leftDown);
        target = panel_->Build(timeline_, target, x, y, leftDown);
    }
    if (target != timeline_.position && !SeekTo(target)) return false;
    if (timeline_.takeOver || timeline_.position == timeline_.length) {
        backend_->TakeOver();
        return LiveFrame();
    }
    if (timeline_.paused && !timeline_.stepPending) return StillPass();
    timeline_.stepPending = false;
    return PlayFrame(true, {});
}

int WindowPlayback::Finish() {
    std::string error;
    const bool kept = !recorder_ || recorder_->Finish(error);
    demo::FinishDemo();
    maths_.reset();
    if (kept) return 0;
    std::fprintf(stderr, "%s: %s\n", program_, error.c_str());
    return 1;
}

}  // namespace replay
