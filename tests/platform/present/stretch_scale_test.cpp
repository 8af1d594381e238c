#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/runtime/sdl_windows.h"

namespace platform {
namespace {

// The cursor over a resized window goes to the frame's pixel that SDL's stretch shows under
// it: a frame whose every column holds its own number, stretched as the presenter stretches
// it, tells which that is at every place across the window.
TEST(StretchScale, TheCursorLandsOnThePixelTheStretchShowsThere) {
    const struct {
        int window, frame;
    } cases[] = {{400, 600}, {1200, 600}, {640, 320}, {333, 320}, {601, 600}, {599, 600}};
    for (const auto& c : cases) {
        SDL_Surface* frame =
            SDL_CreateRGBSurfaceWithFormat(0, c.frame, 1, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* window =
            SDL_CreateRGBSurfaceWithFormat(0, c.window, 1, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(frame != nullptr && window != nullptr) << SDL_GetError();
        for (int x = 0; x < c.frame; ++x) static_cast<uint32_t*>(frame->pixels)[x] = uint32_t(x);
        ASSERT_EQ(SDL_BlitScaled(frame, nullptr, window, nullptr), 0) << SDL_GetError();
        for (int x = 0; x < c.window; ++x)
            ASSERT_EQ(ScaledToFrame(x, c.window, c.frame),
                      int32_t(static_cast<uint32_t*>(window->pixels)[x] & 0xFFFFFF))
                << x << " across " << c.window << " over " << c.frame;
        SDL_FreeSurface(window);
        SDL_FreeSurface(frame);
    }
    EXPECT_EQ(ScaledToFrame(200, 400, 600), 300);
    EXPECT_EQ(ScaledToFrame(57, 320, 320), 57);  // the window's own size: as it is
    EXPECT_EQ(ScaledToFrame(57, 320, 0), 57);    // no frame shown yet
}

}  // namespace
}  // namespace platform
