#pragma once
// Reading and writing single pixels of the formats the software device stores, always through
// 0xAARRGGBB values, so every other module works on one colour representation.

#include <cstdint>

#include "platform/gfx/d3d9.h"

namespace platform::gfx {

// Bytes one pixel takes in memory, depth formats included; 0 for formats the device cannot store.
uint32_t StorageBytes(D3DFORMAT format);

// Formats that carry no alpha read as opaque.
bool HasAlpha(D3DFORMAT format);

inline uint16_t PackR5G6B5(uint32_t argb) {
    return static_cast<uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) |
                                 ((argb >> 3) & 0x001F));
}

// Replicates the top bits into the low ones, so 0x1F becomes 0xFF and 0 stays 0.
inline uint32_t UnpackR5G6B5(uint16_t p) {
    uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t ReadArgb(const uint8_t* pixel, D3DFORMAT format);
// X8R8G8B8 keeps the colour's top byte as given; the display ignores it.
void WriteArgb(uint8_t* pixel, D3DFORMAT format, uint32_t argb);

// One row of `count` pixels to or from 0xAARRGGBB values.
void ReadRow(const uint8_t* row, D3DFORMAT format, uint32_t count, uint32_t* out);
void WriteRow(uint8_t* row, D3DFORMAT format, uint32_t count, const uint32_t* in);

}  // namespace platform::gfx
