/*
 * Copies level 0 of a sprite's texture into one block of 32-bit texels, locking it only for the
 * copy. Width and height come from the texture, not from the sprite.
 */
#include "bench/frame/sprite_texels.h"

#include <cstring>

namespace bench {

bool ReadSpriteTexels(const EngineSprite& sprite, SpriteTexels& out) {
    platform::IDirect3DTexture9* texture = sprite.texture->texture;
    platform::D3DSURFACE_DESC desc;
    if (texture->GetLevelDesc(0, &desc) != platform::D3D_OK) return false;
    platform::D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, 0) != platform::D3D_OK) return false;
    out.width = static_cast<int>(desc.Width);
    out.height = static_cast<int>(desc.Height);
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    // Rows are copied singly because Pitch, in bytes, may exceed width * 4: with width 30 and
    // pitch 128, row 2 goes from byte 256 to texel 60.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.argb.data() + static_cast<size_t>(y) * out.width,
                    static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    static_cast<size_t>(out.width) * 4);
    return texture->UnlockRect(0) == platform::D3D_OK;
}

}  // namespace bench
