#pragma once
// The procedures the bridge's draw walk calls: outlines become the engine's lines and circles,
// an object's sprite is drawn centred on its body and turned with it. They only queue.

#include <cstdint>

#include "quillon.h"

int32_t DrawCircleOutline(const cpVect* centre, double angle, double radius, int32_t colour);
int32_t DrawSegmentOutline(const cpVect* a, const cpVect* b, double radius, int32_t colour);
int32_t DrawPolygonOutline(int32_t count, const cpVect* vertices, int32_t colour);
int32_t DrawObjectSprite(intptr_t sprite, const cpVect* position, double angle);
