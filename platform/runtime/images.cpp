/*
 * Creates images, keeps them in a live set and reads their pixels back. The pointer is the handle:
 * the readers look it up in the set before touching it, so null or freed images give 0 or do
 * nothing. Both ways of freeing end drawing first, so the drawing target is not left pointing at
 * deleted pixels.
 */
#include <cstring>

#include "platform/runtime/image_data.h"
#include "platform/runtime/internal.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

LiveObjects<Image>& Images() {
    static LiveObjects<Image> images;
    return images;
}

}  // namespace

Image* CreateImage(int32_t width, int32_t height, uint32_t background) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* image = new Image;
    image->width = width;
    image->height = height;
    // Widened before multiplying: 40000 x 40000 x 3 bytes would overflow 32 bits.
    image->bgr.resize(static_cast<size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) image->Set(x, y, background);
    Images().Add(image);
    return image;
}

void FreeImage(Image* image) {
    if (!Images().Contains(image)) return;
    StopDrawingOn(image);
    Images().Free(image);
}

void FreeAllImages() {
    StopDrawing();
    Images().FreeAll();
}

bool ImageValid(const Image* image) { return Images().Contains(image); }

int32_t ImageWidth(const Image* image) { return ImageValid(image) ? image->width : 0; }
int32_t ImageHeight(const Image* image) { return ImageValid(image) ? image->height : 0; }

void ReadImageBits32BottomUp(const Image* image, uint8_t* dst) {
    if (!ImageValid(image)) return;
    for (int32_t y = 0; y < image->height; ++y) {
        // Flips the rows: with height 3, source row 0 lands in row 2.
        uint8_t* row = dst + static_cast<size_t>(image->height - 1 - y) * image->width * 4;
        for (int32_t x = 0; x < image->width; ++x) {
            std::memcpy(row + x * 4, image->At(x, y), 3);
            row[x * 4 + 3] = 0;
        }
    }
}

uint32_t ImagePixel(const Image* image, int32_t x, int32_t y) {
    // Zero is also what a black pixel gives.
    if (!ImageValid(image) || !image->Contains(x, y)) return 0;
    const uint8_t* p = image->At(x, y);
    return p[2] | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16);
}

}  // namespace platform
