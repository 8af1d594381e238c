/*
 * Stands in for windows, input, display and clock with plain in-memory records. A test writes them
 * through the HeadlessBackend setters, and the program meets them when it polls an event, reads
 * input, presents or asks the time. The services are tied together: the input is built on the
 * window service, and the presenter advances the same clock that sleeps advance. Presenting
 * exchanges the frame into the presenter, where LastFrame and WriteLastFramePng find it.
 */
#include "platform/headless.h"

#include <utility>
#include <map>
#include <memory>

#include "platform/present/png_file.h"
#include "platform/scripted_input.h"

namespace platform {
namespace {

constexpr int64_t kTicksPerMillisecond = 10000;
// A second is 10,000,000 ticks; its sixtieth, 166,666.67, is rounded up, so 60 presents advance
// the clock by 10,000,020.
constexpr int64_t kOneSixtiethSecond = 166667;

class HeadlessWindows : public WindowService {
public:
    explicit HeadlessWindows(Backend& backend) : backend_(backend) {}

    intptr_t Open(int number, int, int, int width, int height, const std::string& title,
                  int32_t) override {
        // Counted before the checks, so a refused open shows in the call counts too.
        backend_.calls.Hit(Call::OpenWindow);
        if (backend_.faults.openWindow || width <= 0 || height <= 0) return 0;
        // Opening a number that is already open replaces its size and title.
        windows_[number] = Window{width, height, title};
        return HandleOf(number);
    }
    void Close(int number) override { windows_.erase(number); }
    void CloseAll() override { windows_.clear(); }
    bool IsOpen(int number) const override { return windows_.count(number) != 0; }
    bool ClientSize(int number, int* width, int* height) const override {
        auto it = windows_.find(number);
        // An unknown window leaves the outputs untouched.
        if (it == windows_.end()) return false;
        *width = it->second.width;
        *height = it->second.height;
        return true;
    }
    void SetTitle(int number, const std::string& title) override {
        auto it = windows_.find(number);
        if (it != windows_.end()) it->second.title = title;
    }
    std::string Title(int number) const override {
        auto it = windows_.find(number);
        return it == windows_.end() ? std::string() : it->second.title;
    }
    int32_t PollEvent() override {
        if (events.empty()) return kEventNone;
        int32_t event = events.front();
        events.pop_front();
        return event;
    }
    int32_t CursorX() const override { return cursorX; }
    int32_t CursorY() const override { return cursorY; }

    // The offset keeps window 0 at handle 4096, distinct from the 0 that Open returns on failure.
    static intptr_t HandleOf(int number) { return 0x1000 + number; }

    std::deque<int32_t> events;
    int32_t cursorX = -1, cursorY = -1;

private:
    struct Window {
        int width, height;
        std::string title;
    };
    Backend& backend_;
    std::map<int, Window> windows_;
};

class HeadlessClock : public Clock {
public:
    int64_t Now() override { return now; }
    void SleepMilliseconds(int ms) override {
        // A zero or negative sleep is ignored, so the clock cannot run backwards here; 16 ms adds
        // 160,000 ticks.
        if (ms > 0) now += ms * kTicksPerMillisecond;
    }
    int64_t now = 0;
};

class HeadlessPresenter : public Presenter {
public:
    explicit HeadlessPresenter(HeadlessClock& clock) : clock_(clock) {}

    // Keeps the frame without copying it: the caller gets the previous frame's store back.
    void Present(PixelStore& pixels, int width, int height, bool) override {
        pixels.Exchange(frame);
        // The store is a flat run of pixels, so its shape is kept beside it for the PNG writer.
        frameWidth = width;
        frameHeight = height;
        ++count;
        clock_.now += ticksPerPresent;
    }

    // The clock moves only here, standing for the wait of a paced frame.
    int64_t LastWaitTicks() const override { return ticksPerPresent; }

    std::vector<uint32_t> frame;
    int frameWidth = 0, frameHeight = 0, count = 0;
    int64_t ticksPerPresent = kOneSixtiethSecond;

private:
    HeadlessClock& clock_;
};

}  // namespace

// Members are built in declaration order: windows must precede input and clock must precede
// presenter, because the later ones are constructed from the earlier.
struct HeadlessBackend::Impl {
    explicit Impl(Backend& backend) : windows(backend), input(windows), presenter(clock) {}
    HeadlessWindows windows;
    ScriptedInput input;
    HeadlessClock clock;
    HeadlessPresenter presenter;
};

HeadlessBackend::HeadlessBackend() : impl_(new Impl(*this)) {}
HeadlessBackend::~HeadlessBackend() { delete impl_; }

WindowService& HeadlessBackend::Windows() { return impl_->windows; }
InputSource& HeadlessBackend::Input() { return impl_->input; }
Presenter& HeadlessBackend::Display() { return impl_->presenter; }
Clock& HeadlessBackend::Time() { return impl_->clock; }

void HeadlessBackend::SetKey(int code, bool down) {
    // Codes outside 0 to 255 are ignored, which keeps the write inside the key table.
    if (code >= 0 && code < 256) impl_->input.keys[code] = down ? 0x80 : 0;
}

void HeadlessBackend::PressKey(int code) {
    if (code >= 0 && code < 256) impl_->input.presses[code] = 0x80;
}

void HeadlessBackend::SetMouseButton(int button, bool down) {
    if (button >= 0 && button < 4) impl_->input.buttons[button] = down ? 0x80 : 0;
}

// Turns add up until they are read: two of 120 make 240.
void HeadlessBackend::TurnWheel(int32_t delta) { impl_->input.wheel += delta; }

void HeadlessBackend::SetCursor(int32_t x, int32_t y) {
    // Each axis is folded separately, so (-5, 10) becomes (-1, 10).
    impl_->windows.cursorX = x < 0 ? -1 : x;
    impl_->windows.cursorY = y < 0 ? -1 : y;
}

void HeadlessBackend::QueueEvent(int32_t event) { impl_->windows.events.push_back(event); }

void HeadlessBackend::SetTicksPerPresent(int64_t ticks) { impl_->presenter.ticksPerPresent = ticks; }
void HeadlessBackend::AdvanceClock(int64_t ticks) { impl_->clock.now += ticks; }

// This refers to the live store: the next Present changes its contents, so comparing two frames
// needs a copy.
const std::vector<uint32_t>& HeadlessBackend::LastFrame() const { return impl_->presenter.frame; }
int HeadlessBackend::LastFrameWidth() const { return impl_->presenter.frameWidth; }
int HeadlessBackend::LastFrameHeight() const { return impl_->presenter.frameHeight; }
int HeadlessBackend::PresentCount() const { return impl_->presenter.count; }

bool HeadlessBackend::WriteLastFramePng(const std::string& path) const {
    const HeadlessPresenter& p = impl_->presenter;
    if (p.count == 0 || p.frame.empty()) return false;
    // The last argument is the row length in bytes: 640 pixels make 2560.
    return WritePngFile(path, p.frame.data(), p.frameWidth, p.frameHeight, p.frameWidth * 4);
}

HeadlessBackend& InstallHeadlessBackend() {
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the move, which empties the unique_ptr but leaves the object at its address.
    HeadlessBackend& installed = *backend;
    InstallBackend(std::move(backend));
    return installed;
}

}  // namespace platform
