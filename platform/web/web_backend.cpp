/*
 * Collects the page's events between frames and serves them through the Backend interface. The
 * exported C functions write through `serving` into the live WebBackend: keys, buttons and wheel
 * into its ScriptedInput, the cursor into its CanvasWindows, from which ScriptedInput later works
 * out the mouse's travel. With no backend alive, events are dropped.
 */
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/scripted_input.h"
#include "platform/web/canvas_presenter.h"
#include "platform/web/dom_keys.h"

namespace platform {
namespace {

// DirectInput marks a pressed key or button by the high bit of its byte.
constexpr uint8_t kDown = 0x80;
constexpr int32_t kWheelNotch = 120;
// Clock time is in 100-ns ticks, 10000 to the millisecond.
constexpr double kTicksPerMillisecond = 10000.0;

EM_JS(void, SetPageTitle, (const char* title), { document.title = UTF8ToString(title); });
// The page's script must have put sizeCanvas on Module before a window is opened.
EM_JS(void, SizeCanvas, (int width, int height), { Module["sizeCanvas"](width, height); });

class CanvasWindows : public WindowService {
public:
    explicit CanvasWindows(Backend& backend) : backend_(backend) {}

    // The page has the one canvas: window 0.
    intptr_t Open(int number, int, int, int width, int height, const std::string& title,
                  int32_t) override {
        backend_.calls.Hit(Call::OpenWindow);
        // The call is counted before this check, so refused openings count too. The result 0 means
        // no window.
        if (backend_.faults.openWindow || number != 0 || width <= 0 || height <= 0) return 0;
        // Must come before SetTitle, which ignores a window that is not open.
        open_ = true;
        width_ = width;
        height_ = height;
        SizeCanvas(width, height);
        SetTitle(0, title);
        return 1;
    }
    void Close(int number) override {
        if (number == 0) open_ = false;
    }
    void CloseAll() override { open_ = false; }
    bool IsOpen(int number) const override { return number == 0 && open_; }
    bool ClientSize(int number, int* width, int* height) const override {
        if (!IsOpen(number)) return false;
        *width = width_;
        *height = height_;
        return true;
    }
    void SetTitle(int number, const std::string& title) override {
        if (!IsOpen(number)) return;
        title_ = title;
        SetPageTitle(title.c_str());
    }
    std::string Title(int number) const override { return IsOpen(number) ? title_ : ""; }
    // Closing the page ends the program without an event.
    int32_t PollEvent() override { return kEventNone; }
    // Leaving on either axis turns both coordinates to -1: on a 640 by 480 canvas, a cursor at
    // (700, 100) reads as (-1, -1).
    int32_t CursorX() const override { return Inside() ? cursorX : -1; }
    int32_t CursorY() const override { return Inside() ? cursorY : -1; }

    // Until the first successful Open the size is 0 by 0, so every position counts as outside.
    bool Inside() const {
        return cursorX >= 0 && cursorY >= 0 && cursorX < width_ && cursorY < height_;
    }

    int32_t cursorX = -1, cursorY = -1;

private:
    Backend& backend_;
    bool open_ = false;
    int width_ = 0, height_ = 0;
    std::string title_;
};

class PageClock : public Clock {
public:
    // The browser's time has fractions of a millisecond: 16.7 ms becomes 167000 ticks.
    int64_t Now() override { return std::llround(emscripten_get_now() * kTicksPerMillisecond); }
    // A page cannot block; the animation frame is the wait.
    void SleepMilliseconds(int) override {}
};

class WebBackend;
// The page's events reach the backend that serves the canvas, whichever backend is in force
// in front of it (a recording or a playback).
WebBackend* serving = nullptr;

class WebBackend : public Backend {
public:
    // `input` keeps a reference to `windows`, so `windows` must stay declared before it. The
    // newest backend takes over the page's events.
    WebBackend() : windows(*this), input(windows) { serving = this; }
    ~WebBackend() override {
        // An older backend destroyed after a newer one was made must not cut the newer one off.
        if (serving == this) serving = nullptr;
    }
    WindowService& Windows() override { return windows; }
    InputSource& Input() override { return input; }
    Presenter& Display() override { return presenter; }
    Clock& Time() override { return clock; }

    CanvasWindows windows;
    ScriptedInput input;
    CanvasPresenter presenter;
    PageClock clock;
};

// DirectInput's buttons: 0 left, 1 right, 2 middle.
int DirectInputButton(int domButton) {
    switch (domButton) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 1;
        // Button 3 keeps its number; 4 and above give -1, since the input holds four buttons. A
        // negative number stays negative, and the caller drops it.
        default: return domButton < 4 ? domButton : -1;
    }
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() {
    return std::make_unique<WebBackend>();
}

}  // namespace platform

using platform::serving;

extern "C" {

EMSCRIPTEN_KEEPALIVE int quillon_web_key(const char* code, int down) {
    const uint8_t dik = platform::DikFromDomCode(code);
    // The answer depends only on the table, so a known key returns 1 even with no backend.
    if (dik == 0 || serving == nullptr) return dik != 0;
    // Tested before the key's state is overwritten: a repeated "down" for a held key adds no
    // press. A tap that ends before the next read still leaves its press.
    if (down && serving->input.keys[dik] == 0) serving->input.presses[dik] = platform::kDown;
    serving->input.keys[dik] = down ? platform::kDown : 0;
    return 1;
}

EMSCRIPTEN_KEEPALIVE void quillon_web_mouse_move(int x, int y) {
    if (serving == nullptr) return;
    serving->windows.cursorX = x;
    serving->windows.cursorY = y;
}

EMSCRIPTEN_KEEPALIVE void quillon_web_mouse_button(int domButton, int down) {
    const int button = platform::DirectInputButton(domButton);
    if (serving == nullptr || button < 0) return;
    serving->input.buttons[button] = down ? platform::kDown : 0;
}

EMSCRIPTEN_KEEPALIVE void quillon_web_wheel(int notches) {
    // The DOM counts travel towards the user as positive, DirectInput as negative: 2 notches
    // subtract 240. Events add up until the next read.
    if (serving != nullptr) serving->input.wheel -= notches * platform::kWheelNotch;
}

// Presses and wheel travel not yet read are kept; only held state is cleared.
EMSCRIPTEN_KEEPALIVE void quillon_web_release_all() {
    if (serving == nullptr) return;
    std::memset(serving->input.keys, 0, sizeof serving->input.keys);
    std::memset(serving->input.buttons, 0, sizeof serving->input.buttons);
}

EMSCRIPTEN_KEEPALIVE const void* quillon_web_frame_mailbox() { return &platform::PageMailbox(); }

}  // extern "C"
