#pragma once
// A window service that hands every call to another: the base of the backends in front of
// the window's own (recording, playback), which override only what they answer themselves.

#include "platform/backend.h"

namespace replay {

class ForwardingWindows : public platform::WindowService {
public:
    explicit ForwardingWindows(platform::WindowService& inner) : inner_(inner) {}

    intptr_t Open(int number, int x, int y, int width, int height, const std::string& title,
                  int32_t flags) override {
        return inner_.Open(number, x, y, width, height, title, flags);
    }
    void Close(int number) override { inner_.Close(number); }
    void CloseAll() override { inner_.CloseAll(); }
    bool IsOpen(int number) const override { return inner_.IsOpen(number); }
    bool ClientSize(int number, int* width, int* height) const override {
        return inner_.ClientSize(number, width, height);
    }
    void SetTitle(int number, const std::string& title) override { inner_.SetTitle(number, title); }
    std::string Title(int number) const override { return inner_.Title(number); }
    int32_t PollEvent() override { return inner_.PollEvent(); }
    int32_t CursorX() const override { return inner_.CursorX(); }
    int32_t CursorY() const override { return inner_.CursorY(); }

protected:
    platform::WindowService& inner_;
};

}  // namespace replay
