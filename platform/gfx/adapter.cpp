// The one adapter of the software device: its display mode, format checks and caps, and
// device creation. Each step answers the fault the backend's plan names for it.

#include "platform/backend.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"

namespace platform {

namespace {

// Direct3DCreate9 hands out a SoftAdapter that holds no state: its queries answer from constants
// and read the current backend's plan on each call, so a fault set later still reaches an adapter
// already created. The format checks accept only kDesktop's format as the adapter format, the one
// GetAdapterDisplayMode reports. CreateDevice passes the chosen window and the caller's parameters
// on to gfx::SoftDevice::Create.
constexpr D3DDISPLAYMODE kDesktop{1024, 768, 60, D3DFMT_X8R8G8B8};
// Transform, lighting and the rest of the fixed-function vertex work.
constexpr uint32_t kVertexProcessingCaps = 0x17B;

bool IsSupportedDevice(uint32_t adapter, D3DDEVTYPE type) {
    return adapter == D3DADAPTER_DEFAULT && type == D3DDEVTYPE_HAL;
}

// D16 is absent, so a depth format passes CheckDeviceFormat only when the depth-stencil usage bit
// is set.
bool IsTextureFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_A2R10G10B10: return true;
        default: return false;
    }
}

class SoftAdapter : public IDirect3D9 {
public:
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override {
        // Arguments are checked before the fault, so a bad call reports D3DERR_INVALIDCALL even
        // while displayMode is set.
        if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
        if (CurrentBackend().faults.displayMode) return D3DERR_NOTAVAILABLE;
        *mode = kDesktop;
        return D3D_OK;
    }

    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, int32_t) override {
        if (CurrentBackend().faults.deviceType || !IsSupportedDevice(adapter, type))
            return D3DERR_NOTAVAILABLE;
        // The back buffer may carry alpha although the desktop format has none; R5G6B5 is refused
        // here even though it passes as a texture format.
        const bool backBufferOk =
            backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8;
        return adapterFormat == kDesktop.Format && backBufferOk ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                              uint32_t usage, D3DRESOURCETYPE resource,
                              D3DFORMAT checkFormat) override {
        if (!IsSupportedDevice(adapter, type) || adapterFormat != kDesktop.Format)
            return D3DERR_NOTAVAILABLE;
        // This bit decides alone: without it, the remaining usage bits and the resource type play
        // no part in the answer.
        if (usage & D3DUSAGE_DEPTHSTENCIL) {
            if (CurrentBackend().faults.depthFormat) return D3DERR_NOTAVAILABLE;
            return resource == D3DRTYPE_SURFACE && checkFormat == D3DFMT_D16 ? D3D_OK
                                                                             : D3DERR_NOTAVAILABLE;
        }
        return IsTextureFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        if (!caps || !IsSupportedDevice(adapter, type)) return D3DERR_INVALIDCALL;
        const FaultPlan& faults = CurrentBackend().faults;
        if (faults.caps) return D3DERR_NOTAVAILABLE;
        // Only the fields set here are written; the rest of the struct keeps what the caller had
        // in it.
        caps->VertexProcessingCaps = faults.noHardwareVertexProcessing ? 0 : kVertexProcessingCaps;
        caps->MaxTextureWidth = caps->MaxTextureHeight = gfx::kMaxTextureSide;
        return D3D_OK;
    }

    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                         uint32_t behaviourFlags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override {
        Backend& backend = CurrentBackend();
        backend.calls.Hit(Call::CreateDevice);
        // Cleared ahead of the checks, so the early failures below leave null rather than a stale
        // pointer.
        if (device) *device = nullptr;
        if (!params || !device) return D3DERR_INVALIDCALL;
        if (!IsSupportedDevice(adapter, type) || backend.faults.createDevice)
            return D3DERR_NOTAVAILABLE;
        const HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
        // A focus window is required even when hDeviceWindow is given, which also means the
        // fallback above cannot pass on a zero window.
        if (focusWindow == 0) return D3DERR_INVALIDCALL;
        return gfx::SoftDevice::Create(window, behaviourFlags, *params, device);
    }
};

}  // namespace

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion) {
    Backend& backend = CurrentBackend();
    // Counted before the version check, so refused attempts count too.
    backend.calls.Hit(Call::Direct3DCreate9);
    constexpr uint32_t kSdkVersion = 32;
    if (sdkVersion != kSdkVersion && sdkVersion != D3D_SDK_VERSION_DEBUG) return nullptr;
    if (backend.faults.direct3DCreate) return nullptr;
    return new SoftAdapter;
}

}  // namespace platform
