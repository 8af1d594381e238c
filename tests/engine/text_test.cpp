// Queueing texts and drawing the queue font by font.

#include <cmath>
#include <string>
#include <vector>

#include "engine/text.h"
#include "fakes.h"
#include "fixture.h"
#include "platform/gfx/d3dx9.h"

using namespace platform;

namespace {

using ::operator<<;

// Queues texts through DrawText and checks either the item left at the end of engine.textQueue or
// what drawing the queue produces. Placement, scale, rotation, depth and font are settled when a
// text is queued, so tests set the engine's fields first. Tests of the drawing then call
// DrawTextQueue and look at the fakes, whose shared log shows the order of calls across fonts, or
// call RenderWorld and read real pixels. Each test starts with the default font current and fake
// font A listed after it.
class TextTest : public OpenEngineTest {
protected:
    void SetUp() override {
        OpenEngineTest::SetUp();
        defaultFont = engine.fontList.First();
        // 10 pixels a character: "abcde" is 50 pixels wide.
        fakeFont = AddFakeFont(&log, "A", 10, &fontA, &spriteA);
        // Tests that pass a null font draw with the current one, so the default font has to be
        // current again after A is added.
        engine.fontList.First();
    }

    // Dereferences Last() unchecked: call it only after a DrawText that queued something.
    TextItem& LastItem() { return *engine.textQueue.Last(); }

    CallLog log;
    EngineFont* defaultFont = nullptr;
    EngineFont* fakeFont = nullptr;
    // AddFakeFont fills these two through the addresses passed in SetUp; the fixture never frees
    // them.
    FakeFont* fontA = nullptr;
    FakeSprite* spriteA = nullptr;
};

TEST_F(TextTest, EmptyTextOrLostDeviceQueuesNothing) {
    EXPECT_EQ(DrawText(0, 0, "", nullptr, 0xFFFF0000, 0, 0.0f), 0);
    EXPECT_TRUE(engine.textQueue.Empty());
    // The text below is not empty, so only the lost device can account for its 0.
    engine.deviceLost = D3DERR_DEVICELOST;
    EXPECT_EQ(DrawText(0, 0, "FPS: 60", nullptr, 0xFFFF0000, 0, 0.0f), 0);
    EXPECT_TRUE(engine.textQueue.Empty());
}

struct AlignCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int32_t align;
    float scaleX;
    // Expected values. In each row x + pivotX is 200, the x passed to DrawText. At half scale the
    // centred text is 25 wide: 200 - 12.5 = 187.5 goes to 188 and the pivot 12.5 to 12, both to
    // the even neighbour.
    int32_t x, pivotX;
    uint32_t format;
};

// "abcde" measures 50 pixels, queued at x = 200; halves round to even.
const AlignCase kAlignCases[] = {
    {"Right", 1, 1.0f, 150, 50, DT_RIGHT},
    {"Centre", 2, 1.0f, 175, 25, DT_CENTER},
    {"Left", 0, 1.0f, 200, 0, DT_LEFT},
    {"OtherIsLeft", 7, 1.0f, 200, 0, DT_LEFT},
    {"RightHalfScale", 1, 0.5f, 175, 25, DT_RIGHT},
    {"CentreHalfScaleTiesToEven", 2, 0.5f, 188, 12, DT_CENTER},
    {"CentreRoundsTheFloatResult", 2, 0.3f, 192, 8, DT_CENTER},
};

// TextTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheTextByItsMeasuredWidth) {
    const AlignCase& c = GetParam();
    engine.textScaleX = c.scaleX;
    // Asserted, not expected: with nothing queued, LastItem would have no item to refer to.
    ASSERT_EQ(DrawText(200, 30, "abcde", fakeFont, 0xFF00FF00, c.align, 0.0f), 1);
    const TextItem& item = LastItem();
    EXPECT_EQ(item.x, c.x);
    EXPECT_EQ(item.pivotX, c.pivotX);
    EXPECT_EQ(item.format, c.format);
    EXPECT_EQ(item.y, 30);
    EXPECT_EQ(item.scaleX, c.scaleX);
    EXPECT_EQ(item.colour, 0xFF00FF00u);
    EXPECT_EQ(item.text, "abcde");
    EXPECT_EQ(item.font, fakeFont);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest, ::testing::ValuesIn(kAlignCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 201 - 50 * 0.3f / 2 is 193.4999997: a float subtraction would make it the tie 193.5 and
// round it up.
TEST_F(TextTest, MeasureTextGivesTheExtentAtTheEnginesScale) {
    // A value no measurement gives, so an output left unwritten shows.
    int32_t width = -1, height = -1;
    ASSERT_EQ(MeasureText("abcde", fakeFont, &width, &height), 1);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 16);
    // Different factors for the two axes catch a swap: 50 * 0.5 = 25 and 16 * 2 = 32.
    engine.textScaleX = 0.5f;
    engine.textScaleY = 2.0f;
    ASSERT_EQ(MeasureText("abcde", fakeFont, &width, &height), 1);
    EXPECT_EQ(width, 25);
    EXPECT_EQ(height, 32);
    EXPECT_TRUE(engine.textQueue.Empty());  // measured, not queued
}

// Before the engine is open there is no font to measure with.
TEST_F(EngineTest, MeasureTextBeforeTheEngineOpensMeasuresNothing) {
    int32_t width = -1, height = -1;
    EXPECT_EQ(MeasureText("abcde", nullptr, &width, &height), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}

TEST_F(TextTest, PlacementRoundsTheExactValueOnce) {
    engine.textScaleX = 0.3f;
    // An odd x makes early rounding visible: the tie 193.5 would go to 194, whereas at x = 200 the
    // tie 192.5 goes to 192, the same as the exact value.
    ASSERT_EQ(DrawText(201, 0, "abcde", fakeFont, 0xFF00FF00, 2, 0.0f), 1);
    EXPECT_EQ(LastItem().x, 193);
}

TEST_F(TextTest, RotationIsTurnedIntoRadiansWithTheSinglePrecisionConstant) {
    ASSERT_EQ(DrawText(0, 0, "turn", nullptr, 0xFFFF0000, 0, 90.0f), 1);
    // 90 * 0.017453, about 0.000026 short of a true quarter turn.
    EXPECT_EQ(LastItem().rotation, 1.570770f);
    EXPECT_NE(LastItem().rotation, static_cast<float>(M_PI / 2));
}

TEST_F(TextTest, ItemTakesScaleAndDepthFromTheEngine) {
    engine.textScaleY = 2.0f;
    engine.textDepth = 0.25f;
    DrawText(0, 0, "x", nullptr, 0xFFFF0000, 0, 0.0f);
    EXPECT_EQ(LastItem().scaleX, 1.0f);
    EXPECT_EQ(LastItem().scaleY, 2.0f);
    EXPECT_EQ(LastItem().depth, 0.25f);
}

TEST_F(TextTest, FontZeroUsesTheCurrentFontAndLeavesTheFirstCurrent) {
    engine.fontList.Select(1);
    DrawText(0, 0, "x", nullptr, 0xFFFF0000, 0, 0.0f);
    EXPECT_EQ(LastItem().font, fakeFont);
    EXPECT_EQ(engine.fontList.Index(), 0);
    // The draw above put the position back to the first font, so the same null argument now means
    // the default font.
    DrawText(0, 0, "y", nullptr, 0xFFFF0000, 0, 0.0f);
    EXPECT_EQ(LastItem().font, defaultFont);
}

TEST_F(TextTest, NamedFontIsLookedUpAndTheCurrentFontKept) {
    engine.fontList.Last();
    EngineFont* fontB = AddFakeFont(&log, "B", 7);  // after A: [default, A, B]
    engine.fontList.Select(1);
    DrawText(0, 0, "x", fontB, 0xFFFF0000, 0, 0.0f);
    EXPECT_EQ(LastItem().font, fontB);
    EXPECT_EQ(engine.fontList.Index(), 1);
    // Never added to fontList, so the lookup finds no match.
    EngineFont unlisted;
    DrawText(0, 0, "y", &unlisted, 0xFFFF0000, 0, 0.0f);
    EXPECT_EQ(LastItem().font, fontB);  // the walk ended on the last font
    EXPECT_EQ(engine.fontList.Index(), 1);
}

TEST_F(TextTest, QueueIsDrawnFontByFontInQueueOrderAndEmptied) {
    FakeFont* fontB = nullptr;
    engine.fontList.Last();
    EngineFont* b = AddFakeFont(&log, "B", 7, &fontB);
    // Starts the drawing from the last font: the order below must come from the list, not from the
    // current position or from the first text queued.
    engine.fontList.Select(2);
    DrawText(0, 0, "b1", b, 0xFF0000FF, 0, 0.0f);
    DrawText(0, 0, "a1", fakeFont, 0xFF0000FF, 0, 0.0f);
    DrawText(0, 0, "b2", b, 0xFF0000FF, 0, 0.0f);
    DrawText(0, 0, "a2", fakeFont, 0xFF0000FF, 0, 0.0f);

    DrawTextQueue();

    // One Begin and End pair per font, though the texts were queued alternately. The default font
    // is not a fake and logs nothing.
    const CallLog expected = {
        "ASprite.Begin", "A.DrawText:a1", "A.DrawText:a2", "ASprite.End",
        "BSprite.Begin", "B.DrawText:b1", "B.DrawText:b2", "BSprite.End",
    };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(engine.textQueue.Empty());
    EXPECT_EQ(engine.fontList.Index(), 0);
    EXPECT_EQ(spriteA->beginFlags, D3DXSPRITE_ALPHABLEND);
    EXPECT_EQ(fontA->lastSprite, spriteA);
    EXPECT_EQ(fontB->lastColour, 0xFF0000FFu);
}

TEST_F(TextTest, UnrotatedLeftTextIsAPureTranslationWithDepth) {
    engine.textDepth = 0.5f;
    DrawText(40, 70, "abc", fakeFont, 0xFFFF0000, 0, 0.0f);
    DrawTextQueue();
    ASSERT_EQ(spriteA->transforms.size(), 1u);
    const D3DXMATRIX& m = spriteA->transforms[0];
    // Row vectors are used, so the translation sits in the fourth row, with the depth as its z.
    const float expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {40, 70, 0.5f, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], expected[r][c]) << r << c;
    EXPECT_EQ(fontA->lastFormat, DT_LEFT);
}

TEST_F(TextTest, RotatedTextTurnsAboutItsPivot) {
    DrawText(200, 50, "abcde", fakeFont, 0xFFFF0000, 1, 90.0f);  // x 150, pivot 50
    DrawTextQueue();
    ASSERT_EQ(spriteA->transforms.size(), 1u);
    const D3DXMATRIX& m = spriteA->transforms[0];
    // Takes a point in the text's own pixels to the screen, as a row vector times the matrix.
    auto apply = [&](float x, float y) {
        return std::pair<float, float>{x * m._11 + y * m._21 + m._41, x * m._12 + y * m._22 + m._42};
    };
    // The pivot stays where it was; the left edge swings up above it (clockwise on screen).
    auto [px, py] = apply(50, 0);
    EXPECT_NEAR(px, 200, 1e-3);
    EXPECT_NEAR(py, 50, 1e-3);
    auto [lx, ly] = apply(0, 0);
    // The missing 0.000026 radians move a point 50 pixels from the pivot by about 0.0013, too much
    // for the 1e-3 used above.
    EXPECT_NEAR(lx, 200, 1e-2);  // 90 degrees turn a little less than a quarter
    EXPECT_NEAR(ly, 0, 1e-2);
    EXPECT_EQ(fontA->lastFormat, DT_RIGHT);
}

TEST_F(TextTest, DefaultFontDrawsRedPixelsFromTheTopLeftCorner) {
    engine.fontList.First();
    ASSERT_EQ(DrawText(0, 0, "FPS: 60", nullptr, 0xFFFF0000, 0, 0.0f), 1);
    ASSERT_EQ(RenderWorld(), 0);
    int red = 0, other = 0;
    for (int y = 0; y < kScreen; ++y)
        for (int x = 0; x < kScreen; ++x) {
            const uint32_t p = BackBufferPixel(x, y) & 0xFFFFFF;
            if (p == 0) continue;
            const bool inCorner = x < 100 && y < 24;
            // Any level of red counts as long as green and blue are zero, so softened glyph edges
            // over black pass too.
            if (inCorner && (p & 0xFFFF) == 0) ++red;
            else ++other;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}

// The text ends at x when right-aligned and is centred on x when centred: the very pixels of the
// text drawn left-aligned at x - w and at x - w / 2 (ties to even), w being its measured width.
TEST_F(TextTest, RightAndCentredTextEndAndCentreOnX) {
    const char* const kText = "Chipmunk";
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures: it writes the extent into the rectangle and draws nothing.
    defaultFont->font->DrawTextW(nullptr, kText, -1, &measured, DT_CALCRECT, 0xFF000000);
    const int32_t w = measured.right;
    ASSERT_GT(w, 20);
    // Queues and renders one text per call; drawing empties the queue, so no earlier text returns
    // in a later frame.
    auto frameOf = [&](int32_t x, int32_t align) {
        EXPECT_EQ(DrawText(x, 100, kText, nullptr, 0xFFFF0000, align, 0.0f), 1);
        EXPECT_EQ(RenderWorld(), 0);
        std::vector<uint32_t> frame;
        for (int y = 0; y < kScreen; ++y)
            for (int x = 0; x < kScreen; ++x) frame.push_back(Rgb(x, y));
        return frame;
    };
    const std::vector<uint32_t> right = frameOf(300, 1);
    EXPECT_TRUE(right == frameOf(300 - w, 0));
    const std::vector<uint32_t> centred = frameOf(300, 2);
    // Dividing by 2.0 keeps the half of an odd width: for w = 51, 274.5 goes to 274.
    EXPECT_TRUE(centred == frameOf(static_cast<int32_t>(std::nearbyint(300 - w / 2.0)), 0));
    // Rules out that the frames matched merely because they were all blank.
    EXPECT_NE(right, centred);
}

// Start-up does not look at whether the font's sprite was made: without one the engine still
// opens, and its texts are queued and leave the queue undrawn.
using FontWithoutSpriteTest = EngineTest;

TEST_F(FontWithoutSpriteTest, TextsLeaveTheQueueUndrawn) {
    // Set before Open, because the sprite is created during start-up.
    Faults().createSprite = true;
    Open();
    ASSERT_NE(engine.fontList.First(), nullptr);
    ASSERT_EQ(engine.fontList.First()->sprite, nullptr);
    EXPECT_EQ(DrawText(0, 0, "FPS: 60", nullptr, 0xFFFF0000, 0, 0.0f), 1);
    EXPECT_EQ(RenderWorld(), 0);
    EXPECT_TRUE(engine.textQueue.Empty());
    // Every pixel of the screen is black, so nothing was drawn.
    EXPECT_EQ(CountRgb(0x000000, 0, 0, kScreen, kScreen), kScreen * kScreen);
}

}  // namespace
