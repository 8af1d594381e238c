#pragma once
// The system timer resolution, in 100-ns units. Linux has no settable system timer: the
// queries report the monotonic clock's resolution, rounded up to what a sleep can honour
// (1 ms), and a request succeeds with the resolution in force.

#include <cstdint>

#include "platform/types.h"

namespace platform {

HRESULT NtQueryTimerResolution(uint32_t* coarsest, uint32_t* finest, uint32_t* current);
HRESULT NtSetTimerResolution(uint32_t requested, int32_t set, uint32_t* current);

}  // namespace platform
