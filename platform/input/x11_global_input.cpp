#include "platform/input/x11_global_input.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/input/keycodes.h"

namespace platform {
namespace {

// X servers on Linux (Xorg with evdev or libinput, Xvfb, XWayland) number keys as the kernel
// does, offset by 8.
constexpr int kEvdevOffset = 8;
constexpr uint8_t kDown = 0x80;

}  // namespace

struct X11GlobalInput::Impl {
    Display* display = nullptr;
    ~Impl() {
        if (display) XCloseDisplay(display);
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

void X11GlobalInput::ReadKeys(uint8_t state[256]) {
    char keymap[32] = {};
    XQueryKeymap(impl_->display, keymap);
    for (int keycode = kEvdevOffset; keycode < 256; ++keycode) {
        if ((keymap[keycode / 8] & (1 << (keycode % 8))) == 0) continue;
        if (uint8_t dik = DikFromEvdev(keycode - kEvdevOffset)) state[dik] = kDown;
    }
}

bool X11GlobalInput::ReadPointer(int32_t& x, int32_t& y, uint8_t buttons[4]) {
    Window root = DefaultRootWindow(impl_->display), rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(impl_->display, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY,
                       &mask))
        return false;
    x = rootX;
    y = rootY;
    buttons[0] = (mask & Button1Mask) ? kDown : 0;
    buttons[1] = (mask & Button3Mask) ? kDown : 0;
    buttons[2] = (mask & Button2Mask) ? kDown : 0;
    buttons[3] = 0;
    return true;
}

bool X11GlobalInput::ReadPointerIn(SDL_Window* window, int32_t& x, int32_t& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(impl_->display, info.info.x11.window, &rootReturn, &child, &rootX, &rootY,
                       &winX, &winY, &mask))
        return false;  // the pointer is on another screen
    x = winX;
    y = winY;
    return true;
}

}  // namespace platform
