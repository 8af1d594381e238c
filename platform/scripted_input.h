#pragma once
// An input source whose state its owner writes (a test's script, the page's DOM events): keys,
// presses since the last read, buttons and wheel notches, and the mouse's travel read from the
// window service's cursor.

#include <cstdint>

#include "platform/backend.h"

namespace platform {

class ScriptedInput : public InputSource {
public:
    explicit ScriptedInput(const WindowService& windows) : windows_(windows) {}

    void ReadKeyboard(uint8_t state[256]) override;
    void ReadKeyPresses(uint8_t pressed[256]) override;
    // Movement is the cursor's travel since the last read, while it stays in the window.
    void ReadMouse(MouseSnapshot& out) override;

    uint8_t keys[256] = {};
    uint8_t presses[256] = {};  // cleared by each read
    uint8_t buttons[4] = {};
    int32_t wheel = 0;          // cleared by each read

private:
    const WindowService& windows_;
    int32_t lastX_ = -1, lastY_ = -1;
    bool lastInside_ = false;
};

}  // namespace platform
