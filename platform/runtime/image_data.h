#pragma once
// The layout of a runtime image, shared by the image calls and the drawing calls.

#include <cstdint>
#include <vector>

namespace platform {

// 24-bit pixels stored as B, G, R bytes, rows top-down without padding.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgr;

    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* At(int32_t x, int32_t y) { return bgr.data() + (static_cast<size_t>(y) * width + x) * 3; }
    const uint8_t* At(int32_t x, int32_t y) const {
        return bgr.data() + (static_cast<size_t>(y) * width + x) * 3;
    }
    // colour = red + 256 * green + 65536 * blue
    void Set(int32_t x, int32_t y, uint32_t colour) {
        uint8_t* p = At(x, y);
        p[0] = static_cast<uint8_t>(colour >> 16);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour);
    }
};

}  // namespace platform
