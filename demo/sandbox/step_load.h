#pragma once
// What a step of the space costs, as its state says: the solver's rows (every contact point as
// each of its awake bodies sees it, every constraint of an awake body) times its passes over
// them, and the bodies. Read from the space alone, never from a clock, so a replay finds the
// same load where the recording run found it.

#include <cstdint>

#include "quillon.h"

namespace sandbox {

struct StepLoad {
    int64_t rows = 0;    // contact points and constraints
    int64_t passes = 0;  // iterations times sub-steps
    int64_t bodies = 0;
    int64_t Work() const { return rows * passes + bodies; }
};

// Spawning waits at this much work a step. A unit costs from 0.02 µs (balls, a poured pile) to
// 0.1 µs (chains tangled in a heap) here, so the step stays within about 3 to 13 ms and a
// frame within the 16.7 ms of 60 frames a second (quillon-sandbox-bench's held spawns); the
// stress pile awake, some 123,000, still takes spawns.
constexpr int64_t kMostStepWork = 130'000;

StepLoad MeasureStepLoad(cpSpace* space, int32_t subSteps);

}  // namespace sandbox
