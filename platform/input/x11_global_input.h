#pragma once
// The X server's global keyboard and pointer state: keys and buttons held anywhere on the
// display, whichever window has the focus. Kept apart so that Xlib's macros stay in one file.
//
// Every reading is a round trip to the server, and a frame asks for the keys several times and
// for the pointer three times within microseconds; so a reading answers every question asked
// within kFreshFor of it, and one pointer reading serves both the screen and the window
// coordinates. Nothing a user does shows at that grain.

#include <chrono>
#include <cstdint>
#include <memory>

struct SDL_Window;

namespace platform {

class X11GlobalInput {
public:
    static constexpr std::chrono::microseconds kFreshFor{1000};

    // Null when no X display can be opened (Wayland without XWayland, no display at all).
    static std::unique_ptr<X11GlobalInput> Connect();
    // From now on a broken connection to an X server (SDL's or this one's) ends the process:
    // one line naming the display on standard error, the display-lost hook (backend.h), exit
    // code 1 at once. Xlib's own ending calls exit, whose handlers would close the window
    // over the dead connection and wait there for ever.
    static void EndWhenTheDisplayIsLost();
    ~X11GlobalInput();

    // Sets 0x80 at the DirectInput code of every key held.
    void ReadKeys(uint8_t state[256]);
    // Pointer position on the screen and buttons in DIMOUSESTATE order (left, right, middle;
    // the fourth, a side button, is not part of X's pointer state and reads 0). `window`, when
    // it is an X window, is the one ReadPointerIn will be asked about next, so that both share
    // one reading; null reads against the screen alone.
    bool ReadPointer(SDL_Window* window, int32_t& x, int32_t& y, uint8_t buttons[4]);
    // Pointer position relative to the top-left corner of the window's client area, wherever
    // the pointer is; false when the window is not an X window or the pointer is on another
    // screen.
    bool ReadPointerIn(SDL_Window* window, int32_t& x, int32_t& y);

private:
    struct Impl;
    explicit X11GlobalInput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
