#pragma once
// Failures that tests can inject into the platform, and counts of the calls that matter.
// Every platform object consults the plan of the current backend (backend.h), so a test can
// make one step of start-up, a lock or a present fail without touching the code under test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>

namespace platform {

// The steps of setting up one input device, in the order they run.
struct InputDeviceFaults {
    bool create = false;
    bool dataFormat = false;
    bool cooperativeLevel = false;
    bool acquire = false;
    bool getDeviceState = false;
};

struct FaultPlan {
    // Graphics start-up, in the order the engine meets them.
    bool direct3DCreate = false;     // Direct3DCreate9 gives no object
    bool displayMode = false;        // GetAdapterDisplayMode fails
    bool deviceType = false;         // CheckDeviceType fails
    bool depthFormat = false;        // CheckDeviceFormat (D16 depth) fails
    bool caps = false;               // GetDeviceCaps fails
    bool noHardwareVertexProcessing = false;  // caps report VertexProcessingCaps 0
    bool createDevice = false;       // CreateDevice fails
    bool createFont = false;         // D3DXCreateFontIndirectW fails
    bool createSprite = false;       // D3DXCreateSprite fails
    bool openWindow = false;         // the window service cannot open a window (no display)

    // Input start-up.
    bool directInputCreate = false;  // DirectInput8Create fails
    InputDeviceFaults keyboard;
    InputDeviceFaults mouse;

    // Per-frame work.
    bool getBackBuffer = false;      // GetBackBuffer fails
    bool lockBackBuffer = false;     // LockRect on the back buffer fails
    int presentFailures = 0;         // the next N Present calls fail (device lost)
    int resetFailures = 0;           // the next N Reset calls fail

    // Image round trips.
    bool createTexture = false;      // D3DXCreateTextureFromFileInMemoryEx fails
    bool saveSurface = false;        // D3DXSaveSurfaceToFileInMemory fails
};

// The calls counted on every frame or object, counted by a plain increment: a sprite pass
// counts tens of thousands of them a frame.
#define PLATFORM_COUNTED_CALLS(X)                                                            \
    X(Begin) X(BeginScene) X(Clear) X(ColorFill) X(CreateDevice) X(CreateTexture)             \
    X(Direct3DCreate9) X(DirectInput8Create) X(Draw) X(DrawTextW) X(End) X(EndScene) X(Flush) \
    X(GetBackBuffer) X(LockRect) X(OpenWindow) X(Present) X(Reset) X(UnlockRect)

enum class Call : uint8_t {
#define PLATFORM_CALL_ENUM(name) name,
    PLATFORM_COUNTED_CALLS(PLATFORM_CALL_ENUM)
#undef PLATFORM_CALL_ENUM
};

// Counts calls by name ("Present", "Reset", "LockRect", "ColorFill", ...). Only coarse,
// per-frame or per-object calls are counted, never per pixel. The calls of the list above
// count through their Call; any other name (the input devices' steps) through the name.
class CallCounts {
public:
    void Hit(Call call) { ++fixed_[static_cast<size_t>(call)]; }
    void Hit(const std::string& name);
    int operator[](const std::string& name) const;
    void Clear();

private:
    static constexpr const char* kNames[] = {
#define PLATFORM_CALL_NAME(name) #name,
        PLATFORM_COUNTED_CALLS(PLATFORM_CALL_NAME)
#undef PLATFORM_CALL_NAME
    };
    static constexpr size_t kFixed = std::size(kNames);

    // The Call of a listed name, or kFixed.
    static size_t FixedIndex(const std::string& name);

    std::array<int, kFixed> fixed_{};
    std::unordered_map<std::string, int> others_;
};

inline size_t CallCounts::FixedIndex(const std::string& name) {
    size_t i = 0;
    while (i < kFixed && name != kNames[i]) ++i;
    return i;
}

inline void CallCounts::Hit(const std::string& name) {
    const size_t i = FixedIndex(name);
    if (i < kFixed) ++fixed_[i];
    else ++others_[name];
}

inline int CallCounts::operator[](const std::string& name) const {
    const size_t i = FixedIndex(name);
    if (i < kFixed) return fixed_[i];
    auto it = others_.find(name);
    return it == others_.end() ? 0 : it->second;
}

inline void CallCounts::Clear() {
    fixed_.fill(0);
    others_.clear();
}

}  // namespace platform
