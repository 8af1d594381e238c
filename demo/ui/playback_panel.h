#pragma once
// The Playback panel of a record played in the window: a timeline slider that seeks exactly
// (let go, it asks for that frame), play and pause, a frame on and back, the start, take over.
// Its ImGui context is its own, fed from the user's real pointer, while the demo's own UI
// reads the record's.

#include <cstdint>

#include "demo/replay/timeline.h"

struct ImGuiContext;

namespace ui {

class PlaybackPanel {
public:
    PlaybackPanel();
    ~PlaybackPanel();
    PlaybackPanel(const PlaybackPanel&) = delete;
    PlaybackPanel& operator=(const PlaybackPanel&) = delete;

    // The panel's frame from the pointer at (x, y) (negative: outside) and the left button;
    // its acts applied to `timeline`, and the frame a seek asks for (`target` if none).
    int32_t Build(replay::Timeline& timeline, int32_t target, int32_t x, int32_t y,
                  bool leftDown);
    // The panel into the back buffer, over the finished frame; nothing before a Build.
    void Draw();

private:
    void EndOpenFrame();

    ImGuiContext* context_ = nullptr;
    bool built_ = false;
    int32_t dragged_ = 0;  // the slider's frame while it is held
};

}  // namespace ui
