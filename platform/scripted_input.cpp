/*
 * Copies out the state its owner wrote: held keys and buttons stay for the next read, while
 * presses, wheel and travel are used up.
 */
#include "platform/scripted_input.h"

#include <cstring>
#include <utility>

namespace platform {

void ScriptedInput::ReadKeyboard(uint8_t state[256]) { std::memcpy(state, keys, sizeof keys); }

void ScriptedInput::ReadKeyPresses(uint8_t pressed[256]) {
    std::memcpy(pressed, presses, sizeof presses);
    std::memset(presses, 0, sizeof presses);
}

void ScriptedInput::ReadMouse(MouseSnapshot& out) {
    const int32_t x = windows_.CursorX(), y = windows_.CursorY();
    const bool inside = x >= 0 && y >= 0;
    // Entering at x 300 from -1 reports 0, not 301; a next read at 310 reports 10.
    out.lX = inside && lastInside_ ? x - lastX_ : 0;
    out.lY = inside && lastInside_ ? y - lastY_ : 0;
    out.lZ = std::exchange(wheel, 0);
    std::memcpy(out.buttons, buttons, sizeof buttons);
    lastX_ = x;
    lastY_ = y;
    lastInside_ = inside;
}

}  // namespace platform
