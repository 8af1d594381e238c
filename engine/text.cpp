// Text: DrawText measures, places and queues; the render pass draws the queue font by font.

#include "engine/text.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/gfx/d3dx9.h"

using namespace platform;

namespace {

constexpr uint32_t kMeasuringColour = 0xFF000000;

enum Alignment : int32_t { kAlignRight = 1, kAlignCentre = 2 };

int32_t RoundToNearestEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

// Font 0 is the current font. Any other font is looked up from the start of the list; a font
// that is not listed ends the walk on the last one, which is then used.
EngineFont* ChooseFont(EngineFont* font) {
    if (font == nullptr) return engine.fontList.Current();
    EngineFont* found = engine.fontList.Find(font);
    return found ? found : engine.fontList.Current();
}

int32_t MeasureWidth(EngineFont& font, const std::string& text) {
    RECT rect{0, 0, 0, 0};
    font.font->DrawTextW(nullptr, text.c_str(), -1, &rect, DT_CALCRECT, kMeasuringColour);
    return rect.right;
}

// In double, so that the placement is the exact value rounded once: in float, x - w * scale
// can land on a tie that the exact value is not (201 - 50 * 0.3f).
void Place(TextItem& item, int32_t x, int32_t align, int32_t width) {
    const double extent = static_cast<double>(width) * item.scaleX;
    switch (align) {
        case kAlignRight:
            item.format = DT_RIGHT;
            item.x = RoundToNearestEven(x - extent);
            item.pivotX = RoundToNearestEven(extent);
            break;
        case kAlignCentre:
            item.format = DT_CENTER;
            item.x = RoundToNearestEven(x - extent / 2.0);
            item.pivotX = RoundToNearestEven(extent / 2.0);
            break;
        default:
            item.format = DT_LEFT;
            item.x = x;
            item.pivotX = 0;
            break;
    }
}

void DrawItem(EngineFont& font, const TextItem& item) {
    const D3DXVECTOR2 scaling{item.scaleX, item.scaleY};
    const D3DXVECTOR2 pivot{static_cast<float>(item.pivotX), 0.0f};
    const D3DXVECTOR2 translation{static_cast<float>(item.x), static_cast<float>(item.y)};
    D3DXMATRIX transform;
    D3DXMatrixTransformation2D(&transform, nullptr, 0.0f, &scaling, &pivot, item.rotation,
                               &translation);
    transform._43 = item.depth;
    font.sprite->SetTransform(&transform);
    font.font->DrawTextW(font.sprite, item.text.c_str(), -1, nullptr, item.format, item.colour);
}

}  // namespace

int32_t DrawText(int32_t x, int32_t y, const std::string& text, EngineFont* font,
                 uint32_t colour, int32_t align, float rotation) {
    if (text.empty()) return 0;
    if (engine.deviceLost != 0) return 0;
    const int restoreIndex = font == nullptr ? 0 : engine.fontList.Index();
    EngineFont* chosen = ChooseFont(font);
    // Before the engine is open there is no font to measure with.
    if (chosen == nullptr) return 0;

    TextItem& item = engine.textQueue.Add();
    item.rotation = rotation * kDegreesToRadians;
    item.scaleX = engine.textScaleX;
    item.scaleY = engine.textScaleY;
    item.depth = engine.textDepth;
    Place(item, x, align, MeasureWidth(*chosen, text));
    item.y = y;
    item.colour = colour;
    item.text = text;
    item.font = chosen;

    engine.fontList.Select(restoreIndex);
    return 1;
}

int32_t MeasureText(const std::string& text, EngineFont* font, int32_t* width, int32_t* height) {
    EngineFont* chosen = ChooseFont(font);
    if (chosen == nullptr) return 0;
    RECT rect{0, 0, 0, 0};
    chosen->font->DrawTextW(nullptr, text.c_str(), -1, &rect, DT_CALCRECT, kMeasuringColour);
    *width = RoundToNearestEven(rect.right * static_cast<double>(engine.textScaleX));
    *height = RoundToNearestEven(rect.bottom * static_cast<double>(engine.textScaleY));
    return 1;
}

// A font whose sprite could not be made (start-up does not look at that result) has nothing
// to draw its texts with: they leave the queue undrawn, as every text leaves it.
void DrawTextQueue() {
    RuntimeList<TextItem>& queue = engine.textQueue;
    for (EngineFont& font : engine.fontList) {
        if (font.sprite) font.sprite->Begin(D3DXSPRITE_ALPHABLEND);
        for (TextItem* item = queue.First(); item; item = queue.Next()) {
            if (item->font != &font) continue;
            if (font.sprite) DrawItem(font, *item);
            queue.DeleteCurrent();
        }
        if (font.sprite) font.sprite->End();
    }
    engine.fontList.First();
}
