#include "platform/sdl_backend.h"

#include <SDL2/SDL.h>

#include <string_view>

#include "platform/input/sdl_input.h"
#include "platform/present/sdl_presenter.h"
#include "platform/runtime/sdl_windows.h"
#include "platform/system_clock.h"

namespace platform {
namespace {

// Under AddressSanitizer, Mesa's GL drivers are unloaded with allocations LeakSanitizer cannot
// trace back to them; SDL's software renderer, on a plain X framebuffer, keeps sanitized runs
// meaningful. Environment variables still override.
void PreferRendererForThisBuild() {
#if defined(__SANITIZE_ADDRESS__)
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
#endif
}

// Starts SDL's video before the parts that use it and stops it after they are gone.
struct SdlVideo {
    SdlVideo() {
        PreferRendererForThisBuild();
        ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~SdlVideo() {
        if (ready) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ready = false;
};

// The X server's own view of keys and pointer, where SDL runs on X11.
std::unique_ptr<X11GlobalInput> ConnectX11(bool videoReady) {
    const char* driver = videoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver == nullptr || std::string_view(driver) != "x11") return nullptr;
    return X11GlobalInput::Connect();
}

class SdlBackend : public Backend {
public:
    SdlBackend()
        : x11_(ConnectX11(video_.ready)),
          windows_(*this, video_.ready, x11_.get()),
          input_(windows_, video_.ready, x11_.get()),
          presenter_(windows_, clock_) {}

    WindowService& Windows() override { return windows_; }
    InputSource& Input() override { return input_; }
    Presenter& Display() override { return presenter_; }
    Clock& Time() override { return clock_; }

private:
    SdlVideo video_;
    std::unique_ptr<X11GlobalInput> x11_;
    MonotonicClock clock_;
    SdlWindows windows_;
    SdlInput input_;
    SdlPresenter presenter_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform

// SDL's video start-up opens D-Bus, whose process-wide buffers SDL 2.26 can not give back:
// keep LeakSanitizer (sanitized builds) from reporting them in every program with a window.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
