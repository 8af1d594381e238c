#pragma once
// The units that the engine's operations share.

#include <cstdint>

// Degrees to radians, as every angle the engine is given is turned: the single-precision
// constant 0.017453, not pi / 180.
constexpr float kDegreesToRadians = 0.017453f;

// One millisecond in the clock's 100-ns units: the timer resolution the engine asks for.
constexpr uint32_t kOneMillisecond = 10000;
