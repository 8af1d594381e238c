// The UI's triangle rasteriser against a plain reference: every pixel tested against every
// triangle in double precision, no quad path, the blend in floating point. ImGui's own demo
// window and a set of hand-made draw lists are drawn both ways over a patterned background.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "demo/ui/ui_renderer.h"
#include "engine/triangles.h"

namespace {

constexpr int kSize = 600;
// A channel may differ by this much anywhere (rounding of the interpolated colour and of the
// blend); beyond it only where a sample lies within rounding of an edge or a texel boundary,
// and those pixels stay under this share of the picture.
constexpr int kChannelTolerance = 2;
constexpr double kMostEdgePixels = 0.002;

struct Picture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSize * kSize);
    PixelTarget Target() {
        return {reinterpret_cast<uint8_t*>(pixels.data()), kSize * 4, kSize, kSize};
    }
};

Picture Background() {
    Picture picture;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            picture.pixels[y * kSize + x] =
                static_cast<uint32_t>((x * 255 / kSize) << 16 | (y * 255 / kSize) << 8 |
                                      ((x ^ y) & 0x3F));
    return picture;
}

double Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether the sample lies in the triangle (corners clockwise on screen), by signed areas,
// taking the edges it lies on only when they are left or top edges; each corner's weight.
bool ReferenceCovers(const TriangleVertex* const (&corner)[3], double px, double py,
                     double (&weight)[3]) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        const TriangleVertex& from = *corner[(k + 1) % 3];
        const TriangleVertex& to = *corner[(k + 2) % 3];
        weight[k] = Cross(from.x, from.y, to.x, to.y, px, py);
        const double dx = double{to.x} - from.x, dy = double{to.y} - from.y;
        const bool takesEdge = dy < 0 || (dy == 0 && dx > 0);
        if (weight[k] < 0 || (weight[k] == 0 && !takesEdge)) inside = false;
    }
    return inside;
}

// The reference: the sample point inside by signed areas, taking the edges a sample lies on
// only when they are left or top edges of the triangle as drawn clockwise on screen.
void ReferenceTriangle(Picture& picture, const CoverageTexture& texture, const PixelClip& clip,
                       TriangleVertex a, TriangleVertex b, TriangleVertex c) {
    double area = Cross(a.x, a.y, b.x, b.y, c.x, c.y);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const TriangleVertex* corner[3] = {&a, &b, &c};
    for (int y = std::max(clip.top, 0); y < std::min(clip.bottom, kSize); ++y) {
        for (int x = std::max(clip.left, 0); x < std::min(clip.right, kSize); ++x) {
            double weight[3];
            if (!ReferenceCovers(corner, x + 0.5, y + 0.5, weight)) continue;
            double rgba[4] = {0, 0, 0, 0}, u = 0, v = 0;
            for (int k = 0; k < 3; ++k) {
                const double l = weight[k] / area;
                for (int ch = 0; ch < 4; ++ch) rgba[ch] += l * Channel(corner[k]->colour, 8 * ch);
                u += l * corner[k]->u;
                v += l * corner[k]->v;
            }
            const int tx = std::clamp(int(std::floor(u * texture.width)), 0, texture.width - 1);
            const int ty = std::clamp(int(std::floor(v * texture.height)), 0, texture.height - 1);
            const double alpha = rgba[3] / 255.0 * texture.coverage[ty * texture.width + tx] / 255.0;
            uint32_t& pixel = picture.pixels[y * kSize + x];
            const double destination[3] = {Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)};
            uint32_t out = 0;
            for (int ch = 0; ch < 3; ++ch)
                out |= static_cast<uint32_t>(std::lround(rgba[ch] * alpha +
                                                         destination[ch] * (1 - alpha)))
                       << (16 - 8 * ch);
            pixel = out;
        }
    }
}

void Reference(Picture& picture, const CoverageTexture& texture,
               const ImVector<TriangleBatch>& batches) {
    for (const TriangleBatch& batch : batches)
        for (size_t n = 0; n + 3 <= batch.indexCount; n += 3)
            ReferenceTriangle(picture, texture, batch.clip, batch.vertices[batch.indices[n]],
                              batch.vertices[batch.indices[n + 1]],
                              batch.vertices[batch.indices[n + 2]]);
}

struct Difference {
    int largest = 0;
    double beyondTolerance = 0;  // share of the pixels
};

Difference Compare(const Picture& drawn, const Picture& reference) {
    Difference difference;
    int beyond = 0;
    for (size_t k = 0; k < drawn.pixels.size(); ++k) {
        int largest = 0;
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(int(Channel(drawn.pixels[k], shift)) -
                                                 int(Channel(reference.pixels[k], shift))));
        difference.largest = std::max(difference.largest, largest);
        if (largest > kChannelTolerance) ++beyond;
    }
    difference.beyondTolerance = double(beyond) / drawn.pixels.size();
    return difference;
}

class UiRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlas_ = new ImFontAtlas;
        ASSERT_TRUE(ui::BuildFontAtlas(*atlas_, 14.0f));
    }
    static void TearDownTestSuite() { delete atlas_; }

    void SetUp() override {
        context_ = ImGui::CreateContext(atlas_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kSize, kSize);
        io.DeltaTime = 1.0f / 60.0f;
        texture_ = ui::AtlasCoverage(*atlas_);
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // A few frames of `build`, so that windows have their sizes; the last one's batches.
    template <class Build>
    const ImVector<TriangleBatch>& Frames(Build&& build) {
        for (int frame = 0; frame < 3; ++frame) {
            ImGui::NewFrame();
            build();
            ImGui::Render();
        }
        ui::CollectBatches(*ImGui::GetDrawData(), batches_);
        return batches_;
    }

    void ExpectCloseToReference(const ImVector<TriangleBatch>& batches) {
        Picture drawn = Background(), reference = Background();
        RasteriseTriangles(drawn.Target(), texture_, batches.Data, batches.Size);
        Reference(reference, texture_, batches);
        const Difference difference = Compare(drawn, reference);
        EXPECT_LE(difference.beyondTolerance, kMostEdgePixels)
            << "largest channel difference " << difference.largest;
        EXPECT_NE(drawn.pixels, Background().pixels) << "something is drawn";
    }

    ImGuiContext* context_ = nullptr;
    CoverageTexture texture_;
    ImVector<TriangleBatch> batches_;
    static ImFontAtlas* atlas_;
};

ImFontAtlas* UiRendererTest::atlas_ = nullptr;

// ImGui's demo window over most of the picture, its widgets' first sections open.
void DemoWindow() {
    ImGui::ShowDemoWindow();
    const char* name = "Dear ImGui Demo";
    ImGui::SetWindowPos(name, {10, 10});
    ImGui::SetWindowSize(name, {560, 560});
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    for (const char* section : {"Widgets", "Basic", "Trees", "Layout & Scrolling"})
        window->StateStorage.SetInt(window->GetID(section), 1);
}

void HandMadeLists() {
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    list.AddTriangleFilled({20, 30}, {180, 60}, {70, 210}, IM_COL32(255, 40, 40, 200));
    list.AddRectFilled({200.25f, 20.5f}, {390.75f, 120.5f}, IM_COL32(40, 200, 90, 255));
    list.AddRectFilled({220, 60}, {420, 160}, IM_COL32(40, 90, 255, 128), 12.0f);
    list.AddRectFilledMultiColor({430, 20}, {590, 180}, IM_COL32(255, 0, 0, 255),
                                 IM_COL32(0, 255, 0, 255), IM_COL32(0, 0, 255, 128),
                                 IM_COL32(255, 255, 255, 0));
    list.AddCircleFilled({120, 330}, 80, IM_COL32(250, 220, 40, 180), 48);
    list.AddCircle({320, 330}, 70, IM_COL32(255, 255, 255, 255), 0, 3.0f);
    list.AddLine({20, 580}, {580, 430}, IM_COL32(255, 128, 0, 255), 2.5f);
    list.PushClipRect({250, 400}, {450, 470});
    list.AddRectFilled({200, 380}, {500, 500}, IM_COL32(200, 0, 200, 160));
    list.AddText({240, 420}, IM_COL32(255, 255, 255, 255), "Clipped text, quads and glyphs");
    list.PopClipRect();
    list.AddText({20, 500}, IM_COL32(20, 20, 20, 255), "Glyphs over the gradient: 0123456789");
}

TEST_F(UiRendererTest, TheDemoWindowDrawsAsTheReferenceDoes) {
    ExpectCloseToReference(Frames(DemoWindow));
}

TEST_F(UiRendererTest, HandMadeListsDrawAsTheReferenceDoes) {
    ExpectCloseToReference(Frames(HandMadeLists));
}

// A clip rectangle is exact: outside it not one pixel changes, inside it every pixel is what
// the unclipped draw gives there.
TEST_F(UiRendererTest, ClipRectanglesHoldExactly) {
    ImVector<TriangleBatch> batches = Frames([] {
        DemoWindow();
        HandMadeLists();
    });
    Picture whole = Background();
    RasteriseTriangles(whole.Target(), texture_, batches.Data, batches.Size);
    const PixelClip clips[] = {{101, 77, 333, 290}, {0, 0, 1, kSize}, {599, 599, 600, 600},
                               {250, 400, 450, 470}, {-50, 300, 700, 301}};
    for (const PixelClip& clip : clips) {
        ImVector<TriangleBatch> clipped = batches;
        for (TriangleBatch& batch : clipped)
            batch.clip = {std::max(batch.clip.left, clip.left), std::max(batch.clip.top, clip.top),
                          std::min(batch.clip.right, clip.right),
                          std::min(batch.clip.bottom, clip.bottom)};
        Picture drawn = Background();
        const Picture untouched = Background();
        RasteriseTriangles(drawn.Target(), texture_, clipped.Data, clipped.Size);
        int outsideChanged = 0, insideDifferent = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const uint32_t pixel = drawn.pixels[y * kSize + x];
                if (!inside && pixel != untouched.pixels[y * kSize + x]) ++outsideChanged;
                if (inside && pixel != whole.pixels[y * kSize + x]) ++insideDifferent;
            }
        }
        EXPECT_EQ(outsideChanged, 0) << clip.left << "," << clip.top;
        EXPECT_EQ(insideDifferent, 0) << clip.left << "," << clip.top;
    }
}

// Two triangles sharing an edge cover each pixel once: a half-transparent square split along
// its diagonal, drawn as two separate triangles (no quad path), blends every pixel once. Its
// corners sit on pixel centres, so that samples lie exactly on every edge.
TEST_F(UiRendererTest, SharedEdgesCoverEachPixelOnce) {
    const uint32_t colour = IM_COL32(255, 255, 255, 128);
    const uint8_t full = 255;
    const CoverageTexture opaque{&full, 1, 1};
    const TriangleVertex v[] = {{10.5f, 10.5f, 0, 0, colour}, {90.5f, 10.5f, 0, 0, colour},
                                {90.5f, 90.5f, 0, 0, colour}, {10.5f, 90.5f, 0, 0, colour}};
    const uint16_t indices[] = {0, 1, 2, 2, 3, 0};
    const TriangleBatch batch{v, indices, 6, {0, 0, kSize, kSize}};
    Picture drawn;
    RasteriseTriangles(drawn.Target(), opaque, &batch, 1);
    int covered = 0;
    for (uint32_t pixel : drawn.pixels) {
        ASSERT_TRUE(pixel == 0 || pixel == 0x808080) << pixel;
        covered += pixel != 0;
    }
    EXPECT_EQ(covered, 80 * 80);  // the top and left rows of centres in, the others out
}

// Thin triangles as the panels' plots make them (a line a pixel wide as two triangles split
// along its diagonal, sloped and steep) and a fan of long thin ones about one corner, their
// corners anywhere between pixel centres, and triangles whose edges pass through centres: every
// pixel whose centre one of them holds is blended once, and no other.
TEST_F(UiRendererTest, ThinTrianglesCoverTheirSamplesOnce) {
    const uint32_t colour = IM_COL32(255, 255, 255, 128);
    std::vector<TriangleVertex> v;
    std::vector<uint16_t> indices;
    auto line = [&](float x0, float y0, float x1, float y1) {
        const float length = std::hypot(x1 - x0, y1 - y0);
        const float nx = (y1 - y0) / length * 0.5f, ny = -(x1 - x0) / length * 0.5f;
        const auto first = static_cast<uint16_t>(v.size());
        for (const auto& [x, y] : {std::pair{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny},
                                  {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}})
            v.push_back({x, y, 0, 0, colour});
        for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(first + k));
    };
    for (int k = 0; k < 40; ++k) {
        const float x = 20.3f + 14 * k, y = 100.17f + 37 * std::sin(k * 1.7f);
        line(x, y, x + 9.6f, y + 23 * std::sin(k * 0.9f + 0.4f));  // the plots' segments
        line(x, 250.5f, x + 1.25f * std::sin(k * 1.3f), 310.5f + k);  // steep ones
    }
    // Corners on pixel centres: a square split along its diagonal, a triangle of slope two.
    for (const auto& [x, y] : {std::pair{40.5f, 500.5f}, {80.5f, 500.5f}, {80.5f, 540.5f},
                               {40.5f, 540.5f}, {100.5f, 500.5f}, {120.5f, 540.5f},
                               {100.5f, 540.5f}})
        v.push_back({x, y, 0, 0, colour});
    const auto corners = static_cast<uint16_t>(v.size() - 7);
    for (const int k : {0, 1, 2, 2, 3, 0, 4, 5, 6})
        indices.push_back(static_cast<uint16_t>(corners + k));
    const auto centre = static_cast<uint16_t>(v.size());
    v.push_back({300.31f, 470.77f, 0, 0, colour});
    constexpr int kCorners = 90;
    for (int k = 0; k <= kCorners; ++k) {
        const double angle = k * 3.14159265358979 / kCorners;  // a half disc below the lines
        const double radius = 110 + 15 * std::sin(k * 2.3);
        v.push_back({static_cast<float>(300.31 + radius * std::cos(angle)),
                     static_cast<float>(470.77 - radius * std::sin(angle) * 0.6), 0, 0, colour});
        if (k > 0)
            for (const int corner : {0, k, k + 1})
                indices.push_back(static_cast<uint16_t>(centre + corner));
    }
    const uint8_t full = 255;
    const CoverageTexture opaque{&full, 1, 1};
    const TriangleBatch batch{v.data(), indices.data(), indices.size(), {0, 0, kSize, kSize}};
    Picture drawn;
    RasteriseTriangles(drawn.Target(), opaque, &batch, 1);
    std::vector<bool> held(kSize * kSize);
    for (size_t n = 0; n + 3 <= indices.size(); n += 3) {
        const TriangleVertex* corner[3] = {&v[indices[n]], &v[indices[n + 1]], &v[indices[n + 2]]};
        if (Cross(corner[0]->x, corner[0]->y, corner[1]->x, corner[1]->y, corner[2]->x,
                  corner[2]->y) < 0)
            std::swap(corner[1], corner[2]);
        auto [low, high] = std::minmax({corner[0]->y, corner[1]->y, corner[2]->y});
        auto [leftmost, rightmost] = std::minmax({corner[0]->x, corner[1]->x, corner[2]->x});
        for (int y = int(low); y <= int(high); ++y)
            for (int x = int(leftmost); x <= int(rightmost); ++x) {
                double weight[3];
                if (ReferenceCovers(corner, x + 0.5, y + 0.5, weight)) held[y * kSize + x] = true;
            }
    }
    int wrong = 0;
    for (int k = 0; k < kSize * kSize; ++k)
        wrong += drawn.pixels[k] != (held[k] ? 0x808080u : 0u);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(std::count(held.begin(), held.end(), true), 10000);
}

}  // namespace
