#include "demo/replay/recording_backend.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "demo/replay/forwarding_windows.h"

namespace replay {
namespace {

constexpr uint8_t kUp = 0;

// The frame's first answer of each device, kept until the frame ends.
struct FrameReads {
    std::optional<std::array<uint8_t, 256>> keyboard;
    std::optional<std::array<uint8_t, 256>> presses;
    std::optional<platform::MouseSnapshot> mouse;
    std::optional<std::array<int32_t, 2>> cursor;
    bool closeRequested = false;
};

class LatchingWindows : public ForwardingWindows {
public:
    LatchingWindows(platform::WindowService& inner, FrameReads& reads)
        : ForwardingWindows(inner), reads_(reads) {}

    int32_t PollEvent() override {
        const int32_t event = inner_.PollEvent();
        if (event == platform::kEventCloseRequested) reads_.closeRequested = true;
        return event;
    }
    int32_t CursorX() const override { return Cursor()[0]; }
    int32_t CursorY() const override { return Cursor()[1]; }

private:
    const std::array<int32_t, 2>& Cursor() const {
        // Both coordinates are fetched together even when one is asked for, so X and Y belong to
        // the same moment. The slot is reached through a reference, which is why these const
        // methods can fill it.
        if (!reads_.cursor) reads_.cursor = std::array<int32_t, 2>{inner_.CursorX(), inner_.CursorY()};
        return *reads_.cursor;
    }

    FrameReads& reads_;
};

class LatchingInput : public platform::InputSource {
public:
    LatchingInput(platform::InputSource& inner, FrameReads& reads) : inner_(inner), reads_(reads) {}

    void ReadKeyboard(uint8_t state[256]) override {
        if (!reads_.keyboard) {
            reads_.keyboard.emplace();
            inner_.ReadKeyboard(reads_.keyboard->data());
        }
        std::memcpy(state, reads_.keyboard->data(), 256);
    }
    // A press is delivered once: the frame's first read gets them all, any later read none.
    void ReadKeyPresses(uint8_t pressed[256]) override {
        if (reads_.presses) {
            std::memset(pressed, 0, 256);
            return;
        }
        reads_.presses.emplace();
        inner_.ReadKeyPresses(reads_.presses->data());
        std::memcpy(pressed, reads_.presses->data(), 256);
    }
    void ReadMouse(platform::MouseSnapshot& out) override {
        if (!reads_.mouse) {
            reads_.mouse.emplace();
            inner_.ReadMouse(*reads_.mouse);
        }
        out = *reads_.mouse;
    }

private:
    platform::InputSource& inner_;
    FrameReads& reads_;
};

}  // namespace

// The wrappers and what they share. Both hold references to the reads member, so this object must
// stay where it was built; the unique_ptr that owns it sees to that.
struct RecordingBackend::Latches {
    explicit Latches(platform::Backend& inner)
        : windows(inner.Windows(), reads), input(inner.Input(), reads) {}
    FrameReads reads;
    LatchingWindows windows;
    LatchingInput input;
    // Outlives the frame, unlike the reads: a device left unread keeps its value from here.
    FrameInput last;
};

// Members are initialised in the order of their declaration, so inner_ already owns the backend
// when the latches take references to its parts.
RecordingBackend::RecordingBackend(std::unique_ptr<platform::Backend> inner)
    : inner_(std::move(inner)), latches_(std::make_unique<Latches>(*inner_)) {}

// The latches refer to the inner backend's parts, so they go first.
RecordingBackend::~RecordingBackend() { latches_.reset(); }

platform::WindowService& RecordingBackend::Windows() { return latches_->windows; }
platform::InputSource& RecordingBackend::Input() { return latches_->input; }
platform::Presenter& RecordingBackend::Display() { return inner_->Display(); }
platform::Clock& RecordingBackend::Time() { return inner_->Time(); }

FrameInput RecordingBackend::EndFrame(bool& closeRequested) {
    FrameReads& reads = latches_->reads;
    FrameInput& input = latches_->last;
    const std::bitset<kRecordedKeyCount> before = input.keys;
    if (reads.keyboard)
        for (int32_t k = 0; k < kRecordedKeyCount; ++k)
            input.keys[k] = (*reads.keyboard)[kRecordedKeys[k].code] != kUp;
    // A press of a key read down in this frame or the one before adds nothing to what the
    // reads saw (the sandbox acts on it once, as read); the others are taps.
    for (int32_t k = 0; k < kRecordedKeyCount; ++k)
        input.taps[k] = reads.presses && kRecordedKeys[k].tapsSince != 0 && !input.keys[k] &&
                        !before[k] && (*reads.presses)[kRecordedKeys[k].code] != kUp;
    input.wheel = 0;
    if (reads.mouse) {
        for (int32_t b = 0; b < kMouseButtons; ++b) input.buttons[b] = reads.mouse->buttons[b] != kUp;
        input.wheel = static_cast<int16_t>(std::clamp(reads.mouse->lZ, -kMostWheel, kMostWheel));
    }
    if (reads.cursor) {
        // A record holds a coordinate from kOutside to kMostCursor.
        auto inRange = [](int32_t c) {
            return static_cast<int16_t>(std::clamp(c, kOutside, kMostCursor));
        };
        input.cursorX = inRange((*reads.cursor)[0]);
        input.cursorY = inRange((*reads.cursor)[1]);
    }
    closeRequested = reads.closeRequested;
    reads = FrameReads{};
    return input;
}

}  // namespace replay
