#include "engine/triangles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/primitives.h"
#include "engine/state.h"
#include "platform/gfx/d3d9.h"

using namespace platform;

namespace {

// The colour's red, green and blue (0xAABBGGRR) over the X8R8G8B8 pixel at `alpha`.
inline uint32_t BlendOver(uint32_t pixel, uint32_t colour, uint32_t alpha) {
    const uint32_t keep = 255 - alpha;
    const uint32_t r = DivideBy255((colour & 0xFF) * alpha + ((pixel >> 16) & 0xFF) * keep);
    const uint32_t g = DivideBy255(((colour >> 8) & 0xFF) * alpha + ((pixel >> 8) & 0xFF) * keep);
    const uint32_t b = DivideBy255(((colour >> 16) & 0xFF) * alpha + (pixel & 0xFF) * keep);
    return r << 16 | g << 8 | b;
}

// ImGui's colour (0xAABBGGRR) as the back buffer's red, green and blue.
inline uint32_t BackBufferOrder(uint32_t colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// `count` pixels from `row` blended with one colour at one alpha, as BlendOver blends each: the
// engine's shaded span.
void BlendSpan(uint32_t* row, int32_t count, uint32_t colour, uint32_t alpha) {
    const uint32_t rgb = BackBufferOrder(colour);
    if (alpha == 255) {
        std::fill(row, row + count, rgb);
    } else if (count < 4) {  // a thin triangle's row: shorter than one of the span's groups
        for (int32_t x = 0; x < count; ++x) row[x] = BlendOver(row[x], colour, alpha);
    } else {
        ShadeRow(row, count, rgb, alpha);
    }
}

inline uint32_t* Row(const PixelTarget& target, int32_t y) {
    return reinterpret_cast<uint32_t*>(target.pixels + static_cast<size_t>(y) * target.pitch);
}

// The texel `place` (a texture place times the texture's side) falls in, the first or the last
// when it lies outside (or is not a number): what flooring it and clamping would give.
inline int32_t TexelIndex(double place, int32_t side) {
    if (!(place >= 1)) return 0;
    return place < side - 1 ? static_cast<int32_t>(place) : side - 1;
}

inline uint8_t Texel(const CoverageTexture& texture, double u, double v) {
    if (texture.coverage == nullptr) return 255;
    const int32_t x = TexelIndex(u * texture.width, texture.width);
    const int32_t y = TexelIndex(v * texture.height, texture.height);
    return texture.coverage[static_cast<size_t>(y) * texture.width + x];
}

// std::floor's, through a conversion to a whole number where that holds it.
inline double Floor(double x) {
    if (!(std::abs(x) < 1e15)) return std::floor(x);
    const auto whole = static_cast<double>(static_cast<int64_t>(x));  // toward zero
    return whole - (whole > x);
}

// The first pixel whose centre is at or right of `edge`.
inline int32_t FirstCentreFrom(double edge) {
    const double from = edge - 0.5;
    const auto whole = static_cast<int32_t>(from);  // toward zero: std::ceil's, a step short
    return whole + (whole < from);
}

// The texel columns and rows of a textured rectangle, kept from one to the next.
struct Scratch {
    std::vector<int32_t> columns, rows;
};

// Two triangles a-b-c and a-c-d that make an axis-aligned rectangle of one colour whose
// texture place varies along its axes only (or not at all).
bool IsAxisQuad(const TriangleVertex* v, const uint16_t* i) {
    if (i[3] != i[0] || i[4] != i[2]) return false;
    const TriangleVertex &a = v[i[0]], &b = v[i[1]], &c = v[i[2]], &d = v[i[5]];
    if (a.colour != b.colour || a.colour != c.colour || a.colour != d.colour) return false;
    const bool rowsFirst = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    const bool columnsFirst = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    if (rowsFirst) return a.v == b.v && b.u == c.u && c.v == d.v && d.u == a.u;
    if (columnsFirst) return a.u == b.u && b.v == c.v && c.u == d.u && d.v == a.v;
    return false;
}

void FillQuad(const PixelTarget& target, const CoverageTexture& texture, const PixelClip& clip,
              const TriangleVertex& a, const TriangleVertex& c, Scratch& scratch) {
    const double x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x);
    const double y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    // The texture place at the rectangle's left and top edges, and its change to the right
    // and down.
    const double uLeft = a.x <= c.x ? a.u : c.u, uRight = a.x <= c.x ? c.u : a.u;
    const double vTop = a.y <= c.y ? a.v : c.v, vBottom = a.y <= c.y ? c.v : a.v;
    const int32_t left = std::max(FirstCentreFrom(x0), clip.left);
    const int32_t right = std::min(FirstCentreFrom(x1), clip.right);
    const int32_t top = std::max(FirstCentreFrom(y0), clip.top);
    const int32_t bottom = std::min(FirstCentreFrom(y1), clip.bottom);
    if (left >= right || top >= bottom) return;
    const uint32_t colour = a.colour;
    const uint32_t alpha = colour >> 24;
    if (alpha == 0) return;
    const bool solid = texture.coverage == nullptr || (a.u == c.u && a.v == c.v);
    if (solid) {
        const uint32_t coverage = Texel(texture, a.u, a.v);
        const uint32_t combined = DivideBy255(alpha * coverage);
        if (combined == 0) return;
        for (int32_t y = top; y < bottom; ++y)
            BlendSpan(Row(target, y) + left, right - left, colour, combined);
        return;
    }
    // The texel columns and rows once for the whole rectangle.
    const double du = (uRight - uLeft) / (x1 - x0), dv = (vBottom - vTop) / (y1 - y0);
    std::vector<int32_t>& columns = scratch.columns;
    std::vector<int32_t>& rows = scratch.rows;
    columns.resize(static_cast<size_t>(right - left));
    for (int32_t x = left; x < right; ++x) {
        const double u = uLeft + (x + 0.5 - x0) * du;
        columns[x - left] = TexelIndex(u * texture.width, texture.width);
    }
    rows.resize(static_cast<size_t>(bottom - top));
    for (int32_t y = top; y < bottom; ++y) {
        const double v = vTop + (y + 0.5 - y0) * dv;
        rows[y - top] = TexelIndex(v * texture.height, texture.height);
    }
    // A glyph laid out a texel a pixel reads its texels as they are stored.
    auto consecutive = [](const std::vector<int32_t>& places) {
        return std::adjacent_find(places.begin(), places.end(), [](int32_t a, int32_t b) {
                   return b != a + 1;
               }) == places.end();
    };
    if (consecutive(columns) && consecutive(rows)) {
        ShadeRectByCoverage(Row(target, top) + left, target.pitch / 4,
                            texture.coverage + static_cast<size_t>(rows.front()) * texture.width +
                                columns.front(),
                            texture.width, right - left, bottom - top, BackBufferOrder(colour),
                            alpha);
        return;
    }
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* coverage =
            texture.coverage + static_cast<size_t>(rows[y - top]) * texture.width;
        uint32_t* row = Row(target, y);
        for (int32_t x = left; x < right; ++x) {
            const uint32_t combined = DivideBy255(alpha * coverage[columns[x - left]]);
            if (combined != 0) row[x] = BlendOver(row[x], colour, combined);
        }
    }
}

struct Edge {
    double ax, ay, dx, dy;
    bool topLeft;  // a sample exactly on it is inside
    double slope;  // dx / dy, where the edge crosses a row against the row's height
    double At(double x, double y) const { return dx * (y - ay) - dy * (x - ax); }
    bool Holds(double w) const { return w > 0 || (w == 0 && topLeft); }
};

Edge MakeEdge(const TriangleVertex& a, const TriangleVertex& b) {
    const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
    return {a.x, a.y, dx, dy, (dy == 0 && dx > 0) || dy < 0, dy == 0 ? 0 : dx / dy};
}

// Narrows [first, last] to the row's pixels inside all three edges from where each crosses
// the row: exact when no crossing lies within rounding of a pixel centre, since then every
// pixel's test has the sign its distance from the edge gives; false, the run untouched, when
// one does (or the row lies on a level edge), for the exact test to decide.
bool RunFromCrossings(const Edge* const (&edges)[3], double sy, int32_t& first, int32_t& last) {
    double from = first, to = last;
    for (const Edge* e : edges) {
        if (e->dy == 0) {
            const double w = e->At(from + 0.5, sy);  // the same for the whole row
            if (w == 0) return false;
            if (!e->Holds(w)) to = from - 1;
            continue;
        }
        const double offset = e->slope * (sy - e->ay);
        const double crossing = e->ax + offset - 0.5;
        // Far beyond the rounding of the test and of the crossing, each some units in the last
        // place of these magnitudes: a billionth of them.
        const double margin =
            1e-9 * (std::abs(e->ax) + std::abs(offset) + std::abs(crossing) + 2);
        const double below = Floor(crossing);
        if (!(crossing - below >= margin && below + 1 - crossing >= margin)) return false;
        if (e->dy < 0) from = std::max(from, below + 1);
        else to = std::min(to, below);
    }
    if (from > to) {
        last = first - 1;
        return true;
    }
    first = static_cast<int32_t>(from);
    last = static_cast<int32_t>(to);
    return true;
}

// The row's span from where each edge crosses it, a pixel wider each way, then trimmed by the
// exact test at its ends: inside a triangle a row's covered pixels are one run.
void TrimRunByTest(const Edge* const (&edges)[3], double sy, int32_t& first, int32_t& last) {
    auto inside = [&](int32_t x) {
        const double sx = x + 0.5;
        return std::all_of(std::begin(edges), std::end(edges),
                           [&](const Edge* e) { return e->Holds(e->At(sx, sy)); });
    };
    double from = first, to = last;
    for (const Edge* e : edges) {
        if (e->dy == 0) continue;
        const double crossing = e->ax + e->dx * (sy - e->ay) / e->dy - 0.5;
        if (e->dy < 0) from = std::max(from, std::floor(crossing) - 1);
        else to = std::min(to, std::ceil(crossing) + 1);
    }
    first = static_cast<int32_t>(std::max<double>(from, first));
    last = static_cast<int32_t>(std::min<double>(to, last));
    while (first <= last && !inside(first)) ++first;
    while (last >= first && !inside(last)) --last;
}

inline double Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

void FillTriangle(const PixelTarget& target, const CoverageTexture& texture,
                  const PixelClip& clip, const TriangleVertex& p0, const TriangleVertex& q1,
                  const TriangleVertex& q2) {
    const double area = (double{q1.x} - p0.x) * (double{q2.y} - p0.y) -
                        (double{q1.y} - p0.y) * (double{q2.x} - p0.x);
    if (area == 0) return;
    // Every triangle taken the one way round, so that inside is where all three are >= 0.
    const TriangleVertex& p1 = area > 0 ? q1 : q2;
    const TriangleVertex& p2 = area > 0 ? q2 : q1;
    const double whole = std::abs(area);
    const Edge e0 = MakeEdge(p1, p2), e1 = MakeEdge(p2, p0), e2 = MakeEdge(p0, p1);
    const double minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    const double minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
    const int32_t left = std::max(FirstCentreFrom(minX), clip.left);
    const int32_t right = std::min(FirstCentreFrom(maxX) + 1, clip.right);
    const int32_t top = std::max(FirstCentreFrom(minY), clip.top);
    const int32_t bottom = std::min(FirstCentreFrom(maxY) + 1, clip.bottom);
    const bool oneColour = p0.colour == p1.colour && p0.colour == p2.colour;
    const bool oneTexel = p0.u == p1.u && p0.u == p2.u && p0.v == p1.v && p0.v == p2.v;
    const uint8_t constantTexel = oneTexel ? Texel(texture, p0.u, p0.v) : 0;
    const uint32_t constantAlpha = DivideBy255((p0.colour >> 24) * constantTexel);
    const Edge* edges[] = {&e0, &e1, &e2};
    for (int32_t y = top; y < bottom; ++y) {
        const double sy = y + 0.5;
        int32_t first = left, last = right - 1;
        if (!RunFromCrossings(edges, sy, first, last)) TrimRunByTest(edges, sy, first, last);
        if (first > last) continue;
        uint32_t* row = Row(target, y);
        if (oneColour && oneTexel) {
            if (constantAlpha != 0) BlendSpan(row + first, last - first + 1, p0.colour, constantAlpha);
            continue;
        }
        for (int32_t x = first; x <= last; ++x) {
            const double sx = x + 0.5;
            const double l0 = e0.At(sx, sy) / whole, l1 = e1.At(sx, sy) / whole,
                         l2 = e2.At(sx, sy) / whole;
            uint32_t colour = p0.colour;
            if (!oneColour) {
                auto mix = [&](int shift) {
                    const double c = l0 * Channel(p0.colour, shift) +
                                     l1 * Channel(p1.colour, shift) +
                                     l2 * Channel(p2.colour, shift);
                    return static_cast<uint32_t>(std::clamp(c, 0.0, 255.0) + 0.5) << shift;
                };
                colour = mix(0) | mix(8) | mix(16) | mix(24);
            }
            const uint32_t coverage =
                oneTexel ? constantTexel
                         : Texel(texture, l0 * p0.u + l1 * p1.u + l2 * p2.u,
                                 l0 * p0.v + l1 * p1.v + l2 * p2.v);
            const uint32_t combined = DivideBy255((colour >> 24) * coverage);
            if (combined != 0) row[x] = BlendOver(row[x], colour, combined);
        }
    }
}

}  // namespace

void RasteriseTriangles(const PixelTarget& target, const CoverageTexture& texture,
                        const TriangleBatch* batches, size_t batchCount) {
    Scratch scratch;
    for (size_t k = 0; k < batchCount; ++k) {
        const TriangleBatch& batch = batches[k];
        const PixelClip clip{std::max(batch.clip.left, 0), std::max(batch.clip.top, 0),
                             std::min(batch.clip.right, target.width),
                             std::min(batch.clip.bottom, target.height)};
        if (clip.left >= clip.right || clip.top >= clip.bottom) continue;
        const TriangleVertex* v = batch.vertices;
        const uint16_t* i = batch.indices;
        size_t n = 0;
        while (n + 3 <= batch.indexCount) {
            if (n + 6 <= batch.indexCount && IsAxisQuad(v, i + n)) {
                FillQuad(target, texture, clip, v[i[n]], v[i[n + 2]], scratch);
                n += 6;
            } else {
                FillTriangle(target, texture, clip, v[i[n]], v[i[n + 1]], v[i[n + 2]]);
                n += 3;
            }
        }
    }
}

int32_t DrawTriangleBatches(const CoverageTexture& texture, const TriangleBatch* batches,
                            size_t batchCount) {
    if (engine.device == nullptr || engine.deviceLost != 0) return 0;
    IDirect3DSurface9* backBuffer = nullptr;
    if (engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) != 0 ||
        backBuffer == nullptr)
        return 0;
    int32_t drawn = 0;
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    const bool wide = desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8;
    if (wide && backBuffer->LockRect(&locked, nullptr, 0) == 0) {
        const PixelTarget target{static_cast<uint8_t*>(locked.pBits), locked.Pitch,
                                 std::min<int32_t>(engine.screenWidth, desc.Width),
                                 std::min<int32_t>(engine.screenHeight, desc.Height)};
        RasteriseTriangles(target, texture, batches, batchCount);
        backBuffer->UnlockRect();
        drawn = 1;
    }
    backBuffer->Release();
    return drawn;
}
