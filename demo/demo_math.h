#pragma once
// Small numeric helpers of the demo: rounding for the engine's integer coordinates and vectors
// built through the bridge.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "quillon.h"

namespace demo {

// Nearest integer, ties to even (the default rounding mode), as every coordinate the demo
// hands to the engine is rounded. Bodies that leave the view keep falling for good, so a
// coordinate can outgrow int32: it is clamped, because a wrapped value would turn a small box
// into a line across the whole integer range that the engine would walk pixel by pixel.
inline int32_t RoundToInt(double value) {
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded)) return 0;
    return static_cast<int32_t>(std::clamp(rounded,
                                           double{std::numeric_limits<int32_t>::min()},
                                           double{std::numeric_limits<int32_t>::max()}));
}

inline cpVect Vect(double x, double y) {
    cpVect v;
    cpwv(&v, x, y);
    return v;
}

inline cpVect Add(cpVect a, cpVect b) {
    cpVect sum;
    cpwvadd(&sum, &a, &b);
    return sum;
}

}  // namespace demo
