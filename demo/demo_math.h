#pragma once
// Small numeric helpers of the demo: rounding for the engine's integer coordinates and vectors
// built through the bridge.

#include <cmath>
#include <cstdint>

#include "quillon.h"

namespace demo {

// Nearest integer, ties to even (the default rounding mode), as every coordinate the demo
// hands to the engine is rounded.
inline int32_t RoundToInt(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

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
