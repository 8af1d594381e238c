#pragma once
// Particle helpers of the sky, overlay and particle steps.

#include "platform/gfx/d3dx9.h"

// A random direction: z uniform over [-1, 1], the angle about z uniform, from the runtime's
// random numbers.
platform::D3DXVECTOR3 RandomUnitVector();
