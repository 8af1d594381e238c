// Keyboard and mouse queries. The keyboard is read by every query, its presses once a frame;
// the mouse only by Flip.

#include <cstring>

#include "engine/engine.h"
#include "engine/state.h"

namespace {

constexpr int32_t kAnyKey = -1;
constexpr uint8_t kKeyDown = 0x80;

bool ReadKeyboard() {
    return engine.keyboard &&
           engine.keyboard->GetDeviceState(sizeof engine.keyState, engine.keyState) == 0;
}

}  // namespace

int32_t KeyDown(int32_t key) {
    if (!ReadKeyboard()) return 0;
    if (key == kAnyKey) {
        for (uint8_t state : engine.keyState)
            if (state != 0) return 1;
        return 0;
    }
    return engine.keyState[key] != 0 ? 1 : 0;
}

// A release counts once, and only if an earlier call for the same key saw the key down.
int32_t KeyReleased(int32_t key) {
    if (!ReadKeyboard()) return 0;
    const uint8_t now = engine.keyState[key];
    const uint8_t before = engine.keyPrevState[key];
    if (now == before) return 0;
    engine.keyPrevState[key] = now;
    return before == kKeyDown ? 1 : 0;
}

// A frame's presses are read once, by its first call: every key asked in that frame is asked
// of the same span of events.
int32_t KeyHit(int32_t key) {
    if (!engine.keyPressesRead) {
        engine.keyPressesRead = true;
        if (!engine.keyboard ||
            engine.keyboard->GetDevicePresses(sizeof engine.keyPresses, engine.keyPresses) != 0)
            std::memset(engine.keyPresses, 0, sizeof engine.keyPresses);
    }
    if (key == kAnyKey) {
        for (uint8_t pressed : engine.keyPresses)
            if (pressed != 0) return 1;
        return 0;
    }
    return engine.keyPresses[key] != 0 ? 1 : 0;
}

int32_t MouseButtonDown(int32_t button) {
    if (!engine.mouse) return 0;
    return engine.mouseState.rgbButtons[button] != 0 ? 1 : 0;
}

int32_t MouseButtonUp(int32_t button) {
    if (!engine.mouse) return 0;
    return engine.mouseState.rgbButtons[button] == 0 ? 1 : 0;
}

int32_t MouseWheel() {
    if (!engine.mouse) return 0;
    return engine.mouseState.lZ;
}

void ForgetInputState() {
    std::memset(engine.keyState, 0, sizeof engine.keyState);
    std::memset(engine.keyPrevState, 0, sizeof engine.keyPrevState);
    std::memset(engine.keyPresses, 0, sizeof engine.keyPresses);
    engine.keyPressesRead = false;
    engine.mouseState = platform::DIMOUSESTATE{};
}
