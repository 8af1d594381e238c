// The presenter worker's pixel conversion, a WebAssembly module of its own (to_rgba.wasm) with
// its own memory: the worker copies a frame from the demo's shared memory into it, converts it
// in place and puts it into the canvas from there, as an ImageData cannot lie over shared
// memory.
#include <cstdint>

#include <wasm_simd128.h>

// Little-endian B, G, R, X bytes to R, G, B and an opaque alpha, `count` pixels in place,
// sixteen a step.
extern "C" __attribute__((export_name("to_rgba"))) void ToRgba(uint32_t* pixels, int32_t count) {
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    const auto four = [&](int32_t i) {
        const v128_t p = wasm_v128_load(pixels + i);
        const v128_t swapped =
            wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(pixels + i, wasm_v128_or(swapped, opaque));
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
        const uint32_t p = pixels[i];
        pixels[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
}
