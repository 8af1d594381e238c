#pragma once
// Draws one transformed, bilinear-filtered textured quad into a surface: the whole of the
// sprite path's pixel work. Each destination pixel of the quad is mapped back into the
// texture; the quad's span on each row is solved analytically, coordinates step in 16.16
// fixed point, and the blend and colour handling are chosen once per quad.

#include <cstdint>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/surface.h"

namespace platform::gfx {

// Texel space to target pixels, as a row vector times a 2D affine matrix:
// x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy. Texel (0, 0) is the source's
// top-left corner, so texel i covers [i, i + 1).
struct Placement {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

struct BlendState {
    bool enabled = false;            // off: the texel replaces the pixel
    uint32_t source = D3DBLEND_ONE;  // D3DBLEND values
    uint32_t dest = D3DBLEND_ZERO;
    uint32_t blendFactor = 0xFFFFFFFF;  // for D3DBLEND_BLENDFACTOR
    bool alphaTest = false;             // texels whose alpha ends up 0 are not drawn
};

struct QuadDraw {
    TexelView source;  // already cut to the source rectangle
    Placement placement;
    uint32_t colour = 0xFFFFFFFF;  // modulates every texel, 0xAARRGGBB
    BlendState blend;
    RECT clip{};  // target pixels that may be written
};

// Target formats: X8R8G8B8, A8R8G8B8 and R5G6B5. False when nothing could be drawn for a
// reason other than the quad being off the clip (unsupported format, singular placement).
bool CompositeQuad(SoftSurface& target, const QuadDraw& draw);

// The code CompositeQuad solves rows and draws spans with: the fastest this processor runs
// (in WebAssembly, its own SIMD code), the SSE2 code (what processors without AVX2 run), or the
// portable one-row, one-pixel code, which every faster path must match byte for byte. Tests
// compare them.
enum class SpanCode { Fastest, Sse2, Portable };
void UseSpanCode(SpanCode code);

}  // namespace platform::gfx
