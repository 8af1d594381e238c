#pragma once
// A window playback's place in its record: the frames run of the record's length, whether
// it is paused, and what its keys ask of it, one row each in a table; and the timeline that
// shows the place at the bottom right of the window.

#include <cstdint>
#include <string>

#include "demo/key_latch.h"
#include "platform/input/keycodes.h"

namespace replay {

constexpr int32_t kRecordedFramesPerSecond = 60;  // the demo's pace: a frame a refresh

enum class PlaybackAct { kPause, kStep, kSeekToStart, kSeekBy, kFrameBack, kTakeOver, kPanel };

struct PlaybackKey {
    int32_t key;
    PlaybackAct act;
    int32_t frames;  // how far kSeekBy goes, back when negative
};

constexpr PlaybackKey kPlaybackKeys[] = {
    {platform::DIK_P, PlaybackAct::kPause, 0},
    {platform::DIK_O, PlaybackAct::kStep, 0},
    {platform::DIK_HOME, PlaybackAct::kSeekToStart, 0},
    {platform::DIK_LBRACKET, PlaybackAct::kSeekBy, -kRecordedFramesPerSecond},
    {platform::DIK_RBRACKET, PlaybackAct::kSeekBy, kRecordedFramesPerSecond},
    {platform::DIK_SEMICOLON, PlaybackAct::kSeekBy, -10 * kRecordedFramesPerSecond},
    {platform::DIK_APOSTROPHE, PlaybackAct::kSeekBy, 10 * kRecordedFramesPerSecond},
    {platform::DIK_COMMA, PlaybackAct::kFrameBack, 0},
    {platform::DIK_RETURN, PlaybackAct::kTakeOver, 0},
    {platform::DIK_U, PlaybackAct::kPanel, 0},
};

struct Timeline {
    int32_t length = 0;    // the record's frames
    int32_t position = 0;  // the frames run, 0 to length
    bool paused = false;
    bool stepPending = false;  // one frame may run while paused
    bool takeOver = false;     // the user asked for the session
    bool panelShown = false;   // the UI's Playback panel in place of the timeline's text
    demo::KeyLatch keys;       // a row of kPlaybackKeys each

    // The playback's keys as the keyboard holds them now and as they were pressed since the
    // last pass (256 bytes each by key code), each acting once per press, as the sandbox's
    // keys do. Returns the frame a seek asked for, counted from `from` (the frame a seek under
    // way is going to, else the position); `from` when none did. A seek stays within the
    // record and short of its end: one that would run past the last frame stops there, paused.
    int32_t Press(const uint8_t keyboard[256], const uint8_t presses[256], int32_t from);
    int32_t Press(const uint8_t keyboard[256], const uint8_t presses[256]) {
        return Press(keyboard, presses, position);
    }
    // One act, a key's or the Playback panel's, on the way to `target` (the frame a seek asks
    // for so far); the frame asked for after it.
    int32_t Act(PlaybackAct act, int32_t frames, int32_t target);
};

// The timeline, with `notice` (a seek's progress) above it when not empty.
void DrawTimeline(const Timeline& timeline, const std::string& notice);

}  // namespace replay
