// What the UI and the camera cost, judged within one run:
//   UI/Frame/<Scene>: the loop's frame with every panel shown and the plots running, against
//     the same frame without the UI, and against the frame with every layer and text overlay
//     on (the workbench before the UI), visits taking turns;
//   UI/Rasteriser/<lists>: the UI's triangle rasteriser against pixman compositing the same
//     draw lists (quads as solid or glyph-masked rectangles, the rest as pixman's triangles);
//   Camera/StressPile/<zoom>: the stress pile's frames zoomed in ten times or out to a tenth,
//     against the same frames in the scene's own view;
//   UI/GlyphAtlas/<builder>: the glyph atlas built with FreeType or with ImGui's own
//     rasteriser from the engine's font file.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <pixman.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/frame/scene_frames.h"
#include "bench/support/bench_main.h"
#include "demo/camera/camera.h"
#include "demo/demo_loop.h"
#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/sandbox.h"
#include "demo/ui/ui_renderer.h"
#include "engine/engine.h"
#include "engine/triangles.h"
#include "platform/input/keycodes.h"

using namespace bench;

namespace {

void Press(int key) {
    platform::HeadlessBackend& input = DemoSession::Get().Input();
    input.SetKey(key, true);
    demo::RunFrame();
    input.SetKey(key, false);
    demo::RunFrame();
}

void SwitchEveryLayer() {
    platform::HeadlessBackend& input = DemoSession::Get().Input();
    for (const sandbox::LayerEntry& entry : sandbox::kLayers) input.SetKey(entry.key, true);
    demo::RunFrame();
    for (const sandbox::LayerEntry& entry : sandbox::kLayers) input.SetKey(entry.key, false);
}

enum class Dressing { kNone, kUi, kOverlays };

double VisitSeconds(int scene, Dressing dressing) {
    DemoSession::Get().Enter(scene);
    if (dressing == Dressing::kOverlays) SwitchEveryLayer();
    else demo::RunFrame();  // the same number of frames before the measured ones
    const bool ui = dressing == Dressing::kUi;
    if (ui != sandbox::UiShown()) Press(platform::DIK_U);
    double seconds = 0;
    for (int f = 0; f < framesPerVisit; ++f) seconds += Seconds([] { demo::RunFrame(); });
    if (dressing == Dressing::kOverlays) SwitchEveryLayer();
    return seconds / framesPerVisit;
}

// The Help panel unfolded too, by a click on its title's arrow: every panel is shown.
void UnfoldHelp() {
    platform::HeadlessBackend& input = DemoSession::Get().Input();
    if (!sandbox::UiShown()) Press(platform::DIK_U);
    input.SetCursor(600 - 232 + 8, 587);
    demo::RunFrame();
    input.SetMouseButton(0, true);
    demo::RunFrame();
    input.SetMouseButton(0, false);
    demo::RunFrame();
    input.SetCursor(300, 300);
    Press(platform::DIK_U);
}

void BM_UiFrame(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    UnfoldHelp();
    for (auto _ : state) {
        const double off = VisitSeconds(scene, Dressing::kNone);
        const double ui = VisitSeconds(scene, Dressing::kUi);
        const double overlays = VisitSeconds(scene, Dressing::kOverlays);
        state.counters["frame_off"] = off;
        state.counters["frame_ui"] = ui;
        state.counters["frame_overlays"] = overlays;
        state.counters["ui_added_ms"] = (ui - off) * 1000;
        state.counters["ui_over_overlays"] = ui / overlays;
    }
    if (sandbox::UiShown()) Press(platform::DIK_U);
}

// ---- the rasteriser against pixman --------------------------------------------------------

constexpr int kSize = 600;

uint32_t Premultiplied(uint32_t abgr, uint16_t& r, uint16_t& g, uint16_t& b, uint16_t& a) {
    const uint32_t alpha = abgr >> 24;
    a = static_cast<uint16_t>(alpha * 257);
    r = static_cast<uint16_t>((abgr & 0xFF) * alpha * 257 / 255);
    g = static_cast<uint16_t>(((abgr >> 8) & 0xFF) * alpha * 257 / 255);
    b = static_cast<uint16_t>(((abgr >> 16) & 0xFF) * alpha * 257 / 255);
    return alpha;
}

// The same batches through pixman: a one-colour axis-aligned quad as a solid rectangle (glyph
// quads masked by the atlas, which ImGui lays out a texel a pixel), every other triangle as
// pixman's triangle with its first corner's colour.
class PixmanPeer {
public:
    explicit PixmanPeer(const CoverageTexture& atlas)
        : atlas_(pixman_image_create_bits(PIXMAN_a8, atlas.width, atlas.height,
                                          const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(
                                              atlas.coverage)),
                                          atlas.width)),
          atlasSize_{atlas.width, atlas.height} {}
    ~PixmanPeer() { pixman_image_unref(atlas_); }

    void Draw(pixman_image_t* target, const ImVector<TriangleBatch>& batches) {
        for (const TriangleBatch& batch : batches) {
            pixman_region32_t clip;
            pixman_region32_init_rect(&clip, batch.clip.left, batch.clip.top,
                                      std::max(batch.clip.right - batch.clip.left, 0),
                                      std::max(batch.clip.bottom - batch.clip.top, 0));
            pixman_image_set_clip_region32(target, &clip);
            const TriangleVertex* v = batch.vertices;
            const uint16_t* i = batch.indices;
            for (size_t n = 0; n + 3 <= batch.indexCount;) {
                if (n + 6 <= batch.indexCount && Quad(v, i + n)) {
                    DrawQuad(target, v[i[n]], v[i[n + 2]]);
                    n += 6;
                } else {
                    DrawTriangle(target, v[i[n]], v[i[n + 1]], v[i[n + 2]]);
                    n += 3;
                }
            }
            pixman_image_set_clip_region32(target, nullptr);
            pixman_region32_fini(&clip);
        }
    }

private:
    static bool Quad(const TriangleVertex* v, const uint16_t* i) {
        if (i[3] != i[0] || i[4] != i[2]) return false;
        const TriangleVertex &a = v[i[0]], &b = v[i[1]], &c = v[i[2]], &d = v[i[5]];
        return a.colour == b.colour && a.colour == c.colour && a.colour == d.colour &&
               a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    }

    pixman_image_t* Solid(uint32_t colour) {
        uint16_t r, g, b, a;
        Premultiplied(colour, r, g, b, a);
        const pixman_color_t c{r, g, b, a};
        return pixman_image_create_solid_fill(&c);
    }

    void DrawQuad(pixman_image_t* target, const TriangleVertex& a, const TriangleVertex& c) {
        const int x = static_cast<int>(std::min(a.x, c.x) + 0.5f);
        const int y = static_cast<int>(std::min(a.y, c.y) + 0.5f);
        const int w = static_cast<int>(std::max(a.x, c.x) + 0.5f) - x;
        const int h = static_cast<int>(std::max(a.y, c.y) + 0.5f) - y;
        if (w <= 0 || h <= 0) return;
        pixman_image_t* source = Solid(a.colour);
        const bool textured = a.u != c.u || a.v != c.v;
        pixman_image_composite32(
            PIXMAN_OP_OVER, source, textured ? atlas_ : nullptr, target, 0, 0,
            textured ? static_cast<int>(std::min(a.u, c.u) * atlasSize_[0]) : 0,
            textured ? static_cast<int>(std::min(a.v, c.v) * atlasSize_[1]) : 0, x, y, w, h);
        pixman_image_unref(source);
    }

    void DrawTriangle(pixman_image_t* target, const TriangleVertex& a, const TriangleVertex& b,
                      const TriangleVertex& c) {
        const pixman_triangle_t triangle{
            {pixman_double_to_fixed(a.x), pixman_double_to_fixed(a.y)},
            {pixman_double_to_fixed(b.x), pixman_double_to_fixed(b.y)},
            {pixman_double_to_fixed(c.x), pixman_double_to_fixed(c.y)}};
        pixman_image_t* source = Solid(a.colour);
        pixman_composite_triangles(PIXMAN_OP_OVER, source, target, PIXMAN_a8, 0, 0, 0, 0, 1,
                                   &triangle);
        pixman_image_unref(source);
    }

    pixman_image_t* atlas_;
    int atlasSize_[2];
};

// ImGui's demo window with its first sections open, and the workbench's own panels' kind of
// lists: a few frames so that every window has its size.
struct DrawLists {
    ImFontAtlas atlas;
    ImGuiContext* context = nullptr;
    ImVector<TriangleBatch> batches;
    CoverageTexture texture;

    DrawLists() {
        ui::BuildFontAtlas(atlas, 13.0f);
        context = ImGui::CreateContext(&atlas);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kSize, kSize);
        io.DeltaTime = 1.0f / 60.0f;
        for (int frame = 0; frame < 3; ++frame) {
            ImGui::NewFrame();
            ImGui::ShowDemoWindow();
            ImGui::SetWindowPos("Dear ImGui Demo", {10, 10});
            ImGui::SetWindowSize("Dear ImGui Demo", {580, 580});
            ImGuiWindow* window = ImGui::FindWindowByName("Dear ImGui Demo");
            for (const char* section : {"Widgets", "Basic", "Trees", "Layout & Scrolling"})
                window->StateStorage.SetInt(window->GetID(section), 1);
            ImGui::Render();
        }
        ui::CollectBatches(*ImGui::GetDrawData(), batches);
        texture = ui::AtlasCoverage(atlas);
    }
    ~DrawLists() { ImGui::DestroyContext(context); }
};

void BM_Rasteriser(benchmark::State& state) {
    DrawLists lists;
    std::vector<uint32_t> ours(kSize * kSize, 0x203040), theirs(kSize * kSize, 0x203040);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kSize, kSize, theirs.data(), kSize * 4);
    PixmanPeer peer(lists.texture);
    const PixelTarget pixels{reinterpret_cast<uint8_t*>(ours.data()), kSize * 4, kSize, kSize};
    constexpr int kRounds = 200;
    for (auto _ : state) {
        double mine = 0, pixman = 0;
        for (int k = 0; k < kRounds; ++k) {
            mine += Seconds([&] {
                RasteriseTriangles(pixels, lists.texture, lists.batches.Data, lists.batches.Size);
            });
            pixman += Seconds([&] { peer.Draw(target, lists.batches); });
        }
        state.counters["ours"] = mine / kRounds;
        state.counters["pixman"] = pixman / kRounds;
        state.counters["ours_over_pixman"] = mine / pixman;
        size_t indices = 0;
        for (const TriangleBatch& batch : lists.batches) indices += batch.indexCount;
        state.counters["triangles"] = static_cast<double>(indices / 3);
    }
    pixman_image_unref(target);
}

// ---- the camera -------------------------------------------------------------------------

double ZoomedVisitSeconds(int notches) {
    DemoSession::Get().Enter(kStressPile);
    camera::ResetView();
    if (notches != 0) camera::ZoomAbout(notches, 300, 300);
    double seconds = 0;
    for (int f = 0; f < framesPerVisit; ++f) seconds += Seconds([] { demo::RunFrame(); });
    camera::ResetView();
    return seconds / framesPerVisit;
}

void BM_Zoomed(benchmark::State& state) {
    if (!DemoStarted(state)) return;
    const int notches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double plain = ZoomedVisitSeconds(0);
        const double zoomed = ZoomedVisitSeconds(notches);
        camera::ZoomAbout(notches, 300, 300);
        state.counters["zoom"] = camera::CurrentView().zoom;
        camera::ResetView();
        state.counters["frame_default"] = plain;
        state.counters["frame_zoomed"] = zoomed;
        state.counters["zoomed_over_default"] = zoomed / plain;
    }
}

// The glyph atlas built by each builder Debian's library holds, from the engine's font file:
// its build time and how many of its texels carry some coverage.
void BM_GlyphAtlas(benchmark::State& state, ui::GlyphBuilder builder) {
    for (auto _ : state) {
        ImFontAtlas atlas;
        const double seconds = Seconds([&] { ui::BuildFontAtlas(atlas, 13.0f, builder); });
        const CoverageTexture texture = ui::AtlasCoverage(atlas);
        int64_t covered = 0;
        for (int32_t k = 0; k < texture.width * texture.height; ++k) covered += texture.coverage[k] != 0;
        state.counters["build"] = seconds;
        state.counters["covered_texels"] = static_cast<double>(covered);
    }
}

void RegisterAll() {
    benchmark::RegisterBenchmark("UI/GlyphAtlas/FreeType", BM_GlyphAtlas, ui::GlyphBuilder::kFreeType)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("UI/GlyphAtlas/ImGuiOwn", BM_GlyphAtlas, ui::GlyphBuilder::kImGuiOwn)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const SceneName& s : {SceneName{kGravityBounce, "GravityBounce"}, SceneName{kTank, "Tank"},
                               SceneName{kStressPile, "StressPile"}})
        benchmark::RegisterBenchmark((std::string("UI/Frame/") + s.name).c_str(), BM_UiFrame,
                                     s.index)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("UI/Rasteriser/DemoWindow", BM_Rasteriser)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // Eleven notches reach either bound: 1.25 to the eleventh is past ten.
    benchmark::RegisterBenchmark("Camera/StressPile", BM_Zoomed)
        ->Arg(11)
        ->Arg(-11)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

// Besides the common options, --frames N: frames per visit instead of 600, for a short smoke
// run.
int main(int argc, char** argv) {
    if (!TakeFramesOption(argc, argv)) return 2;
    RegisterAll();
    return RunBenchmarks(argc, argv);
}
