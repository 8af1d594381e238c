/*
 * Turns the end time of each present into the start time of the next frame, carrying one deadline
 * between calls.
 */
#include "platform/present/frame_pacer.h"

namespace platform {

FramePacer::FramePacer(int64_t periodTicks) : period_(periodTicks) {}

int64_t FramePacer::NextFrameAt(int64_t presentEnded) {
    if (!haveDeadline_) {
        haveDeadline_ = true;
        deadline_ = presentEnded;
        return presentEnded;
    }
    int64_t next = deadline_ + period_;
    // At 60 Hz the period is 166667 and this is 3333, so a present 3000 ticks early does not wait.
    int64_t tolerance = period_ / 50;
    if (presentEnded < next - tolerance) {
        deadline_ = next;
        return next;
    }
    if (presentEnded <= next)
        deadline_ = presentEnded;
    else
        deadline_ = presentEnded - next > period_ ? presentEnded : next;
    return presentEnded;
}

int64_t RefreshPeriodTicks(int refreshHz) {
    constexpr int kDefaultHz = 60;
    int hz = refreshHz > 0 ? refreshHz : kDefaultHz;
    return (10000000 + hz / 2) / hz;
}

}  // namespace platform
