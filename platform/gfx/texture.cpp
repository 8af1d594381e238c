/*
 * Builds a texture as a chain of separately allocated surfaces, one per level, and answers each
 * per-level call by looking the level up and forwarding to its surface; a level past the chain
 * gives D3DERR_INVALIDCALL. The texture keeps its own reference to every level until it is
 * destroyed, and a caller who fetches a level gets another. Vertex buffers are zero-filled byte
 * stores whose locks hand out direct pointers and are merely counted.
 */
#include "platform/gfx/texture.h"

#include <algorithm>
#include <bit>

namespace platform::gfx {

// bit_width counts the halvings of the longer side down to 1, plus one: 640 needs 10 bits, so 640
// x 480 has 10 levels. The 1u gives a 0 x 0 size one level instead of none.
uint32_t FullChainLength(uint32_t width, uint32_t height) {
    return static_cast<uint32_t>(std::bit_width(std::max({width, height, 1u})));
}

SoftTexture::SoftTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         D3DFORMAT format, D3DPOOL pool) {
    const uint32_t full = FullChainLength(width, height);
    const uint32_t count = levels == 0 ? full : std::min(levels, full);
    for (uint32_t i = 0; i < count; ++i) {
        // The shorter side would shift to 0 first, so both are held at 1: 8 x 2 continues as 4 x
        // 1, 2 x 1, 1 x 1.
        levels_.push_back(new SoftSurface(std::max(width >> i, 1u), std::max(height >> i, 1u),
                                          format, usage, pool));
    }
}

SoftTexture::~SoftTexture() {
    for (SoftSurface* level : levels_) level->Release();
}

uint32_t SoftTexture::GetLevelCount() { return static_cast<uint32_t>(levels_.size()); }

SoftSurface* SoftTexture::Level(uint32_t level) const {
    return level < levels_.size() ? levels_[level] : nullptr;
}

HRESULT SoftTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    SoftSurface* surface = Level(level);
    return surface ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT SoftTexture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** out) {
    SoftSurface* surface = Level(level);
    if (!surface || !out) return D3DERR_INVALIDCALL;
    surface->AddRef();
    *out = surface;
    return D3D_OK;
}

HRESULT SoftTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                              uint32_t flags) {
    SoftSurface* surface = Level(level);
    return surface ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT SoftTexture::UnlockRect(uint32_t level) {
    SoftSurface* surface = Level(level);
    return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

SoftTexture* AsSoft(IDirect3DTexture9* texture) { return dynamic_cast<SoftTexture*>(texture); }

SoftVertexBuffer::SoftVertexBuffer(uint32_t length, uint32_t fvf) : bytes_(length, 0), fvf_(fvf) {}

HRESULT SoftVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
    if (!data || offset > bytes_.size()) return D3DERR_INVALIDCALL;
    // The subtraction cannot go below zero after the check above, whereas offset + size could wrap
    // in 32 bits and pass.
    if (size != 0 && size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    ++locks_;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT SoftVertexBuffer::Unlock() {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

}  // namespace platform::gfx
