#pragma once
// The backend of a record played in the window, in front of the window's own. Until the user
// takes over, the demo reads the record's input (keys, buttons, cursor) as the headless replay
// gives it; from then on the real input. The window's events always come through, so its
// close button works while a record plays. Frames that a seek runs only to reach its frame
// can be kept from the display, which then neither shows nor paces them. The playback's own
// keys are read from the real keyboard, whatever the demo is given.

#include <cstdint>
#include <memory>

#include "demo/replay/record_format.h"
#include "platform/backend.h"

namespace replay {

class PlaybackBackend : public platform::Backend {
public:
    // `version`: the record's format version, whose meaning its input keeps.
    PlaybackBackend(std::unique_ptr<platform::Backend> inner, int32_t version);
    ~PlaybackBackend() override;

    platform::WindowService& Windows() override;
    platform::InputSource& Input() override;
    platform::Presenter& Display() override;
    platform::Clock& Time() override;

    // What the demo reads from now on, until the next call (or the take-over); its taps are
    // presses for the next read of them.
    void Play(const FrameInput& input);
    // The run begins again: as before its first frame, every key and button up, the cursor
    // outside, no press waiting.
    void BeginAgain();
    // The real input from now on, for good.
    void TakeOver();
    bool TakenOver() const;
    // Whether presented frames reach the display; they do until told otherwise.
    void Show(bool shown);
    // The real keyboard now and the presses since the last call, 256 bytes each by
    // DirectInput key code, non-zero = down or pressed; until the take-over only the playback
    // reads them, so a press made for it never reaches the demo.
    void ReadRealKeys(uint8_t state[256], uint8_t pressed[256]);
    // The real pointer, for the playback's own panel: the cursor (-1 outside) and whether
    // the left button is down.
    void ReadRealPointer(int32_t& x, int32_t& y, bool& leftDown);

private:
    struct Parts;
    std::unique_ptr<platform::Backend> inner_;
    std::unique_ptr<Parts> parts_;  // refers to inner_'s parts: declared after it, goes first
};

}  // namespace replay
