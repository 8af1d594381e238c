#pragma once
// Keyboard and mouse devices shaped as the engine uses them: create, data format, cooperative
// level, acquire, and GetDeviceState. They read the backend's input source, so they deliver
// input whether the window has the focus or not where the backend can (X11), and scripted input
// on the headless backend. Every step can be made to fail through the backend's fault plan.

#include <cstdint>

#include "platform/input/keycodes.h"
#include "platform/types.h"

namespace platform {

// The DIK_ key codes of the full PC keyboard (DIK_D 32, DIK_SPACE 57, DIK_F12 88, DIK_LEFT 203,
// DIK_RIGHT 205, ...) come from keycodes.h.

struct DIMOUSESTATE {
    int32_t lX = 0, lY = 0, lZ = 0;
    uint8_t rgbButtons[4] = {0, 0, 0, 0};
};
static_assert(sizeof(DIMOUSESTATE) == 16);

struct DIDATAFORMAT {
    uint32_t dataSize;  // bytes GetDeviceState fills: 256 for the keyboard, 16 for the mouse
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInput8W;

constexpr uint32_t DISCL_EXCLUSIVE = 0x1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x2;
constexpr uint32_t DISCL_FOREGROUND = 0x4;
constexpr uint32_t DISCL_BACKGROUND = 0x8;

constexpr uint32_t DIRECTINPUT_VERSION = 0x0800;

// Failures the devices answer with (besides E_FAIL for injected faults).
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);

// Calls are counted under "DirectInput8Create" and "<Keyboard|Mouse>.<step>", the steps being
// CreateDevice, SetDataFormat, SetCooperativeLevel, Acquire, GetDeviceState and
// GetDevicePresses.

class IDirectInputDevice8W : public Unknown {
public:
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, uint32_t flags) = 0;
    virtual HRESULT Acquire() = 0;
    // Fills `size` bytes: 256 key bytes (0x80 = down) or one DIMOUSESTATE. Fails when the
    // device is not acquired, the size does not match its data format, or a fault is injected.
    virtual HRESULT GetDeviceState(uint32_t size, void* data) = 0;
    // The keyboard's keys that went down since the last call, 256 bytes (0x80 = pressed), as
    // the window's key events tell: a press too short for GetDeviceState to see shows here.
    // Fails as GetDeviceState does (its fault included); the mouse has none to give.
    virtual HRESULT GetDevicePresses(uint32_t size, void* data) = 0;
};

class IDirectInput8W : public Unknown {
public:
    virtual HRESULT CreateDevice(const GUID& kind, IDirectInputDevice8W** device,
                                 void* outer) = 0;
};

HRESULT DirectInput8Create(HMODULE module, uint32_t version, const GUID& iid,
                           IDirectInput8W** out, void* outer);

}  // namespace platform
