#pragma once
// Device reset, behind Flip and SetVSync.

#include <cstdint>

enum ResetMode : int32_t {
    kResetWaitForRetrace = 1,
    kResetNoWait = 2,
    kResetAfterFailedPresent = 5,
};

void ResetDevice(int32_t mode);
