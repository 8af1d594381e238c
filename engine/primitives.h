#pragma once
// The render-pass steps that draw and empty the sprite and primitive queues.

void DrawSpriteQueue();
void DrawPrimitiveQueue();
