#pragma once
// Keyboard and mouse for the SDL2 backend. On X11 they are read from the X server's global
// state, so keys and buttons count while another window has the focus, as background access
// asks. Elsewhere (Wayland, offscreen drivers) SDL only knows the state while our window has
// the focus, and that is what is read.

#include "platform/backend.h"
#include "platform/input/x11_global_input.h"
#include "platform/runtime/sdl_windows.h"

namespace platform {

class SdlInput : public InputSource {
public:
    // Reads the X server's state when `x11` is given, SDL's otherwise.
    SdlInput(SdlWindows& windows, bool videoReady, X11GlobalInput* x11);
    ~SdlInput() override;

    void ReadKeyboard(uint8_t state[256]) override;
    // The presses in the window's key events, which the window service gathers as it polls.
    void ReadKeyPresses(uint8_t pressed[256]) override;
    void ReadMouse(MouseSnapshot& out) override;

private:
    bool ReadPointer(int32_t& x, int32_t& y, uint8_t buttons[4]);

    SdlWindows& windows_;
    bool videoReady_;
    X11GlobalInput* x11_;
    int32_t lastX_ = 0, lastY_ = 0;
    bool havePosition_ = false;
};

}  // namespace platform
