#pragma once
// The graphics engine's operations as a host calls them. Records and the one EngineState live
// in state.h; a texture or sprite handle is the address of its record, and an operation answers
// 0 for a handle that is not listed.

#include <cstdint>
#include <string>

namespace platform {
struct Image;
}

struct EngineFont;
struct EngineTexture;
struct EngineSprite;

// Window and device.
int32_t OpenGraphicsWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                           const std::string& title, int32_t flags);

// Frames.
int32_t Flip();
int32_t FrameRate();
int32_t SetVSync(int32_t mode);
// How long the last Flip waited for the frame's moment (the pacer's sleep), in 100-ns units.
int64_t FlipWaitTicks();

// Input.
int32_t KeyDown(int32_t key);
int32_t KeyReleased(int32_t key);
// 1 when the window's key events saw the key go down (-1: any key) in the time up to this
// frame's first KeyHit since the previous frame's, whether it is down now or not.
int32_t KeyHit(int32_t key);
int32_t MouseButtonDown(int32_t button);
int32_t MouseButtonUp(int32_t button);
// The wheel's motion in the last mouse read (Flip's), 120 a notch, away from the user positive.
int32_t MouseWheel();
// Forgets what the keyboard and mouse were last read as, and the presses read: every key and
// button reads as up and unpressed until the next read, as after the window opened. A run begun again in the open window
// starts from here.
void ForgetInputState();

// Text: font 0 is the default font; rotation in degrees.
int32_t DrawText(int32_t x, int32_t y, const std::string& text, EngineFont* font,
                 uint32_t colour, int32_t align, float rotation);
// The size in pixels `text` takes in `font` (lines split at line feeds), as DrawText would
// draw it; 0, with both left alone, when there is no font to measure with.
int32_t MeasureText(const std::string& text, EngineFont* font, int32_t* width, int32_t* height);

// Textures and sprites.
EngineTexture* TextureFromImage(platform::Image* image);
EngineSprite* SpriteFromTexture(EngineTexture* texture);
int32_t FreeSprite(EngineSprite* sprite);    // 1 when freed, 0 when not listed
int32_t FreeTexture(EngineTexture* texture); // 1 when freed, 0 when not listed

// Queued 2D drawing.
int32_t DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
int32_t DrawCircle(int32_t x, int32_t y, int32_t radius, uint32_t colour);
// A filled rectangle blended over the sprites, under the text and the lines: the colour's top
// byte is its opacity. Drawn where the back buffer has 32-bit pixels.
int32_t DrawShade(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
int32_t DrawSprite(EngineSprite* sprite, int32_t x, int32_t y);
int32_t RotateSprite(EngineSprite* sprite, float degrees);
// The sprite's scale for the draws queued from now on (1, 1 when created).
int32_t ScaleSprite(EngineSprite* sprite, float scaleX, float scaleY);
int32_t SpriteWidth(EngineSprite* sprite);
int32_t SpriteHeight(EngineSprite* sprite);

// The render pass.
int32_t RenderWorld();
