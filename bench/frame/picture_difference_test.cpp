/*
 * Checks ComparePictures on tiny generated pictures whose results can be worked out by hand. One
 * table varies the content, reach and slack; a second test covers pictures of unequal size. Each
 * picture carries padding after its rows, so mistaking the width for the pitch would disturb the
 * results.
 */
#include "bench/frame/picture_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bench {
namespace {

constexpr int kSide = 4;
// 20 bytes a row, of which 16 are picture.
constexpr int kPaddedPitch = 4 * kSide + 4;  // a row and one pixel of padding
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kPadding = 0x123456;

// A 4 x 4 picture, `pixel(x, y)` at each place, each row followed by a padding pixel.
struct Picture {
    std::vector<uint32_t> store;

    // The store starts as padding throughout, and the loops then overwrite only the visible
    // pixels.
    template <class F>
    explicit Picture(F pixel) : store(kSide * (kSide + 1), kPadding) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) store[y * (kSide + 1) + x] = pixel(x, y);
    }
    // The view points into `store`, so the Picture must outlive it. A smaller width hides columns
    // on the right and leaves the pitch alone.
    PictureView View(int width = kSide) const {
        return {reinterpret_cast<const uint8_t*>(store.data()), kPaddedPitch, width, kSide};
    }
};

Picture Uniform(uint32_t colour) {
    return Picture([=](int, int) { return colour; });
}

// White left of column `edge`, black from it on.
Picture EdgeAt(int edge) {
    return Picture([=](int x, int) { return x < edge ? kWhite : kBlack; });
}

Picture DotAt(int dx, int dy) {
    return Picture([=](int x, int y) { return x == dx && y == dy ? kWhite : kBlack; });
}

struct Case {
    const char* name;
    Picture a, b;
    PictureTolerance tolerance;
    int64_t differing;
    int largest;
};

TEST(ComparePictures, CountsThePixelsWithoutAMatchEitherWayRound) {
    // Edges at 2 and 3 disagree in column 2 only: 4 pixels. Edges at 1 and 3 disagree in columns 1
    // and 2, and with a reach of 1 each column still has one colour without a match: 8 pixels. A
    // difference equal to the slack is a match, yet it still shows in `largest`.
    const Case cases[] = {
        {"the same picture", EdgeAt(2), EdgeAt(2), {0, 0}, 0, 0},
        {"the top byte is not compared", Uniform(0xFF000000), Uniform(kBlack), {0, 0}, 0, 0},
        {"an edge a pixel over, matched within one pixel", EdgeAt(2), EdgeAt(3), {1, 0}, 0, 0},
        {"an edge a pixel over, matched in place only", EdgeAt(2), EdgeAt(3), {0, 0}, 4, 255},
        {"an edge two pixels over, one pixel's reach", EdgeAt(1), EdgeAt(3), {1, 0}, 8, 255},
        {"a channel 64 apart, slack 64", Uniform(0x404040), Uniform(0x804040), {1, 64}, 0, 64},
        {"a channel 65 apart, slack 64", Uniform(0x404040), Uniform(0x414081), {1, 64}, 16, 65},
        {"a dot only ours has", DotAt(1, 1), Uniform(kBlack), {1, 64}, 1, 255},
        {"a dot only theirs has", Uniform(kBlack), DotAt(2, 3), {1, 64}, 1, 255},
        {"a dot moved by a pixel", DotAt(1, 1), DotAt(2, 2), {1, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const PictureDifference d = ComparePictures(c.a.View(), c.b.View(), c.tolerance);
        EXPECT_EQ(d.pixels, 16) << c.name;
        EXPECT_EQ(d.differing, c.differing) << c.name;
        EXPECT_EQ(d.largest, c.largest) << c.name;
    }
}

TEST(ComparePictures, PicturesOfDifferentSizesDifferEverywhere) {
    const Picture black = Uniform(kBlack);
    // 3 columns by 4 rows of the first picture make 12, though both are black.
    const PictureDifference d = ComparePictures(black.View(3), black.View(), {1, 64});
    EXPECT_EQ(d.pixels, 12);
    EXPECT_EQ(d.differing, 12);
    EXPECT_DOUBLE_EQ(d.DifferingShare(), 1.0);
}

}  // namespace
}  // namespace bench
