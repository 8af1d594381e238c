#pragma once
// Rolling means of the frame's stage times over the last frames, for the statistics overlay.

#include <array>
#include <cstdint>

namespace sandbox {

// The four timed stages (the present without the pacer's wait), the wait, then the whole frame
// from one frame's start to the next.
enum StageColumn : int {
    kStepColumn,
    kWalkColumn,
    kRenderColumn,
    kPresentColumn,
    kWaitColumn,
    kFrameColumn
};
constexpr int kColumns = 6;

class StageMeans {
public:
    static constexpr int kFrames = 60;

    void Clear();
    // Adds to the frame being measured.
    void Add(int column, int64_t ticks) { open_[column] += ticks; }
    // A frame starts at `now`: the one before it, if it was measured from its start, joins
    // the means.
    void StartFrame(int64_t now);
    // Mean milliseconds over the frames kept; 0 before the first.
    double MeanMilliseconds(int column) const;
    // The last frame's milliseconds, for the UI's plots; 0 before the first.
    double LatestMilliseconds(int column) const;

private:
    using Sample = std::array<int64_t, kColumns>;
    std::array<Sample, kFrames> kept_{};
    Sample open_{};
    int count_ = 0;
    int next_ = 0;
    int64_t frameStart_ = -1;
};

}  // namespace sandbox
