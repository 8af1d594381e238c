#pragma once
// Failures that tests can inject into the platform, and counts of the calls that matter.
// Every platform object consults the plan of the current backend (backend.h), so a test can
// make one step of start-up, a lock or a present fail without touching the code under test.

#include <cstdint>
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

// Counts calls by name ("Present", "Reset", "LockRect", "ColorFill", ...). Only coarse,
// per-frame or per-object calls are counted, never per pixel.
class CallCounts {
public:
    void Hit(const char* name) { ++counts_[name]; }
    int operator[](const std::string& name) const {
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }
    void Clear() { counts_.clear(); }

private:
    std::unordered_map<std::string, int> counts_;
};

}  // namespace platform
