#pragma once
// The render-pass steps that draw and empty the sprite, shade and primitive queues.

void DrawSpriteQueue();
void DrawPrimitiveQueue();
void DrawShadeQueue();
