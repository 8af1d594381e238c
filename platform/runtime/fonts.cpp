/*
 * Hands out fonts as raw pointers that double as handles: each loaded font enters a live set, and
 * freeing or validating looks the pointer up there, so a stale one is recognised without being
 * dereferenced.
 */
#include <memory>

#include "platform/runtime/font_face.h"
#include "platform/runtime/font_data.h"
#include "platform/runtime/internal.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

LiveObjects<RuntimeFont>& Fonts() {
    static LiveObjects<RuntimeFont> fonts;
    return fonts;
}

}  // namespace

RuntimeFont* LoadFont(const std::string& name, int32_t points) {
    FontRequest request;
    request.family = name;
    // The basis stays Em, so 12 points ask for a 16-pixel em, not a 16-pixel line.
    request.pixelSize = PixelsFromPoints(points);
    request.rendering = GlyphRendering::Mono;  // image text has no anti-aliasing
    std::unique_ptr<FontFace> face = FontFace::Open(request);
    if (!face) return nullptr;
    auto* font = new RuntimeFont{std::move(face)};
    Fonts().Add(font);
    return font;
}

void FreeFont(RuntimeFont* font) {
    if (!Fonts().Contains(font)) return;
    ForgetDrawingFont(font);
    Fonts().Free(font);
}

bool FontValid(const RuntimeFont* font) { return Fonts().Contains(font); }

void FreeAllFonts() {
    SetDrawingFont(nullptr);
    Fonts().FreeAll();
}

}  // namespace platform
