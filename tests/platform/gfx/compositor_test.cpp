// The compositor's fast span code against its portable per-pixel code: the same quads over
// the same pixels must give the same bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gfx/compositor.h"
#include "platform/gfx/ref.h"
#include "platform/gfx/surface.h"

namespace platform::gfx {
namespace {

constexpr int kTargetWidth = 97, kTargetHeight = 83;

// A sprite-like texture: clear corners, an opaque body of one colour, a rim of partial
// alpha and a few noisy texels, so that every branch of a span (skip, copy, blend) is taken.
Ref<SoftSurface> SpriteTexture(uint32_t width, uint32_t height, std::mt19937& random) {
    auto texture = Ref<SoftSurface>::Adopt(
        new SoftSurface(width, height, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED));
    const uint32_t body = 0xFF000000u | (random() & 0xFFFFFF);
    const double cx = width / 2.0, cy = height / 2.0, r = std::min(cx, cy);
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(texture->Row(y));
        for (uint32_t x = 0; x < width; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            uint32_t texel = d < 0.7 ? body : d < 1.0 ? (random() & 0xFFFFFFFF) : 0;
            if (random() % 9 == 0) texel = random();
            row[x] = texel;
        }
    }
    texture->Touch();
    return texture;
}

struct Scene {
    std::vector<QuadDraw> quads;
    std::vector<Ref<SoftSurface>> textures;
};

Scene MakeScene(uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    Scene scene;
    for (const auto& [w, h] : {std::pair{32u, 32u}, {23u, 17u}, {1u, 5u}, {40u, 40u}})
        scene.textures.push_back(SpriteTexture(w, h, random));
    for (int i = 0; i < 120; ++i) {
        QuadDraw quad;
        quad.source = scene.textures[random() % scene.textures.size()]->Texels();
        quad.blend = {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};
        // Some quads cut by a clip inside the target, whose left edge starts their rows.
        quad.clip = i % 4 == 1 ? RECT{13, 9, 71, 66} : RECT{0, 0, kTargetWidth, kTargetHeight};
        const float x = unit(random) * 130 - 30, y = unit(random) * 115 - 30;
        if (i % 3 == 0) {
            // Unturned at whole pixels: the aligned spans, some cut by every edge.
            quad.placement = {1, 0, 0, 1, std::floor(x), std::floor(y)};
        } else if (i % 3 == 1 && i % 5 == 0) {
            // Half a 16.16 step off whole pixels, either way: every sample position is a tie
            // that rounds away from zero.
            const float half = (i % 2 ? 1 : -1) / 131072.0f;
            quad.placement = {1, 0, 0, 1, std::floor(x) + half, std::floor(y) - half};
        } else {
            const float angle = unit(random) * 6.2832f, scale = 0.4f + unit(random) * 2.2f;
            const float cosine = std::cos(angle) * scale, sine = std::sin(angle) * scale;
            quad.placement = {cosine, sine, -sine, cosine, x, y};
        }
        scene.quads.push_back(quad);
    }
    return scene;
}

// The same quads, each modulated by a colour (as text and tinted sprites are): of whole
// channels, which keep or clear them, or any.
Scene Tinted(Scene scene, uint32_t seed) {
    std::mt19937 random(seed);
    for (size_t i = 0; i < scene.quads.size(); ++i)
        scene.quads[i].colour = i % 2 == 0 ? 0xFF00FFFFu : static_cast<uint32_t>(random());
    return scene;
}

std::vector<uint8_t> Composite(const Scene& scene, SpanCode code, uint32_t seed) {
    UseSpanCode(code);
    SoftSurface target(kTargetWidth, kTargetHeight, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                       D3DPOOL_DEFAULT);
    std::mt19937 random(seed);
    for (uint32_t y = 0; y < kTargetHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target.Row(y));
        for (int x = 0; x < kTargetWidth; ++x) row[x] = random();
    }
    for (const QuadDraw& quad : scene.quads) EXPECT_TRUE(CompositeQuad(target, quad));
    UseSpanCode(SpanCode::Fastest);
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < kTargetHeight; ++y)
        bytes.insert(bytes.end(), target.Row(y), target.Row(y) + kTargetWidth * 4);
    return bytes;
}

class CompositorTest : public ::testing::TestWithParam<SpanCode> {};

TEST_P(CompositorTest, GivesThePortableSpansBytes) {
    for (uint32_t seed : {1u, 2u, 3u})
        for (bool tinted : {false, true}) {
            const Scene scene = tinted ? Tinted(MakeScene(seed), seed) : MakeScene(seed);
            const std::vector<uint8_t> fast = Composite(scene, GetParam(), seed);
            const std::vector<uint8_t> portable = Composite(scene, SpanCode::Portable, seed);
            ASSERT_EQ(fast.size(), portable.size());
            size_t first = 0;
            while (first < fast.size() && fast[first] == portable[first]) ++first;
            EXPECT_EQ(first, fast.size()) << "seed " << seed << (tinted ? ", tinted" : "")
                                          << ": first differing byte at " << first;
            // The quads did cover the target: equal buffers are not two untouched ones.
            EXPECT_NE(fast, Composite(Scene{}, SpanCode::Portable, seed));
        }
}

// Fastest is the AVX2 code where the processor has it; Sse2 is what the others run. Built for
// WebAssembly (web/test runs it under node), Fastest is its own SIMD code, Sse2 the emulated one.
INSTANTIATE_TEST_SUITE_P(Spans, CompositorTest,
                         ::testing::Values(SpanCode::Fastest, SpanCode::Sse2),
                         [](const auto& info) {
                             return info.param == SpanCode::Fastest ? "Fastest" : "Sse2";
                         });

// ---- Single quads whose pixels are known --------------------------------------------------

// A texture of these texels, row by row from the top.
Ref<SoftSurface> TextureOf(uint32_t width, const std::vector<uint32_t>& texels) {
    const auto height = static_cast<uint32_t>(texels.size() / width);
    auto texture = Ref<SoftSurface>::Adopt(
        new SoftSurface(width, height, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED));
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(texture->Row(y), texels.data() + y * width, width * 4);
    texture->Touch();
    return texture;
}

// The quad over a black target, drawn by each span code: {code: the target's pixels}.
std::vector<std::vector<uint32_t>> DrawOverBlack(const QuadDraw& quad, int width, int height) {
    std::vector<std::vector<uint32_t>> results;
    for (SpanCode code : {SpanCode::Portable, SpanCode::Sse2, SpanCode::Fastest}) {
        UseSpanCode(code);
        SoftSurface target(width, height, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                           D3DPOOL_DEFAULT);
        for (int y = 0; y < height; ++y)
            std::memset(target.Row(y), 0, static_cast<size_t>(width) * 4);
        QuadDraw clipped = quad;
        clipped.clip = RECT{0, 0, width, height};
        EXPECT_TRUE(CompositeQuad(target, clipped));
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(target.Row(y));
            for (int x = 0; x < width; ++x) pixels.push_back(row[x] & 0xFFFFFF);
        }
        results.push_back(pixels);
    }
    UseSpanCode(SpanCode::Fastest);
    return results;
}

// A sample position half a 16.16 step past a texel centre rounds away from zero: pixel 10's
// sample lies 255.5 / 65536 texels into the white texel, so it takes 1/256 of the black one.
TEST(CompositorQuad, AHalfStepTieRoundsAwayFromZero) {
    const auto texture = TextureOf(2, {0xFFFFFFFF, 0xFF000000});
    QuadDraw quad;
    quad.source = texture->Texels();
    quad.placement = {1, 0, 0, 1, 10.0f - 511.0f / 131072.0f, 0};
    for (const auto& pixels : DrawOverBlack(quad, 16, 1)) EXPECT_EQ(pixels[10], 0xFEFEFEu);
}

// An unturned, unscaled quad at a whole column but half a row down samples between its rows:
// it is not the aligned span's case.
TEST(CompositorQuad, HalfARowOffIsFilteredNotCopied) {
    const auto texture = TextureOf(2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000});
    QuadDraw quad;
    quad.source = texture->Texels();
    quad.placement = {1, 0, 0, 1, 1, 0.5f};
    for (const auto& pixels : DrawOverBlack(quad, 4, 3)) EXPECT_EQ(pixels[1 * 4 + 1], 0x7F7F7Fu);
}

// A source rectangle, the top half of a red-over-green texture, scaled up and tinted: its
// bottom rows clamp to its own last row and never reach the green below it.
TEST(CompositorQuad, ASourceRectangleNeverShowsTheTexelsBelowIt) {
    std::vector<uint32_t> texels(16, 0xFFFF0000);
    std::fill(texels.begin() + 8, texels.end(), 0xFF00FF00);
    const auto texture = TextureOf(4, texels);
    QuadDraw quad;
    quad.source = texture->Texels();
    quad.source.height = 2;
    quad.placement = {4, 0, 0, 4, 0, 0};
    quad.colour = 0xFFC0C0C0;
    for (const auto& pixels : DrawOverBlack(quad, 16, 8)) {
        EXPECT_EQ(pixels[0], 0xC00000u);
        for (size_t k = 0; k < pixels.size(); ++k)
            ASSERT_EQ(pixels[k] & 0x00FF00, 0u) << "pixel " << k % 16 << "," << k / 16;
    }
}

}  // namespace
}  // namespace platform::gfx
