/*
 * Makes images and sprites for the engine tests and reads or fills the back buffer. The pixel
 * readers share one helper that locks the buffer, hands its bits and pitch to a callback, and then
 * unlocks and releases it. They step 4 bytes per pixel, so they hold only for 4-byte formats.
 */
#include "fixture.h"

#include <cstring>

using namespace platform;

namespace {

// Runs `read` over the locked back buffer.
template <class Read>
void WithBackBuffer(Read read) {
    IDirect3DSurface9* surface = nullptr;
    // A failed assertion returns from this helper only, so the callers go on with their starting
    // value: 0 or an empty set.
    ASSERT_EQ(engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), 0);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), 0);
    read(static_cast<const uint8_t*>(locked.pBits), locked.Pitch);
    surface->UnlockRect();
    surface->Release();
}

}  // namespace

Image* EngineTest::NewImage(int32_t width, int32_t height, uint32_t colour) {
    images.push_back(CreateImage(width, height, colour));
    return images.back();
}

EngineSprite* EngineTest::NewSprite(int32_t width, int32_t height, uint32_t colour) {
    EngineTexture* texture = TextureFromImage(NewImage(width, height, colour));
    return texture ? SpriteFromTexture(texture) : nullptr;
}

uint32_t EngineTest::BackBufferPixel(int x, int y) {
    uint32_t value = 0;
    WithBackBuffer([&](const uint8_t* bits, int32_t pitch) {
        std::memcpy(&value, bits + y * pitch + x * 4, 4);
    });
    return value;
}

void EngineTest::FillBackBuffer(uint32_t colour) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), 0);
    engine.device->ColorFill(surface, nullptr, colour);
    surface->Release();
}

PixelSet EngineTest::PixelsOfColour(uint32_t colour) {
    PixelSet found;
    WithBackBuffer([&](const uint8_t* bits, int32_t pitch) {
        for (int y = 0; y < kScreen; ++y)
            for (int x = 0; x < kScreen; ++x) {
                uint32_t value;
                std::memcpy(&value, bits + y * pitch + x * 4, 4);
                // Compares all 32 bits, so the top byte has to match too.
                if (value == colour) found.insert({x, y});
            }
    });
    return found;
}

int EngineTest::CountRgb(uint32_t rgb, int x0, int y0, int x1, int y1) {
    int count = 0;
    WithBackBuffer([&](const uint8_t* bits, int32_t pitch) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t value;
                std::memcpy(&value, bits + y * pitch + x * 4, 4);
                // Ignores the top byte; the comparison adds 1 for a match and 0 otherwise.
                count += (value & 0xFFFFFF) == rgb;
            }
    });
    return count;
}
