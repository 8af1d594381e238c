#pragma once
// The five scenes' procedures. Apart from the init procedures and UpdateTank, a scene's
// update is StepAndDraw and its destroy is TeardownSpace.

#include <cstdint>

#include "demo/scene_plumbing.h"
#include "quillon.h"

intptr_t InitPyramidStack();
inline constexpr cpwProcedure UpdatePyramidStack = StepAndDraw;
inline constexpr cpwProcedure DestroyPyramidStack = TeardownSpace;

intptr_t InitPyramidTopple();
inline constexpr cpwProcedure UpdatePyramidTopple = StepAndDraw;
inline constexpr cpwProcedure DestroyPyramidTopple = TeardownSpace;
// A domino of 4 x 30 at `position`, standing when `upright` is non-zero, else lying flat.
int32_t AddDomino(cpSpace* space, cpVect position, int32_t upright);

intptr_t InitTumble();
inline constexpr cpwProcedure UpdateTumble = StepAndDraw;
inline constexpr cpwProcedure DestroyTumble = TeardownSpace;

intptr_t InitTank();
intptr_t UpdateTank();
// UpdateTank's steering before its StepAndDraw, public so that a benchmark can time the stages.
void SteerTank();
inline constexpr cpwProcedure DestroyTank = TeardownSpace;
// A square box of side `size` at a random place at least its diagonal from the view's edges.
cpBody* AddRandomBox(cpSpace* space, double size, double mass);

intptr_t InitGravityBounce();
inline constexpr cpwProcedure UpdateGravityBounce = StepAndDraw;
inline constexpr cpwProcedure DestroyGravityBounce = TeardownSpace;
