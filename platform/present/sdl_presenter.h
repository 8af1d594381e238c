#pragma once
// Shows presented frames in window 0 through SDL's window surface, with no renderer: on X11,
// with framebuffer acceleration off (the SDL backend's choice there), the surface is an X
// shared-memory image. A frame of the surface's size and format is drawn in that image
// itself: after one copy into it, the image is lent to the frame's store for the next frame,
// so presenting is only the put of the image. Any other frame costs a copy into the surface
// (nearest-pixel scaled where the window's size differs from the frame's, as a stretched
// texture would show it). The surface never waits for the retrace: with waitForRetrace the
// frame pacer holds the presents to the display's refresh period.

#include <SDL2/SDL.h>

#include "platform/backend.h"
#include "platform/present/frame_pacer.h"
#include "platform/runtime/sdl_windows.h"
#include "platform/system_clock.h"

namespace platform {

class SdlPresenter : public Presenter, private ImageLender {
public:
    SdlPresenter(SdlWindows& windows, MonotonicClock& clock);
    ~SdlPresenter() override;

    void Present(PixelStore& frame, int width, int height, bool waitForRetrace) override;
    int64_t LastWaitTicks() const override { return lastWait_; }

private:
    void Show(SDL_Window* window, PixelStore& frame, int width, int height);
    void Lend(SDL_Window* window, SDL_Surface* surface, PixelStore& frame);
    // The window's image goes (the window is resized or destroyed, or the presenter ends):
    // the store that draws in it takes its pixels back.
    void TakeBack();
    void Returned(PixelStore& store) override;
    static int WatchEvent(void* presenter, SDL_Event* event);

    SdlWindows& windows_;
    MonotonicClock& clock_;
    FramePacer pacer_;
    SDL_Window* pacedWindow_ = nullptr;  // the window whose refresh rate the pacer keeps
    SDL_Window* lendingWindow_ = nullptr;  // whose image the tenant draws in
    PixelStore* tenant_ = nullptr;
    int64_t lastWait_ = 0;
};

}  // namespace platform
