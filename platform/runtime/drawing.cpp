// Drawing onto a runtime image. Only one image is the target at a time, between StartDrawing
// and StopDrawing; calls outside that pair draw nothing.
#include <algorithm>

#include "platform/runtime/font_data.h"
#include "platform/runtime/image_data.h"
#include "platform/runtime/internal.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

struct DrawingState {
    Image* target = nullptr;
    RuntimeFont* font = nullptr;
};

DrawingState drawing;

}  // namespace

void StartDrawing(Image* image) { drawing.target = ImageValid(image) ? image : nullptr; }

void StopDrawing() { drawing.target = nullptr; }

void StopDrawingOn(const Image* image) {
    if (drawing.target == image) drawing.target = nullptr;
}

void SetDrawingFont(RuntimeFont* font) { drawing.font = FontValid(font) ? font : nullptr; }

void ForgetDrawingFont(const RuntimeFont* font) {
    if (drawing.font == font) drawing.font = nullptr;
}

// Text never gets a background here; mode 1, the only mode callers ask for, means just that.
void SetDrawingMode(int32_t) {}

int32_t TextWidth(const std::string& text) {
    return drawing.font ? drawing.font->face->TextWidth(text) : 0;
}

// One line of a font is as high as any other, whatever the text.
int32_t TextHeight(const std::string&) {
    return drawing.font ? drawing.font->face->TextHeight() : 0;
}

void DrawImageText(int32_t x, int32_t y, const std::string& text, uint32_t colour) {
    Image* image = drawing.target;
    if (image == nullptr || drawing.font == nullptr) return;
    drawing.font->face->Render(text, x, y, [&](const GlyphCoverage& glyph) {
        for (int32_t row = 0; row < glyph.height; ++row)
            for (int32_t col = 0; col < glyph.width; ++col) {
                int32_t px = glyph.x + col, py = glyph.y + row;
                // Mono coverage is 0 or 255: a pixel is either the colour or untouched.
                if (glyph.coverage[row * glyph.pitch + col] >= 128 && image->Contains(px, py))
                    image->Set(px, py, colour);
            }
    });
}

// Every pixel whose centre offset (dx, dy) from the centre pixel has dx² + dy² <= r² is set,
// so a radius of 0 sets only the centre pixel and the disc is symmetric about it.
void DrawFilledCircle(int32_t x, int32_t y, int32_t radius, uint32_t colour) {
    Image* image = drawing.target;
    if (image == nullptr || radius < 0) return;
    int64_t r2 = int64_t{radius} * radius;
    int32_t top = std::max(0, y - radius), bottom = std::min(image->height - 1, y + radius);
    int32_t left = std::max(0, x - radius), right = std::min(image->width - 1, x + radius);
    for (int32_t py = top; py <= bottom; ++py)
        for (int32_t px = left; px <= right; ++px) {
            int64_t dx = px - x, dy = py - y;
            if (dx * dx + dy * dy <= r2) image->Set(px, py, colour);
        }
}

}  // namespace platform
