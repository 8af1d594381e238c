#pragma once
// Dear ImGui's draw lists drawn into the back buffer through the engine's triangle
// rasteriser, and the font atlas they sample, built from the engine's own font file.

#include <imgui.h>

#include "engine/triangles.h"

namespace ui {

enum class GlyphBuilder { kFreeType, kImGuiOwn };

// Adds the engine's default face (the file fontconfig gives it) at `pixelSize` to `atlas` and
// builds it with `builder`; false when the face or the build fails.
bool BuildFontAtlas(ImFontAtlas& atlas, float pixelSize,
                    GlyphBuilder builder = GlyphBuilder::kFreeType);
// The atlas's coverage as the rasteriser samples it (built already).
CoverageTexture AtlasCoverage(ImFontAtlas& atlas);

// Every command of `data` as the rasteriser's batches: each command's triangles inside its
// clip rectangle (ImGui's, truncated to pixels). The display starts at the
// window's origin, as the panels' does.
void CollectBatches(const ImDrawData& data, ImVector<TriangleBatch>& batches);
// The draw data into the back buffer; 1 when drawn.
int32_t DrawUiData(const ImDrawData& data, const CoverageTexture& atlas);

}  // namespace ui
