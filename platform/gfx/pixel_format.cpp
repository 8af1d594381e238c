/*
 * Converts pixels between their stored layouts and 0xAARRGGBB, one at a time or by the row. The
 * row functions copy whole rows where the stored bits already match and otherwise step through the
 * row with StorageBytes, calling ReadArgb or WriteArgb per pixel. Formats without a colour
 * conversion read as 0 and are left unwritten.
 */
#include "platform/gfx/pixel_format.h"

#include <cstring>

namespace platform {

uint32_t BytesPerPixel(D3DFORMAT format) {
    // Depth pixels count as 0 here, although StorageBytes gives 2 for them; use that one to size
    // or step through memory.
    return format == D3DFMT_D16 ? 0 : gfx::StorageBytes(format);
}

}  // namespace platform

namespace platform::gfx {

uint32_t StorageBytes(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A2R10G10B10: return 4;
        case D3DFMT_R8G8B8: return 3;
        case D3DFMT_R5G6B5:
        case D3DFMT_D16: return 2;
        default: return 0;
    }
}

bool HasAlpha(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A2R10G10B10;
}

namespace {

uint32_t Load32(const uint8_t* p) {
    // Copying through a local lets p have any alignment, which a cast to uint32_t* would not.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Ten bits a channel: the top eight are the colour, the two-bit alpha widens to eight.
uint32_t FromA2R10G10B10(uint32_t v) {
    // Multiplying by 0x55 spreads two bits over eight: 0, 1, 2, 3 become 0x00, 0x55, 0xAA, 0xFF.
    uint32_t a = (v >> 30) * 0x55;
    uint32_t r = (v >> 22) & 0xFF, g = (v >> 12) & 0xFF, b = (v >> 2) & 0xFF;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t ToA2R10G10B10(uint32_t argb) {
    // Repeats the top two bits at the bottom so that full stays full: 0xFF becomes 0x3FF, and 0x80
    // becomes 0x202. Reading back drops those two bits and returns the original eight. Alpha keeps
    // only its top two bits, so 0x80 comes back as 0xAA.
    auto widen = [](uint32_t c) { return (c << 2) | (c >> 6); };
    return ((argb >> 30) << 30) | (widen((argb >> 16) & 0xFF) << 20) |
           (widen((argb >> 8) & 0xFF) << 10) | widen(argb & 0xFF);
}

}  // namespace

uint32_t ReadArgb(const uint8_t* p, D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: return Load32(p);
        case D3DFMT_X8R8G8B8: return Load32(p) | 0xFF000000u;
        case D3DFMT_A2R10G10B10: return FromA2R10G10B10(Load32(p));
        case D3DFMT_R8G8B8:
            // The bytes lie in memory as blue, green, red.
            return 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        case D3DFMT_R5G6B5: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return UnpackR5G6B5(v);
        }
        default: return 0;
    }
}

void WriteArgb(uint8_t* p, D3DFORMAT format, uint32_t argb) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: Store32(p, argb); break;
        case D3DFMT_A2R10G10B10: Store32(p, ToA2R10G10B10(argb)); break;
        case D3DFMT_R8G8B8:
            p[0] = static_cast<uint8_t>(argb);
            p[1] = static_cast<uint8_t>(argb >> 8);
            p[2] = static_cast<uint8_t>(argb >> 16);
            break;
        case D3DFMT_R5G6B5: {
            uint16_t v = PackR5G6B5(argb);
            std::memcpy(p, &v, 2);
            break;
        }
        default: break;
    }
}

void ReadRow(const uint8_t* row, D3DFORMAT format, uint32_t count, uint32_t* out) {
    // X8R8G8B8 must not take this shortcut, because ReadArgb forces its top byte to opaque.
    // WriteRow can copy both formats, since WriteArgb stores them alike.
    if (format == D3DFMT_A8R8G8B8) {
        std::memcpy(out, row, count * 4u);
        return;
    }
    uint32_t step = StorageBytes(format);
    for (uint32_t i = 0; i < count; ++i) out[i] = ReadArgb(row + i * step, format);
}

void WriteRow(uint8_t* row, D3DFORMAT format, uint32_t count, const uint32_t* in) {
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
        std::memcpy(row, in, count * 4u);
        return;
    }
    uint32_t step = StorageBytes(format);
    for (uint32_t i = 0; i < count; ++i) WriteArgb(row + i * step, format, in[i]);
}

}  // namespace platform::gfx
