// The engine's clock, on the platform's clock and timer.

#include "engine/clock.h"

#include "platform/backend.h"
#include "platform/timer.h"

using namespace platform;

int64_t ReadInterruptTime() {
    return CurrentBackend().Time().Now();
}

uint32_t SetTimerResolution(uint32_t resolution) {
    uint32_t coarsest = 0, finest = 0, current = 0;
    if (NtQueryTimerResolution(&coarsest, &finest, &current) != 0) return 0;
    // Larger values are coarser.
    if (resolution > coarsest) resolution = coarsest;
    else if (resolution < finest) resolution = finest;
    if (NtSetTimerResolution(resolution, 1, &current) != 0) return 0;
    return current;
}
