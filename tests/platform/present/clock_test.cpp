/*
 * Checks that MonotonicClock and steady_clock read the same time in 100 ns ticks, and that the
 * timer-resolution calls report one millisecond, 10000 ticks.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/system_clock.h"
#include "platform/timer.h"

namespace platform {
namespace {

// steady_clock is CLOCK_MONOTONIC too: the two agree once the units are converted.
TEST(MonotonicClock, CountsHundredsOfNanosecondsOfTheMonotonicClock) {
    MonotonicClock clock;
    // Two steady_clock readings bracket the tick count, so no tolerance is needed: each side drops
    // its remainder below 100 ns, which cannot reverse their order.
    auto before = std::chrono::steady_clock::now().time_since_epoch();
    int64_t ticks = clock.Now();
    auto after = std::chrono::steady_clock::now().time_since_epoch();
    EXPECT_GE(ticks, std::chrono::duration_cast<std::chrono::nanoseconds>(before).count() / 100);
    EXPECT_LE(ticks, std::chrono::duration_cast<std::chrono::nanoseconds>(after).count() / 100);
    EXPECT_GE(clock.Now(), ticks);
}

TEST(TimerResolution, AnswersTheOneMillisecondInForce) {
    uint32_t coarsest = 0, finest = 0, current = 0;
    ASSERT_EQ(NtQueryTimerResolution(&coarsest, &finest, &current), S_OK);
    EXPECT_EQ(current, 10000u);
    EXPECT_LE(finest, current);
    EXPECT_GE(coarsest, current);
    uint32_t inForce = 0;
    ASSERT_EQ(NtSetTimerResolution(10000, 1, &inForce), S_OK);
    EXPECT_EQ(inForce, 10000u);
    // The result pointer is required: a null one must give an error code.
    EXPECT_NE(NtSetTimerResolution(10000, 1, nullptr), S_OK);
}

}  // namespace
}  // namespace platform
