#pragma once
// Shows presented frames in window 0 through an SDL renderer and one streaming texture: a
// frame costs one copy into the texture. With waitForRetrace the renderer's vsync is on, and
// the frame pacer holds the presents to the display's refresh period where that vsync does not
// wait, or waits at another pace.

#include <SDL2/SDL.h>

#include "platform/backend.h"
#include "platform/present/frame_pacer.h"
#include "platform/runtime/sdl_windows.h"
#include "platform/system_clock.h"

namespace platform {

class SdlPresenter : public Presenter {
public:
    SdlPresenter(SdlWindows& windows, MonotonicClock& clock);
    ~SdlPresenter() override;

    void Present(std::vector<uint32_t>& frame, int width, int height,
                 bool waitForRetrace) override;

private:
    bool Prepare(SDL_Window* window, int width, int height, bool waitForRetrace);
    void Drop();

    SdlWindows& windows_;
    MonotonicClock& clock_;
    FramePacer pacer_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool vsync_ = false;
};

}  // namespace platform
