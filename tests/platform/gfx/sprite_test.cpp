/*
 * Draws small textures through ID3DXSprite onto a 40 x 40 back buffer cleared to opaque blue, then
 * compares the frame with values worked out by hand. Place sets the sprite's transform and the
 * shared centre, and DrawOnce passes that centre to Draw between Begin and End, so Place or an
 * equivalent set-up has to come first. Where a frame is indexed directly, pixel (x, y) is at y *
 * 40 + x. Later tests drive the sprite by hand to look at queueing, render states, clipping, other
 * targets and call order.
 */
#include <gtest/gtest.h>

#include "gfx_test_support.h"

namespace platform::gfx::testing {
namespace {

constexpr uint32_t kBackground = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
constexpr float kDegrees = 0.017453f;  // as the engine turns degrees into radians

class SpriteTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        MakeDevice(40, 40);
        ID3DXSprite* made = nullptr;
        ASSERT_EQ(D3DXCreateSprite(device.get(), &made), D3D_OK);
        sprite = Ref<ID3DXSprite>::Adopt(made);
        // Each test starts from this colour, so a pixel that differs from it was written by a
        // sprite.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    }

    // The engine's sprite placement: the texture's centre at (x + w/2, y + h/2), turned about it.
    void Place(float x, float y, uint32_t w, uint32_t h, float degrees = 0) {
        // Halves are kept as floats for odd sizes. A texture 5 wide placed at x = 10 has its
        // centre at 12.5, and Draw takes off the centre of 2.5, which puts the left edge back at
        // 10.
        const D3DXVECTOR2 scaling{1, 1}, position{x + w / 2.0f, y + h / 2.0f};
        D3DXMATRIX m;
        // With a scaling of 1 the scaling rotation cancels itself out, leaving the turn and the
        // move.
        D3DXMatrixTransformation2D(&m, nullptr, degrees * kDegrees, &scaling, nullptr,
                                   degrees * kDegrees, &position);
        sprite->SetTransform(&m);
        // Kept for the next Draw, so w and h must be the size of the texture drawn there.
        centre = D3DXVECTOR3{w / 2.0f, h / 2.0f, 0};
    }

    // Runs one complete batch. Draw just queues the sprite; the pixels are in the frame once End
    // has flushed it.
    void DrawOnce(IDirect3DTexture9* texture, uint32_t colour = 0xFFFFFFFF,
                  uint32_t flags = D3DXSPRITE_ALPHABLEND) {
        ASSERT_EQ(sprite->Begin(flags), D3D_OK);
        ASSERT_EQ(sprite->Draw(texture, nullptr, &centre, nullptr, colour), D3D_OK);
        ASSERT_EQ(sprite->End(), D3D_OK);
    }

    Ref<ID3DXSprite> sprite;
    D3DXVECTOR3 centre;
};

TEST_F(SpriteTest, UnrotatedSpriteCopiesTexelsWithItsTopLeftWherePlaced) {
    std::vector<uint32_t> texels(5 * 3);
    // Gives each texel its own colour, so a copy shifted by one pixel is noticed. The largest
    // product, 14 * 0x0A1428 = 0x8D1A30, stays below the alpha byte.
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | (i * 0x0A1428u);
    Ref<IDirect3DTexture9> texture = Texture(5, 3, texels);
    Place(10, 7, 5, 3);
    DrawOnce(texture.get());
    const std::vector<uint32_t> frame = Frame();
    // The loop takes in a margin of two pixels on each side, which catches spill as well as gaps.
    // Pixel (12,8) should show texel 1 * 5 + 2 = 7.
    for (int y = 5; y < 12; ++y)
        for (int x = 8; x < 17; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 7 && y < 10;
            EXPECT_EQ(At(frame, x, y), inside ? texels[(y - 7) * 5 + (x - 10)] : kBackground)
                << x << "," << y;
        }
}

TEST_F(SpriteTest, QuarterTurnAboutTheCentreIsClockwise) {
    // 8 x 4: left half red, right half green. Turned clockwise, left goes up, right goes down.
    std::vector<uint32_t> texels(8 * 4);
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i % 8) < 4 ? kRed : kGreen;
    Ref<IDirect3DTexture9> texture = Texture(8, 4, texels);
    Place(16, 18, 8, 4, 90);  // centre (20, 20)
    DrawOnce(texture.get());
    const std::vector<uint32_t> frame = Frame();
    for (int y = 14; y < 26; ++y)
        for (int x = 16; x < 24; ++x) {
            // Turned about (20,20), the 8 x 4 sprite is 4 wide and 8 high: columns 18 to 21, rows
            // 16 to 23.
            const bool inside = x >= 18 && x < 22 && y >= 16 && y < 24;
            // The colours meet at y = 20. Also, 90 * kDegrees is 1.57077, slightly short of a true
            // quarter turn, so the two rows beside the seam may mix red and green.
            if (inside && (y == 19 || y == 20)) continue;  // where the halves are filtered
            const uint32_t expected = !inside ? kBackground : y < 19 ? kRed : kGreen;
            EXPECT_EQ(At(frame, x, y), expected) << x << "," << y;
        }
}

TEST_F(SpriteTest, HalfAlphaBlendsOverTheBackground) {
    Ref<IDirect3DTexture9> translucent = Texture(4, 4, std::vector<uint32_t>(16, 0x80FF0000));
    Ref<IDirect3DTexture9> opaque = Texture(4, 4, std::vector<uint32_t>(16, kRed));
    Place(2, 2, 4, 4);
    DrawOnce(translucent.get());
    Place(12, 2, 4, 4);
    DrawOnce(opaque.get(), 0x80FFFFFF);  // the modulating colour's alpha does the same
    const std::vector<uint32_t> frame = Frame();
    // red 255 * 128/255, blue 255 * 127/255
    EXPECT_EQ(At(frame, 3, 3) & 0xFFFFFF, 0x80007Fu);
    // The mask leaves the blended alpha out of the comparison. Opaque red times a colour with
    // alpha 0x80 has to match a texture that carries alpha 0x80 itself.
    EXPECT_EQ(At(frame, 13, 3) & 0xFFFFFF, 0x80007Fu);
    EXPECT_EQ(At(frame, 7, 3), kBackground);
}

TEST_F(SpriteTest, BlendStatesAreReadAtFlushAndRestoredAtEnd) {
    // Texel 0 transparent, texel 1 half transparent, texel 2 opaque.
    Ref<IDirect3DTexture9> texture = Texture(3, 1, {0x00FFFFFF, 0x80FF0000, kGreen});
    Place(0, 0, 3, 1);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    uint32_t src = 0, dest = 0;
    device->GetRenderState(D3DRS_SRCBLEND, &src);
    device->GetRenderState(D3DRS_DESTBLEND, &dest);
    EXPECT_EQ(src, D3DBLEND_SRCALPHA);
    EXPECT_EQ(dest, D3DBLEND_INVSRCALPHA);
    // Replaces the factors that Begin has just set. The queued sprite must use these, since states
    // count when the batch is flushed, not when Draw is called.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    sprite->Draw(texture.get(), nullptr, &centre, nullptr, 0xFFFFFFFF);
    EXPECT_EQ(Frame()[2], kBackground);  // queued, not drawn yet
    ASSERT_EQ(sprite->Flush(), D3D_OK);
    std::vector<uint32_t> frame = Frame();
    // ONE and ZERO alone would write 0x00FFFFFF here. The pixel survives because
    // D3DXSPRITE_ALPHABLEND also turns on an alpha test that drops texels with zero alpha.
    EXPECT_EQ(frame[0], kBackground);  // transparent texels stay out
    EXPECT_EQ(frame[1], 0x80FF0000u);  // ONE / ZERO replaces
    EXPECT_EQ(frame[2], kGreen);
    sprite->End();
    device->GetRenderState(D3DRS_SRCBLEND, &src);
    device->GetRenderState(D3DRS_DESTBLEND, &dest);
    EXPECT_EQ(src, D3DBLEND_ONE);  // the device's defaults, as before Begin
    EXPECT_EQ(dest, D3DBLEND_ZERO);

    // Without alpha blending every texel replaces its pixel, transparent ones too.
    Place(0, 1, 3, 1);
    DrawOnce(texture.get(), 0xFFFFFFFF, 0);
    // Index 40 is the first pixel of row 1.
    EXPECT_EQ(Frame()[40], 0x00FFFFFFu);
}

TEST_F(SpriteTest, DrawsLandInOrderAndBilinearFilteringBlendsTexels) {
    Ref<IDirect3DTexture9> red = Texture(2, 2, std::vector<uint32_t>(4, kRed));
    Ref<IDirect3DTexture9> green = Texture(2, 2, std::vector<uint32_t>(4, kGreen));
    Place(0, 0, 2, 2);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    sprite->Draw(red.get(), nullptr, &centre, nullptr, 0xFFFFFFFF);
    sprite->Draw(green.get(), nullptr, &centre, nullptr, 0xFFFFFFFF);
    sprite->End();
    EXPECT_EQ(Frame()[0], kGreen);

    // A black | white pair of texels stretched eight times: a ramp between the two.
    Ref<IDirect3DTexture9> pair = Texture(2, 1, {0xFF000000, 0xFFFFFFFF});
    D3DXMATRIX stretch;
    D3DXMatrixScaling(&stretch, 8, 1, 1);
    // _42 is the y translation for row vectors; it moves the strip to row 10, clear of the squares
    // drawn above.
    stretch._42 = 10;
    sprite->SetTransform(&stretch);
    // Place left the centre at (1,1), which this matrix would turn into a shift of 8 pixels left
    // and one up.
    centre = D3DXVECTOR3{};
    DrawOnce(pair.get());
    const std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 0, 10), 0xFF000000u);
    EXPECT_EQ(At(frame, 15, 10), 0xFFFFFFFFu);
    uint32_t previous = 0;
    int greys = 0;
    for (int x = 0; x < 16; ++x) {
        const uint32_t level = At(frame, x, 10) & 0xFF;
        EXPECT_GE(level, previous) << x;
        // Equal channels make a grey: level 0x80 must give 0x808080.
        EXPECT_EQ(At(frame, x, 10) & 0xFFFFFF, level * 0x010101u) << x;
        greys += level > 0 && level < 255;
        previous = level;
    }
    // The texel centres fall at x = 4 and x = 12, so the ramp spans about eight pixels.
    // Nearest-texel sampling would give no greys at all.
    EXPECT_GE(greys, 6);
}

TEST_F(SpriteTest, SourceRectangleSelectsTexelsWithoutBleeding) {
    Ref<IDirect3DTexture9> texture = Texture(4, 1, {kRed, kRed, kGreen, kGreen});
    // Right and bottom are exclusive, so this selects texels 2 and 3, and the stretch makes them 8
    // x 4 pixels. Filtering past the left edge would mix in the red of texel 1.
    const RECT right{2, 0, 4, 1};
    D3DXMATRIX stretch;
    D3DXMatrixScaling(&stretch, 4, 4, 1);
    sprite->SetTransform(&stretch);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    ASSERT_EQ(sprite->Draw(texture.get(), &right, nullptr, nullptr, 0xFFFFFFFF), D3D_OK);
    sprite->End();
    const std::vector<uint32_t> frame = Frame();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(At(frame, x, y), x < 8 && y < 4 ? kGreen : kBackground) << x << "," << y;
}

TEST_F(SpriteTest, NothingIsWrittenOutsideTheViewport) {
    const D3DVIEWPORT9 viewport{10, 10, 20, 20, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    Ref<IDirect3DTexture9> texture = Texture(50, 50, std::vector<uint32_t>(2500, kRed));
    // The square is centred at (20,20) with a half side of 25, while the viewport's corners are
    // about 14.1 away, so it covers the viewport at any angle.
    Place(-5, -5, 50, 50, 30);
    DrawOnce(texture.get());
    const std::vector<uint32_t> frame = Frame();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            ASSERT_EQ(At(frame, x, y), inside ? kRed : kBackground) << x << "," << y;
        }
}

TEST_F(SpriteTest, TwoByteTargetsAndRenderTargetTextures) {
    Ref<IDirect3DTexture9> texture = Texture(2, 2, std::vector<uint32_t>(4, kRed));
    IDirect3DTexture9* made = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT,
                                    &made, nullptr),
              D3D_OK);
    auto target = Ref<IDirect3DTexture9>::Adopt(made);
    IDirect3DSurface9* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    auto surface = Ref<IDirect3DSurface9>::Adopt(level);
    // Setting a render target also resets the viewport to the size of that target.
    ASSERT_EQ(device->SetRenderTarget(0, surface.get()), D3D_OK);
    Place(1, 1, 2, 2);
    DrawOnce(texture.get());
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // Pitch counts bytes, so the step to row 1 is made before the cast to 16-bit pixels.
    const auto* row1 =
        reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(locked.pBits) + locked.Pitch);
    EXPECT_EQ(row1[0], 0u);
    // Pure red in 5-6-5 bits: five ones at the top, 0xF800.
    EXPECT_EQ(row1[1], 0xF800u);
    EXPECT_EQ(row1[2], 0xF800u);
    surface->UnlockRect();
    // Index 41 is (1,1), the pixel that would be red had the draw gone to the back buffer.
    EXPECT_EQ(Frame()[41], kBackground);  // the back buffer is not the target
}

TEST_F(SpriteTest, CallsOutOfOrderAndAfterALostDeviceFail) {
    Ref<IDirect3DTexture9> texture = Texture(2, 2, std::vector<uint32_t>(4, kRed));
    EXPECT_NE(sprite->Draw(texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF), D3D_OK);
    EXPECT_NE(sprite->End(), D3D_OK);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    EXPECT_NE(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    sprite->End();
    sprite->OnLostDevice();
    // After OnLostDevice the sprite refuses Begin until OnResetDevice is called.
    EXPECT_NE(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    sprite->OnResetDevice();
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    sprite->End();
    const CallCounts& calls = CurrentBackend().calls;
    // Refused calls are counted too: of the four Begins two failed, and of the three Ends the
    // first did.
    EXPECT_EQ(calls["Begin"], 4);
    EXPECT_EQ(calls["End"], 3);
    EXPECT_EQ(calls["Draw"], 1);
}

}  // namespace
}  // namespace platform::gfx::testing
