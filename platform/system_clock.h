#pragma once
// The machine's monotonic clock (CLOCK_MONOTONIC) in 100-ns units.

#include <cstdint>

#include "platform/backend.h"

namespace platform {

class MonotonicClock : public Clock {
public:
    int64_t Now() override;
    void SleepMilliseconds(int ms) override;
    // Sleeps until Now() reaches `ticks`; returns at once when it already has.
    static void SleepUntil(int64_t ticks);
};

}  // namespace platform
