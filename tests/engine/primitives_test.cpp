// Lines and circles rasterised into the back buffer, and the sprite pass.

#include <cstring>
#include <string>
#include <vector>

#include "engine/primitives.h"
#include "fixture.h"
#include "platform/gfx/d3dx9.h"
#include "platform/runtime/runtime.h"

using namespace platform;

namespace {

using ::operator<<;

// Green with a full top byte. PixelsOfColour compares the whole stored value, so no pixel of the
// zeroed back buffer can be mistaken for ink.
constexpr uint32_t kInk = 0xFF00FF00;

class PrimitiveTest : public OpenEngineTest {
protected:
    void SetUp() override {
        // The base opens the window first, because the fill needs a back buffer. Filling with 0
        // leaves what a test draws as the only source of ink, which lets tests compare complete
        // pixel sets.
        OpenEngineTest::SetUp();
        FillBackBuffer(0);
    }
};

struct LineCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    PixelSet pixels;
};

// Coordinates here are before the shift of 10 that the test adds. Along the longer axis there is
// one pixel a step, with the other coordinate rounded: for Long, y is 0, 0.4, 0.8, 1.2, 1.6, 2 at
// x = 0 to 5, giving 0, 0, 1, 1, 2, 2. The reversed cases must give the same pixels as their
// forward twins.
const LineCase kLineCases[] = {
    {"Point", 5, 5, 5, 5, {{5, 5}}},
    {"ShallowRight", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    {"ShallowLeft", 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
    {"Diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"AntiDiagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    {"Vertical", 2, 0, 2, 4, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
    {"Horizontal", 4, 7, 0, 7, {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}}},
    {"Steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
    {"SteepUp", 1, 3, 0, 0, {{1, 3}, {1, 2}, {0, 1}, {0, 0}}},
    {"Long", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
};

class LineTest : public PrimitiveTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, SetsExactlyTheBresenhamPixels) {
    const LineCase& c = GetParam();
    // DrawLine only queues and answers 0; the pixels appear when DrawPrimitiveQueue runs. The
    // shift by 10 keeps the line clear of the screen's edge, so a stray pixel just left of it or
    // above it would be seen and not clipped away.
    EXPECT_EQ(DrawLine(c.x1 + 10, c.y1 + 10, c.x2 + 10, c.y2 + 10, kInk), 0);
    DrawPrimitiveQueue();
    PixelSet shifted;
    for (auto [x, y] : c.pixels) shifted.insert({x + 10, y + 10});
    // Comparing sets catches missing and extra pixels alike, but not a pixel written twice.
    EXPECT_EQ(PixelsOfColour(kInk), shifted);
    EXPECT_TRUE(engine.primitiveQueue.Empty());
}

// The case name becomes part of the test name, so names must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Lines, LineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CircleCase {
    const char* name;
    int32_t radius;
    PixelSet pixels;  // about (0, 0)
};

// A radius of 3 steps through (0, 3), (1, 3) and (2, 2); mirrored, these make 4 + 8 + 4 = 16
// distinct pixels. A negative radius is accepted and leaves just the four points on the axes.
const CircleCase kCircleCases[] = {
    {"RadiusZero", 0, {{0, 0}}},
    {"NegativeRadius", -3, {{0, -3}, {0, 3}, {-3, 0}, {3, 0}}},
    {"RadiusOne", 1, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}},
    {"RadiusThree",
     3,
     {{0, 3}, {0, -3}, {3, 0}, {-3, 0}, {1, 3}, {-1, 3}, {1, -3}, {-1, -3}, {3, 1}, {-3, 1},
      {3, -1}, {-3, -1}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}}},
};

class CircleTest : public PrimitiveTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleTest, SetsExactlyTheMidpointPixels) {
    const CircleCase& c = GetParam();
    // The centre has different x and y, so swapped coordinates would put the circle in the wrong
    // place.
    EXPECT_EQ(DrawCircle(50, 60, c.radius, kInk), 0);
    DrawPrimitiveQueue();
    PixelSet shifted;
    for (auto [x, y] : c.pixels) shifted.insert({x + 50, y + 60});
    EXPECT_EQ(PixelsOfColour(kInk), shifted);
}

INSTANTIATE_TEST_SUITE_P(Circles, CircleTest, ::testing::ValuesIn(kCircleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrimitiveTest, LargeCircleIsClosedAndSymmetric) {
    DrawCircle(300, 300, 100, kInk);
    DrawPrimitiveQueue();
    const PixelSet pixels = PixelsOfColour(kInk);
    for (auto [x, y] : pixels) {
        const int dx = x - 300, dy = y - 300;
        // Mirroring left to right and swapping dx with dy together generate all eight symmetries
        // of the circle, so checking these two for each pixel is enough.
        EXPECT_TRUE(pixels.count({300 - dx, 300 + dy}) && pixels.count({300 + dy, 300 + dx}));
        // 201 is 101 * 101 - 100 * 100: a pixel may lie at most one pixel outside the radius, and
        // about as much inside it.
        EXPECT_NEAR(dx * dx + dy * dy, 10000, 201);
    }
    // The loop above would pass on an empty set; these two points make sure that a circle was
    // drawn at all.
    EXPECT_TRUE(pixels.count({300, 200}) && pixels.count({400, 300}));
}

TEST_F(PrimitiveTest, ColourIsStoredUnchangedInFourBytePixels) {
    // A line whose ends coincide sets one pixel. The two colours have a partial and a zero top
    // byte, and both must be stored as given, neither blended nor made opaque.
    DrawLine(1, 1, 1, 1, 0x12345678);
    DrawLine(2, 1, 2, 1, 255);
    DrawPrimitiveQueue();
    EXPECT_EQ(BackBufferPixel(1, 1), 0x12345678u);
    EXPECT_EQ(BackBufferPixel(2, 1), 255u);
}

TEST_F(PrimitiveTest, AShadeBlendsItsRectangleByItsOpacityAndClipsToTheScreen) {
    FillBackBuffer(0x00FF8040);
    // Only the engine's idea of the screen shrinks; the back buffer keeps its full size, so pixels
    // beyond 100 x 50 can still be read to show that they were left alone.
    engine.screenWidth = 100;
    engine.screenHeight = 50;
    // Opacity 0x80 is 128, which leaves 127/255 of what lies below: 255 becomes 127 (0x7F), 128
    // becomes 63.75, rounded to 64 (0x40), and 64 becomes 31.9, rounded to 32 (0x20).
    DrawShade(10, 20, 5, 3, 0x80000000);  // black, half opaque
    DrawShade(90, 45, 40, 40, 0xFF123456);  // opaque, past the screen's corner
    DrawShade(-5, -5, 6, 6, 0x00FFFFFF);    // clear: changes nothing
    DrawShadeQueue();
    EXPECT_TRUE(engine.shadeQueue.Empty());
    EXPECT_EQ(Rgb(10, 20), 0x7F4020u);  // 255 * 127 / 255 + 0.5, each channel
    EXPECT_EQ(Rgb(14, 22), 0x7F4020u);
    // The first four points touch the 5 x 3 rectangle from outside, one on each side. (0, 0) is
    // the one screen pixel that the clear shade covers, since -5 + 6 = 1.
    for (auto [x, y] : {std::pair{9, 20}, {15, 20}, {10, 19}, {10, 23}, {0, 0}})
        EXPECT_EQ(Rgb(x, y), 0xFF8040u) << x << "," << y;
    EXPECT_EQ(Rgb(90, 45), 0x123456u);
    EXPECT_EQ(Rgb(99, 49), 0x123456u);
    EXPECT_EQ(Rgb(100, 49), 0xFF8040u);  // the screen ends at 100
    EXPECT_EQ(Rgb(99, 50), 0xFF8040u);
}

// Four at a time or one by one, every pixel of a wide shade is the rounded weighted mean.
TEST_F(PrimitiveTest, EveryPixelOfAWideShadeIsTheRoundedMean) {
    // One-pixel lines give the pixels varied colours. The unsigned product wraps at 32 bits, and
    // the shift by 8 leaves 24 of them, so the top byte stays 0xFF.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x)
            DrawLine(x, y, x, y, 0xFF000000u | (x * 6151u + y * 977u) * 2654435761u >> 8);
    DrawPrimitiveQueue();
    std::vector<uint32_t> before;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) before.push_back(Rgb(x, y));
    // alpha repeats the shade's top byte and must be changed with it.
    const uint32_t shade = 0x5A3C9F17, alpha = 0x5A;
    DrawShade(1, 0, 39, 3, shade);  // 9 groups of four and three alone, a row
    DrawShadeQueue();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t under = before[y * 40 + x];
            uint32_t expected = under;
            if (x >= 1) {
                expected = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t a = (shade >> shift) & 0xFF, b = (under >> shift) & 0xFF;
                    // Adding 127 before the division rounds to the nearest whole number. With a =
                    // 23, b = 100 and alpha = 90 the sum is 18570, or 72.8 times 255: the result
                    // is 73, where plain division would give 72. As 255 is odd, there are no exact
                    // halves.
                    expected |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
                }
            }
            ASSERT_EQ(Rgb(x, y), expected) << x << "," << y;
        }
}

// Each pixel at the shade's opacity scaled by its coverage, four at a time or one by one, row
// by row; a pixel whose opacity comes to nothing keeps all four of its bytes, four such pass
// whole, and nothing outside the rectangle changes.
TEST(ShadeRectByCoverage, EveryPixelIsTheRoundedMeanAtItsOwnOpacity) {
    constexpr int kWidth = 43;  // ten groups of four and three alone
    // Pixel pitch, coverage stride and width all differ, so using one in place of another goes
    // wrong from the second row on.
    constexpr int kPitch = 50, kStride = 61, kHeight = 3;
    std::vector<uint8_t> coverage(kStride * kHeight);
    for (size_t k = 0; k < coverage.size(); ++k)
        coverage[k] = static_cast<uint8_t>(k * 97u * 2654435761u >> 24);
    for (int x : {0, 1, 2, 3, 9, 20, 21, 22, 23, 40}) coverage[x] = 0;  // a whole group, lone ones
    coverage[5] = 255;
    // With alpha 255 the opacity is (255 + 127) / 255 = 1; with 0x5A it is (90 + 127) / 255 = 0,
    // and the pixel must stay as it was.
    coverage[6] = 1;  // comes to nothing but at full opacity
    const uint32_t shade = 0x003C9F17;
    for (const uint32_t alpha : {255u, 0x5Au, 1u}) {
        std::vector<uint32_t> pixels(kPitch * kHeight);
        // The top byte is never zero, which tells an untouched pixel from a blended one, whose top
        // byte is expected to be 0.
        for (size_t k = 0; k < pixels.size(); ++k)
            pixels[k] = 0xA0000000u | (k * 6151u * 2654435761u >> 8);
        const std::vector<uint32_t> before = pixels;
        // The opacity is passed apart from the colour, whose own top byte is 0 here.
        ShadeRectByCoverage(pixels.data(), kPitch, coverage.data(), kStride, kWidth, kHeight,
                            shade, alpha);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kPitch; ++x) {
                const uint32_t under = before[y * kPitch + x];
                // Columns 43 to 49 lie between the rectangle and the end of the row, so their
                // opacity is 0 and they must keep their value.
                const uint32_t opacity =
                    x < kWidth ? (alpha * coverage[y * kStride + x] + 127) / 255 : 0;
                uint32_t expected = under;
                if (opacity != 0) {
                    expected = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const uint32_t a = (shade >> shift) & 0xFF, b = (under >> shift) & 0xFF;
                        expected |= ((a * opacity + b * (255 - opacity) + 127) / 255) << shift;
                    }
                }
                ASSERT_EQ(pixels[y * kPitch + x], expected)
                    << "alpha " << alpha << ", pixel " << x << "," << y;
            }
    }
}

TEST_F(PrimitiveTest, OffScreenPartsAreClippedToTheScreenSize) {
    engine.screenWidth = 100;
    engine.screenHeight = 50;
    // Both lines start before the screen and end far past it, and must still fill their whole
    // visible row or column. The second circle lies wholly off the screen and must add nothing.
    DrawLine(-20, 10, 700, 10, kInk);
    DrawLine(30, -40, 30, 900, kInk);
    DrawCircle(0, 0, 20, kInk);
    DrawCircle(-1000, -1000, 5, kInk);
    DrawPrimitiveQueue();
    const PixelSet pixels = PixelsOfColour(kInk);
    for (auto [x, y] : pixels) {
        EXPECT_LT(x, 100);
        EXPECT_LT(y, 50);
    }
    for (int x = 0; x < 100; ++x) EXPECT_TRUE(pixels.count({x, 10})) << x;
    for (int y = 0; y < 50; ++y) EXPECT_TRUE(pixels.count({30, y})) << y;
    EXPECT_TRUE(pixels.count({20, 0}) && pixels.count({0, 20}));
}

TEST_F(PrimitiveTest, EmptyQueueDoesNotTouchTheBackBuffer) {
    // Opening and clearing may already have added to the counters, so the checks compare against
    // these starting values.
    const int fetched = Calls()["GetBackBuffer"];
    const int locked = Calls()["LockRect"];
    DrawPrimitiveQueue();
    EXPECT_EQ(Calls()["GetBackBuffer"], fetched);
    EXPECT_EQ(Calls()["LockRect"], locked);
    DrawLine(0, 0, 1, 1, kInk);
    DrawCircle(5, 5, 2, kInk);
    DrawPrimitiveQueue();
    EXPECT_EQ(Calls()["GetBackBuffer"], fetched + 1);
    EXPECT_EQ(Calls()["LockRect"], locked + 1);  // once for everything queued
}

TEST_F(PrimitiveTest, WithoutTheBackBufferTheQueueIsDroppedUndrawn) {
    DrawLine(0, 0, 9, 0, kInk);
    Faults().getBackBuffer = true;
    DrawPrimitiveQueue();
    Faults().getBackBuffer = false;
    EXPECT_TRUE(engine.primitiveQueue.Empty());
    // The back buffer can be had again by now, so a line kept for a later pass would show up here.
    DrawPrimitiveQueue();
    EXPECT_TRUE(PixelsOfColour(kInk).empty());
}

TEST_F(PrimitiveTest, FailedLockFillsPixelByPixelAndTheDeviceClips) {
    DrawLine(0, 0, 3, 1, kInk);
    DrawLine(590, 300, 620, 300, kInk);
    DrawCircle(0, 599, 3, kInk);
    Faults().lockBackBuffer = true;
    const int fills = Calls()["ColorFill"];
    DrawPrimitiveQueue();
    Faults().lockBackBuffer = false;
    // Each pixel costs one fill, even off the screen: 4 for the short line, 31 for x = 590 to 620,
    // and 20 for the circle, 55 in all. The circle makes 4 fills on the axes and 8 for each of two
    // steps; at (2, 2) the mirror images coincide in pairs, so 20 fills cover 16 pixels.
    EXPECT_EQ(Calls()["ColorFill"] - fills, 4 + 31 + 4 + 8 * 2);
    PixelSet expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    for (int x = 590; x < 600; ++x) expected.insert({x, 300});
    // The centre is on the bottom left corner of the screen, so just the quarter to the right and
    // above remains.
    for (Pixel p : {Pixel{0, 596}, Pixel{3, 599}, Pixel{1, 596}, Pixel{3, 598}, Pixel{2, 597}})
        expected.insert(p);
    EXPECT_EQ(PixelsOfColour(kInk), expected);
    EXPECT_TRUE(engine.primitiveQueue.Empty());
}

// A back buffer someone else has locked (a screenshot reading it) stays locked by them: the
// pass falls back to fills and releases nothing it did not take.
TEST_F(PrimitiveTest, ALockHeldElsewhereIsLeftHeld) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), 0);
    D3DLOCKED_RECT held;
    ASSERT_EQ(surface->LockRect(&held, nullptr, 0), 0);
    DrawLine(0, 0, 3, 0, kInk);
    const int fills = Calls()["ColorFill"];
    DrawPrimitiveQueue();
    EXPECT_EQ(Calls()["ColorFill"] - fills, 4);
    D3DLOCKED_RECT again;
    // Had the pass unlocked the surface, this second lock would succeed.
    EXPECT_NE(surface->LockRect(&again, nullptr, 0), 0);  // still the first holder's
    EXPECT_EQ(surface->UnlockRect(), 0);
    surface->Release();
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(PixelsOfColour(kInk), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(PrimitiveTest, TwoBytePixelsArePackedAsR5G6B5) {
    // The new format takes effect through Reset, so the surface is fetched after it.
    engine.presentParams.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(engine.device->Reset(&engine.presentParams), 0);
    struct Case {
        uint32_t colour;
        uint16_t packed;
    };
    // Red keeps its top 5 bits, green 6 and blue 5, and the top byte is dropped. The last case
    // holds the smallest values that survive: red 8 >> 3 = 1 gives 0x0800 and green 4 >> 2 = 1
    // gives 0x0020.
    const Case cases[] = {
        {0xFFFF0000, 0xF800}, {255, 0x001F}, {0xFF00FF00, 0x07E0}, {0x00FFFFFF, 0xFFFF},
        {0xFF080400, 0x0820},
    };
    for (int i = 0; i < 5; ++i) DrawLine(i, 0, i, 0, cases[i].colour);
    DrawPrimitiveQueue();

    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), 0);
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), 0);
    for (int i = 0; i < 5; ++i) {
        uint16_t value;
        std::memcpy(&value, static_cast<const uint8_t*>(locked.pBits) + 2 * i, 2);
        EXPECT_EQ(value, cases[i].packed) << std::hex << cases[i].colour;
    }
    // The sixth pixel was not drawn; a four-byte write for the fifth would have spilled into it.
    uint16_t beyond;
    std::memcpy(&beyond, static_cast<const uint8_t*>(locked.pBits) + 2 * 5, 2);
    EXPECT_EQ(beyond, 0);
    surface->UnlockRect();
    surface->Release();
}

TEST_F(PrimitiveTest, SpritesAreLayeredByListOrderWhateverTheCallOrder) {
    // NewSprite takes red in the low byte, while Rgb returns it in the high one, so 0x0000FF here
    // is read back as 0xFF0000. The sprite made first lies below.
    EngineSprite* under = NewSprite(20, 20, 0x0000FF);  // red
    EngineSprite* over = NewSprite(20, 20, 0x00FF00);   // green
    DrawSprite(over, 100, 100);
    DrawSprite(under, 105, 105);
    DrawSpriteQueue();
    // (110, 110) is in both sprites; (122, 122) is only in the lower one, which reaches 124 where
    // the upper one ends at 119.
    EXPECT_EQ(Rgb(110, 110), 0x00FF00u);
    EXPECT_EQ(Rgb(122, 122), 0xFF0000u);
    EXPECT_TRUE(engine.spriteDrawQueue.Empty());
    EXPECT_EQ(engine.spriteList.Current(), over);  // the pass walked to the last sprite
}

TEST_F(PrimitiveTest, InterleavedDrawsKeepQueueOrderWithinEachSpriteAndEverySpriteIsBracketed) {
    EngineSprite* red = NewSprite(20, 20, 0x0000FF);
    EngineSprite* green = NewSprite(20, 20, 0x00FF00);
    NewSprite(4, 4, 0xFFFFFF);  // listed but not drawn: still gets its Begin and End
    // Drops the calls counted while the sprites were made, so that the counts below are those of
    // the pass alone.
    Calls().Clear();
    DrawSprite(green, 100, 100);
    DrawSprite(red, 105, 105);
    DrawSprite(green, 110, 110);
    DrawSprite(red, 200, 200);
    red->srcBlend = D3DBLEND_ONE;
    DrawSprite(red, 300, 300);  // queued with its own blend states
    DrawSpriteQueue();
    EXPECT_EQ(Calls()["Begin"], 3);
    EXPECT_EQ(Calls()["End"], 3);
    EXPECT_EQ(Calls()["Draw"], 5);
    EXPECT_EQ(Rgb(107, 107), 0x00FF00u);  // green over red, whatever the queue order
    EXPECT_EQ(Rgb(122, 122), 0x00FF00u);
    EXPECT_EQ(Rgb(210, 210), 0xFF0000u);
    EXPECT_EQ(Rgb(310, 310), 0xFF0000u);
    // The position recorded is the centre of the draw: 300 + 20 / 2 for red, 110 + 20 / 2 for
    // green.
    EXPECT_EQ(red->position.x, 310.0f);  // the last of its draws, in queue order
    EXPECT_EQ(green->position.x, 120.0f);
    EXPECT_TRUE(engine.spriteDrawQueue.Empty());
}

// DrawSprite queues only listed sprites and freeing a sprite drops its draws, so no operation
// makes a draw of an unlisted sprite; one put into the queue by hand ends the pass instead of
// being drawn with another sprite.
TEST_F(PrimitiveTest, ADrawOfAnUnlistedSpriteEndsThePass) {
    // The threadsafe style runs the binary anew for the child process instead of going on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pass dies in the child, so the parent's queue still points to this sprite when the test
    // body ends; static storage keeps the address valid through TearDown.
    static EngineSprite unlisted;
    EngineSprite* listed = NewSprite(20, 20, 0x0000FF);
    DrawSprite(listed, 100, 100);
    // Adds to the queue directly, since DrawSprite would not queue an unlisted sprite.
    engine.spriteDrawQueue.Add().sprite = &unlisted;
    EXPECT_DEATH(DrawSpriteQueue(), "a queued sprite draw names a sprite that is not listed");
}

TEST_F(PrimitiveTest, TopLeftLandsOnTheRequestedPositionAndTheCentreIsRecorded) {
    EngineSprite* sprite = NewSprite(20, 10, 0xFFFFFF);
    DrawSprite(sprite, 30, 40);
    DrawSprite(sprite, 200, 300);  // drawn after the first: its position is the one kept
    DrawSpriteQueue();
    EXPECT_EQ(sprite->position.x, 210.0f);
    EXPECT_EQ(sprite->position.y, 305.0f);
    EXPECT_EQ(Rgb(30, 40), 0xFFFFFFu);
    EXPECT_EQ(Rgb(49, 49), 0xFFFFFFu);
    EXPECT_EQ(Rgb(29, 40), 0u);
    EXPECT_EQ(Rgb(50, 45), 0u);
    EXPECT_EQ(Rgb(30, 50), 0u);
    EXPECT_EQ(Rgb(200, 300), 0xFFFFFFu);
}

TEST_F(PrimitiveTest, RotatedSpriteTurnsClockwiseAboutItsCentre) {
    Image* image = NewImage(40, 10, 0x0000FF);  // red, with a green right end
    StartDrawing(image);
    DrawFilledCircle(36, 5, 3, 0x00FF00);
    StopDrawing();
    EngineSprite* sprite = SpriteFromTexture(TextureFromImage(image));
    EXPECT_EQ(RotateSprite(sprite, 90.0f), 1);
    // The angle is kept in radians and compared exactly. The expected value is slightly less than
    // half of pi (1.570796), so a more precise conversion would fail here.
    EXPECT_EQ(sprite->rotation, 1.570770f);
    DrawSprite(sprite, 100, 100);  // centre (120, 105)
    DrawSpriteQueue();
    EXPECT_EQ(Rgb(120, 105), 0xFF0000u);
    // The green spot is at x = 36 in the image, 16 right of the centre at 20; a clockwise quarter
    // turn puts it 16 below, at y = 105 + 16 = 121.
    EXPECT_EQ(Rgb(120, 121), 0x00FF00u);  // the right end now points down
    EXPECT_EQ(Rgb(120, 90), 0xFF0000u);
    EXPECT_EQ(Rgb(104, 105), 0u);          // the unturned left end is gone
}

TEST_F(PrimitiveTest, RotatingAfterQueueingChangesOnlyLaterDraws) {
    EngineSprite* sprite = NewSprite(40, 10, 0xFFFFFF);
    DrawSprite(sprite, 100, 100);
    RotateSprite(sprite, 90.0f);
    DrawSprite(sprite, 300, 100);
    // The queued draw holds the rotation from the time of the call, so turning the sprite
    // afterwards leaves it at 0.
    EXPECT_EQ(engine.spriteDrawQueue.First()->rotation, 0.0f);
    DrawSpriteQueue();
    // Unturned, the first draw covers x 100 to 139 and y 100 to 109. The second, turned about
    // (320, 105), covers x 315 to 324 and y 85 to 124. Each pair of points tells one shape from
    // the other.
    EXPECT_EQ(Rgb(102, 105), 0xFFFFFFu);
    EXPECT_EQ(Rgb(120, 90), 0u);
    EXPECT_EQ(Rgb(302, 105), 0u);
    EXPECT_EQ(Rgb(320, 90), 0xFFFFFFu);
}

TEST_F(PrimitiveTest, EachDrawIsMadeWithItsOwnBlendStates) {
    EngineSprite* sprite = NewSprite(10, 10, 0xFFFFFF);
    sprite->srcBlend = D3DBLEND_ZERO;  // keeps what lies below
    sprite->destBlend = D3DBLEND_ONE;
    DrawSprite(sprite, 0, 0);
    sprite->srcBlend = D3DBLEND_SRCALPHA;
    sprite->destBlend = D3DBLEND_INVSRCALPHA;
    DrawSprite(sprite, 20, 0);
    // Clearing after the draws are queued does not erase them, as they reach the back buffer only
    // in DrawSpriteQueue. The red is what the first draw must leave showing: 0 * white + 1 * red.
    engine.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    DrawSpriteQueue();
    EXPECT_EQ(Rgb(5, 5), 0xFF0000u);
    EXPECT_EQ(Rgb(25, 5), 0xFFFFFFu);
}

}  // namespace
