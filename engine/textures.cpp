// Textures made from images, sprites made from textures, and their release.

#include "engine/textures.h"

#include <cstdlib>
#include <limits>

#include "engine/engine.h"
#include "engine/state.h"
#include "platform/gfx/d3dx9.h"
#include "platform/runtime/runtime.h"

using namespace platform;

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr uint32_t kOpaqueBlack = 0xFF000000;  // the colour key: becomes transparent

void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The block is zeroed: fields not written here stay 0.
void WriteBitmapHeaders(uint8_t* block, int32_t width, int32_t height, uint32_t pixelBytes) {
    block[0] = 'B';
    block[1] = 'M';
    Put32(block + 2, kHeaderBytes + pixelBytes);
    Put32(block + 10, kHeaderBytes);
    uint8_t* info = block + kFileHeaderBytes;
    Put32(info + 0, kInfoHeaderBytes);
    Put32(info + 4, static_cast<uint32_t>(width));
    Put32(info + 8, static_cast<uint32_t>(height));  // positive: rows run bottom-up
    Put16(info + 12, 1);                              // planes
    Put16(info + 14, 32);                             // bits per pixel
    Put32(info + 16, 0);                              // BI_RGB
    Put32(info + 20, pixelBytes);
}

D3DMATERIAL9 DefaultMaterial() {
    D3DMATERIAL9 material;
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {0, 0, 0, 0};
    material.Specular = {0, 0, 0, 0};
    material.Emissive = {1, 1, 1, 0};
    material.Power = 0;
    return material;
}

// Replaces the record's texture by a single-level A8R8G8B8 copy made through a PNG file, in
// which opaque black is transparent. When the round trip fails the record keeps the texture it
// had, so no sprite is ever left without one.
void ConvertToKeyedTexture(EngineTexture& record) {
    if (record.texture == nullptr) return;
    IDirect3DSurface9* surface = nullptr;
    if (record.texture->GetSurfaceLevel(0, &surface) != 0 || surface == nullptr) return;
    ID3DXBuffer* png = nullptr;
    const HRESULT saved = D3DXSaveSurfaceToFileInMemory(&png, D3DXIFF_PNG, surface, nullptr,
                                                        nullptr);
    surface->Release();
    if (saved != 0 || png == nullptr) return;
    IDirect3DTexture9* replacement = nullptr;
    const HRESULT created = D3DXCreateTextureFromFileInMemoryEx(
        engine.device, png->GetBufferPointer(), png->GetBufferSize(), D3DX_DEFAULT_NONPOW2,
        D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE,
        D3DX_FILTER_NONE, kOpaqueBlack, nullptr, nullptr, &replacement);
    png->Release();
    if (created != 0 || replacement == nullptr) return;
    record.texture->Release();
    record.texture = replacement;
}

// Removes every queued draw of the sprite (it is being freed).
void DropSpriteDraws(const EngineSprite* sprite) {
    RuntimeList<SpriteDrawItem>& queue = engine.spriteDrawQueue;
    for (SpriteDrawItem* item = queue.First(); item; item = queue.Next())
        if (item->sprite == sprite) queue.DeleteCurrent();
    // New draws go after the last one queued.
    queue.Last();
}

// Releases the current sprite of spriteList, drops its queued draws and deletes it.
void DeleteCurrentSprite() {
    EngineSprite* sprite = engine.spriteList.Current();
    DropSpriteDraws(sprite);
    if (sprite->d3dxSprite) sprite->d3dxSprite->Release();
    engine.spriteList.DeleteCurrent();
}

}  // namespace

uint8_t* NewBitmapFile(const Image* image, uint32_t* size) {
    const int32_t width = ImageWidth(image);
    const int32_t height = ImageHeight(image);
    const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
    const uint64_t padding = (4 - rowBytes % 4) % 4;  // always 0 at 4 bytes a pixel
    const uint64_t pixelBytes = (rowBytes + padding) * static_cast<uint64_t>(height);
    // The file's size field is 32 bits wide.
    if (pixelBytes > std::numeric_limits<uint32_t>::max() - kHeaderBytes) return nullptr;
    auto* block = static_cast<uint8_t*>(std::calloc(kHeaderBytes + pixelBytes, 1));
    if (block == nullptr) return nullptr;
    WriteBitmapHeaders(block, width, height, static_cast<uint32_t>(pixelBytes));
    ReadImageBits32BottomUp(image, block + kHeaderBytes);
    *size = kHeaderBytes + static_cast<uint32_t>(pixelBytes);
    return block;
}

void LevelSize(IDirect3DTexture9* texture, int32_t* width, int32_t* height) {
    D3DSURFACE_DESC desc;
    if (texture == nullptr || texture->GetLevelDesc(0, &desc) != 0) desc = D3DSURFACE_DESC{};
    *width = static_cast<int32_t>(desc.Width);
    *height = static_cast<int32_t>(desc.Height);
}

EngineTexture* TextureFromImage(Image* image) {
    if (!ImageValid(image)) return nullptr;
    uint32_t size = 0;
    uint8_t* block = NewBitmapFile(image, &size);
    if (block == nullptr) return nullptr;

    EngineTexture& record = engine.textureList.Add();
    record.material = DefaultMaterial();
    const HRESULT created = D3DXCreateTextureFromFileInMemoryEx(
        engine.device, block, size, static_cast<uint32_t>(ImageWidth(image)),
        static_cast<uint32_t>(ImageHeight(image)), 0, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED,
        D3DX_FILTER_TRIANGLE, D3DX_DEFAULT, 0, nullptr, nullptr, &record.texture);
    std::free(block);
    if (created != 0 || record.texture == nullptr) {
        engine.textureList.DeleteCurrent();
        return nullptr;
    }
    D3DSURFACE_DESC desc;
    record.texture->GetLevelDesc(0, &desc);
    record.format = desc.Format;
    record.width = static_cast<int32_t>(desc.Width);
    record.height = static_cast<int32_t>(desc.Height);
    return &record;
}

EngineSprite* SpriteFromTexture(EngineTexture* handle) {
    EngineTexture* texture = engine.textureList.Find(handle);
    if (texture == nullptr) return nullptr;
    ConvertToKeyedTexture(*texture);

    EngineSprite& sprite = engine.spriteList.Add();
    // A sprite without its sprite object could never be drawn.
    if (D3DXCreateSprite(engine.device, &sprite.d3dxSprite) != 0 || !sprite.d3dxSprite) {
        engine.spriteList.DeleteCurrent();
        return nullptr;
    }
    sprite.beginFlags = D3DXSPRITE_ALPHABLEND;
    sprite.texture = texture;
    LevelSize(texture->texture, &sprite.width, &sprite.height);
    sprite.centre = {static_cast<float>(sprite.width) / 2.0f,
                     static_cast<float>(sprite.height) / 2.0f, 0.0f};
    sprite.scale = {1.0f, 1.0f};
    sprite.srcBlend = D3DBLEND_SRCALPHA;
    sprite.destBlend = D3DBLEND_INVSRCALPHA;
    return &sprite;
}

int32_t FreeSprite(EngineSprite* handle) {
    if (engine.spriteList.Find(handle) == nullptr) return 0;
    DeleteCurrentSprite();
    return 1;
}

// The sprites that show the texture go with it: none may point at a freed record.
int32_t FreeTexture(EngineTexture* handle) {
    EngineTexture* texture = engine.textureList.Find(handle);
    if (texture == nullptr) return 0;
    RuntimeList<EngineSprite>& sprites = engine.spriteList;
    for (EngineSprite* sprite = sprites.First(); sprite; sprite = sprites.Next())
        if (sprite->texture == texture) DeleteCurrentSprite();
    if (texture->texture) texture->texture->Release();
    engine.textureList.DeleteCurrent();
    return 1;
}
