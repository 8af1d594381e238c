#pragma once
// Helpers of texture and sprite creation that other steps and tests use.

#include <cstdint>

namespace platform {
struct Image;
class IDirect3DTexture9;
}  // namespace platform

// The image as a Windows bitmap file in memory: a 14-byte file header, a 40-byte information
// header and the pixels as 32-bit bottom-up rows, 54 + width x height x 4 bytes in all. Null
// when the block cannot be allocated; the caller frees it with std::free.
uint8_t* NewBitmapFile(const platform::Image* image, uint32_t* size);

// Width and height of a texture's level 0; 0 x 0 for no texture.
void LevelSize(platform::IDirect3DTexture9* texture, int32_t* width, int32_t* height);
