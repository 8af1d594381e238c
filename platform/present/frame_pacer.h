#pragma once
// Keeps presents one refresh period apart when the display itself does not wait for the
// retrace (Xvfb, some drivers), so that a fixed physics step per frame runs at its intended
// speed. Pure arithmetic on 100-ns timestamps; the presenter does the waiting.

#include <cstdint>

namespace platform {

class FramePacer {
public:
    // A present that blocks at least this long waited for the display's retrace itself.
    static constexpr int64_t kDisplayWaitedTicks = 20000;  // 2 ms

    explicit FramePacer(int64_t periodTicks);
    int64_t Period() const { return period_; }
    void SetPeriod(int64_t periodTicks);

    // Given when a present began and ended, answers the moment to wait for before the next
    // frame may begin (no later than presentEnded when no wait is needed). Frames keep a steady
    // cadence of deadlines one period apart; a frame that is late by more than one period
    // starts a new cadence instead of rushing the following frames.
    int64_t NextFrameAt(int64_t presentBegan, int64_t presentEnded);

    // Frames shown without waiting break the cadence; the next waited frame starts a new one.
    void Forget() { haveDeadline_ = false; }

private:
    int64_t period_;
    int64_t deadline_ = 0;
    bool haveDeadline_ = false;
};

// The refresh period in 100-ns units for a refresh rate in Hz; 60 Hz when it is unknown (0).
int64_t RefreshPeriodTicks(int refreshHz);

}  // namespace platform
