#include "demo/replay/playback_backend.h"

#include <array>
#include <cstring>
#include <utility>

#include "demo/replay/forwarding_windows.h"

namespace replay {
namespace {

constexpr uint8_t kDown = 0x80;

// The input the demo is given: the record's frame while it plays, the real one once live.
// The record's taps wait as presses until a read takes them, as the window's key events do.
struct Given {
    FrameInput input;
    std::array<uint8_t, 256> presses{};
    int32_t wheel = 0;  // a frame's motion waits, as the presses do, for the mouse read
    int32_t version = kRecordVersion;  // the record's: a button reads as down only from the
                                       // version in which it acts, as the replay gives it
    bool live = false;
};

class PlayedWindows : public ForwardingWindows {
public:
    PlayedWindows(platform::WindowService& inner, const Given& given)
        : ForwardingWindows(inner), given_(given) {}

    int32_t CursorX() const override {
        return given_.live ? inner_.CursorX() : given_.input.cursorX;
    }
    int32_t CursorY() const override {
        return given_.live ? inner_.CursorY() : given_.input.cursorY;
    }

private:
    const Given& given_;
};

// The record names its keys and buttons only; every other key reads as up, and the mouse
// has not moved (the demo reads the cursor instead).
class PlayedInput : public platform::InputSource {
public:
    PlayedInput(platform::InputSource& inner, Given& given) : inner_(inner), given_(given) {}

    void ReadKeyboard(uint8_t state[256]) override {
        if (given_.live) {
            inner_.ReadKeyboard(state);
            return;
        }
        std::memset(state, 0, 256);
        for (int32_t k = 0; k < kRecordedKeyCount; ++k)
            if (given_.input.keys[k]) state[kRecordedKeys[k].code] = kDown;
    }
    void ReadKeyPresses(uint8_t pressed[256]) override {
        if (given_.live) {
            inner_.ReadKeyPresses(pressed);
            return;
        }
        std::memcpy(pressed, given_.presses.data(), 256);
        given_.presses.fill(0);
    }
    void ReadMouse(platform::MouseSnapshot& out) override {
        if (given_.live) {
            inner_.ReadMouse(out);
            return;
        }
        out = platform::MouseSnapshot{};
        for (int32_t b = 0; b < kMouseButtons; ++b)
            if (ButtonPlayedDown(b, given_.input.buttons[b], given_.version))
                out.buttons[b] = kDown;
        out.lZ = std::exchange(given_.wheel, 0);
    }

private:
    platform::InputSource& inner_;
    Given& given_;
};

class ShownOrNot : public platform::Presenter {
public:
    explicit ShownOrNot(platform::Presenter& inner) : inner_(inner) {}

    void Present(platform::PixelStore& frame, int width, int height,
                 bool waitForRetrace) override {
        if (shown) inner_.Present(frame, width, height, waitForRetrace);
    }
    // The pacer's wait of the frame shown, which the statistics keep apart from the present;
    // a frame kept from the display waited for nothing.
    int64_t LastWaitTicks() const override { return shown ? inner_.LastWaitTicks() : 0; }

    bool shown = true;

private:
    platform::Presenter& inner_;
};

}  // namespace

struct PlaybackBackend::Parts {
    explicit Parts(platform::Backend& inner)
        : windows(inner.Windows(), given), input(inner.Input(), given), display(inner.Display()) {}
    Given given;
    PlayedWindows windows;
    PlayedInput input;
    ShownOrNot display;
};

PlaybackBackend::PlaybackBackend(std::unique_ptr<platform::Backend> inner, int32_t version)
    : inner_(std::move(inner)), parts_(std::make_unique<Parts>(*inner_)) {
    parts_->given.version = version;
}

PlaybackBackend::~PlaybackBackend() = default;

platform::WindowService& PlaybackBackend::Windows() { return parts_->windows; }
platform::InputSource& PlaybackBackend::Input() { return parts_->input; }
platform::Presenter& PlaybackBackend::Display() { return parts_->display; }
platform::Clock& PlaybackBackend::Time() { return inner_->Time(); }

void PlaybackBackend::Play(const FrameInput& input) {
    Given& given = parts_->given;
    given.input = input;
    for (int32_t k = 0; k < kRecordedKeyCount; ++k)
        if (input.taps[k]) given.presses[kRecordedKeys[k].code] = kDown;
    given.wheel += input.wheel;
}

void PlaybackBackend::BeginAgain() {
    parts_->given.input = FrameInput{};
    parts_->given.presses.fill(0);
    parts_->given.wheel = 0;
}

void PlaybackBackend::TakeOver() { parts_->given.live = true; }
bool PlaybackBackend::TakenOver() const { return parts_->given.live; }
void PlaybackBackend::Show(bool shown) { parts_->display.shown = shown; }
void PlaybackBackend::ReadRealPointer(int32_t& x, int32_t& y, bool& leftDown) {
    x = inner_->Windows().CursorX();
    y = inner_->Windows().CursorY();
    platform::MouseSnapshot mouse;
    inner_->Input().ReadMouse(mouse);
    leftDown = mouse.buttons[0] != 0;
}

void PlaybackBackend::ReadRealKeys(uint8_t state[256], uint8_t pressed[256]) {
    inner_->Input().ReadKeyboard(state);
    inner_->Input().ReadKeyPresses(pressed);
}

}  // namespace replay
