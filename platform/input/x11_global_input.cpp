#include "platform/input/x11_global_input.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/backend.h"
#include "platform/input/keycodes.h"

namespace platform {
namespace {

// X servers on Linux (Xorg with evdev or libinput, Xvfb, XWayland) number keys as the kernel
// does, offset by 8.
constexpr int kEvdevOffset = 8;
constexpr uint8_t kDown = 0x80;

using Moment = std::chrono::steady_clock::time_point;

bool Fresh(bool read, Moment readAt, Moment now) {
    return read && now - readAt < X11GlobalInput::kFreshFor;
}

// The X window behind an SDL window; 0 when SDL runs it on another system.
Window XWindowOf(SDL_Window* window) {
    if (window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// One XQueryPointer: the screen position and buttons, and the position relative to a window.
struct PointerReading {
    bool read = false;
    Moment readAt;
    Window relativeTo = 0;
    bool sameScreen = false;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
};

// Xlib ends the process itself if this returns, so it never does; nothing here may touch the
// display again, and the exit handlers are not run.
int EndOnBrokenConnection(Display* display) {
    std::fprintf(stderr, "%s: lost the connection to the X display %s\n",
                 program_invocation_short_name, DisplayString(display));
    RunDisplayLostHook();
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

struct X11GlobalInput::Impl {
    Display* display = nullptr;
    bool keysRead = false;
    Moment keysReadAt;
    char keymap[32] = {};
    PointerReading pointer;

    ~Impl() {
        if (display) XCloseDisplay(display);
    }

    // Against the window when it is given, else against the root window.
    const PointerReading& Pointer(Window window) {
        const Window relativeTo = window ? window : DefaultRootWindow(display);
        const Moment now = std::chrono::steady_clock::now();
        if (Fresh(pointer.read, pointer.readAt, now) && pointer.relativeTo == relativeTo)
            return pointer;
        Window rootReturn = 0, child = 0;
        pointer.sameScreen =
            XQueryPointer(display, relativeTo, &rootReturn, &child, &pointer.rootX,
                          &pointer.rootY, &pointer.windowX, &pointer.windowY, &pointer.mask);
        pointer.read = true;
        pointer.readAt = now;
        pointer.relativeTo = relativeTo;
        return pointer;
    }
};

X11GlobalInput::X11GlobalInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11GlobalInput::~X11GlobalInput() = default;

std::unique_ptr<X11GlobalInput> X11GlobalInput::Connect() {
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (impl->display == nullptr) return nullptr;
    return std::unique_ptr<X11GlobalInput>(new X11GlobalInput(std::move(impl)));
}

void X11GlobalInput::EndWhenTheDisplayIsLost() { XSetIOErrorHandler(EndOnBrokenConnection); }

void X11GlobalInput::ReadKeys(uint8_t state[256]) {
    const Moment now = std::chrono::steady_clock::now();
    if (!Fresh(impl_->keysRead, impl_->keysReadAt, now)) {
        XQueryKeymap(impl_->display, impl_->keymap);
        impl_->keysRead = true;
        impl_->keysReadAt = now;
    }
    for (int keycode = kEvdevOffset; keycode < 256; ++keycode) {
        if ((impl_->keymap[keycode / 8] & (1 << (keycode % 8))) == 0) continue;
        if (uint8_t dik = DikFromEvdev(keycode - kEvdevOffset)) state[dik] = kDown;
    }
}

// The screen position and buttons come with every reading, whichever window it was taken
// against.
bool X11GlobalInput::ReadPointer(SDL_Window* window, int32_t& x, int32_t& y,
                                 uint8_t buttons[4]) {
    const PointerReading& reading = impl_->Pointer(XWindowOf(window));
    if (!reading.sameScreen) return false;
    x = reading.rootX;
    y = reading.rootY;
    buttons[0] = (reading.mask & Button1Mask) ? kDown : 0;
    buttons[1] = (reading.mask & Button3Mask) ? kDown : 0;
    buttons[2] = (reading.mask & Button2Mask) ? kDown : 0;
    buttons[3] = 0;
    return true;
}

bool X11GlobalInput::ReadPointerIn(SDL_Window* window, int32_t& x, int32_t& y) {
    const Window xWindow = XWindowOf(window);
    if (xWindow == 0) return false;
    const PointerReading& reading = impl_->Pointer(xWindow);
    if (!reading.sameScreen) return false;
    x = reading.windowX;
    y = reading.windowY;
    return true;
}

}  // namespace platform
