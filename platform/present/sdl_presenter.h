#pragma once
// Shows presented frames in window 0 through SDL's window surface, with no renderer: on X11,
// with framebuffer acceleration off (the SDL backend's choice there), the surface is an X
// shared-memory image, so a frame costs one copy into it (nearest-pixel scaled where the
// window's size differs from the frame's, as a stretched texture would show it) and one put
// of that image. The surface never waits for the retrace: with waitForRetrace the frame pacer
// holds the presents to the display's refresh period.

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
    int64_t LastWaitTicks() const override { return lastWait_; }

private:
    void Show(SDL_Window* window, std::vector<uint32_t>& frame, int width, int height);

    SdlWindows& windows_;
    MonotonicClock& clock_;
    FramePacer pacer_;
    SDL_Window* pacedWindow_ = nullptr;  // the window whose refresh rate the pacer keeps
    int64_t lastWait_ = 0;
};

}  // namespace platform
