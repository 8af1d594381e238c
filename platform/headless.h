#pragma once
// A backend without a display, for tests and the headless tour: windows exist only as
// records, input and events are scripted, every presented frame is kept, and the clock moves
// only when told to (by default exactly 1/60 s per presented frame), so runs are repeatable.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    WindowService& Windows() override;
    InputSource& Input() override;
    Presenter& Display() override;
    Clock& Time() override;

    // Scripted input: state that stays until changed.
    void SetKey(int code, bool down);
    // A key event's press of `code`, delivered by the next ReadKeyPresses, whether or not the
    // key is down by SetKey: PressKey alone is a press too short for any keyboard read.
    void PressKey(int code);
    void SetMouseButton(int button, bool down);
    // -1 for outside. The mouse's lX and lY report the cursor's travel between two reads made
    // while it is inside.
    void SetCursor(int32_t x, int32_t y);
    // Wheel motion (120 a notch, away from the user positive), reported as the next mouse
    // read's lZ, as the window's wheel events are.
    void TurnWheel(int32_t delta);
    void QueueEvent(int32_t event);        // delivered one per PollEvent

    // Clock: each Present advances it by this many 100-ns units (166667 = 1/60 s by default);
    // 0 freezes it. Sleeps advance it by their length without waiting.
    void SetTicksPerPresent(int64_t ticks);
    void AdvanceClock(int64_t ticks);

    // The last presented frame, tightly packed X8R8G8B8; empty before the first Present.
    const std::vector<uint32_t>& LastFrame() const;
    int LastFrameWidth() const;
    int LastFrameHeight() const;
    int PresentCount() const;
    // Writes the last frame as a 24-bit PNG; false when there is none or the file fails.
    bool WriteLastFramePng(const std::string& path) const;

private:
    struct Impl;
    Impl* impl_;
};

// Installs a fresh HeadlessBackend as the backend in force (backend.h) and returns it; it lives
// until another backend is installed. A test's set-up in one line.
HeadlessBackend& InstallHeadlessBackend();

}  // namespace platform
