#include "platform/gfx/compositor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "platform/gfx/pixel_format.h"

namespace platform::gfx {

namespace {

// ---- channel arithmetic on two 8-bit lanes of a 32-bit word at once --------------------------

constexpr uint32_t kLanes = 0x00FF00FF;

// Each 16-bit lane holds a product of two bytes; returns lane / 255, rounded.
inline uint32_t DivideLanes255(uint32_t x) {
    x += 0x00800080;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

inline uint32_t Divide255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// a * (256 - f) + b * f over 256, f in 0..255: exact at f = 0.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
    const uint32_t ag = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) & ~kLanes;
    return rb | ag;
}

// s * sw + d * dw over 255 on every channel, weights 0..255.
inline uint32_t Mix(uint32_t s, uint32_t sw, uint32_t d, uint32_t dw) {
    const uint32_t rb = DivideLanes255((s & kLanes) * sw + (d & kLanes) * dw);
    const uint32_t ag = DivideLanes255(((s >> 8) & kLanes) * sw + ((d >> 8) & kLanes) * dw);
    return rb | (ag << 8);
}

inline uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

inline uint32_t Modulate(uint32_t s, uint32_t c) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Divide255(Channel(s, shift) * Channel(c, shift)) << shift;
    return out;
}

// ---- destination pixels ----------------------------------------------------------------------

struct Pixel32 {
    using Type = uint32_t;
    static uint32_t Load(const Type& p) { return p; }
    static void Store(Type& p, uint32_t argb) { p = argb; }
};

struct Pixel565 {
    using Type = uint16_t;
    static uint32_t Load(const Type& p) { return UnpackR5G6B5(p); }
    static void Store(Type& p, uint32_t argb) { p = PackR5G6B5(argb); }
};

// A colour whose every channel is 0 or 255 modulates by keeping or clearing whole channels
// (x * 255 / 255 is x): the channel mask, or 0 for any other colour.
uint32_t ChannelMask(uint32_t colour) {
    uint32_t mask = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = Channel(colour, shift);
        if (c != 0 && c != 255) return 0;
        mask |= c << shift;
    }
    return mask;
}

// What the blends need besides the two colours.
struct Shade {
    uint32_t colour;
    BlendState blend;
    bool destHasAlpha;
    uint32_t channelMask;  // ChannelMask(colour)

    uint32_t Modulated(uint32_t s) const {
        return channelMask != 0 ? s & channelMask : Modulate(s, colour);
    }
};

// ---- blends ----------------------------------------------------------------------------------

struct CopyBlend {
    template <class Px>
    static void Apply(typename Px::Type& d, uint32_t s, const Shade&) {
        Px::Store(d, s);
    }
};

// SRCALPHA / INVSRCALPHA.
struct OverBlend {
    template <class Px>
    static void Apply(typename Px::Type& d, uint32_t s, const Shade&) {
        const uint32_t a = s >> 24;
        if (a == 255) {
            Px::Store(d, s);
            return;
        }
        Px::Store(d, Mix(s, a, Px::Load(d), 255 - a));
    }
};

// SRCALPHA / ONE, saturating.
struct AddBlend {
    template <class Px>
    static void Apply(typename Px::Type& d, uint32_t s, const Shade&) {
        const uint32_t add = Mix(s, s >> 24, 0, 0);
        const uint32_t dst = Px::Load(d);
        uint32_t rb = (dst & kLanes) + (add & kLanes);
        uint32_t ag = ((dst >> 8) & kLanes) + ((add >> 8) & kLanes);
        rb |= ((rb >> 8) & 0x00010001) * 0xFF;
        ag |= ((ag >> 8) & 0x00010001) * 0xFF;
        Px::Store(d, (rb & kLanes) | ((ag & kLanes) << 8));
    }
};

// Any pair of factors, evaluated per channel: the slow path for combinations the 2D and 3D
// steps do not use every frame.
struct GenericBlend {
    static uint32_t Factor(uint32_t kind, uint32_t s, uint32_t d, uint32_t k, int shift) {
        switch (kind) {
            case D3DBLEND_ZERO: return 0;
            case D3DBLEND_ONE: return 255;
            case D3DBLEND_SRCCOLOR: return Channel(s, shift);
            case D3DBLEND_INVSRCCOLOR: return 255 - Channel(s, shift);
            case D3DBLEND_SRCALPHA: return s >> 24;
            case D3DBLEND_INVSRCALPHA: return 255 - (s >> 24);
            case D3DBLEND_DESTALPHA: return d >> 24;
            case D3DBLEND_INVDESTALPHA: return 255 - (d >> 24);
            case D3DBLEND_DESTCOLOR: return Channel(d, shift);
            case D3DBLEND_INVDESTCOLOR: return 255 - Channel(d, shift);
            case D3DBLEND_BLENDFACTOR: return Channel(k, shift);
            case D3DBLEND_INVBLENDFACTOR: return 255 - Channel(k, shift);
            default: return 0;
        }
    }

    template <class Px>
    static void Apply(typename Px::Type& p, uint32_t s, const Shade& shade) {
        uint32_t d = Px::Load(p);
        if (!shade.destHasAlpha) d |= 0xFF000000u;
        const BlendState& b = shade.blend;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t sum = Channel(s, shift) * Factor(b.source, s, d, b.blendFactor, shift) +
                                 Channel(d, shift) * Factor(b.dest, s, d, b.blendFactor, shift);
            out |= std::min(Divide255(sum), 255u) << shift;
        }
        Px::Store(p, out);
    }
};

// ---- one row of the quad ---------------------------------------------------------------------

struct SpanStart {
    int32_t u, v;    // sample position of the first pixel, 16.16, relative to texel centres
    int32_t du, dv;  // step per pixel to the right
};

using SpanFunction = void (*)(void* row, int32_t count, SpanStart at, const TexelView& src,
                              const Shade& shade);

// SkipClear: a texel whose alpha is 0 leaves the pixel as it is (true for the alpha blends and
// under the alpha test), so transparent parts of a sprite cost one test.
template <class Px, class Blend, bool Modulated, bool SkipClear>
void DrawSpan(void* row, int32_t count, SpanStart at, const TexelView& src, const Shade& shade) {
    auto* out = static_cast<typename Px::Type*>(row);
    const int32_t maxU = (src.width - 1) << 16;
    const int32_t maxV = (src.height - 1) << 16;
    const int32_t stride = src.stride;
    int32_t u = at.u, v = at.v;
    for (int32_t i = 0; i < count; ++i, u += at.du, v += at.dv) {
        const int32_t cu = std::clamp(u, 0, maxU);
        const int32_t cv = std::clamp(v, 0, maxV);
        const uint32_t* p = src.pixels + (cv >> 16) * stride + (cu >> 16);
        const uint32_t t00 = p[0], t01 = p[1], t10 = p[stride], t11 = p[stride + 1];
        if constexpr (SkipClear) {
            if (((t00 | t01 | t10 | t11) >> 24) == 0) continue;
        }
        uint32_t s;
        if (t00 == t01 && t00 == t10 && t00 == t11) {
            s = t00;
        } else {
            const uint32_t fx = (static_cast<uint32_t>(cu) >> 8) & 0xFF;
            const uint32_t fy = (static_cast<uint32_t>(cv) >> 8) & 0xFF;
            s = Lerp(Lerp(t00, t01, fx), Lerp(t10, t11, fx), fy);
        }
        if constexpr (Modulated) s = shade.Modulated(s);
        if constexpr (SkipClear) {
            if ((s >> 24) == 0) continue;
        }
        Blend::template Apply<Px>(out[i], s, shade);
    }
}

// A span whose samples fall on texel centres, one texel a pixel (an unturned, unscaled quad
// at whole pixels, as text is): both bilinear weights are 0, so each sample is its texel.
template <class Px, class Blend, bool Modulated, bool SkipClear>
void DrawAlignedSpan(void* row, int32_t count, SpanStart at, const TexelView& src,
                     const Shade& shade) {
    auto* out = static_cast<typename Px::Type*>(row);
    const int32_t maxU = src.width - 1;
    const uint32_t* texels =
        src.pixels + std::clamp(at.v >> 16, 0, src.height - 1) * src.stride;
    for (int32_t i = 0, u = at.u >> 16; i < count; ++i, ++u) {
        uint32_t s = texels[std::clamp(u, 0, maxU)];
        if constexpr (SkipClear) {
            if ((s >> 24) == 0) continue;
        }
        if constexpr (Modulated) s = shade.Modulated(s);
        if constexpr (SkipClear) {
            if ((s >> 24) == 0) continue;
        }
        Blend::template Apply<Px>(out[i], s, shade);
    }
}

struct Spans {
    SpanFunction general = nullptr;
    SpanFunction aligned = nullptr;
};

#if defined(__SSE2__)
// The sprites' span (32-bit pixels, SRCALPHA / INVSRCALPHA, unmodulated) two pixels at a time
// in 16-bit lanes, with no branch per pixel. It computes what DrawSpan does, bit for bit:
// a lerp of four equal texels is that texel; a sample of alpha 255 blends to itself (x * 255
// / 255 is x) and one of alpha 0 to the pixel as it was, so skipping them changes nothing; and
// every lane value stays below 2^16.
class SpriteSpanSse2 {
public:
    // An aligned span: each sample is its texel, four pixels a step, with whole groups of
    // opaque or clear texels copied or skipped.
    static void DrawAligned(void* row, int32_t count, SpanStart at, const TexelView& src,
                            const Shade&) {
        auto* out = static_cast<uint32_t*>(row);
        const int32_t maxU = src.width - 1;
        const uint32_t* texels =
            src.pixels + std::clamp(at.v >> 16, 0, src.height - 1) * src.stride;
        const int32_t u0 = at.u >> 16;
        // Pixels whose texel needs no clamp: [inFrom, inTo).
        const int32_t inFrom = std::clamp(-u0, 0, count);
        const int32_t inTo = std::clamp(maxU - u0 + 1, inFrom, count);
        const auto one = [&](int32_t i) {
            const uint32_t s = texels[std::clamp(u0 + i, 0, maxU)];
            const __m128i d = _mm_cvtsi32_si128(static_cast<int>(out[i]));
            const __m128i texel =
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s)), _mm_setzero_si128());
            out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(Over(texel, d)));
        };
        int32_t i = 0;
        for (; i < inFrom; ++i) one(i);
        for (; i + 3 < inTo; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + u0 + i));
            const int alpha = _mm_movemask_epi8(_mm_cmpeq_epi8(
                _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u))),
                _mm_setzero_si128()));
            if (alpha == 0xFFFF) continue;  // all four clear: the pixels stay
            auto* dst = reinterpret_cast<__m128i*>(out + i);
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(
                _mm_or_si128(s, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1)));
            if (opaque == 0xFFFF) {
                _mm_storeu_si128(dst, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(dst);
            const __m128i zero = _mm_setzero_si128();
            const __m128i low = Over(_mm_unpacklo_epi8(s, zero), d);
            const __m128i high = Over(_mm_unpackhi_epi8(s, zero), _mm_srli_si128(d, 8));
            _mm_storeu_si128(dst, _mm_unpacklo_epi64(low, high));
        }
        for (; i < count; ++i) one(i);
    }

    static void Draw(void* row, int32_t count, SpanStart at, const TexelView& src,
                     const Shade&) {
        auto* out = static_cast<uint32_t*>(row);
        const Sampler sampler{src};
        int32_t u = at.u, v = at.v;
        int32_t i = 0;
        for (; i + 1 < count; i += 2) {
            const Taps a = sampler.At(u, v);
            const Taps b = sampler.At(u + at.du, v + at.dv);
            u += 2 * at.du;
            v += 2 * at.dv;
            const __m128i top = _mm_unpacklo_epi32(a.top, b.top);
            const __m128i bottom = _mm_unpacklo_epi32(a.bottom, b.bottom);
            // Inside an opaque area of one colour (most of a sprite) the texel is the pixel.
            if (Solid(top, bottom)) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), top);
                continue;
            }
            const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + i));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                             Blend(top, bottom, Weights(a.fx, b.fx), Weights(a.fy, b.fy), d));
        }
        if (i < count) {
            const Taps a = sampler.At(u, v);
            const __m128i d = _mm_cvtsi32_si128(static_cast<int>(out[i]));
            const __m128i blended =
                Blend(_mm_unpacklo_epi32(a.top, a.top), _mm_unpacklo_epi32(a.bottom, a.bottom),
                      Weights(a.fx, a.fx), Weights(a.fy, a.fy), d);
            out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(blended));
        }
    }

protected:
    // The four texels around a sample, each pair of neighbours read as one 64-bit word: top
    // holds t00 t01, bottom t10 t11.
    struct Taps {
        __m128i top, bottom;
        int32_t fx, fy;
    };

    struct Sampler {
        explicit Sampler(const TexelView& src)
            : pixels(src.pixels), stride(src.stride), maxU((src.width - 1) << 16),
              maxV((src.height - 1) << 16) {}

        Taps At(int32_t u, int32_t v) const {
            const int32_t cu = std::clamp(u, 0, maxU);
            const int32_t cv = std::clamp(v, 0, maxV);
            const uint32_t* p = pixels + (cv >> 16) * stride + (cu >> 16);
            return {_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)),
                    (cu >> 8) & 0xFF, (cv >> 8) & 0xFF};
        }

        const uint32_t* pixels;
        int32_t stride, maxU, maxV;
    };

    // Two pixels' taps interleaved (top: a00 b00 a01 b01, bottom: a10 b10 a11 b11): true when
    // each pixel's four texels are one opaque colour, so the sample, and the blend over any
    // pixel, is that texel.
    static bool Solid(__m128i top, __m128i bottom) {
        const __m128i same =
            _mm_and_si128(_mm_cmpeq_epi32(top, bottom),
                          _mm_cmpeq_epi32(top, _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 1, 0))));
        const __m128i opaque =
            _mm_cmpeq_epi32(_mm_or_si128(top, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1));
        return _mm_movemask_epi8(_mm_and_si128(same, opaque)) == 0xFFFF;
    }

    // A weight per pixel in its four lanes.
    static __m128i Weights(int32_t first, int32_t second) {
        return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(first)),
                                  _mm_set1_epi16(static_cast<int16_t>(second)));
    }

    // (a * (256 - f) + b * f) >> 8 on each lane.
    static __m128i Lerp(__m128i a, __m128i b, __m128i f) {
        const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
    }

    // The two samples of interleaved taps blended over the two pixels of `d` (packed), packed
    // again.
    static __m128i Blend(__m128i top, __m128i bottom, __m128i fx, __m128i fy, __m128i d) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i upper =
            Lerp(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), fx);
        const __m128i lower =
            Lerp(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), fx);
        return Over(Lerp(upper, lower, fy), d);
    }

    // Samples `s` (two, as 16-bit channels) over the two pixels of `d` (packed), packed again
    // in the low half.
    static __m128i Over(__m128i s, __m128i d) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        const __m128i dest = _mm_unpacklo_epi8(d, _mm_setzero_si128());
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, alpha), _mm_mullo_epi16(dest, rest));
        x = _mm_add_epi16(x, _mm_set1_epi16(128));
        x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        return _mm_packus_epi16(x, x);
    }
};
#endif

#if defined(__SSE2__) && defined(__wasm_simd128__)
// The sprite span four pixels a step in WebAssembly, where the SSE2 code runs as emulated
// 128-bit code: the four samples' coordinates, clamps and texel addresses in one vector, their
// weights spread to their channels by one shuffle each, one solid test for all four, and the
// pairs blended by SpriteSpanSse2's own lane arithmetic, so the bytes are the same.
class SpriteSpanWasm : SpriteSpanSse2 {
public:
    static void Draw(void* row, int32_t count, SpanStart at, const TexelView& src,
                     const Shade&) {
        auto* out = static_cast<uint32_t*>(row);
        Walk walk{src, at};
        int32_t i = 0;
        for (; i + 3 < count; i += 4) {
            uint32_t* dst = out + i;
            walk.Four([dst] { return wasm_v128_load(dst); },
                      [dst](v128_t four) { wasm_v128_store(dst, four); });
        }
        // The last one to three pixels: the samples read texels for all four (every address is
        // clamped into the texture), only these pixels are read and written.
        const int32_t rest = count - i;
        if (rest == 0) return;
        uint32_t* dst = out + i;
        walk.Four(
            [dst, rest] {
                v128_t under = wasm_v128_load32_zero(dst);
                if (rest > 1) under = wasm_v128_load32_lane(dst + 1, under, 1);
                if (rest > 2) under = wasm_v128_load32_lane(dst + 2, under, 2);
                return under;
            },
            [dst, rest](v128_t four) {
                wasm_v128_store32_lane(dst, four, 0);
                if (rest > 1) wasm_v128_store32_lane(dst + 1, four, 1);
                if (rest > 2) wasm_v128_store32_lane(dst + 2, four, 2);
            });
    }

    // An aligned span of texels modulated by the colour, four pixels a step where no texel
    // needs a clamp, the rest through the portable code: each channel times the colour's over
    // 255 as Modulate computes it (which a colour of whole channels gives too), then blended as
    // Over blends. Four clear texels leave their pixels as they are; any other clear or opaque
    // sample blends to the pixel or to itself, so not skipping it changes nothing.
    static void DrawModulatedAligned(void* row, int32_t count, SpanStart at, const TexelView& src,
                                     const Shade& shade) {
        constexpr auto kPortable = DrawAlignedSpan<Pixel32, OverBlend, true, true>;
        auto* out = static_cast<uint32_t*>(row);
        const uint32_t* texels =
            src.pixels + std::clamp(at.v >> 16, 0, src.height - 1) * src.stride;
        const int32_t u0 = at.u >> 16;
        const int32_t inFrom = std::clamp(-u0, 0, count);
        const int32_t inTo = std::clamp(src.width - u0, inFrom, count);
        if (inFrom > 0) kPortable(out, inFrom, at, src, shade);
        const v128_t colour =
            wasm_u16x8_extend_low_u8x16(wasm_i32x4_splat(static_cast<int32_t>(shade.colour)));
        const v128_t alpha = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
        int32_t i = inFrom;
        for (; i + 3 < inTo; i += 4) {
            const v128_t s = wasm_v128_load(texels + u0 + i);
            if (!wasm_v128_any_true(wasm_v128_and(s, alpha))) continue;
            const v128_t d = wasm_v128_load(out + i);
            const v128_t first = Over(Modulated(wasm_u16x8_extend_low_u8x16(s), colour), d);
            const v128_t second = Over(Modulated(wasm_u16x8_extend_high_u8x16(s), colour),
                                       wasm_i64x2_shuffle(d, d, 1, 1));
            wasm_v128_store(out + i, wasm_i64x2_shuffle(first, second, 0, 2));
        }
        if (i < count)
            kPortable(out + i, count - i, {at.u + i * (1 << 16), at.v, at.du, at.dv}, src, shade);
    }

private:
    // Each 16-bit channel times the colour's over 255, rounded, as Modulate's Divide255.
    static v128_t Modulated(v128_t channels, v128_t colour) {
        const v128_t x = wasm_i16x8_add(wasm_i16x8_mul(channels, colour), wasm_i16x8_splat(128));
        return wasm_u16x8_shr(wasm_i16x8_add(x, wasm_u16x8_shr(x, 8)), 8);
    }

    // Four samples a step along the span.
    struct Walk {
        Walk(const TexelView& src, SpanStart at)
            : pixels(src.pixels), stride(src.stride),
              maxU(wasm_i32x4_splat((src.width - 1) << 16)),
              maxV(wasm_i32x4_splat((src.height - 1) << 16)),
              u(Along(at.u, at.du)), v(Along(at.v, at.dv)),
              stepU(wasm_i32x4_shl(wasm_i32x4_splat(at.du), 2)),
              stepV(wasm_i32x4_shl(wasm_i32x4_splat(at.dv), 2)) {}

        // The next four samples over the four pixels `under` reads, handed to `store`.
        template <class Under, class Store>
        void Four(Under under, Store store) {
            const v128_t zero = wasm_i32x4_splat(0);
            const v128_t cu = wasm_i32x4_min(wasm_i32x4_max(u, zero), maxU);
            const v128_t cv = wasm_i32x4_min(wasm_i32x4_max(v, zero), maxV);
            u = wasm_i32x4_add(u, stepU);
            v = wasm_i32x4_add(v, stepV);
            const v128_t index =
                wasm_i32x4_add(wasm_i32x4_mul(wasm_i32x4_shr(cv, 16), wasm_i32x4_splat(stride)),
                               wasm_i32x4_shr(cu, 16));
            const uint32_t* p0 = pixels + wasm_i32x4_extract_lane(index, 0);
            const uint32_t* p1 = pixels + wasm_i32x4_extract_lane(index, 1);
            const uint32_t* p2 = pixels + wasm_i32x4_extract_lane(index, 2);
            const uint32_t* p3 = pixels + wasm_i32x4_extract_lane(index, 3);
            // Each of two pixels' t00 t01 (top) or t10 t11 (bottom).
            const v128_t top01 = Words(p0, p1), top23 = Words(p2, p3);
            const v128_t bottom01 = Words(p0 + stride, p1 + stride);
            const v128_t bottom23 = Words(p2 + stride, p3 + stride);
            // The four pixels' t00, then their t01, t10 and t11: where each pixel's four are
            // one opaque colour, the sample (and its blend) is that colour.
            const v128_t t00 = wasm_i32x4_shuffle(top01, top23, 0, 2, 4, 6);
            const v128_t t01 = wasm_i32x4_shuffle(top01, top23, 1, 3, 5, 7);
            const v128_t t10 = wasm_i32x4_shuffle(bottom01, bottom23, 0, 2, 4, 6);
            const v128_t t11 = wasm_i32x4_shuffle(bottom01, bottom23, 1, 3, 5, 7);
            const v128_t alpha = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
            const v128_t differ = wasm_v128_or(
                wasm_v128_or(wasm_v128_xor(t00, t01), wasm_v128_xor(t00, t10)),
                wasm_v128_or(wasm_v128_xor(t00, t11), wasm_v128_andnot(alpha, t00)));
            if (!wasm_v128_any_true(differ)) {
                store(t00);
                return;
            }
            store(Blended(top01, bottom01, top23, bottom23, cu, cv, under()));
        }

        // The four samples blended over the pixels under them.
        static v128_t Blended(v128_t top01, v128_t bottom01, v128_t top23, v128_t bottom23,
                              v128_t cu, v128_t cv, v128_t under) {
            const v128_t low = wasm_i32x4_splat(0xFF);
            const v128_t fx = wasm_v128_and(wasm_u32x4_shr(cu, 8), low);
            const v128_t fy = wasm_v128_and(wasm_u32x4_shr(cv, 8), low);
            const v128_t first = Blend(Interleaved(top01), Interleaved(bottom01), FirstPair(fx),
                                       FirstPair(fy), under);
            const v128_t second = Blend(Interleaved(top23), Interleaved(bottom23), SecondPair(fx),
                                        SecondPair(fy), wasm_i64x2_shuffle(under, under, 1, 1));
            return wasm_i64x2_shuffle(first, second, 0, 2);
        }

        // The first four samples' coordinate, wrapping as the scalar steps wrap.
        static v128_t Along(int32_t start, int32_t step) {
            const v128_t lanes = wasm_i32x4_make(0, 1, 2, 3);
            return wasm_i32x4_add(wasm_i32x4_splat(start),
                                  wasm_i32x4_mul(lanes, wasm_i32x4_splat(step)));
        }

        const uint32_t* pixels;
        int32_t stride;
        v128_t maxU, maxV, u, v, stepU, stepV;
    };

    // The 64-bit words at a and b: a0 a1 b0 b1.
    static v128_t Words(const uint32_t* a, const uint32_t* b) {
        return wasm_v128_load64_lane(b, wasm_v128_load64_zero(a), 1);
    }

    // Two pixels' words as SpriteSpanSse2 interleaves them: a0 b0 a1 b1.
    static v128_t Interleaved(v128_t words) { return wasm_i32x4_shuffle(words, words, 0, 2, 1, 3); }

    // The weights of the first or the second two pixels (each below 256, in its lane's low
    // byte), each spread over its pixel's four 16-bit lanes.
    static v128_t FirstPair(v128_t w) {
        return wasm_i8x16_shuffle(w, w, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    }
    static v128_t SecondPair(v128_t w) {
        return wasm_i8x16_shuffle(w, w, 8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    }
};
#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUILLON_AVX2_SPANS 1
// The sprite span four pixels a step on processors with AVX2, chosen at run time: each
// 128-bit half holds two pixels laid out as SpriteSpanSse2 holds them and does the same lane
// arithmetic on them, so the bytes are the same; blending a solid pair instead of copying it
// gives its texels too.
class SpriteSpanAvx2 {
public:
    [[gnu::target("avx2")]] static void Draw(void* row, int32_t count, SpanStart at,
                                             const TexelView& src, const Shade&) {
        auto* out = static_cast<uint32_t*>(row);
        Walk walk{src, at};
        int32_t i = 0;
        for (; i + 3 < count; i += 4) walk.Four<false>(out + i, __m128i{});
        // The last one to three pixels through masked loads and stores; staying in AVX code
        // here spares the switch to SSE code and back.
        if (i < count)
            walk.Four<true>(out + i, _mm_cmpgt_epi32(_mm_set1_epi32(count - i),
                                                     _mm_setr_epi32(0, 1, 2, 3)));
    }

    // An aligned span eight pixels a step where no texel needs a clamp, the last one to seven
    // of those through masked loads and stores, any clamped rest through the SSE2 code; the
    // lanes do SpriteSpanSse2's arithmetic, in-lane unpacking and packing keeping the pixels
    // in order.
    [[gnu::target("avx2")]] static void DrawAligned(void* row, int32_t count, SpanStart at,
                                                    const TexelView& src, const Shade& shade) {
        auto* out = static_cast<uint32_t*>(row);
        const uint32_t* texels =
            src.pixels + std::clamp(at.v >> 16, 0, src.height - 1) * src.stride;
        const int32_t u0 = at.u >> 16;
        int32_t i = 0;
        if (u0 >= 0) {
            const int32_t inTo = std::clamp(src.width - u0, 0, count);
            const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
            for (; i + 7 < inTo; i += 8) {
                const __m256i s =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + u0 + i));
                const __m256i alpha = _mm256_and_si256(s, alphaMask);
                if (_mm256_testz_si256(alpha, alpha)) continue;  // all clear: the pixels stay
                auto* dst = reinterpret_cast<__m256i*>(out + i);
                if (_mm256_testc_si256(alpha, alphaMask)) {  // all opaque
                    _mm256_storeu_si256(dst, s);
                    continue;
                }
                _mm256_storeu_si256(dst, OverEight(s, _mm256_loadu_si256(dst)));
            }
            // Opaque and clear texels blend to themselves and to the pixel: no test needed.
            if (i < inTo) {
                const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(inTo - i),
                                                         _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                auto* dst = reinterpret_cast<int*>(out + i);
                const __m256i s = _mm256_maskload_epi32(
                    reinterpret_cast<const int*>(texels + u0 + i), lanes);
                _mm256_maskstore_epi32(dst, lanes, OverEight(s, _mm256_maskload_epi32(dst, lanes)));
                i = inTo;
            }
        }
        if (i < count)
            SpriteSpanSse2::DrawAligned(out + i, count - i,
                                        {at.u + i * (1 << 16), at.v, at.du, at.dv}, src, shade);
    }

private:
    // Eight texels over eight pixels, packed.
    [[gnu::target("avx2")]] static __m256i OverEight(__m256i s, __m256i d) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i low = Over(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        const __m256i high = Over(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        return _mm256_packus_epi16(low, high);
    }

    // Samples over pixels, both as 16-bit channels; the result as 16-bit channels.
    [[gnu::target("avx2")]] static __m256i Over(__m256i s, __m256i dest) {
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
        __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(s, alpha), _mm256_mullo_epi16(dest, rest));
        x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
        return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    }

    // Four samples a step along the span.
    struct Walk {
        [[gnu::target("avx2")]] Walk(const TexelView& src, SpanStart at)
            : pixels(src.pixels), stride(src.stride),
              maxU(_mm_set1_epi32((src.width - 1) << 16)),
              maxV(_mm_set1_epi32((src.height - 1) << 16)),
              u(_mm_add_epi32(_mm_set1_epi32(at.u),
                              _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(at.du)))),
              v(_mm_add_epi32(_mm_set1_epi32(at.v),
                              _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(at.dv)))),
              stepU(_mm_slli_epi32(_mm_set1_epi32(at.du), 2)),
              stepV(_mm_slli_epi32(_mm_set1_epi32(at.dv), 2)) {}

        // Draws the next four samples over the four pixels at dst, or, Masked, over those that
        // `lanes` (every bit of a pixel's lane set) picks; the samples read texels for all four.
        template <bool Masked>
        [[gnu::target("avx2")]] void Four(uint32_t* dst, __m128i lanes) {
            const __m128i cu = _mm_min_epi32(_mm_max_epi32(u, _mm_setzero_si128()), maxU);
            const __m128i cv = _mm_min_epi32(_mm_max_epi32(v, _mm_setzero_si128()), maxV);
            u = _mm_add_epi32(u, stepU);
            v = _mm_add_epi32(v, stepV);
            const __m128i index =
                _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(cv, 16), _mm_set1_epi32(stride)),
                              _mm_srai_epi32(cu, 16));
            const uint32_t* p0 = pixels + _mm_cvtsi128_si32(index);
            const uint32_t* p1 = pixels + _mm_extract_epi32(index, 1);
            const uint32_t* p2 = pixels + _mm_extract_epi32(index, 2);
            const uint32_t* p3 = pixels + _mm_extract_epi32(index, 3);
            const __m256i top = Interleave(p0, p1, p2, p3);
            const __m256i bottom = Interleave(p0 + stride, p1 + stride, p2 + stride, p3 + stride);
            if (Solid(top, bottom)) {
                Store<Masked>(dst, lanes, Pack(top));
                return;
            }
            const __m128i low = _mm_set1_epi32(0xFF);
            const __m128i under = Masked ? _mm_maskload_epi32(reinterpret_cast<int*>(dst), lanes)
                                         : _mm_loadu_si128(reinterpret_cast<__m128i*>(dst));
            const __m256i fx = Weights(_mm_and_si128(_mm_srli_epi32(cu, 8), low));
            const __m256i fy = Weights(_mm_and_si128(_mm_srli_epi32(cv, 8), low));
            Store<Masked>(dst, lanes,
                          Pack(Blend(top, bottom, fx, fy, _mm256_cvtepu8_epi16(under))));
        }

        const uint32_t* pixels;
        int32_t stride;
        __m128i maxU, maxV, u, v, stepU, stepV;
    };

    // The 64-bit words at four addresses as SpriteSpanSse2 interleaves two: a0 b0 a1 b1 in the
    // low half, c0 d0 c1 d1 in the high.
    [[gnu::target("avx2")]] static __m256i Interleave(const uint32_t* a, const uint32_t* b,
                                                      const uint32_t* c, const uint32_t* d) {
        const auto word = [](const uint32_t* p) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        };
        return _mm256_set_m128i(_mm_unpacklo_epi32(word(c), word(d)),
                                _mm_unpacklo_epi32(word(a), word(b)));
    }

    [[gnu::target("avx2")]] static bool Solid(__m256i top, __m256i bottom) {
        const __m256i same = _mm256_and_si256(
            _mm256_cmpeq_epi32(top, bottom),
            _mm256_cmpeq_epi32(top, _mm256_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 1, 0))));
        const __m256i opaque = _mm256_cmpeq_epi32(
            _mm256_or_si256(top, _mm256_set1_epi32(0x00FFFFFF)), _mm256_set1_epi32(-1));
        return _mm256_movemask_epi8(_mm256_and_si256(same, opaque)) == -1;
    }

    template <bool Masked>
    [[gnu::target("avx2")]] static void Store(uint32_t* dst, __m128i lanes, __m128i four) {
        if constexpr (Masked)
            _mm_maskstore_epi32(reinterpret_cast<int*>(dst), lanes, four);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), four);
    }

    // The low 64 bits of each half, the four pixels in order.
    [[gnu::target("avx2")]] static __m128i Pack(__m256i x) {
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(x, _MM_SHUFFLE(3, 1, 2, 0)));
    }

    // Four weights, each in the four lanes of its pixel.
    [[gnu::target("avx2")]] static __m256i Weights(__m128i w) {
        const __m256i wide = _mm256_cvtepu32_epi64(w);
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0), 0);
    }

    [[gnu::target("avx2")]] static __m256i Lerp(__m256i a, __m256i b, __m256i f) {
        const __m256i g = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
        return _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
    }

    [[gnu::target("avx2")]] static __m256i Blend(__m256i top, __m256i bottom, __m256i fx,
                                                 __m256i fy, __m256i dest) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i upper =
            Lerp(_mm256_unpacklo_epi8(top, zero), _mm256_unpackhi_epi8(top, zero), fx);
        const __m256i lower =
            Lerp(_mm256_unpacklo_epi8(bottom, zero), _mm256_unpackhi_epi8(bottom, zero), fx);
        const __m256i x = Over(Lerp(upper, lower, fy), dest);
        return _mm256_packus_epi16(x, x);
    }
};

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

SpanCode spanCode = SpanCode::Fastest;

template <class Px, class Blend, bool Modulated, bool SkipClear>
Spans SpansOf() {
#if defined(__SSE2__) && defined(__wasm_simd128__)
    if constexpr (std::is_same_v<Px, Pixel32> && std::is_same_v<Blend, OverBlend> && Modulated &&
                  SkipClear) {
        if (spanCode == SpanCode::Fastest)
            return {DrawSpan<Px, Blend, Modulated, SkipClear>,
                    SpriteSpanWasm::DrawModulatedAligned};
    }
#endif
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Px, Pixel32> && std::is_same_v<Blend, OverBlend> &&
                  !Modulated && SkipClear) {
#if defined(QUILLON_AVX2_SPANS)
        if (spanCode == SpanCode::Fastest && HasAvx2())
            return {SpriteSpanAvx2::Draw, SpriteSpanAvx2::DrawAligned};
#endif
#if defined(__wasm_simd128__)
        if (spanCode == SpanCode::Fastest)
            return {SpriteSpanWasm::Draw, SpriteSpanSse2::DrawAligned};
#endif
        if (spanCode != SpanCode::Portable)
            return {SpriteSpanSse2::Draw, SpriteSpanSse2::DrawAligned};
    }
#endif
    return {DrawSpan<Px, Blend, Modulated, SkipClear>,
            DrawAlignedSpan<Px, Blend, Modulated, SkipClear>};
}

template <class Px, class Blend>
Spans PickSpan(bool modulated, bool skipClear) {
    if (modulated)
        return skipClear ? SpansOf<Px, Blend, true, true>() : SpansOf<Px, Blend, true, false>();
    return skipClear ? SpansOf<Px, Blend, false, true>() : SpansOf<Px, Blend, false, false>();
}

constexpr int32_t kOneTexel = 1 << 16;
constexpr int32_t kFraction = kOneTexel - 1;

enum class BlendKind { Copy, Over, Add, Generic };

BlendKind KindOf(const BlendState& b) {
    if (!b.enabled) return BlendKind::Copy;
    if (b.source == D3DBLEND_ONE && b.dest == D3DBLEND_ZERO) return BlendKind::Copy;
    if (b.source == D3DBLEND_SRCALPHA && b.dest == D3DBLEND_INVSRCALPHA) return BlendKind::Over;
    if (b.source == D3DBLEND_SRCALPHA && b.dest == D3DBLEND_ONE) return BlendKind::Add;
    return BlendKind::Generic;
}

template <class Px>
Spans PickSpan(BlendKind kind, bool modulated, bool skipClear) {
    switch (kind) {
        case BlendKind::Copy: return PickSpan<Px, CopyBlend>(modulated, skipClear);
        case BlendKind::Over: return PickSpan<Px, OverBlend>(modulated, skipClear);
        case BlendKind::Add: return PickSpan<Px, AddBlend>(modulated, skipClear);
        case BlendKind::Generic: break;
    }
    return PickSpan<Px, GenericBlend>(modulated, skipClear);
}

// Narrows [lo, hi) to the x where 0 <= base + slope * x < size. Inlined: it runs twice a row.
[[gnu::always_inline]] inline void Narrow(double& lo, double& hi, double base, double slope, double size) {
    if (slope > 0) {
        lo = std::max(lo, -base / slope);
        hi = std::min(hi, (size - base) / slope);
    } else if (slope < 0) {
        lo = std::max(lo, (size - base) / slope);
        hi = std::min(hi, -base / slope);
    } else if (base < 0 || base >= size) {
        hi = lo;
    }
}

// Rounding written out for the per-row set-up, where the library calls cost more than the row:
// both are exact for the clamped ranges they see (the fraction x - trunc(x) is exact in a
// double of this size), and without branches, as the fractions follow no pattern.
// Nearest integer, halves away from zero, as lround.
int32_t RoundHalfAway(double x) {
    const int64_t t = static_cast<int64_t>(x);
    const double fraction = x - static_cast<double>(t);
    return static_cast<int32_t>(t + int64_t{fraction >= 0.5} - int64_t{fraction <= -0.5});
}

// ceil, for a value already inside the 32-bit range.
int32_t Ceiling(double x) {
    const int64_t t = static_cast<int64_t>(x);
    return static_cast<int32_t>(t + int64_t{static_cast<double>(t) < x});
}

constexpr double kFixedLimit = 1 << 30;

int32_t ToFixed(double value) {
    return RoundHalfAway(std::clamp(value * 65536.0, -kFixedLimit, kFixedLimit));
}

// ToFixed of a row's first sample position.
struct FixedPosition {
    int32_t u, v;
};

FixedPosition ToFixed(double u, double v) {
#if defined(__wasm_simd128__)
    // Both at once and without the lane-by-lane conversions (see FirstCentresAtOrAbove): the
    // clamp as pmin and pmax pick for std::clamp, the rounding exact in doubles, the whole
    // numbers read from the low bits of their sums with 1.5 * 2^52.
    const v128_t limit = wasm_f64x2_splat(kFixedLimit);
    const v128_t x = wasm_f64x2_pmax(
        wasm_f64x2_pmin(wasm_f64x2_mul(wasm_f64x2_make(u, v), wasm_f64x2_splat(65536.0)), limit),
        wasm_f64x2_neg(limit));
    const v128_t whole = wasm_f64x2_trunc(x);
    const v128_t fraction = wasm_f64x2_sub(x, whole);
    const v128_t one = wasm_f64x2_splat(1.0);
    const v128_t rounded = wasm_f64x2_sub(
        wasm_f64x2_add(whole, wasm_v128_and(wasm_f64x2_ge(fraction, wasm_f64x2_splat(0.5)), one)),
        wasm_v128_and(wasm_f64x2_le(fraction, wasm_f64x2_splat(-0.5)), one));
    const v128_t bits = wasm_f64x2_add(rounded, wasm_f64x2_splat(0x1.8p52));
    return {wasm_i32x4_extract_lane(bits, 0), wasm_i32x4_extract_lane(bits, 2)};
#else
    return {ToFixed(u), ToFixed(v)};
#endif
}

// Pixel rows or columns whose centres lie in [lo, hi). Clamping to whole bounds before the
// ceiling gives what clamping after it would.
int32_t FirstCentreAtOrAbove(double lo) {
    return Ceiling(std::clamp(lo - 0.5, -1e9, 1e9));
}

}  // namespace

void UseSpanCode(SpanCode code) { spanCode = code; }

namespace {

// Where each row of a batch meets the texture: its texel coordinates at x = 0 and the pixel
// columns [first, end) whose centres map inside, before the clip.
struct RowBounds {
    static constexpr int32_t kRows = 64;

    struct Quad {
        double a, b, c, e, width, height;
        double uAtLeft, vAtLeft;  // -dx * a, -dx * c
        double dy;
    };

    double u[kRows], v[kRows];
    int32_t first[kRows], end[kRows];
    bool inside[kRows];

    void Solve(const Quad& q, int32_t from, int32_t rows) {
#if defined(__SSE2__)
        if (spanCode != SpanCode::Portable) return SolvePairs(q, from, rows);
#endif
        for (int32_t k = 0; k < rows; ++k) {
            const double rowY = (from + k) + 0.5 - q.dy;
            u[k] = q.uAtLeft + rowY * q.b;
            v[k] = q.vAtLeft + rowY * q.e;
            double lo = -std::numeric_limits<double>::max(), hi = -lo;
            Narrow(lo, hi, u[k], q.a, q.width);
            Narrow(lo, hi, v[k], q.c, q.height);
            inside[k] = lo < hi;
            if (!inside[k]) continue;
            first[k] = FirstCentreAtOrAbove(lo);
            end[k] = FirstCentreAtOrAbove(hi);
        }
    }

#if defined(__SSE2__)
    // Solve two rows at a time, each lane doing the scalar steps' arithmetic: maxpd(q, lo)
    // and minpd(q, hi) pick as std::max(lo, q) and std::min(hi, q) do, and every value
    // converted to an integer is already clamped inside the 32-bit range.
    void SolvePairs(const Quad& q, int32_t from, int32_t rows) {
        for (int32_t k = 0; k < rows; k += 2) {
            const __m128d rowY = _mm_sub_pd(
                _mm_add_pd(_mm_setr_pd(from + k, from + k + 1), _mm_set1_pd(0.5)),
                _mm_set1_pd(q.dy));
            const __m128d uRow =
                _mm_add_pd(_mm_set1_pd(q.uAtLeft), _mm_mul_pd(rowY, _mm_set1_pd(q.b)));
            const __m128d vRow =
                _mm_add_pd(_mm_set1_pd(q.vAtLeft), _mm_mul_pd(rowY, _mm_set1_pd(q.e)));
            __m128d lo = _mm_set1_pd(-std::numeric_limits<double>::max());
            __m128d hi = _mm_set1_pd(std::numeric_limits<double>::max());
            __m128d outside = _mm_setzero_pd();
            NarrowPair(lo, hi, outside, uRow, q.a, q.width);
            NarrowPair(lo, hi, outside, vRow, q.c, q.height);
            const int in = _mm_movemask_pd(_mm_andnot_pd(outside, _mm_cmplt_pd(lo, hi)));
            const __m128i firsts = FirstCentresAtOrAbove(lo), ends = FirstCentresAtOrAbove(hi);
            alignas(16) double us[2], vs[2];
            alignas(16) int32_t f[4], e[4];
            _mm_store_pd(us, uRow);
            _mm_store_pd(vs, vRow);
            _mm_store_si128(reinterpret_cast<__m128i*>(f), firsts);
            _mm_store_si128(reinterpret_cast<__m128i*>(e), ends);
            for (int32_t j = 0; j < 2 && k + j < rows; ++j) {
                u[k + j] = us[j];
                v[k + j] = vs[j];
                inside[k + j] = (in >> j) & 1;
                first[k + j] = f[j];
                end[k + j] = e[j];
            }
        }
    }

    // Narrow for two rows; a zero slope marks the rows whose base is out of [0, size).
    static void NarrowPair(__m128d& lo, __m128d& hi, __m128d& outside, __m128d base,
                           double slope, double size) {
        const __m128d negated = _mm_xor_pd(base, _mm_set1_pd(-0.0));
        const __m128d beyond = _mm_sub_pd(_mm_set1_pd(size), base);
        const __m128d s = _mm_set1_pd(slope);
        if (slope > 0) {
            lo = _mm_max_pd(_mm_div_pd(negated, s), lo);
            hi = _mm_min_pd(_mm_div_pd(beyond, s), hi);
        } else if (slope < 0) {
            lo = _mm_max_pd(_mm_div_pd(beyond, s), lo);
            hi = _mm_min_pd(_mm_div_pd(negated, s), hi);
        } else {
            outside = _mm_or_pd(outside, _mm_or_pd(_mm_cmplt_pd(base, _mm_setzero_pd()),
                                                   _mm_cmpge_pd(base, _mm_set1_pd(size))));
        }
    }

    // FirstCentreAtOrAbove of both lanes, in the two low 32-bit lanes.
    static __m128i FirstCentresAtOrAbove(__m128d lo) {
        const __m128d x = _mm_min_pd(_mm_max_pd(_mm_sub_pd(lo, _mm_set1_pd(0.5)), _mm_set1_pd(-1e9)),
                                     _mm_set1_pd(1e9));
#if defined(__wasm_simd128__)
        // Conversions to integers go lane by lane in WebAssembly (emscripten's _mm_cvttpd_epi32
        // through lrint, the saturating truncation as two scalar ones), so: the ceiling, which
        // the truncation and its correction below compute, in one instruction, and the whole
        // number read from the low bits of its sum with 1.5 * 2^52, exact for |x| < 2^31.
        const v128_t whole = wasm_f64x2_add(wasm_f64x2_ceil(x), wasm_f64x2_splat(0x1.8p52));
        return wasm_i32x4_shuffle(whole, whole, 0, 2, 0, 2);
#else
        const __m128i truncated = _mm_cvttpd_epi32(x);
        const __m128d below = _mm_cmplt_pd(_mm_cvtepi32_pd(truncated), x);
        return _mm_sub_epi32(truncated, _mm_shuffle_epi32(_mm_castpd_si128(below),
                                                          _MM_SHUFFLE(3, 1, 2, 0)));
#endif
    }
#endif
};

}  // namespace


bool CompositeQuad(SoftSurface& target, const QuadDraw& draw) {
    const TexelView& src = draw.source;
    if (src.width <= 0 || src.height <= 0 || !src.pixels) return false;

    Spans spans;
    size_t pixelBytes = 0;
    const BlendKind kind = KindOf(draw.blend);
    const bool modulated = draw.colour != 0xFFFFFFFF;
    const bool skipClear =
        draw.blend.alphaTest || kind == BlendKind::Over || kind == BlendKind::Add;
    switch (target.Format()) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8R8G8B8:
            spans = PickSpan<Pixel32>(kind, modulated, skipClear);
            pixelBytes = 4;
            break;
        case D3DFMT_R5G6B5:
            spans = PickSpan<Pixel565>(kind, modulated, skipClear);
            pixelBytes = 2;
            break;
        default: return false;
    }

    const Placement& m = draw.placement;
    const double det = double{m.m11} * m.m22 - double{m.m12} * m.m21;
    if (std::fabs(det) < 1e-12) return false;
    // Target pixel (x, y) back to texel space: u = (x - dx) * a + (y - dy) * b, v likewise.
    const double a = m.m22 / det, b = -m.m21 / det;
    const double c = -m.m12 / det, e = m.m11 / det;
    const double w = src.width, h = src.height;

    double top = std::numeric_limits<double>::max(), bottom = -top;
    for (const auto& [tx, ty] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        const double y = tx * m.m12 + ty * m.m22 + m.dy;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const RECT& clip = draw.clip;
    const int32_t firstRow = std::max(clip.top, FirstCentreAtOrAbove(top));
    const int32_t endRow = std::min(clip.bottom, FirstCentreAtOrAbove(bottom));

    const Shade shade{draw.colour, draw.blend, HasAlpha(target.Format()), ChannelMask(draw.colour)};
    const int32_t du = ToFixed(a), dv = ToFixed(c);
    // The rows' spans are solved a batch at a time before any is drawn, so that the set-up of
    // one row, a chain of divisions and roundings, overlaps that of the next.
    struct RowSpan {
        int32_t y, x0, count;
        SpanStart at;
    };
    RowSpan batch[RowBounds::kRows];
    const RowBounds::Quad quad{a, b, c, e, w, h, -m.dx * a, -m.dx * c, m.dy};
    RowBounds bounds;
    for (int32_t from = firstRow; from < endRow; from += RowBounds::kRows) {
        const int32_t rows = std::min(endRow - from, RowBounds::kRows);
        bounds.Solve(quad, from, rows);
        int32_t spansInBatch = 0;
        for (int32_t k = 0; k < rows; ++k) {
            if (!bounds.inside[k]) continue;
            const int32_t x0 = std::max(clip.left, bounds.first[k]);
            const int32_t x1 = std::min(clip.right, bounds.end[k]);
            if (x0 >= x1) continue;
            const double centre = x0 + 0.5;
            const FixedPosition first =
                ToFixed(bounds.u[k] + a * centre - 0.5, bounds.v[k] + c * centre - 0.5);
            batch[spansInBatch++] = {from + k, x0, x1 - x0, {first.u, first.v, du, dv}};
        }
        for (const RowSpan& row : std::span(batch, static_cast<size_t>(spansInBatch))) {
            const SpanStart& at = row.at;
            const bool aligned =
                at.du == kOneTexel && at.dv == 0 && ((at.u | at.v) & kFraction) == 0;
            (aligned ? spans.aligned : spans.general)(
                target.Row(static_cast<uint32_t>(row.y)) + static_cast<size_t>(row.x0) * pixelBytes,
                row.count, at, src, shade);
        }
    }
    target.Touch();
    return true;
}

}  // namespace platform::gfx
