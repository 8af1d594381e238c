/*
 * Makes a physics object and a picture of the same size in one call. The bridge creates the object
 * in the global space, an image is painted to match, and the image becomes a texture and then a
 * sprite whose handle the object carries. The space must exist before either maker is called, and
 * labelFont before a box is made.
 */
#include "demo/textured_bodies.h"

#include <string>

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "engine/engine.h"
#include "platform/runtime/runtime.h"

using demo::RoundToInt;

namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kGreen = 255 * 256;

// Red is the low byte: Rgb(1, 2, 3) gives 1 + 512 + 196608 = 197121. A channel above 255 would
// spill into the next.
uint32_t Rgb(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint32_t>(red + 256 * green + 65536 * blue);
}

// Turns the painted image into the object's sprite; black pixels become transparent on the way.
void AttachPicture(PhysicsObject* object, platform::Image* image) {
    EngineTexture* texture = TextureFromImage(image);
    EngineSprite* sprite = SpriteFromTexture(texture);
    object->sprite = reinterpret_cast<intptr_t>(sprite);
    demo::KeepScenePicture({object, image, texture, sprite});
}

}  // namespace

void NewLabelledBox(double x, double y, double width, double height) {
    PhysicsObject* object = cpwNewBoxObject(space, x, y, width, height, 0);
    cpwShapeSetFriction(object->shape, 0.25);
    cpwShapeSetElasticity(object->shape, 0.9);

    const int32_t red = platform::Random(255, 155);
    const int32_t green = platform::Random(255, 155);
    const int32_t blue = platform::Random(255, 155);
    platform::Image* image =
        platform::CreateImage(RoundToInt(width), RoundToInt(height), Rgb(red, green, blue));

    const std::string label = "Chipmunk";
    platform::StartDrawing(image);
    platform::SetDrawingFont(labelFont);
    platform::SetDrawingMode(1);
    const int32_t textWidth = platform::TextWidth(label);
    const int32_t textHeight = platform::TextHeight(label);
    // A label wider than its box starts at a negative offset: width 30 and text 50 give -10, so it
    // overhangs both sides equally.
    platform::DrawImageText(RoundToInt(width / 2 - textWidth / 2.0),
                            RoundToInt(height / 2 - textHeight / 2.0), label, kBlack);
    platform::StopDrawing();

    AttachPicture(object, image);
}

void NewBall(double x, double y, double radius) {
    PhysicsObject* object = cpwNewCircleObject(space, x, y, radius, 0);

    // Radius 15 gives a 30 by 30 image with a disc of radius 14 about (15, 15); the corners stay
    // black and so turn transparent.
    const int32_t side = RoundToInt(2 * radius);
    platform::Image* image = platform::CreateImage(side, side, kBlack);
    platform::StartDrawing(image);
    // One pixel inside the ball's outline.
    platform::DrawFilledCircle(RoundToInt(radius), RoundToInt(radius), RoundToInt(radius - 1),
                               kGreen);
    platform::StopDrawing();

    AttachPicture(object, image);
}
