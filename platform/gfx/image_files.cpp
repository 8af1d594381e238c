// D3DX's image file round trips: textures from BMP and PNG files in memory (scaled, colour
// keyed, with their mip chain), surfaces saved as PNG into a buffer, and plain texture creation.

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/backend.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/image_codec.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/ref.h"
#include "platform/gfx/texture.h"

namespace platform {

namespace {

using gfx::ArgbImage;

// Owns the encoded file it hands out; the pointer from GetBufferPointer is valid only while this
// object lives.
class MemoryBuffer : public ID3DXBuffer {
public:
    explicit MemoryBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    void* GetBufferPointer() override { return bytes_.data(); }
    uint32_t GetBufferSize() override { return static_cast<uint32_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
};

// Picks one texture side. For a file side of 100, 0 or D3DX_DEFAULT gives 128, the next power of
// two, D3DX_DEFAULT_NONPOW2 gives 100, and any other request is taken as it is.
uint32_t Side(uint32_t requested, uint32_t fromFile) {
    if (requested == 0 || requested == D3DX_DEFAULT) return std::bit_ceil(fromFile);
    if (requested == D3DX_DEFAULT_NONPOW2) return fromFile;
    return requested;
}

// Shifts of 0, 8, 16 and 24 select blue, green, red and alpha.
uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Interpolates the four pixels around (x, y), in pixel-centre coordinates, clamped at the edges.
uint32_t SampleBilinear(const ArgbImage& image, double x, double y) {
    // Needs an image with at least one pixel; with a zero side the upper limit would fall below
    // the lower one.
    const double cx = std::clamp(x, 0.0, image.width - 1.0);
    const double cy = std::clamp(y, 0.0, image.height - 1.0);
    const auto x0 = static_cast<uint32_t>(cx), y0 = static_cast<uint32_t>(cy);
    // In the last column or row the neighbour is the pixel itself, so the edge repeats instead of
    // reading outside the image.
    const uint32_t x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const double fx = cx - x0, fy = cy - y0;
    auto at = [&](uint32_t px, uint32_t py) { return image.pixels[py * image.width + px]; };
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double top = Channel(at(x0, y0), shift) * (1 - fx) + Channel(at(x1, y0), shift) * fx;
        const double bottom =
            Channel(at(x0, y1), shift) * (1 - fx) + Channel(at(x1, y1), shift) * fx;
        // The weights add up to 1, so a channel stays within 0 to 255 and cannot spill into the
        // next one. Halves round up: midway between 0 and 255 is 127.5, stored as 128.
        out |= static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
    }
    return out;
}

// Resamples the whole image to the given size; an image that already fits is returned unchanged,
// whatever the filter.
ArgbImage Scale(const ArgbImage& image, uint32_t width, uint32_t height, uint32_t filter) {
    if (width == image.width && height == image.height) return image;
    ArgbImage out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height),
                  image.hasAlpha};
    const double sx = static_cast<double>(image.width) / width;
    const double sy = static_cast<double>(image.height) / height;
    // Every filter value other than these two is sampled bilinearly, including the 0xFF left when
    // D3DX_DEFAULT is masked to its low byte.
    const bool point = filter == D3DX_FILTER_NONE || filter == D3DX_FILTER_POINT;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Maps the centre of the output pixel into the source. Going from 4 columns to 2, x =
            // 0 gives fx = 1.0: point sampling takes column 1, while bilinear, shifted by half a
            // pixel to count from pixel centres, samples at 0.5 and averages columns 0 and 1.
            const double fx = (x + 0.5) * sx, fy = (y + 0.5) * sy;
            out.pixels[y * width + x] = point
                                            ? image.pixels[static_cast<uint32_t>(fy) * image.width +
                                                           static_cast<uint32_t>(fx)]
                                            : SampleBilinear(image, fx - 0.5, fy - 0.5);
        }
    }
    return out;
}

// The next level of a chain: each pixel averages the 2 x 2 block above it (a single row or
// column where the level above has only one).
ArgbImage HalveBox(const ArgbImage& image) {
    // Halves rounding down but never below 1, the rule D3D uses for mip sizes. An odd side loses
    // its last line: 5 columns become 2, made from columns 0 to 3.
    const uint32_t width = std::max(image.width / 2, 1u), height = std::max(image.height / 2, 1u);
    ArgbImage out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height),
                  image.hasAlpha};
    for (uint32_t y = 0; y < height; ++y) {
        // The clamp matters when the level above has a single row: both indices become 0 and that
        // row counts twice. Columns work the same way.
        const uint32_t y0 = std::min(2 * y, image.height - 1),
                       y1 = std::min(2 * y + 1, image.height - 1);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t x0 = std::min(2 * x, image.width - 1),
                           x1 = std::min(2 * x + 1, image.width - 1);
            const uint32_t block[4] = {
                image.pixels[y0 * image.width + x0], image.pixels[y0 * image.width + x1],
                image.pixels[y1 * image.width + x0], image.pixels[y1 * image.width + x1]};
            uint32_t value = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting at 2 makes the division by 4 round to nearest: channels 1, 2, 2, 2 sum
                // to 7, and 9 / 4 gives 2 where 7 / 4 would give 1.
                uint32_t sum = 2;
                for (uint32_t c : block) sum += Channel(c, shift);
                value |= (sum / 4) << shift;
            }
            out.pixels[y * width + x] = value;
        }
    }
    return out;
}

// Converts the pixels to the level's own format row by row. The level must be at least as large as
// the image, since the loops follow the image's size only.
void WriteLevel(gfx::SoftSurface& level, const ArgbImage& image) {
    for (uint32_t y = 0; y < image.height; ++y)
        gfx::WriteRow(level.Row(y), level.Format(), image.width,
                      image.pixels.data() + y * image.width);
    level.Touch();
}

}  // namespace

// Decodes, applies the colour key, creates the texture, then scales and fills its levels. The
// output pointer is cleared first, so it stays null on every later failure.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data,
                                            uint32_t size, uint32_t width, uint32_t height,
                                            uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t filter, uint32_t,
                                            uint32_t colorKey, void*, void*,
                                            IDirect3DTexture9** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    if (CurrentBackend().faults.createTexture) return D3DERR_NOTAVAILABLE;
    std::optional<ArgbImage> decoded = gfx::DecodeImage(data, size);
    if (!decoded) return D3DXERR_INVALIDDATA;

    ArgbImage image = std::move(*decoded);
    // A key of 0 means no keying. The comparison covers alpha as well, so opaque magenta needs
    // 0xFFFF00FF. It has to happen before scaling, which would blend key pixels with their
    // neighbours and leave colours that no longer match.
    if (colorKey != 0) {
        for (uint32_t& pixel : image.pixels)
            if (pixel == colorKey) pixel = 0;
        image.hasAlpha = true;
    }
    const uint32_t w = Side(width, image.width), h = Side(height, image.height);
    // Must follow the keying, which sets hasAlpha: a keyed BMP then gets a format that can store
    // its transparent pixels.
    if (format == D3DFMT_UNKNOWN) format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    // CreateTexture takes 0 levels as a request for the full chain down to 1 x 1.
    const uint32_t levels = mipLevels == D3DX_DEFAULT ? 0 : mipLevels;

    IDirect3DTexture9* created = nullptr;
    const HRESULT made =
        device->CreateTexture(w, h, levels, usage, format, pool, &created, nullptr);
    if (made != D3D_OK) return made;
    // From here the handle owns the texture, so the early return below releases it; only release()
    // at the end passes ownership to the caller.
    auto result = gfx::Ref<IDirect3DTexture9>::Adopt(created);
    gfx::SoftTexture* soft = gfx::AsSoft(created);
    if (!soft) return D3DERR_INVALIDCALL;

    image = Scale(image, w, h, filter & 0xFF);
    // Asks the texture for its level count, as the request may have been 0. Each level is made
    // from the one before, so the order matters; a 256 x 64 image continues as 128 x 32, then 64 x
    // 16.
    for (uint32_t level = 0; level < soft->GetLevelCount(); ++level) {
        if (level > 0) image = HalveBox(image);
        WriteLevel(*soft->Level(level), image);
    }
    *texture = result.release();
    return D3D_OK;
}

// Saves a surface, or the part of it inside `rect`, as a PNG held in a new buffer that the caller
// owns.
HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DSurface9* surface, const void*, const RECT* rect) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (CurrentBackend().faults.saveSurface) return D3DERR_NOTAVAILABLE;
    gfx::SoftSurface* soft = gfx::AsSoft(surface);
    // Only PNG is written, and only from formats with a known pixel size that hold colour; D16
    // holds depth.
    if (format != D3DXIFF_PNG || !soft || gfx::StorageBytes(soft->Format()) == 0 ||
        soft->Format() == D3DFMT_D16)
        return D3DERR_INVALIDCALL;
    RECT area = rect ? *rect : soft->Bounds();
    // Clipping comes before the size is computed, so the rows and columns read below stay inside
    // the surface.
    if (!gfx::ClipRect(area, soft->Bounds())) return D3DERR_INVALIDCALL;

    ArgbImage image;
    image.width = static_cast<uint32_t>(area.right - area.left);
    image.height = static_cast<uint32_t>(area.bottom - area.top);
    image.hasAlpha = gfx::HasAlpha(soft->Format());
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    const uint32_t bytes = gfx::StorageBytes(soft->Format());
    // Each row starts at the left edge counted in bytes: a left of 10 in a 4-byte format skips 40.
    for (uint32_t y = 0; y < image.height; ++y)
        gfx::ReadRow(
            soft->Row(static_cast<uint32_t>(area.top) + y) + static_cast<size_t>(area.left) * bytes,
            soft->Format(), image.width, image.pixels.data() + y * image.width);
    std::vector<uint8_t> file = gfx::EncodePng(image, image.hasAlpha);
    // EncodePng reports failure as an empty vector, since a valid PNG has at least its signature.
    if (file.empty()) return E_FAIL;
    *buffer = new MemoryBuffer(std::move(file));
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, uint32_t width, uint32_t height,
                          uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture) {
    if (!device) return D3DERR_INVALIDCALL;
    // D3DX's defaults: a 256-texel side, a full chain, a format with alpha.
    constexpr uint32_t kDefaultSide = 256;
    // With no file to take a size from, 0 and D3DX_DEFAULT both mean 256 here; other sizes pass
    // through without rounding to a power of two.
    auto side = [](uint32_t s) { return s == 0 || s == D3DX_DEFAULT ? kDefaultSide : s; };
    return device->CreateTexture(side(width), side(height), levels == D3DX_DEFAULT ? 0 : levels,
                                 usage, format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format, pool,
                                 texture, nullptr);
}

}  // namespace platform
