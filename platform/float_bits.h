#pragma once
// A float's bits, as render states hold a float value. std::bit_cast says the same, but the
// web target's C++ library predates it.

#include <cstdint>
#include <cstring>

namespace platform {

inline uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace platform
