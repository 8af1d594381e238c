/*
 * Checks how a D3DX font measures and draws text by rendering into a 200 by 120 device and reading
 * the frame back. The fixture gives each test a black target, a font and a sprite. Expected
 * positions are worked out from measured text rectangles, then compared with the box of changed
 * pixels or with a second complete frame. Text is drawn either through the fixture's sprite,
 * between its Begin and End, or with a null sprite.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx_test_support.h"

namespace platform::gfx::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;

// The height of 16 is what the 15 to 17 pixel bounds in the measuring test rest on.
D3DXFONT_DESCW EngineFont() {
    D3DXFONT_DESCW desc;
    desc.Height = 16;
    desc.Weight = 600;
    desc.CharSet = 1;
    desc.OutputPrecision = 4;
    return desc;
}

class FontTest : public GfxTest {
protected:
    void SetUp() override {
        // The base set-up comes first, and the device must exist before the font and sprite that
        // are created from it.
        GfxTest::SetUp();
        MakeDevice(200, 120);
        const D3DXFONT_DESCW desc = EngineFont();
        ID3DXFont* made = nullptr;
        ASSERT_EQ(D3DXCreateFontIndirectW(device.get(), &desc, &made), D3D_OK);
        font = Ref<ID3DXFont>::Adopt(made);
        ID3DXSprite* sprite = nullptr;
        ASSERT_EQ(D3DXCreateSprite(device.get(), &sprite), D3D_OK);
        textSprite = Ref<ID3DXSprite>::Adopt(sprite);
        // Opaque black is the value Inked and the colour checks take as untouched; with another
        // clear colour the whole frame would count as ink.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    }

    RECT Measure(const char* text) {
        RECT rect{};
        // DT_CALCRECT makes the call write the text's extent into the rectangle instead of
        // drawing. The rectangle starts at 0, 0, so right is the width and bottom the height. The
        // length -1 means the text ends at its terminating zero.
        const int32_t height = font->DrawTextW(nullptr, text, -1, &rect, DT_CALCRECT, 0xFF000000);
        EXPECT_EQ(height, rect.bottom);
        return rect;
    }

    // Draws through the text sprite as the text pass does, with a transform of its own.
    void DrawWith(const D3DXMATRIX& transform, const char* text) {
        // A failed ASSERT returns from this helper only, so the calling test carries on with
        // nothing drawn.
        ASSERT_EQ(textSprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
        textSprite->SetTransform(&transform);
        font->DrawTextW(textSprite.get(), text, -1, nullptr, DT_LEFT, kRed);
        textSprite->End();
    }

    // The box around every pixel that is no longer black.
    RECT Inked() {
        const std::vector<uint32_t> frame = Frame();
        // The box starts inside out, so the first inked pixel replaces all four sides. A frame
        // without ink keeps right at -1, which the tests use to recognise it.
        RECT box{200, 120, -1, -1};
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                if (At(frame, x, y) != 0xFF000000u) {
                    box.left = std::min(box.left, x), box.top = std::min(box.top, y);
                    // Right and bottom lie one past the last inked pixel: a lone pixel at (5, 7)
                    // gives {5, 7, 6, 8}.
                    box.right = std::max(box.right, x + 1),
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }

    Ref<ID3DXFont> font;
    Ref<ID3DXSprite> textSprite;
};

TEST_F(FontTest, MeasuringGivesTheAdvanceAndTheLineHeightOnly) {
    const RECT one = Measure("F");
    const RECT few = Measure("FPS");
    const RECT all = Measure("FPS: 60");
    EXPECT_GT(one.right, 0);
    EXPECT_GT(few.right, one.right);
    EXPECT_GT(all.right, few.right);
    EXPECT_GE(all.bottom, 15);  // a 16-pixel line
    EXPECT_LE(all.bottom, 17);
    EXPECT_EQ(one.bottom, all.bottom);
    // With a corner other than 0, 0 the extent is added to left and top, so right is no longer the
    // width itself.
    RECT offset{10, 20, 0, 0};
    font->DrawTextW(nullptr, "FPS", -1, &offset, DT_CALCRECT, 0);
    EXPECT_EQ(offset.right, 10 + few.right);
    EXPECT_EQ(offset.bottom, 20 + few.bottom);
    EXPECT_EQ(Inked().right, -1);  // measuring drew nothing
    // Three calls came from Measure and one was made directly.
    EXPECT_EQ(CurrentBackend().calls["DrawTextW"], 4);
}

TEST_F(FontTest, DrawnTextIsInTheColourInsideItsMeasuredBox) {
    const RECT size = Measure("FPS: 60");
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 30, 40, 0);
    DrawWith(at, "FPS: 60");
    const std::vector<uint32_t> frame = Frame();
    int solid = 0;
    for (uint32_t pixel : frame) {
        if (pixel == 0xFF000000u) continue;
        EXPECT_EQ(pixel & 0x0000FFFF, 0u) << std::hex << pixel;  // shades of red only
        // Adds 1 for each pixel of full red. Edge pixels blended with the black background are
        // darker and stay uncounted, so the total shows that strokes reach the requested colour.
        solid += pixel == kRed;
    }
    EXPECT_GT(solid, 20);
    const RECT inked = Inked();
    EXPECT_GE(inked.left, 30 - 1);
    EXPECT_LE(inked.right, 30 + size.right + 1);
    EXPECT_GE(inked.top, 40);
    EXPECT_LE(inked.bottom, 40 + size.bottom);
    EXPECT_GT(inked.right - inked.left, size.right * 3 / 4);
}

TEST_F(FontTest, TheSpriteTransformTurnsTheText) {
    const RECT size = Measure("Chipmunk");
    const D3DXVECTOR2 at{100, 10};
    D3DXMATRIX turned;
    // The angle is ninety degrees in radians, about 1.5708. With both centres null, the text turns
    // about its own origin and is then moved to (100, 10).
    D3DXMatrixTransformation2D(&turned, nullptr, 0, nullptr, nullptr, 90 * 0.017453f, &at);
    DrawWith(turned, "Chipmunk");
    // A quarter turn clockwise about (100, 10): the line runs down, its top to the right.
    const RECT inked = Inked();
    EXPECT_LE(inked.right, 101);
    // A text point (x, y) lands at (100 - y, 10 + x), so the measured height now bounds the left
    // side and the measured width the bottom.
    EXPECT_GE(inked.left, 100 - size.bottom - 1);
    EXPECT_GE(inked.top, 9);
    EXPECT_LE(inked.bottom, 10 + size.right + 1);
    EXPECT_GT(inked.bottom - inked.top, size.right * 3 / 4);
}

TEST_F(FontTest, WithoutASpriteTheFontDrawsThroughItsOwn) {
    RECT where{50, 60, 0, 0};
    const int32_t height = font->DrawTextW(nullptr, "Tank", -1, &where, DT_LEFT, kRed);
    EXPECT_GT(height, 0);
    const RECT inked = Inked();
    EXPECT_GE(inked.left, 49);
    EXPECT_GE(inked.top, 60);
    EXPECT_LT(inked.bottom, 60 + height + 1);
}

// Aligned text, one line and several, within a rectangle and without one, lands pixel for
// pixel where its lines land when each is drawn left-aligned at the place worked out by hand:
// the lines are aligned within the block (as wide as the widest line), and the block within
// the rectangle; without a rectangle the block starts at the sprite's origin, where the caller
// has placed it.
TEST_F(FontTest, AlignedLinesLandWhereTheirLeftAlignedCopiesDo) {
    const char* const kNames[] = {"one line", "three lines"};
    const char* const kTexts[] = {"Tank", "FPS: 60\nTank\nBox"};
    const std::vector<std::vector<const char*>> kLines = {{"Tank"}, {"FPS: 60", "Tank", "Box"}};
    const uint32_t kFormats[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const RECT kRect{20, 10, 180, 110};
    const D3DXVECTOR2 kOrigin{60, 30};
    // Subtracting the height of one line from that of two gives the step between lines.
    const int32_t spacing = Measure("A\nA").bottom - Measure("A").bottom;
    ASSERT_GT(spacing, 0);
    // Shift for content with this much spare room. Centring halves in integers, so 7 spare pixels
    // shift by 3; the font has to round alike for the frames to match.
    auto offset = [](uint32_t format, int32_t room) {
        return format == DT_RIGHT ? room : format == DT_CENTER ? room / 2 : 0;
    };
    auto drawAt = [&](const D3DXVECTOR2& at, const char* text, RECT* rect, uint32_t format) {
        D3DXMATRIX transform;
        D3DXMatrixTranslation(&transform, at.x, at.y, 0);
        ASSERT_EQ(textSprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
        textSprite->SetTransform(&transform);
        font->DrawTextW(textSprite.get(), text, -1, rect, format, kRed);
        textSprite->End();
    };
    for (size_t t = 0; t < std::size(kTexts); ++t) {
        int32_t blockWidth = 0;
        for (const char* line : kLines[t]) blockWidth = std::max(blockWidth, Measure(line).right);
        for (uint32_t format : kFormats) {
            for (bool inRect : {true, false}) {
                SCOPED_TRACE(::testing::Message() << kNames[t] << ", format " << format
                                                  << (inRect ? ", in a rectangle" : ", no rectangle"));
                const int32_t blockLeft =
                    inRect ? kRect.left + offset(format, kRect.right - kRect.left - blockWidth)
                           : static_cast<int32_t>(kOrigin.x);
                const int32_t top = inRect ? kRect.top : static_cast<int32_t>(kOrigin.y);
                device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
                for (size_t i = 0; i < kLines[t].size(); ++i) {
                    const char* line = kLines[t][i];
                    const int32_t left = blockLeft + offset(format, blockWidth - Measure(line).right);
                    drawAt(D3DXVECTOR2{static_cast<float>(left),
                                       static_cast<float>(top + static_cast<int32_t>(i) * spacing)},
                           line, nullptr, DT_LEFT);
                }
                const std::vector<uint32_t> expected = Frame();
                // Two empty frames would compare equal, so the expected one must contain ink.
                ASSERT_NE(Inked().right, -1);

                device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
                // DrawTextW takes a pointer it can write through, so each pass gets its own copy
                // and kRect stays unchanged.
                RECT rect = kRect;
                drawAt(inRect ? D3DXVECTOR2{0, 0} : kOrigin, kTexts[t], inRect ? &rect : nullptr,
                       format);
                EXPECT_TRUE(Frame() == expected);
            }
        }
    }
}

TEST_F(FontTest, CreationFaultFails) {
    // Set only now, after the fixture has made its own font.
    CurrentBackend().faults.createFont = true;
    const D3DXFONT_DESCW desc = EngineFont();
    ID3DXFont* made = nullptr;
    EXPECT_NE(D3DXCreateFontIndirectW(device.get(), &desc, &made), D3D_OK);
    EXPECT_EQ(made, nullptr);
}

}  // namespace
}  // namespace platform::gfx::testing
