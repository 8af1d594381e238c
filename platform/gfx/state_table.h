#pragma once
// A device state table: `Groups` groups (samplers, texture stages, or one for render states)
// of `States` 32-bit values, set and read with the device's bounds checks.

#include <array>
#include <cstdint>

#include "platform/gfx/d3d9.h"

namespace platform::gfx {

template <uint32_t Groups, uint32_t States>
class StateTable {
public:
    HRESULT Set(uint32_t group, uint32_t state, uint32_t value) {
        if (group >= Groups || state >= States) return D3DERR_INVALIDCALL;
        values_[group][state] = value;
        return D3D_OK;
    }
    HRESULT Get(uint32_t group, uint32_t state, uint32_t* value) const {
        if (group >= Groups || state >= States || !value) return D3DERR_INVALIDCALL;
        *value = values_[group][state];
        return D3D_OK;
    }
    // Unchecked access for the device's own use.
    std::array<uint32_t, States>& operator[](uint32_t group) { return values_[group]; }
    const std::array<uint32_t, States>& operator[](uint32_t group) const { return values_[group]; }

private:
    std::array<std::array<uint32_t, States>, Groups> values_{};
};

}  // namespace platform::gfx
