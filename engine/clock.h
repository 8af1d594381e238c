#pragma once
// The engine's clock: the monotonic interrupt time and the timer resolution it runs at.

#include <cstdint>

// Monotonic time in 100-ns units.
int64_t ReadInterruptTime();
// Resolution in 100-ns units; answers the resolution in force afterwards, 0 when refused.
uint32_t SetTimerResolution(uint32_t resolution);
