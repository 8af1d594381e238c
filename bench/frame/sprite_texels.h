#pragma once
// A sprite's picture as both peers take it in: its texture's level-0 texels, read once.

#include <cstdint>
#include <vector>

#include "engine/state.h"

namespace bench {

struct SpriteTexels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // A8R8G8B8, rows touching
};

// False when the texture's level 0 cannot be described, locked or unlocked.
bool ReadSpriteTexels(const EngineSprite& sprite, SpriteTexels& out);

}  // namespace bench
