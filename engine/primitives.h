#pragma once
// The render-pass steps that draw and empty the sprite and primitive queues.

struct EngineSprite;

void DrawSpriteQueue();
void DrawPrimitiveQueue();
// Removes every queued draw of the sprite (it is being freed).
void DropSpriteDraws(const EngineSprite* sprite);
