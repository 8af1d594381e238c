// The queues of lines, circle outlines and sprite draws, and the two render-pass steps that
// draw them: sprites through their sprite objects, lines and circles pixel by pixel into the
// back buffer.

#include "engine/primitives.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/circle_outline.h"
#include "engine/engine.h"
#include "engine/state.h"
#include "engine/textures.h"
#include "engine/units.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"

using namespace platform;

namespace {

constexpr int32_t kOpaque = 255;

// ---- pixel writers -------------------------------------------------------------------------

uint16_t PackR5G6B5(uint32_t c) {
    return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// Writes into the locked back buffer, clipped to the engine's screen size, and to the surface
// as well should the screen size ever exceed it.
template <class Pixel>
class DirectPlotter {
public:
    DirectPlotter(const D3DLOCKED_RECT& locked, const D3DSURFACE_DESC& desc)
        : base_(static_cast<uint8_t*>(locked.pBits)),
          pitch_(locked.Pitch / static_cast<int32_t>(sizeof(Pixel))),
          width_(std::min<int64_t>(engine.screenWidth, desc.Width)),
          height_(std::min<int64_t>(engine.screenHeight, desc.Height)) {}

    void operator()(int64_t x, int64_t y, uint32_t colour) const {
        if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
        Store(x, y, colour);
    }

    // Whether every pixel of the box [x0, x1] x [y0, y1] passes the bounds test.
    bool Covers(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
        return x0 >= 0 && y0 >= 0 && x1 < width_ && y1 < height_;
    }

    // Writes without the test, for a primitive that Covers has vouched for.
    auto Unchecked() const {
        return [this](int64_t x, int64_t y, uint32_t colour) { Store(x, y, colour); };
    }

private:
    void Store(int64_t x, int64_t y, uint32_t colour) const {
        const Pixel value = Convert(colour);
        std::memcpy(base_ + sizeof(Pixel) * static_cast<size_t>(x + y * pitch_), &value,
                    sizeof value);
    }

    static Pixel Convert(uint32_t colour) {
        if constexpr (sizeof(Pixel) == 4) return colour;
        else return PackR5G6B5(colour);
    }

    uint8_t* base_;
    int64_t pitch_;  // in pixels
    int64_t width_, height_;
};

// Fills one-pixel rectangles through the device; the device clips them to the surface.
class FillPlotter {
public:
    explicit FillPlotter(IDirect3DSurface9* surface) : surface_(surface) {}

    void operator()(int64_t x, int64_t y, uint32_t colour) const {
        const RECT rect{static_cast<int32_t>(x), static_cast<int32_t>(y),
                        static_cast<int32_t>(x + 1), static_cast<int32_t>(y + 1)};
        engine.device->ColorFill(surface_, &rect, colour);
    }

private:
    IDirect3DSurface9* surface_;
};

// ---- rasterisers ---------------------------------------------------------------------------
// 64-bit arithmetic: any pair of 32-bit end points or radius stays exact.

int64_t Sign(int64_t v) {
    return (v > 0) - (v < 0);
}

// Draws with `plot`, or without its per-pixel bounds test when the primitive's bounding box
// [x0, x1] x [y0, y1] lies wholly inside: the pixels written are the same.
template <class Plot, class Draw>
void ClipOnce(const Plot& plot, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Draw&& draw) {
    if constexpr (requires { plot.Unchecked(); }) {
        if (plot.Covers(x0, y0, x1, y1)) {
            draw(plot.Unchecked());
            return;
        }
    }
    draw(plot);
}

// Integer Bresenham; both end points are plotted, long + 1 pixels in all.
template <class Plot>
void RasteriseLine(const PrimitiveItem& item, const Plot& plot) {
    const int64_t dx = static_cast<int64_t>(item.c) - item.a;
    const int64_t dy = static_cast<int64_t>(item.d) - item.b;
    const int64_t sx = Sign(dx), sy = Sign(dy);
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx > ady;
    const int64_t longAxis = xMajor ? adx : ady;
    const int64_t shortAxis = xMajor ? ady : adx;
    const int64_t straightX = xMajor ? sx : 0;
    const int64_t straightY = xMajor ? 0 : sy;

    int64_t x = item.a, y = item.b;
    plot(x, y, item.colour);
    int64_t err = longAxis / 2;
    for (int64_t i = 0; i < longAxis; ++i) {
        err -= shortAxis;
        if (err < 0) {
            err += longAxis;
            x += sx;
            y += sy;
        } else {
            x += straightX;
            y += straightY;
        }
        plot(x, y, item.colour);
    }
}

// Midpoint circle with eightfold symmetry.
template <class Plot>
void RasteriseCircle(const PrimitiveItem& item, const Plot& plot) {
    ForEachCircleOutlinePoint(item.a, item.b, item.c,
                              [&](int64_t x, int64_t y) { plot(x, y, item.colour); });
}

template <class Plot>
void RasteriseQueue(const Plot& plot) {
    auto line = [](const PrimitiveItem& item) {
        return [&item](const auto& p) { RasteriseLine(item, p); };
    };
    auto circle = [](const PrimitiveItem& item) {
        return [&item](const auto& p) { RasteriseCircle(item, p); };
    };
    for (const PrimitiveItem& item : engine.primitiveQueue) {
        if (item.kind == kPrimitiveLine) {
            ClipOnce(plot, std::min(item.a, item.c), std::min(item.b, item.d),
                     std::max(item.a, item.c), std::max(item.b, item.d), line(item));
        } else if (item.kind == kPrimitiveCircle) {
            // A negative radius plots only the four axis points, inside the same box.
            const int64_t r = item.c < 0 ? -int64_t{item.c} : item.c;
            ClipOnce(plot, item.a - r, item.b - r, item.a + r, item.b + r, circle(item));
        }
    }
}

uint32_t PixelBytes(D3DFORMAT format) {
    const bool wide = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ||
                      format == D3DFMT_A2R10G10B10;
    return wide ? 4 : 2;
}

int32_t QueuePrimitive(int32_t a, int32_t b, int32_t c, int32_t d, PrimitiveKind kind,
                       uint32_t colour) {
    PrimitiveItem& item = engine.primitiveQueue.Add();
    item = {a, b, c, d, kind, colour};
    return 0;
}

void DrawQueuedItem(EngineSprite& sprite, const SpriteDrawItem& item) {
    engine.device->SetRenderState(D3DRS_SRCBLEND, item.srcBlend);
    engine.device->SetRenderState(D3DRS_DESTBLEND, item.destBlend);
    sprite.position = {item.x + sprite.centre.x * item.scaleX,
                       item.y + sprite.centre.y * item.scaleY};
    const D3DXVECTOR2 scaling{item.scaleX, item.scaleY};
    D3DXMATRIX transform;
    D3DXMatrixTransformation2D(&transform, nullptr, item.rotation, &scaling, nullptr,
                               item.rotation, &sprite.position);
    transform._43 = item.depth;
    sprite.d3dxSprite->SetTransform(&transform);
    const uint32_t colour = (static_cast<uint32_t>(item.alpha) & 0xFF) << 24 | 0x00FFFFFF;
    sprite.d3dxSprite->Draw(sprite.texture->texture, nullptr, &sprite.centre, nullptr, colour);
}

// The queue's items grouped by their sprite's place in spriteList, in queue order within each
// group: the sprite pass's draw order, found with one walk of each list instead of one walk of
// the queue per sprite. Kept from frame to frame, so the pass allocates nothing once it has
// seen its largest frame.
class SpriteBuckets {
public:
    // Groups the queue's items. Every item's sprite is listed: DrawSprite queues only listed
    // sprites, and freeing a sprite drops its draws.
    void Fill(const RuntimeList<EngineSprite>& sprites, const RuntimeList<SpriteDrawItem>& queue) {
        listed_.clear();
        uint32_t index = 0;
        for (const EngineSprite& sprite : sprites) listed_.push_back({&sprite, index++});
        std::sort(listed_.begin(), listed_.end());
        starts_.assign(listed_.size() + 1, 0);
        groupOf_.clear();
        for (const SpriteDrawItem& item : queue) {
            const size_t group = GroupOf(item.sprite);
            groupOf_.push_back(group);
            ++starts_[group + 1];
        }
        for (size_t g = 1; g < starts_.size(); ++g) starts_[g] += starts_[g - 1];
        next_.assign(starts_.begin(), starts_.end() - 1);
        items_.resize(starts_.back());
        size_t k = 0;
        for (const SpriteDrawItem& item : queue) items_[next_[groupOf_[k++]]++] = &item;
    }

    // The items of the sprite at `index` in spriteList, in queue order.
    std::span<const SpriteDrawItem* const> Of(size_t index) const {
        return {items_.data() + starts_[index], items_.data() + starts_[index + 1]};
    }

private:
    // An item whose sprite is not listed breaks the invariant above: it would be drawn with
    // another sprite, or read past the list, so it ends the program instead.
    size_t GroupOf(const EngineSprite* sprite) const {
        const auto it = std::lower_bound(listed_.begin(), listed_.end(),
                                         std::pair<const EngineSprite*, uint32_t>{sprite, 0});
        if (it == listed_.end() || it->first != sprite) {
            std::fputs("engine: a queued sprite draw names a sprite that is not listed\n", stderr);
            std::abort();
        }
        return it->second;
    }

    std::vector<std::pair<const EngineSprite*, uint32_t>> listed_;  // by address
    std::vector<size_t> starts_;                                    // group g: [g, g + 1)
    std::vector<size_t> next_;
    std::vector<size_t> groupOf_;  // per queue item
    std::vector<const SpriteDrawItem*> items_;
};

SpriteBuckets spriteBuckets;

// The level-0 size of a listed sprite's texture at the moment of the call; false when the
// sprite is not listed.
bool CurrentSpriteSize(EngineSprite* handle, int32_t* width, int32_t* height) {
    EngineSprite* sprite = engine.spriteList.Find(handle);
    if (sprite == nullptr) return false;
    LevelSize(sprite->texture->texture, width, height);
    return true;
}

}  // namespace

int32_t DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    return QueuePrimitive(x1, y1, x2, y2, kPrimitiveLine, colour);
}

int32_t DrawCircle(int32_t x, int32_t y, int32_t radius, uint32_t colour) {
    return QueuePrimitive(x, y, radius, 0, kPrimitiveCircle, colour);
}

int32_t DrawSprite(EngineSprite* handle, int32_t x, int32_t y) {
    EngineSprite* sprite = engine.spriteList.Find(handle);
    if (sprite == nullptr) return 0;
    SpriteDrawItem& item = engine.spriteDrawQueue.Add();
    item.sprite = sprite;
    item.x = static_cast<float>(x);
    item.y = static_cast<float>(y);
    item.rotation = sprite->rotation;
    item.scaleX = sprite->scale.x;
    item.scaleY = sprite->scale.y;
    item.depth = sprite->depth;
    item.alpha = kOpaque;
    item.srcBlend = sprite->srcBlend;
    item.destBlend = sprite->destBlend;
    return 1;
}

int32_t RotateSprite(EngineSprite* handle, float degrees) {
    EngineSprite* sprite = engine.spriteList.Find(handle);
    if (sprite == nullptr) return 0;
    sprite->rotation = degrees * kDegreesToRadians;
    return 1;
}

int32_t ScaleSprite(EngineSprite* handle, float scaleX, float scaleY) {
    EngineSprite* sprite = engine.spriteList.Find(handle);
    if (sprite == nullptr) return 0;
    sprite->scale = {scaleX, scaleY};
    return 1;
}

int32_t SpriteWidth(EngineSprite* handle) {
    int32_t width = 0, height = 0;
    return CurrentSpriteSize(handle, &width, &height) ? width : 0;
}

int32_t SpriteHeight(EngineSprite* handle) {
    int32_t width = 0, height = 0;
    return CurrentSpriteSize(handle, &width, &height) ? height : 0;
}

// Layered by spriteList order first, queue order second; every draw is flushed on its own, so
// it is submitted with its own blend states, and every listed sprite gets its Begin and End.
void DrawSpriteQueue() {
    RuntimeList<SpriteDrawItem>& queue = engine.spriteDrawQueue;
    RuntimeList<EngineSprite>& sprites = engine.spriteList;
    spriteBuckets.Fill(sprites, queue);
    size_t index = 0;
    for (EngineSprite* sprite = sprites.First(); sprite; sprite = sprites.Next(), ++index) {
        ID3DXSprite* object = sprite->d3dxSprite;
        object->Begin(sprite->beginFlags);
        for (const SpriteDrawItem* item : spriteBuckets.Of(index)) {
            DrawQueuedItem(*sprite, *item);
            object->Flush();
        }
        object->End();
    }
    queue.Clear();
}

namespace {

// Two 16-bit lanes at once (bits 0-15 and 16-31), each x / 255 rounded to the nearest: exact for
// every x up to 255 * 255.
uint32_t DivideLanesBy255(uint32_t lanes) {
    const uint32_t t = lanes + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Each channel the mean of the shade's and the pixel's weighted by the shade's opacity,
// rounded; red and blue in one multiplication, green in another.
uint32_t Blend(uint32_t pixel, uint32_t shade, uint32_t alpha) {
    const uint32_t keep = 255 - alpha;
    const uint32_t redBlue = (pixel & 0x00FF00FFu) * keep + (shade & 0x00FF00FFu) * alpha;
    const uint32_t green = ((pixel >> 8) & 0xFFu) * keep + ((shade >> 8) & 0xFFu) * alpha;
    return DivideLanesBy255(redBlue) | DivideLanesBy255(green) << 8;
}

// Hands `draw` the back buffer and its description when `queue` holds anything, then empties
// the queue, drawn or not.
template <class Queue, class Draw>
void DrawQueueIntoBackBuffer(Queue& queue, Draw&& draw) {
    if (queue.Empty()) return;
    IDirect3DSurface9* backBuffer = nullptr;
    if (engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) == 0 &&
        backBuffer != nullptr) {
        D3DSURFACE_DESC desc;
        backBuffer->GetDesc(&desc);
        draw(backBuffer, desc);
        backBuffer->Release();
    }
    queue.Clear();
}

#if defined(__SSE2__)
// Blend's arithmetic in SSE2's 16-bit lanes: two pixels' channels at a time, each lane
// (pixel * keep + shade * alpha + 128) / 255 rounded as DivideLanesBy255 rounds.
inline __m128i BlendLanes(__m128i pixelChannels, __m128i keep, __m128i shadeTimesAlphaAnd128) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(pixelChannels, keep), shadeTimesAlphaAnd128);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i ShadeChannels(uint32_t shade) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(shade & 0xFFFFFFu)),
                             _mm_setzero_si128());
}
#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUILLON_AVX2_SHADE 1
// BlendLanes on four pixels' channels.
[[gnu::target("avx2")]] inline __m256i BlendLanes8(__m256i pixelChannels, __m256i keep,
                                                   __m256i shadeTimesAlphaAnd128) {
    const __m256i t =
        _mm256_add_epi16(_mm256_mullo_epi16(pixelChannels, keep), shadeTimesAlphaAnd128);
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// ShadeRow's groups of four two at a time on processors with AVX2, chosen at run time: each
// 128-bit half does SSE2's lane arithmetic on its four pixels, so the bytes are the same.
// Answers how many pixels it shaded.
[[gnu::target("avx2")]] int32_t ShadeEights(uint32_t* row, int32_t count, uint32_t shade,
                                            uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set1_epi16(static_cast<int16_t>(255 - alpha));
    const __m256i channels =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(shade & 0xFFFFFFu)), zero);
    const __m256i alphaLanes = _mm256_set1_epi16(static_cast<int16_t>(alpha));
    const __m256i added =
        _mm256_add_epi16(_mm256_mullo_epi16(channels, alphaLanes), _mm256_set1_epi16(128));
    const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        auto* at = reinterpret_cast<__m256i*>(row + x);
        const __m256i pixels = _mm256_loadu_si256(at);
        // Unpacking and packing both keep to each 128-bit half, so the pixels keep their order.
        const __m256i mixed =
            _mm256_packus_epi16(BlendLanes8(_mm256_unpacklo_epi8(pixels, zero), keep, added),
                                BlendLanes8(_mm256_unpackhi_epi8(pixels, zero), keep, added));
        _mm256_storeu_si256(at, _mm256_and_si256(mixed, colourBytes));
    }
    return x;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

// A row of pixels shaded as Blend shades each: eight or four at a time in 16-bit lanes (the
// same arithmetic, the same bytes), the rest one by one.
void ShadeRow(uint32_t* row, int32_t count, uint32_t shade, uint32_t alpha) {
    int32_t x = 0;
#if defined(QUILLON_AVX2_SHADE)
    if (HasAvx2()) x = ShadeEights(row, count, shade, alpha);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - alpha));
    const __m128i alphaLanes = _mm_set1_epi16(static_cast<int16_t>(alpha));
    const __m128i added =
        _mm_add_epi16(_mm_mullo_epi16(ShadeChannels(shade), alphaLanes), _mm_set1_epi16(128));
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 4 <= count; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i mixed =
            _mm_packus_epi16(BlendLanes(_mm_unpacklo_epi8(pixels, zero), keep, added),
                             BlendLanes(_mm_unpackhi_epi8(pixels, zero), keep, added));
        _mm_storeu_si128(at, _mm_and_si128(mixed, colourBytes));
    }
#endif
    for (; x < count; ++x) row[x] = Blend(row[x], shade, alpha);
}

// Four pixels at a time as ShadeRow's, each with its own opacity in its lanes; four pixels of
// no coverage are passed over whole, and a pixel of none keeps even its unused byte.
void ShadeRectByCoverage(uint32_t* pixels, int32_t pitch, const uint8_t* coverage,
                         int32_t coverageStride, int32_t width, int32_t height, uint32_t shade,
                         uint32_t alpha) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i channels = ShadeChannels(shade);
    const __m128i alphaLanes = _mm_set1_epi16(static_cast<int16_t>(alpha));
    const __m128i rounding = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    auto half = [&](__m128i pixelChannels, __m128i opacity) {
        const __m128i added = _mm_add_epi16(_mm_mullo_epi16(channels, opacity), rounding);
        return BlendLanes(pixelChannels, _mm_sub_epi16(full, opacity), added);
    };
#endif
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        const uint8_t* texels = coverage + static_cast<ptrdiff_t>(y) * coverageStride;
        int32_t x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            uint32_t four;
            std::memcpy(&four, texels + x, sizeof four);
            if (four == 0) continue;
            // Each pixel's opacity, alpha * coverage / 255 rounded, in lanes 0-3.
            const __m128i scaled = BlendLanes(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(four)), zero),
                alphaLanes, rounding);
            const __m128i paired = _mm_unpacklo_epi16(scaled, scaled);
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i under = _mm_loadu_si128(at);
            const __m128i mixed = _mm_packus_epi16(
                half(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi32(paired, paired)),
                half(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi32(paired, paired)));
            const __m128i none = _mm_cmpeq_epi16(scaled, zero);
            const __m128i untouched = _mm_unpacklo_epi16(none, none);
            const __m128i shaded = _mm_and_si128(mixed, colourBytes);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(untouched, under),
                                              _mm_andnot_si128(untouched, shaded)));
        }
#endif
        for (; x < width; ++x) {
            const uint32_t opacity = DivideBy255(alpha * texels[x]);
            if (opacity != 0) row[x] = Blend(row[x], shade, opacity);
        }
    }
}

void DrawShadeQueue() {
    DrawQueueIntoBackBuffer(engine.shadeQueue, [](IDirect3DSurface9* backBuffer,
                                                  const D3DSURFACE_DESC& desc) {
        D3DLOCKED_RECT locked;
        if (PixelBytes(desc.Format) != 4 || backBuffer->LockRect(&locked, nullptr, 0) != 0) return;
        const int32_t width = std::min<int32_t>(engine.screenWidth, desc.Width);
        const int32_t height = std::min<int32_t>(engine.screenHeight, desc.Height);
        for (const ShadeItem& item : engine.shadeQueue) {
            const int32_t x0 = std::max(item.x, 0), x1 = std::min(item.x + item.width, width);
            const int32_t y0 = std::max(item.y, 0), y1 = std::min(item.y + item.height, height);
            const uint32_t alpha = item.colour >> 24;
            for (int32_t y = y0; y < y1; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                        static_cast<size_t>(y) * locked.Pitch);
                if (x1 > x0) ShadeRow(row + x0, x1 - x0, item.colour, alpha);
            }
        }
        backBuffer->UnlockRect();
    });
}

int32_t DrawShade(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    ShadeItem& item = engine.shadeQueue.Add();
    item = {x, y, width, height, colour};
    return 0;
}

void DrawPrimitiveQueue() {
    DrawQueueIntoBackBuffer(engine.primitiveQueue, [](IDirect3DSurface9* backBuffer,
                                                      const D3DSURFACE_DESC& desc) {
        D3DLOCKED_RECT locked;
        if (backBuffer->LockRect(&locked, nullptr, 0) == 0) {
            if (PixelBytes(desc.Format) == 4) RasteriseQueue(DirectPlotter<uint32_t>(locked, desc));
            else RasteriseQueue(DirectPlotter<uint16_t>(locked, desc));
            backBuffer->UnlockRect();
        } else {
            // A lock someone else holds stays theirs: only the lock taken here is released.
            RasteriseQueue(FillPlotter(backBuffer));
        }
    });
}
