#include "platform/present/sdl_presenter.h"

#include <cstring>

namespace platform {
namespace {

int RefreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// A frame the window's size and format is copied row by row: SDL's own same-format blit
// streams its stores past the cache and costs several times a memcpy. Any other size or format
// is left to SDL's blits, which scale to the nearest pixel and convert.
bool CopyInto(SDL_Surface* target, const std::vector<uint32_t>& frame, int width, int height) {
    if (target->w != width || target->h != height ||
        target->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target))
        return false;
    const size_t row = static_cast<size_t>(width) * sizeof(uint32_t);
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * target->pitch,
                    frame.data() + static_cast<size_t>(y) * width, row);
    return true;
}

bool BlitInto(SDL_Surface* target, std::vector<uint32_t>& frame, int width, int height) {
    // X8R8G8B8 is SDL's RGB888: the back buffer is read where it lies.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), width, height, 32,
                                                             width * 4, SDL_PIXELFORMAT_RGB888);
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
    // anew, and its frames start a cadence of their own.
    windows_.OnDestroying([this](SDL_Window* window) {
        if (window != pacedWindow_) return;
        pacedWindow_ = nullptr;
        pacer_.Forget();
    });
}

SdlPresenter::~SdlPresenter() { windows_.OnDestroying(nullptr); }

// The window's surface is SDL's to keep: it follows the window's size and goes with the window.
void SdlPresenter::Show(SDL_Window* window, std::vector<uint32_t>& frame, int width,
                        int height) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) return;
    if (CopyInto(target, frame, width, height) || BlitInto(target, frame, width, height))
        SDL_UpdateWindowSurface(window);
}

void SdlPresenter::Present(std::vector<uint32_t>& frame, int width, int height,
                           bool waitForRetrace) {
    SDL_Window* window = windows_.Window(0);
    const bool whole = width > 0 && height > 0 &&
                       frame.size() >= static_cast<size_t>(width) * static_cast<size_t>(height);
    if (window && whole) Show(window, frame, width, height);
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
