#include "platform/present/sdl_presenter.h"

namespace platform {
namespace {

int RefreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace

SdlPresenter::SdlPresenter(SdlWindows& windows, MonotonicClock& clock)
    : windows_(windows), clock_(clock), pacer_(RefreshPeriodTicks(0)) {
    windows_.OnDestroying([this](SDL_Window* window) {
        if (window == window_) Drop();
    });
}

SdlPresenter::~SdlPresenter() {
    windows_.OnDestroying(nullptr);
    Drop();
}

void SdlPresenter::Drop() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
}

// The renderer lives as long as its window; the texture follows the frame size.
bool SdlPresenter::Prepare(SDL_Window* window, int width, int height, bool waitForRetrace) {
    if (window != window_) {
        Drop();
        renderer_ = SDL_CreateRenderer(window, -1, waitForRetrace ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (renderer_ == nullptr) return false;
        window_ = window;
        vsync_ = waitForRetrace;
        pacer_.SetPeriod(RefreshPeriodTicks(RefreshRateOf(window)));
    }
    if (vsync_ != waitForRetrace) {
        SDL_RenderSetVSync(renderer_, waitForRetrace ? 1 : 0);
        vsync_ = waitForRetrace;
    }
    if (texture_ == nullptr || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // X8R8G8B8 is SDL's RGB888: the back buffer goes in as it is.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth_ = texture_ ? width : 0;
        textureHeight_ = texture_ ? height : 0;
    }
    return texture_ != nullptr;
}

void SdlPresenter::Present(std::vector<uint32_t>& frame, int width, int height,
                           bool waitForRetrace) {
    SDL_Window* window = windows_.Window(0);
    const bool whole = width > 0 && height > 0 &&
                       frame.size() >= static_cast<size_t>(width) * static_cast<size_t>(height);
    if (window && whole && Prepare(window, width, height, waitForRetrace)) {
        SDL_UpdateTexture(texture_, nullptr, frame.data(), width * 4);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    if (!waitForRetrace) {
        pacer_.Forget();
        return;
    }
    MonotonicClock::SleepUntil(pacer_.NextFrameAt(clock_.Now()));
}

}  // namespace platform
