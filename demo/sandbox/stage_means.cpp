/*
 * Keeps the stage ticks of the last 60 frames in a ring: Add fills the open sample, StartFrame
 * closes it into the ring, and the readers turn ticks into milliseconds.
 */
#include "demo/sandbox/stage_means.h"

namespace sandbox {

namespace {

constexpr double kTicksPerMillisecond = 10000.0;  // the clock counts 100 ns

}  // namespace

void StageMeans::Clear() { *this = StageMeans(); }

void StageMeans::StartFrame(int64_t now) {
    // Until a first frame has started, frameStart_ is negative and the open sample is dropped.
    if (frameStart_ >= 0) {
        open_[kFrameColumn] = now - frameStart_;
        kept_[next_] = open_;
        next_ = (next_ + 1) % kFrames;
        if (count_ < kFrames) ++count_;
    }
    open_ = {};
    frameStart_ = now;
}

double StageMeans::MeanMilliseconds(int column) const {
    if (count_ == 0) return 0.0;
    int64_t sum = 0;
    for (int k = 0; k < count_; ++k) sum += kept_[k][column];
    return static_cast<double>(sum) / count_ / kTicksPerMillisecond;
}

double StageMeans::LatestMilliseconds(int column) const {
    if (count_ == 0) return 0.0;
    // next_ is the slot to write next, so with next_ at 0 the latest is (0 + 59) % 60, slot 59.
    return static_cast<double>(kept_[(next_ + kFrames - 1) % kFrames][column]) /
           kTicksPerMillisecond;
}

}  // namespace sandbox
