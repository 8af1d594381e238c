// The draw procedures' requests to the engine, and the pictures of the textured bodies.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "demo/demo_math.h"
#include "demo/draw_procedures.h"
#include "demo/scene_pictures.h"
#include "demo/textured_bodies.h"
#include "engine/engine.h"
#include "platform/runtime/runtime.h"
#include "running_demo.h"

namespace {

// Starts the demo for each test and then empties both draw queues, so that the counts and indices
// checked below cover only what the test itself asks to be drawn.
class Drawing : public RunningDemo {
protected:
    void SetUp() override {
        RunningDemo::SetUp();
        engine.primitiveQueue.Clear();
        engine.spriteDrawQueue.Clear();
    }

    std::vector<PrimitiveItem> Primitives() {
        // The items are copied out before the queue is cleared, so they stay valid afterwards, and
        // a second call returns only newer requests.
        std::vector<PrimitiveItem> items(engine.primitiveQueue.begin(),
                                         engine.primitiveQueue.end());
        engine.primitiveQueue.Clear();
        return items;
    }
};

// For a line, a and b hold the start and c and d the end. The direction counts: the same line
// drawn backwards fails.
void ExpectLine(const PrimitiveItem& item, int x1, int y1, int x2, int y2) {
    EXPECT_EQ(item.kind, kPrimitiveLine);
    EXPECT_EQ(item.a, x1);
    EXPECT_EQ(item.b, y1);
    EXPECT_EQ(item.c, x2);
    EXPECT_EQ(item.d, y2);
}

TEST_F(Drawing, ACircleIsOneUnitLargerWithARadiusLineAndTiesRoundToEven) {
    const cpVect centre = {100.5, 50.5};
    // Each call queues a circle and then its radius line, so the two calls fill items 0 to 3. The
    // circle gets radius 10 + 1 = 11, while the line is measured with 10 and ends at 100.5 + 10 =
    // 110.5.
    DrawCircleOutline(&centre, 0.0, 10.0, 255);
    DrawCircleOutline(&centre, std::numbers::pi / 2, 10.0, 255);
    const std::vector<PrimitiveItem> items = Primitives();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, kPrimitiveCircle);
    EXPECT_EQ(items[0].a, 100);
    EXPECT_EQ(items[0].b, 50);
    EXPECT_EQ(items[0].c, 11);
    EXPECT_EQ(items[0].colour, 255u);
    ExpectLine(items[1], 100, 50, 110, 50);  // angle 0: towards +x, 110.5 rounds to 110
    ExpectLine(items[3], 100, 50, 100, 60);  // angle pi/2: towards +y, 60.5 rounds to 60
}

TEST_F(Drawing, AFarAwayBodyStaysSmallInsteadOfWrappingRoundTheIntegerRange) {
    // A box that has fallen 2^31 units: its corners straddle the int32 limit.
    const cpVect box[] = {{300, 2147483600.0}, {300, 2147483700.0}, {330, 2147483700.0},
                          {330, 2147483600.0}};
    DrawPolygonOutline(4, box, 255);
    for (const PrimitiveItem& item : Primitives()) {
        // With the lower corners held at 2147483647, the upright sides are 47 long; a wrapped
        // corner would make them about 2^32. The subtraction is done in 64 bits because such a
        // difference does not fit in 32.
        EXPECT_LE(std::abs(int64_t{item.d} - int64_t{item.b}), 100) << "a line across the range";
    }
    // A value below the range gives the lowest integer instead of wrapping.
    EXPECT_EQ(demo::RoundToInt(-3e9), INT32_MIN);
    EXPECT_EQ(demo::RoundToInt(2147483646.5), 2147483646);  // ties to even below the limit
}

TEST_F(Drawing, ASegmentIsOneLineWhateverItsRadius) {
    const cpVect a = {1.5, 2.5}, b = {30.4, 40.6};
    DrawSegmentOutline(&a, &b, 7.0, 255);
    const std::vector<PrimitiveItem> items = Primitives();
    ASSERT_EQ(items.size(), 1u);
    // Ties go to the even neighbour, so 1.5 and 2.5 both become 2; 30.4 and 40.6 go to the
    // nearest, 30 and 41. The radius of 7 leaves no trace in the item.
    ExpectLine(items[0], 2, 2, 30, 41);
}

TEST_F(Drawing, APolygonIsClosedWithOneLinePerVertex) {
    const cpVect box[] = {{110, 45}, {110, 55}, {90, 55}, {90, 45}};
    DrawPolygonOutline(4, box, 255);
    const std::vector<PrimitiveItem> items = Primitives();
    ASSERT_EQ(items.size(), 4u);
    ExpectLine(items[0], 110, 45, 110, 55);
    ExpectLine(items[1], 110, 55, 90, 55);
    ExpectLine(items[2], 90, 55, 90, 45);
    // The fourth line runs from the last vertex back to the first, which closes the outline.
    ExpectLine(items[3], 90, 45, 110, 45);
}

TEST_F(Drawing, ASpriteIsCentredOnItsBodyAndTurnedWithIt) {
    // The odd height makes half of it 10.5, so the rounding of the top edge can be seen.
    platform::Image* image = platform::CreateImage(30, 21, 0xFFFFFF);
    EngineTexture* texture = TextureFromImage(image);
    EngineSprite* sprite = SpriteFromTexture(texture);
    // No physics object belongs to this picture, so the first field is null.
    demo::KeepScenePicture({nullptr, image, texture, sprite});
    ASSERT_NE(sprite, nullptr);

    const cpVect position = {100, 100};
    // The sprite's address travels as an integer, in the form that a PhysicsObject keeps in its
    // sprite field.
    DrawObjectSprite(reinterpret_cast<intptr_t>(sprite), &position, std::numbers::pi / 2);
    ASSERT_EQ(engine.spriteDrawQueue.Size(), 1u);
    const SpriteDrawItem& item = *engine.spriteDrawQueue.begin();
    EXPECT_EQ(item.sprite, sprite);
    EXPECT_EQ(item.x, 85.0f);  // 100 - 15
    EXPECT_EQ(item.y, 90.0f);  // 100 - 10.5 = 89.5 rounds to 90
    // pi / 2 in single precision is 90.0000025 degrees, which rounds to 90; 90 x 0.017453 in
    // single precision is 1.57077.
    EXPECT_EQ(item.rotation, 1.57077f);
    // item refers into the queue, so the queue may be cleared only after the last check on it.
    engine.spriteDrawQueue.Clear();
}

// A view of an image that does not own it; the image must outlive the view.
struct Pixels {
    platform::Image* image;
    int32_t width() const { return platform::ImageWidth(image); }
    int32_t height() const { return platform::ImageHeight(image); }
    uint32_t at(int32_t x, int32_t y) const { return platform::ImagePixel(image, x, y); }
};

using TexturedBodies = Drawing;

TEST_F(TexturedBodies, LabelledBoxesAreLightWithABlackLabelAndCarryTheirSprite) {
    // The sizes round to whole pixels: 30.4 gives a width of 30 and 19.6 a height of 20.
    for (int k = 0; k < 8; ++k) NewLabelledBox(100, 100, 30.4, 19.6);
    ASSERT_EQ(demo::ScenePictures().size(), 8u);
    for (const demo::ScenePicture& p : demo::ScenePictures()) {
        const Pixels image{p.image};
        ASSERT_EQ(image.width(), 30);
        ASSERT_EQ(image.height(), 20);
        // The corner stands for the background, so the label must not reach it: a black corner
        // would fail the lower limit of 155.
        const uint32_t background = image.at(0, 0);
        for (int shift : {0, 8, 16}) {
            const uint32_t component = (background >> shift) & 0xFF;
            EXPECT_GE(component, 155u);
            EXPECT_LE(component, 255u);
        }
        int black = 0;
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x) {
                const uint32_t pixel = image.at(x, y);
                // A pixel is either black or exactly the background, so blended edges around the
                // letters would fail.
                if (pixel == 0) ++black;
                else EXPECT_EQ(pixel, background);
            }
        EXPECT_GT(black, 0);  // the label's letters
        EXPECT_EQ(p.object->sprite, reinterpret_cast<intptr_t>(p.sprite));
        EXPECT_EQ(SpriteWidth(p.sprite), 30);
        EXPECT_EQ(SpriteHeight(p.sprite), 20);
        EXPECT_EQ(cpwShapeGetFriction(p.object->shape), 0.25);
        // 0.9 has no exact binary form, so equality holds only if the value was never narrowed to
        // single precision on its way to the shape.
        EXPECT_EQ(cpwShapeGetElasticity(p.object->shape), 0.9);
    }
}

TEST_F(TexturedBodies, TheLabelIsCentredInTheBox) {
    NewLabelledBox(300, 100, 120, 60);
    const Pixels image{demo::ScenePictures().back().image};
    // The limits start inside out, so the first black pixel sets all four. With no black pixel,
    // right stays at -1, below left, and the assertion after the loop stops the test.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            if (image.at(x, y) == 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    // The ink lies within the text's box, which is centred; allow the glyphs' side bearings.
    EXPECT_NEAR((left + right) / 2.0, 60.0, 3.0);
    EXPECT_NEAR((top + bottom) / 2.0, 30.0, 4.0);
}

TEST_F(TexturedBodies, BallsAreGreenDiscsOnePixelInsideOnBlack) {
    struct Case {
        double radius;
        int32_t side, centre, discRadius;
    };
    // 15.5: side 31, centre round(15.5) = 16, disc round(14.5) = 14 (ties to even).
    const Case cases[] = {{10.0, 20, 10, 9}, {15.5, 31, 16, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        NewBall(300, 100, c.radius);
        // The newest picture is the last in the list, so this is the ball just made, also on the
        // second round.
        const demo::ScenePicture& p = demo::ScenePictures().back();
        const Pixels image{p.image};
        ASSERT_EQ(image.width(), c.side);
        ASSERT_EQ(image.height(), c.side);
        int left = c.side, right = -1, top = c.side, bottom = -1;
        for (int32_t y = 0; y < c.side; ++y)
            for (int32_t x = 0; x < c.side; ++x) {
                const uint32_t pixel = image.at(x, y);
                if (pixel == 0) continue;
                // 255 * 256 is 0x00FF00: the middle component full and the other two zero.
                EXPECT_EQ(pixel, 255u * 256u) << x << "," << y;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        // A disc of radius 9 about 10 covers 1 to 19, so (1 + 19) / 2 = 10 and (19 - 1) / 2 = 9.
        // For radius 15.5 it covers 2 to 30, which gives 16 and 14.
        EXPECT_EQ((left + right) / 2, c.centre);
        EXPECT_EQ((top + bottom) / 2, c.centre);
        EXPECT_EQ((right - left) / 2, c.discRadius);
        EXPECT_EQ((bottom - top) / 2, c.discRadius);
        EXPECT_EQ(p.object->sprite, reinterpret_cast<intptr_t>(p.sprite));
    }
}

}  // namespace
