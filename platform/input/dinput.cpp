/*
 * Answers DirectInput-style calls from the input source of the backend in force.
 * DirectInput8Create hands out a factory, whose CreateDevice makes one device class serve as
 * keyboard or mouse according to a DeviceKind record. A device must be given its data format and
 * then be acquired before it can be read. Calls are counted in the backend and checked against its
 * fault plan before their state and most arguments are examined, so an injected failure hides any
 * other error.
 */
#include "platform/input/dinput.h"

#include <cstring>
#include <string>

#include "platform/backend.h"

namespace platform {

const DIDATAFORMAT c_dfDIKeyboard{256};
const DIDATAFORMAT c_dfDIMouse{sizeof(DIMOUSESTATE)};

const GUID GUID_SysKeyboard{0x6F1D2B61};
const GUID GUID_SysMouse{0x6F1D2B60};
const GUID IID_IDirectInput8W{0xBF798031};

namespace {

// What distinguishes the two devices. The member pointer selects the device's own group of faults
// inside whichever FaultPlan is current, so no plan is bound when the record is built.
struct DeviceKind {
    const char* name;          // prefix of the counted calls
    const DIDATAFORMAT& format;
    InputDeviceFaults FaultPlan::*faults;
};

// These two objects also serve as identities: devices compare the address of their kind with them,
// so a copy would not be recognised.
const DeviceKind kKeyboard{"Keyboard", c_dfDIKeyboard, &FaultPlan::keyboard};
const DeviceKind kMouse{"Mouse", c_dfDIMouse, &FaultPlan::mouse};

// True when exactly one of the two flags is set. Flags 0x5 pass both cooperative level checks
// (exclusive, foreground), while 0x7 fails the first because it is exclusive and nonexclusive at
// once.
bool OneOf(uint32_t flags, uint32_t a, uint32_t b) { return ((flags & a) != 0) != ((flags & b) != 0); }

// A keyboard or mouse reading the backend's input source. Every step looks at the fault plan
// of the backend in force when it runs, so a test can break any step of the set-up.
class InputDevice : public IDirectInputDevice8W {
public:
    explicit InputDevice(const DeviceKind& kind) : kind_(kind) {}

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (Step("SetDataFormat", &InputDeviceFaults::dataFormat)) return E_FAIL;
        // Nothing in this class clears acquired_, so the format is settled once Acquire succeeds.
        if (acquired_) return DIERR_ACQUIRED;
        // Formats are matched by size alone, 256 or 16 bytes, not by address.
        if (format == nullptr || format->dataSize != kind_.format.dataSize) return DIERR_INVALIDPARAM;
        formatSet_ = true;
        return S_OK;
    }

    // Foreground and background access read the same source: the backend delivers input
    // without the focus where it can (X11), which serves both.
    HRESULT SetCooperativeLevel(HWND window, uint32_t flags) override {
        if (Step("SetCooperativeLevel", &InputDeviceFaults::cooperativeLevel)) return E_FAIL;
        if (window == 0 || !OneOf(flags, DISCL_EXCLUSIVE, DISCL_NONEXCLUSIVE) ||
            !OneOf(flags, DISCL_FOREGROUND, DISCL_BACKGROUND))
            return DIERR_INVALIDPARAM;
        return S_OK;
    }

    HRESULT Acquire() override {
        if (Step("Acquire", &InputDeviceFaults::acquire)) return E_FAIL;
        // Only the data format is a precondition; a device without a cooperative level can still
        // be acquired. Acquiring again succeeds.
        if (!formatSet_) return DIERR_INVALIDPARAM;
        acquired_ = true;
        return S_OK;
    }

    HRESULT GetDeviceState(uint32_t size, void* data) override {
        if (HRESULT ready = ReadyToRead("GetDeviceState", size, data); ready != S_OK) return ready;
        InputSource& input = CurrentBackend().Input();
        if (&kind_ == &kKeyboard) {
            input.ReadKeyboard(static_cast<uint8_t*>(data));
        } else {
            MouseSnapshot snapshot;
            input.ReadMouse(snapshot);
            // The snapshot is repacked into the layout the caller expects. ReadyToRead has already
            // matched size to the 16 bytes copied out below.
            DIMOUSESTATE state{snapshot.lX, snapshot.lY, snapshot.lZ, {}};
            std::memcpy(state.rgbButtons, snapshot.buttons, sizeof state.rgbButtons);
            std::memcpy(data, &state, sizeof state);
        }
        return S_OK;
    }

    HRESULT GetDevicePresses(uint32_t size, void* data) override {
        if (HRESULT ready = ReadyToRead("GetDevicePresses", size, data); ready != S_OK)
            return ready;
        // Tested after the common checks, so a mouse that is not acquired answers
        // DIERR_NOTACQUIRED rather than this.
        if (&kind_ != &kKeyboard) return DIERR_INVALIDPARAM;
        CurrentBackend().Input().ReadKeyPresses(static_cast<uint8_t*>(data));
        return S_OK;
    }

private:
    // Counts the call; true when the plan makes this step fail.
    bool Step(const char* step, bool InputDeviceFaults::*fault) const {
        Backend& backend = CurrentBackend();
        // Builds the counter's name, for example "Keyboard.Acquire".
        backend.calls.Hit(std::string(kind_.name) + "." + step);
        // Two member pointers are applied in turn: the first picks the device's fault group, the
        // second the flag for this step.
        return (backend.faults.*kind_.faults).*fault;
    }

    // The checks every read of the device makes first, in their order; S_OK when it may read.
    HRESULT ReadyToRead(const char* step, uint32_t size, const void* data) const {
        if (Step(step, &InputDeviceFaults::getDeviceState)) return E_FAIL;
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (data == nullptr) return E_POINTER;
        // The size must match exactly; a larger buffer is refused as well.
        if (size != kind_.format.dataSize) return DIERR_INVALIDPARAM;
        return S_OK;
    }

    const DeviceKind& kind_;
    bool formatSet_ = false;
    bool acquired_ = false;
};

class DirectInput : public IDirectInput8W {
public:
    HRESULT CreateDevice(const GUID& kind, IDirectInputDevice8W** device, void*) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        const DeviceKind* which = kind == GUID_SysKeyboard ? &kKeyboard
                                : kind == GUID_SysMouse    ? &kMouse
                                                           : nullptr;
        // An unknown device returns before anything is counted, since there is no name to count it
        // under.
        if (which == nullptr) return DIERR_DEVICENOTREG;
        Backend& backend = CurrentBackend();
        backend.calls.Hit(std::string(which->name) + ".CreateDevice");
        // The caller's pointer is already null at this point, so a failed creation leaves no stale
        // device behind.
        if ((backend.faults.*which->faults).create) return E_FAIL;
        *device = new InputDevice(*which);
        return S_OK;
    }
};

}  // namespace

HRESULT DirectInput8Create(HMODULE, uint32_t version, const GUID& iid, IDirectInput8W** out,
                           void*) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Backend& backend = CurrentBackend();
    backend.calls.Hit(Call::DirectInput8Create);
    if (backend.faults.directInputCreate) return E_FAIL;
    // Older versions are refused and newer ones accepted: 0x0700 fails, 0x0800 and above pass.
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (!(iid == IID_IDirectInput8W)) return E_NOINTERFACE;
    *out = new DirectInput;
    return S_OK;
}

}  // namespace platform
