#pragma once
// What a step of the space costs, as its state says: the solver's rows (every contact point as
// each of its bodies sees it, every constraint) times its passes over them, and the bodies.
// Sleeping bodies count too, since one touch wakes a whole pile. Read from the space alone,
// never from a clock, so a replay finds the same load where the recording run found it.

#include <cstdint>

#include "quillon.h"

namespace sandbox {

struct StepLoad {
    int64_t rows = 0;    // contact points and constraints
    int64_t passes = 0;  // iterations times sub-steps
    int64_t bodies = 0;
    int64_t Work() const { return rows * passes + bodies; }
};

// A held spawn stops at this much work a frame: a minute of any spawning tool held anywhere
// keeps the step within a few milliseconds (quillon-sandbox-bench's held spawns).
constexpr int64_t kMostStepWork = 60'000;

StepLoad MeasureStepLoad(cpSpace* space, int32_t subSteps);

}  // namespace sandbox
