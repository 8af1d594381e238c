/*
 * Compares two pictures in place first and searches a neighbourhood only where they disagree. The
 * search runs both ways and the worse result counts, so a detail found in just one picture shows
 * up whichever one has it. Nothing is allocated and neither picture is changed.
 */
#include "bench/frame/picture_difference.h"

#include <algorithm>
#include <cstdlib>

namespace bench {

namespace {

uint32_t PixelAt(const PictureView& view, int x, int y) {
    // Rows are stepped by pitch, not width, because they may end in padding.
    const uint8_t* p = view.bits + static_cast<int64_t>(y) * view.pitch + 4 * x;
    // Bytes 56 34 12 in memory give 0x123456; the fourth is never read.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16;
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) -
                               static_cast<int>((b >> shift) & 0xFF));
        largest = std::max(largest, d);
    }
    return largest;
}

// The channel difference from `colour` to the nearest pixel of `in` within `reach` of (x, y).
int NearestDifference(uint32_t colour, const PictureView& in, int x, int y, int reach) {
    // No channel can differ by more than 255, so the first pixel looked at can only lower this.
    int nearest = 255;
    for (int v = std::max(0, y - reach); v <= std::min(in.height - 1, y + reach); ++v)
        for (int u = std::max(0, x - reach); u <= std::min(in.width - 1, x + reach); ++u)
            nearest = std::min(nearest, ChannelDifference(colour, PixelAt(in, u, v)));
    return nearest;
}

}  // namespace

PictureDifference ComparePictures(const PictureView& a, const PictureView& b,
                                  const PictureTolerance& tolerance) {
    PictureDifference result;
    if (a.width != b.width || a.height != b.height) {
        result.pixels = result.differing = static_cast<int64_t>(a.width) * a.height;
        result.largest = 255;
        return result;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            ++result.pixels;
            const uint32_t pa = PixelAt(a, x, y), pb = PixelAt(b, x, y);
            if (pa == pb) continue;
            // A white dot facing black: white finds no match (255), black finds one beside it (0),
            // so 255 is kept.
            const int d = std::max(NearestDifference(pa, b, x, y, tolerance.reach),
                                   NearestDifference(pb, a, x, y, tolerance.reach));
            if (d > tolerance.slack) ++result.differing;
            result.largest = std::max(result.largest, d);
        }
    return result;
}

}  // namespace bench
