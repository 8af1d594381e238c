#include "platform/web/canvas_presenter.h"

#include <emscripten.h>
#include <wasm_simd128.h>

namespace platform {
namespace {

// The page's script owns the canvas: it draws the bytes where they lie in the module's memory.
EM_JS(void, PutCanvasImage, (const uint32_t* rgba, int width, int height), {
    Module["putFrame"](rgba, width, height);
});

}  // namespace

void SwapToRgba(const uint32_t* xrgb, uint32_t* rgba, int32_t count) {
    // Little-endian B, G, R, X bytes to R, G, B and an opaque alpha, sixteen pixels a step.
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    const auto four = [&](int32_t i) {
        const v128_t p = wasm_v128_load(xrgb + i);
        const v128_t swapped =
            wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(rgba + i, wasm_v128_or(swapped, opaque));
    };
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        four(i);
        four(i + 4);
        four(i + 8);
        four(i + 12);
    }
    for (; i + 4 <= count; i += 4) four(i);
    for (; i < count; ++i) {
        const uint32_t p = xrgb[i];
        rgba[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
}

void CanvasPresenter::Present(PixelStore& frame, int width, int height, bool) {
    // A flip, as the headless presenter's: the frame is swapped where it was drawn, one pass
    // over memory that is still in the caches, and the back buffer goes on in the other store.
    frame.Exchange(shown_);
    SwapToRgba(shown_.data(), shown_.data(), width * height);
    PutCanvasImage(shown_.data(), width, height);
    ++presented_;
}

}  // namespace platform
