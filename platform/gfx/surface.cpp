/*
 * Stores a surface's pixels in memory and gives access to them by locking, by filling rectangles
 * and as a decoded copy for reading texels. Colour and depth fills both end in FillPattern, which
 * repeats one pixel's bytes over a rectangle. A depth fill of the whole surface is only noted and
 * written out later, when the memory is needed. Texels converts the pixels to 0xAARRGGBB and keeps
 * the result until the surface is marked stale, so code that changes colour pixels must call Touch
 * afterwards.
 */
#include "platform/gfx/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend.h"
#include "platform/gfx/pixel_format.h"

namespace platform::gfx {

// Shrinks `rect` in place and returns whether anything is left. Right and bottom are exclusive, so
// 10..20 against 0..10 leaves 10..10, which is empty. After false the rectangle may be inverted
// and must not be used.
bool ClipRect(RECT& rect, const RECT& bounds) {
    rect.left = std::max(rect.left, bounds.left);
    rect.top = std::max(rect.top, bounds.top);
    rect.right = std::min(rect.right, bounds.right);
    rect.bottom = std::min(rect.bottom, bounds.bottom);
    return rect.left < rect.right && rect.top < rect.bottom;
}

// Gives null for a null pointer or for a surface of another class.
SoftSurface* AsSoft(IDirect3DSurface9* surface) { return dynamic_cast<SoftSurface*>(surface); }

namespace {

// Rows start on 4-byte boundaries, as the display hardware liked them.
int32_t PitchOf(uint32_t width, D3DFORMAT format) {
    // Rounds up to a multiple of four: 3 pixels of 2 bytes take 6 bytes, and (6 + 3) & ~3 gives 8.
    return static_cast<int32_t>((width * StorageBytes(format) + 3u) & ~3u);
}

}  // namespace

// The size of bits_ is computed from pitch_, so the class must declare pitch_ first. Dividing by 4
// loses nothing, as the pitch is a multiple of four.
SoftSurface::SoftSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t usage,
                         D3DPOOL pool, Role role)
    : width_(width),
      height_(height),
      format_(format),
      usage_(usage),
      pool_(pool),
      role_(role),
      pitch_(PitchOf(width, format)),
      bits_(static_cast<size_t>(pitch_ / 4) * height) {}

HRESULT SoftSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

// Allows one lock at a time and ignores the flags. locked_ is set only after the checks, so a
// refused call needs no UnlockRect.
HRESULT SoftSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t) {
    Backend& backend = CurrentBackend();
    backend.calls.Hit(Call::LockRect);
    if (!locked || locked_) return D3DERR_INVALIDCALL;
    if (role_ == Role::BackBuffer && backend.faults.lockBackBuffer) return D3DERR_INVALIDCALL;
    RECT area = Bounds();
    if (rect) {
        RECT inside = *rect;
        // The rectangle is refused, not clipped, if clipping would change it: 60..70 on a surface
        // 64 wide would become 60..64.
        if (!ClipRect(inside, area) || inside.left != rect->left || inside.top != rect->top ||
            inside.right != rect->right || inside.bottom != rect->bottom)
            return D3DERR_INVALIDCALL;
        area = inside;
    }
    locked_ = true;
    locked->Pitch = pitch_;
    locked->pBits = Row(static_cast<uint32_t>(area.top)) +
                    static_cast<size_t>(area.left) * StorageBytes(format_);
    return D3D_OK;
}

HRESULT SoftSurface::UnlockRect() {
    CurrentBackend().calls.Hit(Call::UnlockRect);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // The caller may have written through the locked pointer, so the surface counts as changed.
    Touch();
    return D3D_OK;
}

bool SoftSurface::IsRenderTarget() const {
    return role_ == Role::BackBuffer || (usage_ & D3DUSAGE_RENDERTARGET) != 0;
}

RECT SoftSurface::Bounds() const {
    return RECT{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
}

// Expects a rectangle already within the surface, as nothing is clipped here. It is const because
// WriteDeferredDepth, itself const, fills through it.
void SoftSurface::FillPattern(const RECT& rect, const uint8_t* pattern, uint32_t bytes) const {
    SettleDepth();  // a part of the deferred fill keeps the rest of it
    const size_t count = static_cast<size_t>(rect.right - rect.left);
    // When all bytes of the pixel agree, as in 0xFFFF, memset can do the work whatever the pixel
    // size.
    const bool oneByte = std::all_of(pattern, pattern + bytes,
                                     [&](uint8_t b) { return b == pattern[0]; });
    // A clear to black or to the far depth: one memset over whole rows when the rows touch.
    if (oneByte && rect.left == 0 && count * bytes == static_cast<size_t>(pitch_)) {
        std::memset(RawRow(static_cast<uint32_t>(rect.top)), pattern[0],
                    static_cast<size_t>(rect.bottom - rect.top) * pitch_);
        return;
    }
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        uint8_t* p = RawRow(static_cast<uint32_t>(y)) + static_cast<size_t>(rect.left) * bytes;
        if (oneByte) {
            std::memset(p, pattern[0], count * bytes);
        } else if (bytes == 4) {
            uint32_t value;
            std::memcpy(&value, pattern, 4);
            std::fill_n(reinterpret_cast<uint32_t*>(p), count, value);
        } else {
            for (size_t i = 0; i < count; ++i) std::memcpy(p + i * bytes, pattern, bytes);
        }
    }
}

void SoftSurface::Fill(const RECT& rect, uint32_t argb) {
    uint8_t pattern[4];
    WriteArgb(pattern, format_, argb);
    FillPattern(rect, pattern, StorageBytes(format_));
    Touch();
}

void SoftSurface::FillDepth(const RECT& rect, float z) {
    const float clamped = std::clamp(z, 0.0f, 1.0f);
    // Maps 0..1 to the full 16-bit range: 1.0 gives 65535, and 0.5 gives 32767.5, rounded to
    // 32768.
    const auto value = static_cast<uint16_t>(std::lround(clamped * 65535.0f));
    const RECT all = Bounds();
    if (rect.left == all.left && rect.top == all.top && rect.right == all.right &&
        rect.bottom == all.bottom) {
        // Replaces any earlier pending value, so repeated full clears write no memory.
        deferredDepth_ = value;
        depthDeferred_ = true;
        return;
    }
    uint8_t pattern[2];
    std::memcpy(pattern, &value, 2);
    FillPattern(rect, pattern, 2);
}

void SoftSurface::WriteDeferredDepth() const {
    // Must come before FillPattern, whose SettleDepth call would otherwise find the fill still
    // pending and come back here.
    depthDeferred_ = false;
    uint8_t pattern[2];
    std::memcpy(pattern, &deferredDepth_, 2);
    FillPattern(Bounds(), pattern, 2);
}

const TexelView& SoftSurface::Texels() {
    if (!texelsStale_) return texelView_;
    // One extra column and row repeat the edge, so a reader can take the neighbours at x + 1 and y
    // + 1 without a bounds check. A 4 by 4 surface becomes 5 by 5.
    const uint32_t stride = width_ + 1;
    texels_.resize(static_cast<size_t>(stride) * (height_ + 1));
    for (uint32_t y = 0; y < height_; ++y) {
        uint32_t* out = texels_.data() + static_cast<size_t>(y) * stride;
        ReadRow(Row(y), format_, width_, out);
        out[width_] = width_ ? out[width_ - 1] : 0;
    }
    // Copies the last real row with its extra column, which also fills the corner.
    uint32_t* last = texels_.data() + static_cast<size_t>(height_) * stride;
    if (height_)
        std::copy_n(last - stride, stride, last);
    else
        std::fill_n(last, stride, 0u);
    // The view points into texels_, so it is built after the resize, and a later rebuild may
    // invalidate copies of it.
    texelView_ = TexelView{texels_.data(), static_cast<int32_t>(width_),
                           static_cast<int32_t>(height_), static_cast<int32_t>(stride)};
    texelsStale_ = false;
    return texelView_;
}

}  // namespace platform::gfx
