#pragma once
// The window service on SDL2: real windows, the close button, and the cursor read from the
// pointer's global position, so it is known whether or not the window has the focus.

#include <SDL2/SDL.h>

#include <functional>
#include <map>

#include "platform/backend.h"
#include "platform/input/x11_global_input.h"

namespace platform {

// A place `at` across a window `window` pixels wide, as the place in a frame `frame` pixels
// wide stretched over it: the frame's pixel that the nearest-pixel stretch shows there.
int32_t ScaledToFrame(int32_t at, int window, int frame);

class SdlWindows : public WindowService {
public:
    // `videoReady` is false when SDL's video subsystem could not start (no display): then no
    // window opens. With `x11` the cursor is read from the X server, which knows it whether or
    // not SDL has seen the pointer's motion events.
    SdlWindows(Backend& backend, bool videoReady, X11GlobalInput* x11);
    ~SdlWindows() override;

    intptr_t Open(int number, int x, int y, int width, int height, const std::string& title,
                  int32_t flags) override;
    void Close(int number) override;
    void CloseAll() override;
    bool IsOpen(int number) const override;
    bool ClientSize(int number, int* width, int* height) const override;
    void SetTitle(int number, const std::string& title) override;
    std::string Title(int number) const override;
    // Consumes every waiting event, answering a close request as soon as one is seen, so the
    // queue never lags behind the frames. Key presses among them are kept for TakeKeyPresses.
    int32_t PollEvent() override;
    // The cursor in the frame's pixels: a window resized shows the frame stretched over it
    // (FrameShown), and the cursor goes through the same scale.
    int32_t CursorX() const override;
    int32_t CursorY() const override;
    // The size of the frame the presenter last stretched over the window.
    void FrameShown(int width, int height);

    SDL_Window* Window(int number) const;  // null when it is not open
    // Wheel movement seen in the events since the last call, 120 a notch, away from the user
    // positive.
    int32_t TakeWheelMotion();
    // The keys pressed (0x80 each, by their DirectInput codes) in the events seen since the
    // last call; a key held down and repeating counts once.
    void TakeKeyPresses(uint8_t pressed[256]);
    // Called with each window just before it is destroyed (the presenter drops its renderer).
    void OnDestroying(std::function<void(SDL_Window*)> listener);

private:
    bool CursorInClient(int32_t& x, int32_t& y) const;

    Backend& backend_;
    bool videoReady_;
    X11GlobalInput* x11_;
    std::map<int, SDL_Window*> windows_;
    int frameWidth_ = 0, frameHeight_ = 0;  // none shown yet: the window's own pixels
    int32_t wheel_ = 0;
    uint8_t keyPresses_[256] = {};
    std::function<void(SDL_Window*)> destroying_;
};

}  // namespace platform
