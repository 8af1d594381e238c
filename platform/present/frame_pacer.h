#pragma once
// Keeps presents one refresh period apart when the display does not wait for the retrace
// itself (Xvfb, some drivers) or waits at a pace of its own that is off the refresh rate (a
// simulated vsync that rounds the period to whole milliseconds), so that a fixed physics step
// per frame runs at its intended speed. Pure arithmetic on 100-ns timestamps; the presenter
// does the waiting.

#include <cstdint>

namespace platform {

class FramePacer {
public:
    explicit FramePacer(int64_t periodTicks);
    int64_t Period() const { return period_; }
    void SetPeriod(int64_t periodTicks) { period_ = periodTicks; }

    // Given the moment a present returned, answers the moment the next frame may begin (the
    // same moment when no wait is needed). Frames follow deadlines one period apart:
    // - a present back early waits for its deadline;
    // - one back within a fiftieth of a period of it is taken as the display's own retrace and
    //   the deadlines follow the display's phase, so that a real vsync is never waited on twice;
    // - a late one does not wait; it keeps the cadence, or starts a new one when it is more
    //   than a period late, so that the following frames do not rush.
    int64_t NextFrameAt(int64_t presentEnded);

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
