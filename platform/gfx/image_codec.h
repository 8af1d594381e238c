#pragma once
// Image files in memory: BMP and PNG decoding into 0xAARRGGBB pixels, PNG encoding from them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::gfx {

struct ArgbImage {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // rows top to bottom
    bool hasAlpha = false;         // false: every pixel is opaque
};

// A BMP (24 or 32 bits, uncompressed, either row order) or a PNG; nothing for anything else.
std::optional<ArgbImage> DecodeImage(const void* data, size_t size);

// An RGBA PNG with alpha, an RGB one without; empty on failure.
std::vector<uint8_t> EncodePng(const ArgbImage& image, bool withAlpha);

}  // namespace platform::gfx
