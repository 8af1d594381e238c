#include "platform/present/frame_pacer.h"

namespace platform {

FramePacer::FramePacer(int64_t periodTicks) : period_(periodTicks) {}

void FramePacer::SetPeriod(int64_t periodTicks) { period_ = periodTicks; }

int64_t FramePacer::NextFrameAt(int64_t presentBegan, int64_t presentEnded) {
    bool displayWaited = presentEnded - presentBegan >= kDisplayWaitedTicks;
    if (displayWaited || !haveDeadline_) {
        deadline_ = presentEnded;
        haveDeadline_ = true;
        return presentEnded;
    }
    int64_t next = deadline_ + period_;
    deadline_ = presentEnded - next > period_ ? presentEnded : next;
    return deadline_;
}

int64_t RefreshPeriodTicks(int refreshHz) {
    constexpr int kDefaultHz = 60;
    int hz = refreshHz > 0 ? refreshHz : kDefaultHz;
    return (10000000 + hz / 2) / hz;
}

}  // namespace platform
