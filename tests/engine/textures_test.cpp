// Textures from images, sprites from textures, handles and releasing.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/textures.h"
#include "fixture.h"
#include "platform/gfx/d3dx9.h"
#include "platform/runtime/runtime.h"

using namespace platform;

namespace {

using ::operator<<;

constexpr uint32_t kBackground = 0x00204060;

using TextureTest = OpenEngineTest;

// Builds the value from single bytes, low byte first, since bitmap fields such as those at offsets
// 2 and 10 are not aligned to 4 bytes. The top byte is widened to unsigned before the shift: 0x80
// or more moved up by 24 bits does not fit an int.
uint32_t Read32(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Read16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

TEST_F(TextureTest, BitmapFileIsLaidOutAsA32BitBottomUpBitmap) {
    Image* image = NewImage(3, 2, 0x332211);  // red 0x11, green 0x22, blue 0x33
    uint32_t size = 0;
    uint8_t* file = NewBitmapFile(image, &size);
    ASSERT_NE(file, nullptr);
    // 14 bytes of file header and 40 of info header, then 4 bytes a pixel: 54 + 24 = 78. Rows of
    // 4-byte pixels need no padding. The check is fatal because the reads below depend on the
    // size.
    ASSERT_EQ(size, 54u + 3 * 2 * 4);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Read32(file + 2), size);
    EXPECT_EQ(Read32(file + 6), 0u);  // the two reserved fields
    EXPECT_EQ(Read32(file + 10), 54u);
    EXPECT_EQ(Read32(file + 14), 40u);
    EXPECT_EQ(Read32(file + 18), 3u);
    EXPECT_EQ(Read32(file + 22), 2u);  // positive height: bottom-up
    EXPECT_EQ(Read16(file + 26), 1);
    EXPECT_EQ(Read16(file + 28), 32);
    EXPECT_EQ(Read32(file + 30), 0u);  // BI_RGB
    EXPECT_EQ(Read32(file + 34), 24u);
    for (int at = 38; at < 54; ++at) EXPECT_EQ(file[at], 0) << "byte " << at;
    // Image colours hold red in the low byte, while bitmap pixels hold blue there, so 0x332211 is
    // written as 0x00112233.
    for (int pixel = 0; pixel < 6; ++pixel)
        EXPECT_EQ(Read32(file + 54 + 4 * pixel), 0x00112233u) << "pixel " << pixel;
    std::free(file);
}

TEST_F(TextureTest, InvalidImageGivesNoTexture) {
    EXPECT_EQ(TextureFromImage(nullptr), nullptr);
    Image* image = CreateImage(4, 4, 0);
    FreeImage(image);
    EXPECT_EQ(TextureFromImage(image), nullptr);
    EXPECT_TRUE(engine.textureList.Empty());
}

TEST_F(TextureTest, FailedCreationLeavesNoRecord) {
    // One good texture comes first, so that a size of 1 shows that the failed call neither added a
    // record nor removed another.
    TextureFromImage(NewImage(8, 8, 0xFFFFFF));
    Faults().createTexture = true;
    EXPECT_EQ(TextureFromImage(NewImage(8, 8, 0xFFFFFF)), nullptr);
    EXPECT_EQ(engine.textureList.Size(), 1u);
}

TEST_F(TextureTest, SpriteWhoseSpriteObjectCannotBeMadeLeavesNoRecord) {
    EngineTexture* texture = TextureFromImage(NewImage(8, 8, 0xFFFFFF));
    ASSERT_NE(texture, nullptr);
    Faults().createSprite = true;
    EXPECT_EQ(SpriteFromTexture(texture), nullptr);
    EXPECT_TRUE(engine.spriteList.Empty());
}

TEST_F(TextureTest, TextureOfA64By32Image) {
    EngineTexture* texture = TextureFromImage(NewImage(64, 32, 0x0000FF));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(engine.textureList.Current(), texture);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 32);
    D3DSURFACE_DESC desc;
    texture->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 32u);
    EXPECT_EQ(texture->format, desc.Format);
    EXPECT_EQ(texture->texture->GetLevelCount(), 7u);  // 64x32 down to 1x1
    EXPECT_EQ(texture->stage, 0);
    EXPECT_EQ(texture->renderTarget, 0);
    const D3DMATERIAL9& m = texture->material;
    EXPECT_EQ(m.Diffuse.r, 1.0f);
    EXPECT_EQ(m.Diffuse.a, 1.0f);
    EXPECT_EQ(m.Ambient.g, 0.0f);
    EXPECT_EQ(m.Specular.b, 0.0f);
    EXPECT_EQ(m.Emissive.r, 1.0f);
    EXPECT_EQ(m.Emissive.b, 1.0f);
    EXPECT_EQ(m.Emissive.a, 0.0f);
    EXPECT_EQ(m.Power, 0.0f);
}

// The centre is half the size with the fraction kept: a width of 65 gives 32.5, where integer
// division would give 32.
struct SpriteSizeCase {
    const char* name;
    int32_t width, height;
    float centreX, centreY;
};

class SpriteSizeTest : public TextureTest, public ::testing::WithParamInterface<SpriteSizeCase> {};

TEST_P(SpriteSizeTest, SpriteTakesItsSizeAndCentreFromTheTexture) {
    const SpriteSizeCase& c = GetParam();
    EngineTexture* texture = TextureFromImage(NewImage(c.width, c.height, 0xFFFFFF));
    // Taken before SpriteFromTexture, which swaps the Direct3D texture inside the record but
    // leaves the record's own format and size alone.
    const D3DFORMAT firstFormat = texture->format;
    EngineSprite* sprite = SpriteFromTexture(texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, c.width);
    EXPECT_EQ(sprite->height, c.height);
    EXPECT_EQ(sprite->centre.x, c.centreX);
    EXPECT_EQ(sprite->centre.y, c.centreY);
    EXPECT_EQ(sprite->centre.z, 0.0f);
    EXPECT_EQ(SpriteWidth(sprite), c.width);
    EXPECT_EQ(SpriteHeight(sprite), c.height);
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->scale.x, 1.0f);
    EXPECT_EQ(sprite->scale.y, 1.0f);
    EXPECT_EQ(sprite->beginFlags, 16u);
    EXPECT_EQ(sprite->srcBlend, 5u);
    EXPECT_EQ(sprite->destBlend, 6u);
    EXPECT_EQ(sprite->rotation, 0.0f);
    EXPECT_EQ(sprite->depth, 0.0f);
    EXPECT_NE(sprite->d3dxSprite, nullptr);

    // The texture is now one level with alpha; the record still describes the first one.
    EXPECT_EQ(texture->texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc;
    texture->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->format, firstFormat);
    EXPECT_EQ(texture->width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpriteSizeTest,
                         ::testing::Values(SpriteSizeCase{"Even", 64, 32, 32.0f, 16.0f},
                                           SpriteSizeCase{"Odd", 65, 33, 32.5f, 16.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureTest, PureBlackIsTransparentAndNearBlackOpaque) {
    Image* image = NewImage(20, 20, 0x010101);
    // DrawFilledCircle names no image, so it draws on the one chosen by StartDrawing; StopDrawing
    // comes before the image is turned into a texture.
    StartDrawing(image);
    DrawFilledCircle(10, 10, 5, 0x000000);
    StopDrawing();
    EngineSprite* sprite = SpriteFromTexture(TextureFromImage(image));
    engine.clearColour = kBackground;
    DrawSprite(sprite, 100, 100);
    RenderWorld();
    // The sprite starts at (100, 100), so (110, 110) is the centre of the black circle, where the
    // background shows through. (101, 101) is inside the sprite but outside the circle, and (99,
    // 99) misses the sprite.
    EXPECT_EQ(Rgb(110, 110), kBackground);
    EXPECT_EQ(Rgb(101, 101), 0x010101u);
    EXPECT_EQ(Rgb(99, 99), kBackground);
}

TEST_F(TextureTest, TwoSpritesOfOneTextureShowIt) {
    EngineTexture* texture = TextureFromImage(NewImage(10, 10, 0x0000FF));
    EngineSprite* first = SpriteFromTexture(texture);
    EngineSprite* second = SpriteFromTexture(texture);
    ASSERT_NE(second, nullptr);
    // Both sprites point to the texture record and not to a Direct3D texture, so replacing the
    // object inside the record reaches both.
    EXPECT_EQ(first->texture, second->texture);
    DrawSprite(first, 0, 0);
    DrawSprite(second, 50, 0);
    RenderWorld();
    // 0x0000FF is red as an image colour but blue as a back buffer pixel, hence 0xFF0000 here.
    EXPECT_EQ(Rgb(5, 5), 0xFF0000u);
    EXPECT_EQ(Rgb(55, 5), 0xFF0000u);
}

// The fault is a pointer to member, so one test body can switch on either flag. Save fails writing
// the texture out, Recreate fails making its replacement, and both must leave the first texture in
// use.
struct RoundTripFault {
    const char* name;
    bool FaultPlan::*fault;
};

class RoundTripFaultTest : public TextureTest,
                           public ::testing::WithParamInterface<RoundTripFault> {};

TEST_P(RoundTripFaultTest, SpriteKeepsTheOriginalTexture) {
    EngineTexture* texture = TextureFromImage(NewImage(64, 32, 0x00FF00));
    IDirect3DTexture9* original = texture->texture;
    // Raised after TextureFromImage, which the createTexture fault would also stop. Member access
    // binds tighter than .*, so GetParam().fault is read first and then applied to the plan.
    Faults().*GetParam().fault = true;
    EngineSprite* sprite = SpriteFromTexture(texture);
    Faults().*GetParam().fault = false;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(texture->texture, original);
    // A converted texture has 1 level; 7 shows that the first one is still there with its full
    // chain.
    EXPECT_EQ(texture->texture->GetLevelCount(), 7u);
    EXPECT_EQ(SpriteWidth(sprite), 64);
    DrawSprite(sprite, 0, 0);
    RenderWorld();
    EXPECT_EQ(Rgb(32, 16), 0x00FF00u);
}

INSTANTIATE_TEST_SUITE_P(Faults, RoundTripFaultTest,
                         ::testing::Values(RoundTripFault{"Save", &FaultPlan::saveSurface},
                                           RoundTripFault{"Recreate", &FaultPlan::createTexture}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureTest, HandlesThatAreNotListedGiveZero) {
    EngineTexture* texture = TextureFromImage(NewImage(8, 8, 0xFFFFFF));
    EngineSprite* sprite = SpriteFromTexture(texture);
    EngineSprite strangerSprite;
    EngineTexture strangerTexture;
    EXPECT_EQ(SpriteFromTexture(nullptr), nullptr);
    EXPECT_EQ(SpriteFromTexture(&strangerTexture), nullptr);
    EXPECT_EQ(engine.spriteList.Size(), 1u);
    for (EngineSprite* handle : {static_cast<EngineSprite*>(nullptr), &strangerSprite}) {
        EXPECT_EQ(DrawSprite(handle, 0, 0), 0);
        EXPECT_EQ(RotateSprite(handle, 45.0f), 0);
        EXPECT_EQ(SpriteWidth(handle), 0);
        EXPECT_EQ(SpriteHeight(handle), 0);
        EXPECT_EQ(FreeSprite(handle), 0);
    }
    EXPECT_EQ(FreeTexture(nullptr), 0);
    EXPECT_EQ(FreeTexture(&strangerTexture), 0);
    EXPECT_TRUE(engine.spriteDrawQueue.Empty());
    // A failed search leaves the real sprite current, so a RotateSprite that went on without a
    // match would have turned this one by 45 degrees.
    EXPECT_EQ(sprite->rotation, 0.0f);
    // The failed walks ended on the last record.
    EXPECT_EQ(engine.spriteList.Current(), sprite);
}

TEST_F(TextureTest, NewSpriteGoesAfterTheSpriteLastLookedUp) {
    EngineTexture* texture = TextureFromImage(NewImage(8, 8, 0xFFFFFF));
    EngineSprite* a = SpriteFromTexture(texture);
    EngineSprite* b = SpriteFromTexture(texture);
    // Called for its lookup: turning a by 0 leaves its rotation as it was but makes a the current
    // record, so c goes in between a and b.
    RotateSprite(a, 0.0f);
    EngineSprite* c = SpriteFromTexture(texture);
    std::vector<EngineSprite*> order;
    for (EngineSprite& s : engine.spriteList) order.push_back(&s);
    EXPECT_EQ(order, (std::vector<EngineSprite*>{a, c, b}));
}

TEST_F(TextureTest, FreedSpriteIsNotListedAndItsQueuedDrawsAreDropped) {
    EngineTexture* texture = TextureFromImage(NewImage(10, 10, 0x0000FF));
    EngineSprite* kept = SpriteFromTexture(texture);
    EngineSprite* freed = SpriteFromTexture(texture);
    // The freed sprite has draws on both sides of the kept one, so the removal has to reach the
    // first and the last queue entry: three draws become one.
    DrawSprite(freed, 0, 0);
    DrawSprite(kept, 50, 0);
    DrawSprite(freed, 100, 0);

    EXPECT_EQ(FreeSprite(freed), 1);
    EXPECT_EQ(FreeSprite(freed), 0);
    EXPECT_EQ(DrawSprite(freed, 0, 0), 0);
    EXPECT_EQ(SpriteWidth(freed), 0);
    ASSERT_EQ(engine.spriteDrawQueue.Size(), 1u);
    EXPECT_EQ(engine.spriteDrawQueue.First()->sprite, kept);

    DrawSprite(kept, 150, 0);
    RenderWorld();
    EXPECT_EQ(Rgb(5, 5), 0u);
    EXPECT_EQ(Rgb(105, 5), 0u);
    EXPECT_EQ(Rgb(55, 5), 0xFF0000u);
    EXPECT_EQ(Rgb(155, 5), 0xFF0000u);
}

TEST_F(TextureTest, FreedTextureTakesItsSpritesWithIt) {
    EngineTexture* freed = TextureFromImage(NewImage(10, 10, 0x0000FF));
    EngineTexture* kept = TextureFromImage(NewImage(10, 10, 0x00FF00));
    // The sprites of the two textures alternate, so freeing one texture has to step over a sprite
    // that stays.
    EngineSprite* a = SpriteFromTexture(freed);
    EngineSprite* other = SpriteFromTexture(kept);
    EngineSprite* b = SpriteFromTexture(freed);
    DrawSprite(a, 0, 0);
    DrawSprite(other, 50, 0);
    IDirect3DTexture9* object = freed->texture;
    // The test's own reference keeps the object alive through FreeTexture, so that the Release
    // below can report the count; 0 means that no other holder was left.
    object->AddRef();

    EXPECT_EQ(FreeTexture(freed), 1);

    EXPECT_EQ(object->Release(), 0u);  // the engine's reference is gone
    EXPECT_EQ(FreeTexture(freed), 0);
    EXPECT_EQ(SpriteFromTexture(freed), nullptr);
    EXPECT_EQ(DrawSprite(a, 0, 0), 0);
    EXPECT_EQ(DrawSprite(b, 0, 0), 0);
    ASSERT_EQ(engine.spriteList.Size(), 1u);
    EXPECT_EQ(engine.spriteList.First(), other);
    EXPECT_EQ(engine.textureList.Size(), 1u);
    // The draw of a was queued before its texture was freed, so its place stays black while the
    // other sprite still shows.
    RenderWorld();
    EXPECT_EQ(Rgb(5, 5), 0u);
    EXPECT_EQ(Rgb(55, 5), 0x00FF00u);
}

}  // namespace
