/*
 * Tests the runtime's images and the drawing calls on them, using the headless backend so that no
 * display is needed. Drawing goes through shared state: StartDrawing picks the target,
 * SetDrawingFont the font, and circles and text then go to that target until StopDrawing. Results
 * are read back pixel by pixel, mostly through FindInk, which reports the extent and number of
 * pixels that differ from the background. The label tests measure a text, centre it and check
 * where its ink lands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/headless.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kGreen = 256 * 255;
// Red is in the low byte, green in the next and blue in the third, the reverse of the 0xRRGGBB
// order of presented frames.
constexpr uint32_t kLight = 200 + 256 * 230 + 65536 * 180;  // r 200, g 230, b 180

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

class ImageTest : public testing::Test {
protected:
    void SetUp() override { InstallHeadlessBackend(); }
    void TearDown() override {
        // The runtime is shut down while the headless backend is still installed; the backend is
        // replaced after that.
        ShutdownRuntime();
        InstallBackend(nullptr);
    }
};

struct InkBox {
    // With no ink the box stays inverted, left above right, and count is 0. Right and bottom are
    // the last inked pixels themselves, not one past them.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The box around every pixel that is not the background.
InkBox FindInk(const Image* image, uint32_t background) {
    // An image of width 0, which is what a freed one reports, gives a count of 0 as well, so a
    // zero count alone does not show that the image exists.
    InkBox box;
    for (int y = 0; y < ImageHeight(image); ++y)
        for (int x = 0; x < ImageWidth(image); ++x)
            if (ImagePixel(image, x, y) != background) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

TEST_F(ImageTest, CreatedFilledWithItsSize) {
    Image* image = CreateImage(30, 20, Rgb(10, 20, 30));
    ASSERT_TRUE(ImageValid(image));
    EXPECT_EQ(ImageWidth(image), 30);
    EXPECT_EQ(ImageHeight(image), 20);
    // No pixel differs from the fill colour, so the fill reached the whole image.
    EXPECT_EQ(FindInk(image, Rgb(10, 20, 30)).count, 0);
    EXPECT_EQ(ImagePixel(image, 29, 19), Rgb(10, 20, 30));
}

TEST_F(ImageTest, ValidityIsFalseForNullFreedAndEmptyImages) {
    EXPECT_FALSE(ImageValid(nullptr));
    Image* image = CreateImage(4, 4, 0);
    FreeImage(image);
    // The pointer is stale from here on, yet ImageValid, ImageWidth and FreeImage must all accept
    // it.
    EXPECT_FALSE(ImageValid(image));
    EXPECT_EQ(ImageWidth(image), 0);
    FreeImage(image);  // a second free is harmless
    EXPECT_EQ(CreateImage(0, 5, 0), nullptr);
    EXPECT_EQ(CreateImage(5, -1, 0), nullptr);
}

TEST_F(ImageTest, Bits32AreBgrQuadsBottomUp) {
    Image* image = CreateImage(2, 2, Rgb(1, 2, 3));
    StartDrawing(image);
    // A circle of radius 0 is a single pixel, here at x 1, y 0.
    DrawFilledCircle(1, 0, 0, Rgb(200, 100, 50));  // top-right pixel only
    StopDrawing();
    // The 0xEE filling shows whether the fourth byte of each pixel is really written as 0 and not
    // skipped.
    std::vector<uint8_t> bits(2 * 2 * 4, 0xEE);
    ReadImageBits32BottomUp(image, bits.data());
    const std::vector<uint8_t> expected = {
        3, 2, 1, 0, 3, 2, 1, 0,     // bottom row first
        3, 2, 1, 0, 50, 100, 200, 0,  // then the top row, whose right pixel was drawn
    };
    EXPECT_EQ(bits, expected);
}

TEST_F(ImageTest, FilledCircleOfRadiusNineInTwentyByTwenty) {
    Image* image = CreateImage(20, 20, kBlack);
    StartDrawing(image);
    DrawFilledCircle(10, 10, 9, kGreen);
    StopDrawing();
    EXPECT_EQ(ImagePixel(image, 10, 10), kGreen);
    EXPECT_EQ(ImagePixel(image, 0, 0), kBlack);
    EXPECT_EQ(ImagePixel(image, 19, 19), kBlack);
    EXPECT_EQ(ImagePixel(image, 10, 1), kGreen);   // distance exactly 9
    EXPECT_EQ(ImagePixel(image, 10, 0), kBlack);   // distance 10
    EXPECT_EQ(ImagePixel(image, 19, 10), kGreen);
    EXPECT_EQ(ImagePixel(image, 4, 4), kGreen);    // 6² + 6² = 72 <= 81
    EXPECT_EQ(ImagePixel(image, 3, 3), kBlack);    // 7² + 7² = 98 > 81
    EXPECT_EQ(FindInk(image, kBlack).count, 253);  // lattice points with dx² + dy² <= 81
}

TEST_F(ImageTest, FilledCirclePixelCounts) {
    struct Case {
        int radius, pixels;
    };
    // The counts are lattice points within the radius. For radius 2 the rows hold 1, 3, 5, 3 and 1
    // pixels, 13 in all. Radius 3 around (4, 4) spans 1 to 7, so the 9 by 9 image clips nothing.
    for (Case c : {Case{0, 1}, Case{1, 5}, Case{2, 13}, Case{3, 29}}) {
        Image* image = CreateImage(9, 9, kBlack);
        StartDrawing(image);
        DrawFilledCircle(4, 4, c.radius, kGreen);
        StopDrawing();
        EXPECT_EQ(FindInk(image, kBlack).count, c.pixels) << "radius " << c.radius;
    }
}

TEST_F(ImageTest, FilledCircleIsClippedAtTheEdges) {
    Image* image = CreateImage(5, 5, kBlack);
    StartDrawing(image);
    DrawFilledCircle(0, 0, 2, kGreen);  // a quarter of the 13-pixel disc plus its axes
    DrawFilledCircle(-10, -10, 3, kGreen);  // wholly outside
    StopDrawing();
    // The points with x and y from 0 up and x² + y² <= 4 are (0,0), (1,0), (2,0), (0,1), (0,2) and
    // (1,1).
    EXPECT_EQ(FindInk(image, kBlack).count, 6);
}

TEST_F(ImageTest, NothingIsDrawnOutsideStartAndStop) {
    Image* image = CreateImage(8, 8, kBlack);
    DrawFilledCircle(4, 4, 2, kGreen);
    StartDrawing(image);
    StopDrawing();
    DrawFilledCircle(4, 4, 2, kGreen);
    EXPECT_EQ(FindInk(image, kBlack).count, 0);
}

TEST_F(ImageTest, FreeingTheTargetStopsDrawing) {
    Image* first = CreateImage(8, 8, kBlack);
    StartDrawing(first);
    FreeImage(first);
    Image* second = CreateImage(8, 8, kBlack);  // may reuse the freed memory
    // No StartDrawing names the second image, so ink in it would mean that the freed target's
    // address was still being drawn to.
    DrawFilledCircle(4, 4, 2, kGreen);
    EXPECT_EQ(FindInk(second, kBlack).count, 0);
}

// The label of a box: "Chipmunk" in black, centred as the demo centres it.
struct LabelCase {
    const char* font;
    int points;
    int width, height;
};

class LabelTest : public ImageTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(LabelTest, TextIsPureColourAndCentred) {
    const LabelCase& c = GetParam();
    RuntimeFont* font = LoadFont(c.font, c.points);
    ASSERT_TRUE(FontValid(font));
    Image* image = CreateImage(c.width, c.height, kLight);
    StartDrawing(image);
    SetDrawingFont(font);
    SetDrawingMode(1);
    int textWidth = TextWidth("Chipmunk"), textHeight = TextHeight("Chipmunk");
    // The origin is half the image less half the text: 40 wide with a 32-pixel text gives 20 - 16
    // = 4. In the default rounding mode nearbyint sends halves to the even neighbour, so 27.5
    // becomes 28 but 26.5 becomes 26.
    int x = static_cast<int>(std::nearbyint(c.width / 2.0 - textWidth / 2.0));
    int y = static_cast<int>(std::nearbyint(c.height / 2.0 - textHeight / 2.0));
    DrawImageText(x, y, "Chipmunk", kBlack);
    StopDrawing();

    InkBox ink = FindInk(image, kLight);
    // Stops here when nothing was drawn: the box would still be inverted, and checks such as
    // ink.left >= x would pass on its starting values.
    ASSERT_GT(ink.count, 20);
    for (int py = 0; py < c.height; ++py)
        for (int px = 0; px < c.width; ++px) {
            uint32_t p = ImagePixel(image, px, py);
            // Any third colour would be a blend of text and background, so this fails if glyph
            // edges are anti-aliased.
            ASSERT_TRUE(p == kLight || p == kBlack) << px << "," << py << " = " << p;
        }
    // The ink lies in the text's box, and that box is centred in the image.
    EXPECT_GE(ink.left, x);
    // The comparison is strict because ink.right is the last inked column while x + textWidth is
    // one past the text's box.
    EXPECT_LT(ink.right, x + textWidth);
    EXPECT_GE(ink.top, y);
    EXPECT_LT(ink.bottom, y + textHeight);
    // Adding 1 turns the last inked column into an edge: ink from 4 to 35 has its centre at 40 / 2
    // = 20.
    double inkCentreX = (ink.left + ink.right + 1) / 2.0;
    EXPECT_NEAR(inkCentreX, c.width / 2.0, 2.0);
    double inkCentreY = (ink.top + ink.bottom + 1) / 2.0;
    EXPECT_NEAR(inkCentreY, c.height / 2.0, 3.0);
}

// The last family does not exist, so its label must come out right in whatever face LoadFont falls
// back to.
INSTANTIATE_TEST_SUITE_P(Fonts, LabelTest,
                         testing::Values(LabelCase{"Small Fonts", 4, 40, 20},
                                         LabelCase{"Small Fonts", 4, 60, 30},
                                         LabelCase{"DejaVu Sans", 10, 90, 30},
                                         LabelCase{"No Such Face Anywhere", 10, 90, 30}));

TEST_F(ImageTest, TextIsClippedByTheImage) {
    RuntimeFont* font = LoadFont("Small Fonts", 4);
    Image* narrow = CreateImage(20, 20, kLight);
    Image* wide = CreateImage(60, 20, kLight);
    // The font is set once, before any target, and must hold for both images. The second
    // StartDrawing below switches targets without a StopDrawing between them.
    SetDrawingFont(font);
    StartDrawing(narrow);
    DrawImageText(-8, 7, "Chipmunk", kBlack);  // overhangs both sides
    StartDrawing(wide);
    DrawImageText(12, 7, "Chipmunk", kBlack);  // the same text, whole, 20 px further right
    StopDrawing();
    // Two blank images would compare equal, so the clipped text must first have left some ink.
    ASSERT_GT(FindInk(narrow, kLight).count, 0);
    // The texts start at -8 and 12, 20 pixels apart, so column x of the narrow image matches
    // column x + 20 of the wide one.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(ImagePixel(narrow, x, y), ImagePixel(wide, x + 20, y)) << x << "," << y;
}

TEST_F(ImageTest, TextNeedsAFont) {
    Image* image = CreateImage(40, 20, kLight);
    StartDrawing(image);
    EXPECT_EQ(TextWidth("Chipmunk"), 0);
    DrawImageText(0, 0, "Chipmunk", kBlack);
    RuntimeFont* font = LoadFont("Small Fonts", 4);
    SetDrawingFont(font);
    FreeFont(font);  // a freed font is no longer the drawing font
    DrawImageText(0, 0, "Chipmunk", kBlack);
    StopDrawing();
    EXPECT_FALSE(FontValid(font));
    EXPECT_EQ(FindInk(image, kLight).count, 0);
}

TEST_F(ImageTest, TextWidthGrowsWithTheText) {
    RuntimeFont* font = LoadFont("DejaVu Sans", 12);
    // One pixel is enough, since the text is measured here and not drawn.
    Image* image = CreateImage(1, 1, 0);
    StartDrawing(image);
    SetDrawingFont(font);
    EXPECT_EQ(TextWidth(""), 0);
    int one = TextWidth("Chip"), two = TextWidth("Chipmunk");
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one);
    // The height belongs to the font's line, not to the letters: "Chip" and "Chipmunk" must agree.
    EXPECT_EQ(TextHeight("Chip"), TextHeight("Chipmunk"));
    EXPECT_GE(TextHeight("Chip"), 16);  // 12 pt is 16 px at 96 dpi, and a line is taller
    StopDrawing();
}

}  // namespace
}  // namespace platform
