#include <gtest/gtest.h>

#include "platform/present/frame_pacer.h"

namespace platform {
namespace {

constexpr int64_t kPeriod = 166667;  // 60 Hz

TEST(RefreshPeriod, FromTheRefreshRateOrSixtyHertz) {
    EXPECT_EQ(RefreshPeriodTicks(60), 166667);
    EXPECT_EQ(RefreshPeriodTicks(0), 166667);
    EXPECT_EQ(RefreshPeriodTicks(144), 69444);
    EXPECT_EQ(RefreshPeriodTicks(50), 200000);
}

// A main loop: each frame works `work` ticks, then presents on a display whose present
// returns at `displayReturns(began)`, then waits as the pacer says, overshooting by `overshoot`.
template <class Display>
int64_t RunFrames(FramePacer& pacer, int frames, int64_t work, Display displayReturns,
                  int64_t overshoot = 0, int64_t* waited = nullptr) {
    int64_t now = 0;
    for (int i = 0; i < frames; ++i) {
        now += work;
        now = displayReturns(now);
        int64_t next = pacer.NextFrameAt(now);
        EXPECT_GE(next, now);
        if (waited) *waited += next - now;
        now = next == now ? now : next + overshoot;
    }
    return now;
}

TEST(FramePacer, ADisplayThatNeverWaitsIsHeldToTheRefreshPeriod) {
    FramePacer pacer(kPeriod);
    FramePacer reference(kPeriod);
    int64_t first = RunFrames(reference, 1, 20000, [](int64_t t) { return t + 1000; });
    int64_t end = RunFrames(pacer, 601, 20000, [](int64_t t) { return t + 1000; });
    EXPECT_EQ(end - first, 600 * kPeriod);  // to the tick: no drift
}

TEST(FramePacer, LateWakeUpsDoNotStretchTheCadence) {
    FramePacer pacer(kPeriod);
    FramePacer reference(kPeriod);
    int64_t first = RunFrames(reference, 1, 20000, [](int64_t t) { return t + 1000; });
    int64_t end = RunFrames(pacer, 101, 20000, [](int64_t t) { return t + 1000; }, 3000);
    EXPECT_EQ(end - first, 100 * kPeriod + 3000);  // only the last overshoot shows
}

// SDL simulates vsync where the driver has none by waiting whole milliseconds: 16 ms, 62.5
// frames a second. The pacer tops each frame up to the real period.
TEST(FramePacer, AVsyncFasterThanTheRefreshRateIsSlowedDown) {
    FramePacer pacer(kPeriod);
    int64_t lastPresent = 0;
    auto simulatedVsync = [&](int64_t t) {
        lastPresent = std::max(t, lastPresent + 160000);
        return lastPresent;
    };
    int64_t start = RunFrames(pacer, 1, 20000, simulatedVsync);
    int64_t end = RunFrames(pacer, 300, 20000, simulatedVsync);
    EXPECT_NEAR(double(end - start), 300.0 * kPeriod, kPeriod);
}

// A real vsync a little off the nominal rate (60.05 Hz): the display is trusted and never
// waited on twice, so no frame misses its retrace.
TEST(FramePacer, ARealVsyncIsFollowedWithoutExtraWaits) {
    constexpr int64_t kDisplayPeriod = 166528;
    for (int64_t displayPeriod : {kDisplayPeriod, kPeriod, int64_t{166805}}) {
        FramePacer pacer(kPeriod);
        auto vsync = [&](int64_t t) { return (t / displayPeriod + 1) * displayPeriod; };
        int64_t waited = 0;
        int64_t end = RunFrames(pacer, 3000, 20000, vsync, 0, &waited);
        EXPECT_EQ(waited, 0) << displayPeriod;
        EXPECT_EQ(end, 3000 * displayPeriod) << displayPeriod;  // one retrace a frame
    }
}

TEST(FramePacer, SlightlyLateFramesCatchUpAndVeryLateOnesRestart) {
    FramePacer pacer(kPeriod);
    int64_t t0 = pacer.NextFrameAt(0);
    // Half a period late: no wait, and the cadence keeps its place.
    int64_t late = t0 + kPeriod + kPeriod / 2;
    EXPECT_EQ(pacer.NextFrameAt(late), late);
    EXPECT_EQ(pacer.NextFrameAt(late + 20), t0 + 2 * kPeriod);
    // Three periods late: a new cadence from its own end.
    int64_t veryLate = t0 + 6 * kPeriod;
    EXPECT_EQ(pacer.NextFrameAt(veryLate), veryLate);
    EXPECT_EQ(pacer.NextFrameAt(veryLate + 20), veryLate + kPeriod);
}

TEST(FramePacer, ForgetStartsANewCadence) {
    FramePacer pacer(kPeriod);
    pacer.NextFrameAt(0);
    pacer.Forget();
    int64_t later = 10 * kPeriod + 123;
    EXPECT_EQ(pacer.NextFrameAt(later), later);
    EXPECT_EQ(pacer.NextFrameAt(later + 20), later + kPeriod);
}

}  // namespace
}  // namespace platform
