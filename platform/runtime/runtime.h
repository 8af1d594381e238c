#pragma once
// The host runtime's services that the engine and the demo use: start-up and shutdown,
// strings, random numbers, degree conversion, images with 2D drawing onto them, fonts and the
// window service of window 0. Lists are in list.h.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Start-up and shutdown. Hooks run in registration order inside StartRuntime and
// ShutdownRuntime; shutdown also releases every window, image and font still held.
void AddStartHook(std::function<void()> hook);
void AddShutdownHook(std::function<void()> hook);
void StartRuntime();
void ShutdownRuntime();

// Strings.
std::string IntToString(int32_t value);  // decimal text: 60 -> "60"

// Random integers, inclusive bounds; min greater than max counts as max. Seeded once on first
// use from the time unless SeedRandom was called.
int32_t Random(int32_t max, int32_t min);
int32_t Random(int32_t max);
void SeedRandom(uint64_t seed);
// The seed in force: SeedRandom's, or the one taken from the time on first use (taken now if
// nothing has used the numbers yet). SeedRandom with it repeats the numbers from the start.
uint64_t RandomSeed();

// The angle rounded to float, times 180/pi, rounded to float.
float DegreesFromRadians(double radians);

// Images: 24-bit RGB. Colours are red + 256 * green + 65536 * blue.
struct Image;
Image* CreateImage(int32_t width, int32_t height, uint32_t background);
void FreeImage(Image* image);
bool ImageValid(const Image* image);  // false for null and for images already freed
int32_t ImageWidth(const Image* image);
int32_t ImageHeight(const Image* image);
// Copies the pixels as 32-bit B, G, R, 0 quads, rows bottom-up (the layout of a 32-bit
// bottom-up bitmap), into dst, which holds width * height * 4 bytes.
void ReadImageBits32BottomUp(const Image* image, uint8_t* dst);
// One pixel as red + 256 * green + 65536 * blue (tests and tools).
uint32_t ImagePixel(const Image* image, int32_t x, int32_t y);

// Fonts by face name and size in points (96 dpi). A face the machine lacks falls back to an
// installed sans face; "Small Fonts" maps to a small bitmap face.
struct RuntimeFont;
RuntimeFont* LoadFont(const std::string& name, int32_t points);
void FreeFont(RuntimeFont* font);
bool FontValid(const RuntimeFont* font);  // false for null and for fonts already freed

// Drawing onto an image between StartDrawing and StopDrawing. Text is drawn without
// anti-aliasing, so a black label is exactly black.
void StartDrawing(Image* image);
void StopDrawing();
void SetDrawingFont(RuntimeFont* font);
void SetDrawingMode(int32_t mode);  // 1: text without background
int32_t TextWidth(const std::string& text);
int32_t TextHeight(const std::string& text);
void DrawImageText(int32_t x, int32_t y, const std::string& text, uint32_t colour);
void DrawFilledCircle(int32_t x, int32_t y, int32_t radius, uint32_t colour);

// Window 0, through the backend in force.
void SetWindowTitle(const std::string& title);
std::string WindowTitle();
int32_t PollWindowEvent();  // 0 none, 13116 close requested
int32_t CursorX();          // client pixels, -1 outside
int32_t CursorY();

}  // namespace platform
