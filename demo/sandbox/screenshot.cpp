/*
 * Builds a screenshot's file name and writes the engine's back buffer to a PNG file.
 * SaveBackBuffer takes a reference to the surface, checks its pixel format, and keeps it locked
 * only while the writer reads the pixels. The surface is released on the failing paths after that
 * point too, since a held reference would stand in the way of a device reset.
 */
#include "demo/sandbox/screenshot.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/state.h"
#include "platform/present/png_file.h"

namespace sandbox {

// Only letters and digits of the scene's name are kept: index 4, "Gravity & Bounce" and frame 42
// give quillon-05-GravityBounce-000042.png.
std::string ScreenshotName(int32_t sceneIndex, const std::string& sceneName, int64_t frame) {
    char number[12];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(sceneIndex + 1));
    std::string name = std::string("quillon-") + number + "-";
    for (unsigned char c : sceneName)
        if (std::isalnum(c)) name += static_cast<char>(c);
    char frameText[24];
    std::snprintf(frameText, sizeof frameText, "-%06lld.png", static_cast<long long>(frame));
    return name + frameText;
}

std::string SaveBackBuffer(const std::string& path) {
    if (engine.device == nullptr || engine.deviceLost != 0) return "no frame to save";
    platform::IDirect3DSurface9* surface = nullptr;
    if (engine.device->GetBackBuffer(0, 0, platform::D3DBACKBUFFER_TYPE_MONO, &surface) != 0 ||
        surface == nullptr)
        return "the back buffer cannot be read";
    platform::D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    platform::D3DLOCKED_RECT locked;
    std::string failure;
    if (desc.Format != platform::D3DFMT_X8R8G8B8 && desc.Format != platform::D3DFMT_A8R8G8B8) {
        failure = "only a 32-bit back buffer is saved";
    } else if (surface->LockRect(&locked, nullptr, 0) != 0) {
        failure = "the back buffer cannot be read";
    } else {
        // Cleared first, so that a non-zero value after a failed write is not left over from an
        // earlier call.
        errno = 0;
        if (!platform::WritePngFile(path, static_cast<const uint32_t*>(locked.pBits),
                                    static_cast<int>(desc.Width), static_cast<int>(desc.Height),
                                    locked.Pitch))
            failure = errno != 0 ? std::strerror(errno) : "the file cannot be written";
        surface->UnlockRect();
    }
    surface->Release();
    return failure;
}

}  // namespace sandbox
