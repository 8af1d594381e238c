/*
 * Keeps SDL windows in a map under the caller's numbers and turns SDL's event queue and pointer
 * position into polled answers. PollEvent drains the queue and adds wheel turns and key presses to
 * stores that the Take calls hand over and empty, so input gathers across polls until it is taken.
 * Cursor reads concern window 0 alone and pass through the frame size last given to FrameShown.
 */
#include "platform/runtime/sdl_windows.h"

#include <cstring>
#include <utility>

#include "platform/input/keycodes.h"

namespace platform {
namespace {

constexpr int32_t kWheelDelta = 120;
constexpr uint8_t kPressed = 0x80;

}  // namespace

// A 1280-pixel window over a 640-pixel frame gives step 32768, so at = 101 yields (3309568 +
// 16384) >> 16 = 50. A zero size leaves the place unscaled.
int32_t ScaledToFrame(int32_t at, int window, int frame) {
    if (window <= 0 || frame <= 0 || window == frame) return at;
    // SDL's stretch steps (frame << 16) / window a pixel, starting half a step in.
    const int64_t step = (static_cast<int64_t>(frame) << 16) / window;
    return static_cast<int32_t>((at * step + step / 2) >> 16);
}

SdlWindows::SdlWindows(Backend& backend, bool videoReady, X11GlobalInput* x11)
    : backend_(backend), videoReady_(videoReady), x11_(x11) {}

// Runs the destroying listener for windows still open, so whatever it captured must still be alive
// here.
SdlWindows::~SdlWindows() { CloseAll(); }

intptr_t SdlWindows::Open(int number, int x, int y, int width, int height,
                          const std::string& title, int32_t flags) {
    backend_.calls.Hit(Call::OpenWindow);
    if (backend_.faults.openWindow || !videoReady_ || width <= 0 || height <= 0) return 0;
    // Bad arguments have returned by now and leave the number's old window open; a failure in
    // SDL_CreateWindow comes after it is gone.
    Close(number);
    bool centred = (flags & kWindowCentred) != 0;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), centred ? SDL_WINDOWPOS_CENTERED : x,
                                          centred ? SDL_WINDOWPOS_CENTERED : y, width, height,
                                          SDL_WINDOW_SHOWN);
    if (window == nullptr) return 0;
    windows_[number] = window;
    FrameShown(0, 0);  // its own pixels until a frame is shown in it
    return reinterpret_cast<intptr_t>(window);
}

void SdlWindows::Close(int number) {
    auto it = windows_.find(number);
    if (it == windows_.end()) return;
    // The listener comes first, while the window pointer is still valid for releasing what hangs
    // on it.
    if (destroying_) destroying_(it->second);
    SDL_DestroyWindow(it->second);
    windows_.erase(it);
}

// Close erases the map entry, so each round starts again from begin() instead of advancing an
// iterator.
void SdlWindows::CloseAll() {
    while (!windows_.empty()) Close(windows_.begin()->first);
}

bool SdlWindows::IsOpen(int number) const { return Window(number) != nullptr; }

bool SdlWindows::ClientSize(int number, int* width, int* height) const {
    SDL_Window* window = Window(number);
    if (window == nullptr) return false;
    SDL_GetWindowSize(window, width, height);
    return true;
}

void SdlWindows::SetTitle(int number, const std::string& title) {
    if (SDL_Window* window = Window(number)) SDL_SetWindowTitle(window, title.c_str());
}

std::string SdlWindows::Title(int number) const {
    SDL_Window* window = Window(number);
    return window ? SDL_GetWindowTitle(window) : "";
}

int32_t SdlWindows::PollEvent() {
    if (!videoReady_) return kEventNone;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Events behind a close request stay queued for the next call.
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            return kEventCloseRequested;
        if (event.type == SDL_MOUSEWHEEL) wheel_ += event.wheel.y * kWheelDelta;
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
            if (uint8_t dik = DikFromSdlScancode(event.key.keysym.scancode))
                keyPresses_[dik] = kPressed;
    }
    return kEventNone;
}

bool SdlWindows::CursorInClient(int32_t& x, int32_t& y) const {
    SDL_Window* window = Window(0);
    if (window == nullptr) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (x11_) {
        if (!x11_->ReadPointerIn(window, x, y)) return false;
    } else {
        int globalX = 0, globalY = 0, left = 0, top = 0;
        SDL_PumpEvents();
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(window, &left, &top);
        x = globalX - left;
        y = globalY - top;
    }
    // The bounds are in window pixels, so this test must precede the scaling. On false, x and y
    // may already be overwritten.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    x = ScaledToFrame(x, width, frameWidth_);
    y = ScaledToFrame(y, height, frameHeight_);
    return true;
}

void SdlWindows::FrameShown(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
}

int32_t SdlWindows::CursorX() const {
    int32_t x = 0, y = 0;
    return CursorInClient(x, y) ? x : -1;
}

int32_t SdlWindows::CursorY() const {
    int32_t x = 0, y = 0;
    return CursorInClient(x, y) ? y : -1;
}

SDL_Window* SdlWindows::Window(int number) const {
    auto it = windows_.find(number);
    return it == windows_.end() ? nullptr : it->second;
}

int32_t SdlWindows::TakeWheelMotion() { return std::exchange(wheel_, 0); }

// Overwrites all 256 bytes of the caller's array, then clears the store.
void SdlWindows::TakeKeyPresses(uint8_t pressed[256]) {
    std::memcpy(pressed, keyPresses_, sizeof keyPresses_);
    std::memset(keyPresses_, 0, sizeof keyPresses_);
}

void SdlWindows::OnDestroying(std::function<void(SDL_Window*)> listener) {
    destroying_ = std::move(listener);
}

}  // namespace platform
