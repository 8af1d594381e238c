#pragma once
// The Benchmark group's scenes: heavy, standard set-ups that show what the physics costs at
// scale. Each is one file and one row of the group's registry (benchmark_group.cpp); each
// shows its step time and its bodies on screen, and the frame benchmark times every one.

#include <cstdint>

#include "quillon.h"

namespace gallery {

// What every scene of the group draws: its mean step time and its bodies, at the bottom right.
void DrawStepFigures();

// A pyramid of 5,050 boxes, 100 on its lowest row.
void SetUpBigPyramid();
constexpr int32_t kBigPyramidRows = 100;

// Twenty small pyramids side by side on one floor.
void SetUpPyramidRow();
constexpr int32_t kRowPyramids = 20;
constexpr int32_t kRowPyramidLevels = 7;

// Rain: bodies spawned every step up to 4,000 in the space; those fallen below the floor are
// removed.
void SetUpRain();
void AfterRainStep();
constexpr int32_t kMostRaindrops = 4000;
constexpr double kRainFloor = 640;  // y below which a body is removed (the window is 600)
int32_t RaindropsRemoved();

// A net of 100 x 100 bodies without gravity, each joined to its right and lower neighbour by
// a pivot.
void SetUpGrid();
constexpr int32_t kGridSide = 100;
cpBody* GridBody(int32_t column, int32_t row);

// A drum turning at a steady rate about the window's centre with 2,000 bodies inside.
void SetUpDrum();
constexpr int32_t kDrumBodies = 2000;
constexpr double kDrumRadius = 270;
constexpr double kDrumRate = 0.6;  // rad/s
cpVect DrumCentre();
cpBody* Drum();

// A stack of 40 boxes on a thin static beam.
void SetUpBeamStack();
constexpr int32_t kBeamBoxes = 40;
cpBody* BeamBox(int32_t level);  // 0 the lowest
cpVect BeamTop();                // the middle of the beam's upper face

}  // namespace gallery
