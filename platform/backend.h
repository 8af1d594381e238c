#pragma once
// The one seam through which every platform object reaches the machine: windows, input,
// presenting and time. The real program runs on the SDL2 backend; tests and the headless tour
// install a HeadlessBackend (headless.h) whose events, cursor, keys and clock they script.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/faults.h"
#include "platform/pixel_store.h"

namespace platform {

constexpr int32_t kEventNone = 0;
constexpr int32_t kEventCloseRequested = 13116;

// Window flag bit 0: centre the window on the screen.
constexpr int32_t kWindowCentred = 0x1;

class WindowService {
public:
    virtual ~WindowService() = default;
    // Opens window `number` (the engine uses 0) with an inner size of width x height.
    // Returns its native handle, non-zero, or 0 when no window can be had.
    virtual intptr_t Open(int number, int x, int y, int width, int height,
                          const std::string& title, int32_t flags) = 0;
    virtual void Close(int number) = 0;
    virtual void CloseAll() = 0;  // shutdown: every window still open
    virtual bool IsOpen(int number) const = 0;
    // Inner (client) size of window `number` in pixels; false when it is not open. The
    // graphics device sizes its back buffer from it.
    virtual bool ClientSize(int number, int* width, int* height) const = 0;
    virtual void SetTitle(int number, const std::string& title) = 0;
    virtual std::string Title(int number) const = 0;
    // One event without waiting: kEventNone or kEventCloseRequested.
    virtual int32_t PollEvent() = 0;
    // Cursor in window 0's client pixels; -1 for a coordinate while the cursor is outside.
    virtual int32_t CursorX() const = 0;
    virtual int32_t CursorY() const = 0;
};

struct MouseSnapshot {
    int32_t lX = 0, lY = 0, lZ = 0;  // movement since the last read
    uint8_t buttons[4] = {0, 0, 0, 0};  // non-zero = held
};

// What the keyboard and mouse devices read (input/dinput.h).
class InputSource {
public:
    virtual ~InputSource() = default;
    // 256 bytes indexed by the DirectInput key codes; 0x80 = down.
    virtual void ReadKeyboard(uint8_t state[256]) = 0;
    // The keys that went down since the last call as the window's key events tell (0x80
    // each), whether they are down still or not: a press too short for any ReadKeyboard to
    // see shows here. Only the window with the focus gets key events; without them, all 0.
    virtual void ReadKeyPresses(uint8_t pressed[256]) = 0;
    virtual void ReadMouse(MouseSnapshot& out) = 0;
};

// Shows presented frames.
class Presenter {
public:
    virtual ~Presenter() = default;
    // `frame` is width x height X8R8G8B8 pixels, rows touching. A presenter may keep the
    // frame by exchanging the store for one of its own of the same size (a flip, as a
    // discarding swap chain allows), or lend the store its window's image to draw the next
    // frame in, so the caller must treat the pixels as undefined afterwards. With
    // waitForRetrace the call paces itself to the display's refresh rate.
    virtual void Present(PixelStore& frame, int width, int height, bool waitForRetrace) = 0;
    // How long the last Present waited for its moment to show, in 100-ns units: the pacer's
    // sleep, apart from the copy and the show.
    virtual int64_t LastWaitTicks() const { return 0; }
};

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in 100-ns units.
    virtual int64_t Now() = 0;
    virtual void SleepMilliseconds(int ms) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual WindowService& Windows() = 0;
    virtual InputSource& Input() = 0;
    virtual Presenter& Display() = 0;
    virtual Clock& Time() = 0;

    FaultPlan faults;
    CallCounts calls;
};

// What must still reach its file when the display goes away under the running program (a
// record being made): run once, with the display gone, just before the process ends with
// exit code 1. It must not touch the display. Null for nothing.
void SetDisplayLostHook(std::function<void()> hook);
// Run by the backend that lost its display.
void RunDisplayLostHook();

// The backend of the machine's real display: the SDL2 window on the desktop (sdl_backend.cpp),
// the page's canvas in a browser (platform/web).
std::unique_ptr<Backend> MakeWindowBackend();

// The backend in force: the window backend unless another has been installed.
Backend& CurrentBackend();
// Replaces the backend in force (tests, the headless tour). Null restores the SDL2 backend.
void InstallBackend(std::unique_ptr<Backend> backend);

}  // namespace platform
