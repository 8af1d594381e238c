#pragma once
// Short forms of the render-state calls the 3D steps make on the engine's device.

#include <cstdint>

#include "engine/state.h"
#include "platform/float_bits.h"

inline platform::IDirect3DDevice9* Device() { return engine.device; }

inline void SetState(platform::D3DRENDERSTATETYPE state, uint32_t value) {
    engine.device->SetRenderState(state, value);
}

inline void SetFloatState(platform::D3DRENDERSTATETYPE state, float value) {
    SetState(state, platform::FloatBits(value));
}

inline uint32_t GetState(platform::D3DRENDERSTATETYPE state) {
    uint32_t value = 0;
    engine.device->GetRenderState(state, &value);
    return value;
}
