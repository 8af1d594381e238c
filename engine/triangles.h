#pragma once
// Coloured, textured triangles rasterised into a 32-bit pixel rectangle, each batch inside
// its clip rectangle: what an immediate-mode UI's draw lists are made of. Samples at pixel
// centres with the top-left rule, so two triangles sharing an edge cover each pixel once;
// colour and texture place are interpolated across the triangle and the texture (coverage
// only, as a font atlas is) is sampled at the nearest texel. Axis-aligned quads of one colour
// (two triangles a-b-c, a-c-d), which most of a UI is, take a span fill instead.

#include <cstddef>
#include <cstdint>

// Colour as 0xAABBGGRR (red in the low byte); alpha blends over the pixel.
struct TriangleVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint32_t colour = 0;
};

// The coverage a vertex's texture place reads: `width` x `height` bytes, rows packed.
struct CoverageTexture {
    const uint8_t* coverage = nullptr;
    int32_t width = 0, height = 0;
};

// Pixels [left, right) x [top, bottom).
struct PixelClip {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct TriangleBatch {
    const TriangleVertex* vertices = nullptr;
    const uint16_t* indices = nullptr;  // three a triangle
    size_t indexCount = 0;
    PixelClip clip;
};

// X8R8G8B8 pixels; `pitch` in bytes.
struct PixelTarget {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0, height = 0;
};

void RasteriseTriangles(const PixelTarget& target, const CoverageTexture& texture,
                        const TriangleBatch* batches, size_t batchCount);

// The batches drawn straight into the back buffer, after the render pass; 0 when there is no
// 32-bit back buffer to lock, 1 when drawn.
int32_t DrawTriangleBatches(const CoverageTexture& texture, const TriangleBatch* batches,
                            size_t batchCount);
