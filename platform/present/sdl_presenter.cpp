#include "platform/present/sdl_presenter.h"

#include <algorithm>

namespace platform {
namespace {

int RefreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// A frame the surface's size, format and row length is drawn in the surface's own pixels, so
// that the surface can be lent to its store. Any other is left to SDL's blits, which scale to
// the nearest pixel and convert.
bool Fits(const SDL_Surface* target, const PixelStore& frame, int width, int height) {
    return target->w == width && target->h == height &&
           target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target) &&
           target->pitch == width * static_cast<int>(sizeof(uint32_t)) &&
           frame.Size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

bool BlitInto(SDL_Surface* target, PixelStore& frame, int width, int height) {
    // X8R8G8B8 is SDL's RGB888: the back buffer is read where it lies.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        frame.Pixels().data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return false;
    const bool blitted = target->w == width && target->h == height
                             ? SDL_BlitSurface(source, nullptr, target, nullptr) == 0
                             : SDL_BlitScaled(source, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(source);
    return blitted;
}

}  // namespace

SdlPresenter::SdlPresenter(SdlWindows& windows, MonotonicClock& clock)
    : windows_(windows), clock_(clock), pacer_(RefreshPeriodTicks(0)) {
    // A window opened later may take a destroyed one's address: its refresh rate is asked
    // anew, and its frames start a cadence of their own. Its image goes with it.
    windows_.OnDestroying([this](SDL_Window* window) {
        if (window == lendingWindow_) TakeBack();
        if (window != pacedWindow_) return;
        pacedWindow_ = nullptr;
        pacer_.Forget();
    });
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_AddEventWatch(WatchEvent, this);
}

SdlPresenter::~SdlPresenter() {
    SDL_DelEventWatch(WatchEvent, this);
    TakeBack();
    windows_.OnDestroying(nullptr);
}

// SDL drops a window's surface when the window's size changes and frees its image when the
// surface is next asked for, so the frame drawn so far must leave the image at once. SDL's
// window event for it reaches the watch as SDL raises it, before any later call could free
// the image; only the main thread raises window events.
int SdlPresenter::WatchEvent(void* presenter, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        static_cast<SdlPresenter*>(presenter)->TakeBack();
    return 0;
}

void SdlPresenter::TakeBack() {
    if (tenant_) tenant_->Reclaim();
    tenant_ = nullptr;
    lendingWindow_ = nullptr;
}

void SdlPresenter::Returned(PixelStore& store) {
    if (&store != tenant_) return;
    tenant_ = nullptr;
    lendingWindow_ = nullptr;
}

// One store at a time draws in the image: a store lent it before (a back buffer reset away
// but still held) takes its pixels back first.
void SdlPresenter::Lend(SDL_Window* window, SDL_Surface* surface, PixelStore& frame) {
    TakeBack();
    frame.Borrow(static_cast<uint32_t*>(surface->pixels), *this);
    tenant_ = &frame;
    lendingWindow_ = window;
}

// The window's surface is SDL's to keep: it follows the window's size and goes with the window.
void SdlPresenter::Show(SDL_Window* window, PixelStore& frame, int width, int height) {
    if (frame.LentBy(*this) && window == lendingWindow_) {
        SDL_UpdateWindowSurface(window);  // drawn in place
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) return;
    if (!Fits(target, frame, width, height)) {
        if (BlitInto(target, frame, width, height)) SDL_UpdateWindowSurface(window);
        return;
    }
    // A plain copy: SDL's own same-format blit streams its stores past the cache and costs
    // several times as much.
    std::copy_n(frame.Pixels().data(), frame.Size(), static_cast<uint32_t*>(target->pixels));
    SDL_UpdateWindowSurface(window);
    Lend(window, target, frame);
}

void SdlPresenter::Present(PixelStore& frame, int width, int height, bool waitForRetrace) {
    SDL_Window* window = windows_.Window(0);
    const bool whole = width > 0 && height > 0 &&
                       frame.Size() >= static_cast<size_t>(width) * static_cast<size_t>(height);
    if (window && whole) {
        Show(window, frame, width, height);
        windows_.FrameShown(width, height);
    }
    lastWait_ = 0;
    if (!waitForRetrace) {
        pacer_.Forget();
        return;
    }
    if (window && window != pacedWindow_) {
        pacer_.SetPeriod(RefreshPeriodTicks(RefreshRateOf(window)));
        pacedWindow_ = window;
    }
    const int64_t shown = clock_.Now();
    MonotonicClock::SleepUntil(pacer_.NextFrameAt(shown));
    lastWait_ = clock_.Now() - shown;
}

}  // namespace platform
