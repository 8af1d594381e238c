#include <gtest/gtest.h>

#include "platform/present/frame_pacer.h"

namespace platform {
namespace {

constexpr int64_t kPeriod = 166667;  // 60 Hz
constexpr int64_t kQuick = 1000;     // a present that did not wait (0.1 ms)

TEST(RefreshPeriod, FromTheRefreshRateOrSixtyHertz) {
    EXPECT_EQ(RefreshPeriodTicks(60), 166667);
    EXPECT_EQ(RefreshPeriodTicks(0), 166667);
    EXPECT_EQ(RefreshPeriodTicks(144), 69444);
    EXPECT_EQ(RefreshPeriodTicks(50), 200000);
}

// A loop whose frames take `work` ticks, presenting on a display that never waits, with the
// pacer's waits honoured: the presents must come one period apart.
TEST(FramePacer, FastFramesAreHeldToTheRefreshPeriod) {
    FramePacer pacer(kPeriod);
    int64_t now = 0;
    int64_t firstFrameEnd = 0;
    for (int frame = 0; frame < 600; ++frame) {
        now += 20000;  // 2 ms of work
        int64_t began = now;
        now += kQuick;
        int64_t next = pacer.NextFrameAt(began, now);
        EXPECT_GE(next, now);
        now = next;
        if (frame == 0) firstFrameEnd = now;
    }
    // 599 periods after the first frame, to the tick: no drift from rounding or wake-ups.
    EXPECT_EQ(now - firstFrameEnd, 599 * kPeriod);
}

TEST(FramePacer, LateWakeUpsDoNotStretchTheCadence) {
    FramePacer pacer(kPeriod);
    int64_t now = 0;
    int64_t start = pacer.NextFrameAt(now, now + kQuick);
    now = start;
    for (int frame = 0; frame < 100; ++frame) {
        int64_t began = now;
        now += kQuick;
        now = pacer.NextFrameAt(began, now) + 3000;  // every sleep overshoots by 0.3 ms
    }
    EXPECT_EQ(now - start, 100 * kPeriod + 3000);
}

TEST(FramePacer, SlightlyLateFramesCatchUpAndVeryLateOnesRestart) {
    FramePacer pacer(kPeriod);
    int64_t t0 = pacer.NextFrameAt(0, kQuick);
    // A frame half a period late: no wait, and the cadence keeps its place.
    int64_t late = t0 + kPeriod + kPeriod / 2;
    EXPECT_EQ(pacer.NextFrameAt(late - kQuick, late), t0 + kPeriod);
    EXPECT_EQ(pacer.NextFrameAt(late + 10, late + 20), t0 + 2 * kPeriod);
    // A frame three periods late starts a new cadence from its own end.
    int64_t veryLate = t0 + 6 * kPeriod;
    EXPECT_EQ(pacer.NextFrameAt(veryLate - kQuick, veryLate), veryLate);
    EXPECT_EQ(pacer.NextFrameAt(veryLate + 10, veryLate + 20), veryLate + kPeriod);
}

TEST(FramePacer, ADisplayThatWaitsIsNotPacedAgain) {
    FramePacer pacer(kPeriod);
    int64_t now = pacer.NextFrameAt(0, kQuick);
    for (int frame = 0; frame < 10; ++frame) {
        int64_t began = now + 5000;
        now = began + kPeriod - 5000;  // the present blocked until the retrace
        EXPECT_EQ(pacer.NextFrameAt(began, now), now);
    }
}

TEST(FramePacer, ForgetStartsANewCadence) {
    FramePacer pacer(kPeriod);
    pacer.NextFrameAt(0, kQuick);
    pacer.Forget();
    int64_t later = 10 * kPeriod + 123;
    EXPECT_EQ(pacer.NextFrameAt(later - kQuick, later), later);
    EXPECT_EQ(pacer.NextFrameAt(later + 10, later + 20), later + kPeriod);
}

}  // namespace
}  // namespace platform
