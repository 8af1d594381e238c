#pragma once
// How far two pictures of the same size lie apart: 32-bit pixels 0x??RRGGBB, compared channel
// by channel, the top byte ignored. Two renderers that sample a rotated sprite or step along a
// line a little differently put the same edge a pixel apart, so a pixel is matched by any
// pixel of the other picture within a small reach of its place.

#include <cstdint>

namespace bench {

struct PictureView {
    const uint8_t* bits;
    int pitch;  // bytes from one row to the next
    int width, height;
};

struct PictureTolerance {
    int reach;  // pixels either way, across and down, where a match may lie
    int slack;  // the largest channel difference of a match
};

struct PictureDifference {
    int64_t pixels = 0;     // compared
    int64_t differing = 0;  // without a match in the other picture, either way round
    int largest = 0;        // the largest channel difference of a pixel to its nearest match

    double DifferingShare() const {
        return pixels == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(pixels);
    }
};

// Pictures of different sizes differ in every pixel of `a`.
PictureDifference ComparePictures(const PictureView& a, const PictureView& b,
                                  const PictureTolerance& tolerance);

}  // namespace bench
