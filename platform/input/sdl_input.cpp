/*
 * Turns the state of the X server or of SDL into 256 key bytes and mouse snapshots. Keys and
 * pointer are sampled at each read, while key presses and wheel motion are collected from the
 * window service, which gathers them from events.
 */
#include "platform/input/sdl_input.h"

#include <cstring>

#include "platform/input/keycodes.h"

namespace platform {
namespace {

constexpr uint8_t kDown = 0x80;

}  // namespace

SdlInput::SdlInput(SdlWindows& windows, bool videoReady, X11GlobalInput* x11)
    : windows_(windows), videoReady_(videoReady), x11_(x11) {}

SdlInput::~SdlInput() = default;

void SdlInput::ReadKeyboard(uint8_t state[256]) {
    // Both paths below only mark keys that are down, so released keys depend on this clearing.
    std::memset(state, 0, 256);
    if (x11_) {
        x11_->ReadKeys(state);
        return;
    }
    if (!videoReady_) return;
    // SDL's key array changes only as events are pumped.
    SDL_PumpEvents();
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode)
        if (keys[scancode])
            if (uint8_t dik = DikFromSdlScancode(scancode)) state[dik] = kDown;
}

void SdlInput::ReadKeyPresses(uint8_t pressed[256]) { windows_.TakeKeyPresses(pressed); }

bool SdlInput::ReadPointer(int32_t& x, int32_t& y, uint8_t buttons[4]) {
    if (x11_) return x11_->ReadPointer(windows_.Window(0), x, y, buttons);
    if (!videoReady_) return false;
    SDL_PumpEvents();
    int gx = 0, gy = 0;
    uint32_t mask = SDL_GetGlobalMouseState(&gx, &gy);
    x = gx;
    y = gy;
    // SDL numbers middle before right; the snapshot wants left, right, middle, extra.
    const uint32_t order[4] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (int i = 0; i < 4; ++i) buttons[i] = (mask & SDL_BUTTON(order[i])) ? kDown : 0;
    return true;
}

// Movement is the pointer's travel on the screen since the last read.
void SdlInput::ReadMouse(MouseSnapshot& out) {
    out = MouseSnapshot{};
    int32_t x = 0, y = 0;
    // A failed read keeps the last position and leaves the wheel motion untaken, so the next good
    // read reports the travel across the gap.
    if (!ReadPointer(x, y, out.buttons)) return;
    // The first read has nothing to compare with and reports no movement; later, going from x 100
    // to 130 gives 30.
    if (havePosition_) {
        out.lX = x - lastX_;
        out.lY = y - lastY_;
    }
    lastX_ = x;
    lastY_ = y;
    havePosition_ = true;
    out.lZ = windows_.TakeWheelMotion();
}

}  // namespace platform
