#pragma once
// Device reset, timer resolution and the frame clock behind Flip, FrameRate and SetVSync.

#include <cstdint>

enum ResetMode : int32_t {
    kResetWaitForRetrace = 1,
    kResetNoWait = 2,
    kResetAfterFailedPresent = 5,
};

void ResetDevice(int32_t mode);
// Resolution in 100-ns units; answers the resolution in force afterwards, 0 when refused.
uint32_t SetTimerResolution(uint32_t resolution);
// Monotonic time in 100-ns units.
int64_t ReadInterruptTime();
