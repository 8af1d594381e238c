#pragma once
// A block of pixels in one format: the back buffer, the depth buffer and every texture level.
// Besides the Direct3D surface calls it gives the device direct access to its rows and a
// cached 0xAARRGGBB copy for sampling.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/pixel_store.h"

namespace platform::gfx {

// Pixels to sample from: 0xAARRGGBB, `stride` values a row, with one more column and one more
// row than `width` x `height` that repeat the edge, so a bilinear sample can read the texel to
// the right and below without a bounds check.
struct TexelView {
    const uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
};

class SoftSurface : public IDirect3DSurface9 {
public:
    enum class Role { Plain, BackBuffer, DepthBuffer };

    SoftSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t usage, D3DPOOL pool,
                Role role = Role::Plain);

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    uint32_t Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    int32_t Pitch() const { return pitch_; }
    uint8_t* Row(uint32_t y) {
        SettleDepth();
        return RawRow(y);
    }
    const uint8_t* Row(uint32_t y) const {
        SettleDepth();
        return RawRow(y);
    }
    // The whole store, pitch x height bytes as 4-byte words (every pitch is a multiple of 4).
    // A presenter may exchange it for a store of the same size or lend it the window's image,
    // which is how the back buffer is flipped or drawn in place instead of copied.
    PixelStore& Store() {
        SettleDepth();
        texelsStale_ = true;
        return bits_;
    }
    // The back buffer, or a level of a render-target texture.
    bool IsRenderTarget() const;
    RECT Bounds() const;

    // Fills rect (already inside the surface) with a colour; on a depth surface, with a depth
    // value scaled to 16 bits. A depth fill of the whole surface is kept as its value until
    // the rows are first reached: the 2D frames clear depth every frame and never read it.
    void Fill(const RECT& rect, uint32_t argb);
    void FillDepth(const RECT& rect, float z);

    // Call after writing the pixels other than between LockRect and UnlockRect.
    void Touch() { texelsStale_ = true; }
    const TexelView& Texels();

private:
    // Repeats a pixel of `bytes` bytes over the rectangle.
    void FillPattern(const RECT& rect, const uint8_t* pattern, uint32_t bytes) const;
    void SettleDepth() const {
        if (depthDeferred_) WriteDeferredDepth();
    }
    void WriteDeferredDepth() const;
    uint8_t* RawRow(uint32_t y) const {
        auto* bytes = reinterpret_cast<uint8_t*>(bits_.Pixels().data());
        return bytes + static_cast<size_t>(y) * pitch_;
    }

    uint32_t width_, height_;
    D3DFORMAT format_;
    uint32_t usage_;
    D3DPOOL pool_;
    Role role_;
    int32_t pitch_;
    // Mutable for the deferred depth fill, which reading the rows completes.
    mutable PixelStore bits_;
    mutable bool depthDeferred_ = false;
    uint16_t deferredDepth_ = 0;
    bool locked_ = false;

    std::vector<uint32_t> texels_;
    TexelView texelView_;
    bool texelsStale_ = true;
};

// Clips rect to bounds; false when nothing is left (also for an empty or inverted rect).
bool ClipRect(RECT& rect, const RECT& bounds);

// The device's own surface behind an interface pointer, or null for a foreign one.
SoftSurface* AsSoft(IDirect3DSurface9* surface);

}  // namespace platform::gfx
