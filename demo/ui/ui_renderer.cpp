/*
 * Turns ImGui's draw data into triangle batches for the engine's rasteriser and builds the font
 * atlas they sample. The atlas must be built first; each frame then collects one batch per
 * drawable command and draws them all at once. Batches point into ImGui's own buffers, so the draw
 * data must outlive the draw.
 */
#include "demo/ui/ui_renderer.h"

#include <imgui_freetype.h>

#include <algorithm>
#include <cstddef>

#include "platform/runtime/font_face.h"

namespace ui {

static_assert(sizeof(ImDrawIdx) == sizeof(uint16_t), "16-bit indices, as the batches take");
static_assert(sizeof(ImDrawVert) == sizeof(TriangleVertex) &&
                  offsetof(ImDrawVert, pos) == offsetof(TriangleVertex, x) &&
                  offsetof(ImDrawVert, uv) == offsetof(TriangleVertex, u) &&
                  offsetof(ImDrawVert, col) == offsetof(TriangleVertex, colour),
              "ImGui's vertices read as the rasteriser's");

bool BuildFontAtlas(ImFontAtlas& atlas, float pixelSize, GlyphBuilder builder) {
    const std::unique_ptr<platform::FontFace> face = platform::FontFace::Open({});
    if (face == nullptr) return false;
    // Chosen before Build, which reads it; null leaves ImGui to pick its default builder.
    atlas.FontBuilderIO =
        builder == GlyphBuilder::kFreeType ? ImGuiFreeType::GetBuilderForFreeType() : nullptr;
    ImFontConfig config;
    config.OversampleH = config.OversampleV = 1;
    config.PixelSnapH = true;
    if (atlas.AddFontFromFileTTF(face->FilePath().c_str(), pixelSize, &config) == nullptr)
        return false;
    return atlas.Build();
}

CoverageTexture AtlasCoverage(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The pixels stay the atlas's: the returned texture only borrows them.
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    return {pixels, width, height};
}

void CollectBatches(const ImDrawData& data, ImVector<TriangleBatch>& batches) {
    // Keeps the capacity, so a reused vector seldom allocates.
    batches.resize(0);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr || command.ElemCount == 0) continue;
            TriangleBatch batch;
            // Indices are 16-bit and count from the command's VtxOffset, which lets one list hold
            // more than 65536 vertices.
            batch.vertices =
                reinterpret_cast<const TriangleVertex*>(list.VtxBuffer.Data + command.VtxOffset);
            batch.indices = list.IdxBuffer.Data + command.IdxOffset;
            batch.indexCount = command.ElemCount;
            // Corners, not a size: x from -3.5 to 120.7 becomes 0 to 120.
            batch.clip = {static_cast<int32_t>(std::max(command.ClipRect.x, 0.0f)),
                          static_cast<int32_t>(std::max(command.ClipRect.y, 0.0f)),
                          static_cast<int32_t>(std::max(command.ClipRect.z, 0.0f)),
                          static_cast<int32_t>(std::max(command.ClipRect.w, 0.0f))};
            batches.push_back(batch);
        }
    }
}

int32_t DrawUiData(const ImDrawData& data, const CoverageTexture& atlas) {
    // Shared by all callers and refilled on each call, so calls must not overlap.
    static ImVector<TriangleBatch> batches;
    CollectBatches(data, batches);
    return DrawTriangleBatches(atlas, batches.Data, static_cast<size_t>(batches.Size));
}

}  // namespace ui
