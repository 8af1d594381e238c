#pragma once
// The render-pass steps that draw and empty the sprite, shade and primitive queues, and the
// span they shade with.

#include <cstdint>

void DrawSpriteQueue();
void DrawPrimitiveQueue();
void DrawShadeQueue();

// x / 255 rounded to the nearest, exact for every x up to 255 * 255: the shading's rounding.
inline uint32_t DivideBy255(uint32_t x) {
    const uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// `count` X8R8G8B8 pixels from `row` with one colour (X8R8G8B8) over them at `alpha`, each
// channel rounded to the nearest.
void ShadeRow(uint32_t* row, int32_t count, uint32_t shade, uint32_t alpha);
// The same over a rectangle of `width` x `height` pixels (`pitch` pixels from a row to the
// next) with each pixel's own opacity: `alpha` scaled by the pixel's byte of `coverage`
// (`coverageStride` bytes a row; x / 255 rounded, as the alpha is itself); a pixel whose
// opacity comes to 0 is left as it was.
void ShadeRectByCoverage(uint32_t* pixels, int32_t pitch, const uint8_t* coverage,
                         int32_t coverageStride, int32_t width, int32_t height, uint32_t shade,
                         uint32_t alpha);
