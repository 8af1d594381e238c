#pragma once
// Textures (a chain of levels, each a SoftSurface) and vertex buffers of the software device.

#include <cstdint>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/surface.h"

namespace platform::gfx {

// The longest side a texture may have, as the adapter's caps report it.
constexpr uint32_t kMaxTextureSide = 4096;

// Levels of a full chain for a width x height top level, down to 1 x 1.
uint32_t FullChainLength(uint32_t width, uint32_t height);

class SoftTexture : public IDirect3DTexture9 {
public:
    // levels 0 makes a full chain; more levels than a full chain are cut to it.
    SoftTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                D3DPOOL pool);
    ~SoftTexture() override;

    uint32_t GetLevelCount() override;
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                     uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;

    // Null for a level past the chain.
    SoftSurface* Level(uint32_t level) const;

private:
    std::vector<SoftSurface*> levels_;
};

SoftTexture* AsSoft(IDirect3DTexture9* texture);

class SoftVertexBuffer : public IDirect3DVertexBuffer9 {
public:
    SoftVertexBuffer(uint32_t length, uint32_t fvf);

    // size 0 locks from offset to the end.
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    HRESULT Unlock() override;
    uint32_t Size() const override { return static_cast<uint32_t>(bytes_.size()); }

    uint32_t Fvf() const { return fvf_; }

private:
    std::vector<uint8_t> bytes_;
    uint32_t fvf_;
    int locks_ = 0;
};

}  // namespace platform::gfx
