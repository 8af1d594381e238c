#pragma once
// What every scene shares: setting its space up, stepping and drawing it once a frame, tearing
// it down; and the SceneList with its five entries.

#include <cstdint>

#include "quillon.h"

intptr_t SetupSpace();
intptr_t StepAndDraw();
intptr_t TeardownSpace();

namespace demo {

// The two halves of StepAndDraw, public so that a benchmark can time them apart: one fixed
// step of the current scene's space, and the walk that queues its drawing.
void StepCurrentSpace();
void WalkCurrentSpace();

// Empties sceneList and appends the five scenes in their order; the last one is current.
void BuildSceneList();

// The scenes' names in list order, as their window titles show them; known before start-up.
constexpr int32_t kSceneCount = 5;
const char* SceneName(int32_t index);

// A segment of thickness 0 on `body` (static or kinematic), elasticity 1.0, friction 1.0:
// the walls, floors and containers of the scenes.
cpShape* AddWall(cpBody* body, cpVect a, cpVect b);

}  // namespace demo
