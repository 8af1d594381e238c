#include "platform/sdl_backend.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/sdl_input.h"
#include "platform/present/sdl_presenter.h"
#include "platform/runtime/sdl_windows.h"
#include "platform/system_clock.h"

namespace platform {
namespace {

// The presenter copies each frame into the window's surface. On X11 SDL backs that surface
// with a GL texture unless told not to, which makes it recreate the window with a GL visual
// and, without a GPU, rasterise on the processor in a pool of threads; told not to, the
// surface is an X shared-memory image. Other drivers keep SDL's choice (Wayland has no surface
// but a texture's), except in the sanitized tree (QUILLON_SANITIZE), which loads no GL driver
// anywhere: Mesa's leave allocations LeakSanitizer cannot trace back to them. SDL reads the
// hint when the first surface is made; the environment variable still overrides it.
void SurfaceWithoutGl(bool videoReady) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kEverywhere = true;
#else
    constexpr bool kEverywhere = false;
#endif
    const char* driver = videoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool x11 = driver != nullptr && std::string_view(driver) == "x11";
    if (x11 || kEverywhere)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Without XDG_RUNTIME_DIR a Wayland compositor can only be reached by an absolute
// WAYLAND_DISPLAY; trying anyway only has libwayland complain on standard error.
bool WaylandReachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return Set("XDG_RUNTIME_DIR") || (display != nullptr && display[0] == '/');
}

// SDL falls back to its offscreen or dummy driver when no display answers, and the program
// would run unseen. Those two serve only when SDL_VIDEODRIVER names them; otherwise SDL may
// choose among the drivers that show a window, and having none is "no display".
void OnlyDriversThatShowAWindow() {
    if (Set("SDL_VIDEODRIVER")) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy") continue;
        if (name == "wayland" && !WaylandReachable()) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// libdbus looks for the session bus in DBUS_SESSION_BUS_ADDRESS, then at $XDG_RUNTIME_DIR/bus,
// then by starting /usr/bin/dbus-launch; where that program is missing the attempt fails after
// libdbus has read its output, and it never gives that buffer back. When none of the three
// can lead to a bus, name an address that fails at once, so no attempt is made.
void SkipADoomedSessionBusSearch() {
    if (Set("DBUS_SESSION_BUS_ADDRESS") || access("/usr/bin/dbus-launch", X_OK) == 0) return;
    struct stat socket {};
    if (Set("XDG_RUNTIME_DIR") &&
        stat((std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus").c_str(), &socket) == 0)
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-session-bus", 0);
}

// SDL's video opens D-Bus (input methods) and closes its connection in SDL_Quit, but leaves
// libdbus's process-wide state to the program: dbus_shutdown gives it back, once nothing in
// the process uses D-Bus any more. libdbus is only there when SDL loaded it; holding it open
// across SDL_Quit keeps the call possible.
void QuitSdlAndDbus() {
    void* dbus = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
    SDL_Quit();
    if (dbus == nullptr) return;
    if (auto shutdown = reinterpret_cast<void (*)()>(dlsym(dbus, "dbus_shutdown"))) shutdown();
    dlclose(dbus);
}

// Starts SDL's video before the parts that use it and ends SDL after they are gone.
struct SdlVideo {
    SdlVideo() {
        OnlyDriversThatShowAWindow();
        SkipADoomedSessionBusSearch();
        ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SurfaceWithoutGl(ready);
    }
    ~SdlVideo() { QuitSdlAndDbus(); }
    bool ready = false;
};

// The X server's own view of keys and pointer, where SDL runs on X11.
std::unique_ptr<X11GlobalInput> ConnectX11(bool videoReady) {
    const char* driver = videoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver == nullptr || std::string_view(driver) != "x11") return nullptr;
    X11GlobalInput::EndWhenTheDisplayIsLost();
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

std::unique_ptr<Backend> MakeWindowBackend() { return MakeSdlBackend(); }

}  // namespace platform
