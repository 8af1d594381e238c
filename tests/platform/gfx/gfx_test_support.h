/*
 * Gives each test its own headless backend and, through MakeDevice, a window, an IDirect3D9 object
 * and a device that the fixture owns. Helpers then read surfaces back as packed 32-bit pixels or
 * fill textures with given ones. SetUp must run before anything opens a window, and MakeDevice
 * before any helper that uses device.
 */
#pragma once
// A headless backend with window 0 open and a device on it, as the engine creates one, plus
// ways to make textures of known pixels and read pixels back.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/ref.h"
#include "platform/headless.h"

namespace platform::gfx::testing {

// Leaves the back buffer size unset, so the device takes it from the window. The lockable flag is
// what lets Pixels() lock the back buffer.
inline D3DPRESENT_PARAMETERS EngineParameters(HWND window, D3DFORMAT format = D3DFMT_X8R8G8B8) {
    D3DPRESENT_PARAMETERS p;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.hDeviceWindow = window;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    return p;
}

class GfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        // The pointer is taken before the move, since InstallBackend then takes over ownership.
        headless = backend.get();
        InstallBackend(std::move(backend));
    }
    void TearDown() override {
        // The device goes before the object that created it, and both before the backend they were
        // made on is replaced.
        device = Ref<IDirect3DDevice9>();
        d3d = Ref<IDirect3D9>();
        InstallBackend(std::make_unique<HeadlessBackend>());
    }

    HWND OpenWindow(int width, int height) {
        return CurrentBackend().Windows().Open(0, 0, 0, width, height, "gfx", 0);
    }

    // Window 0 of width x height and a device whose back buffer takes its size.
    void MakeDevice(int width, int height, D3DFORMAT format = D3DFMT_X8R8G8B8) {
        window = OpenWindow(width, height);
        frameWidth = width;
        d3d = Ref<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION_DEBUG));
        ASSERT_TRUE(d3d);
        // Kept in the fixture so that tests can hand the same parameters to Reset.
        params = EngineParameters(window, format);
        IDirect3DDevice9* made = nullptr;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &made),
                  D3D_OK);
        device = Ref<IDirect3DDevice9>::Adopt(made);
    }

    Ref<IDirect3DSurface9> BackBuffer() {
        IDirect3DSurface9* surface = nullptr;
        // GetBackBuffer adds a reference, which the returned Ref takes over. Each use also counts
        // as a GetBackBuffer call in the backend.
        EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        return Ref<IDirect3DSurface9>::Adopt(surface);
    }

    // Every pixel of a 4-byte surface, row by row.
    static std::vector<uint32_t> Pixels(IDirect3DSurface9* surface) {
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        // Packed without padding. Rows are copied one at a time because the pitch of the surface
        // may be larger than width * 4.
        std::vector<uint32_t> out(static_cast<size_t>(desc.Width) * desc.Height);
        for (uint32_t y = 0; y < desc.Height; ++y)
            std::memcpy(out.data() + y * desc.Width,
                        static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        surface->UnlockRect();
        return out;
    }

    std::vector<uint32_t> Frame() { return Pixels(BackBuffer().get()); }
    uint32_t At(const std::vector<uint32_t>& frame, int x, int y) const {
        // Uses the width given to MakeDevice, so it fits only frames of that width; a Reset to
        // another size does not update it. In a frame 8 wide, (5, 3) is index 29.
        return frame[static_cast<size_t>(y) * frameWidth + x];
    }

    // An A8R8G8B8 texture, one level, with the given pixels.
    Ref<IDirect3DTexture9> Texture(uint32_t width, uint32_t height,
                                   const std::vector<uint32_t>& pixels) {
        IDirect3DTexture9* made = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        &made, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(made->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // The vector must hold at least width * height pixels, row by row with no gaps.
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                        pixels.data() + y * width, width * 4);
        made->UnlockRect(0);
        return Ref<IDirect3DTexture9>::Adopt(made);
    }

    // Not owned: it points to the backend installed by SetUp and is valid only until TearDown
    // installs another.
    HeadlessBackend* headless = nullptr;
    HWND window = 0;
    int frameWidth = 0;
    D3DPRESENT_PARAMETERS params;
    Ref<IDirect3D9> d3d;
    Ref<IDirect3DDevice9> device;
};

}  // namespace platform::gfx::testing
