#include "platform/system_clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kNanosecondsPerTick = 100;
constexpr int64_t kTicksPerSecond = 10000000;

timespec ToTimespec(int64_t ticks) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ticks / kTicksPerSecond);
    t.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * kNanosecondsPerTick);
    return t;
}

}  // namespace

int64_t MonotonicClock::Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * kTicksPerSecond + t.tv_nsec / kNanosecondsPerTick;
}

void MonotonicClock::SleepMilliseconds(int ms) {
    if (ms > 0) SleepUntil(Now() + int64_t{ms} * 10000);
}

// An absolute deadline, so that a signal or a late wake-up does not stretch the wait.
void MonotonicClock::SleepUntil(int64_t ticks) {
    timespec deadline = ToTimespec(ticks);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace platform
