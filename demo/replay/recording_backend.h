#pragma once
// A backend in front of another that notes what the demo reads of its input, frame by frame.
// Within a frame every read answers what the first read of that frame saw (the keyboard, the
// mouse, the cursor each; the key presses go to the first read alone), so a frame's input is
// one state a record line can hold and a replay can give back; everything else goes straight
// through. The fault plan and call
// counts in force are this backend's own (none injected): a recorded run is a plain run.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "demo/replay/record_format.h"
#include "platform/backend.h"

namespace replay {

class RecordingBackend : public platform::Backend {
public:
    explicit RecordingBackend(std::unique_ptr<platform::Backend> inner);
    ~RecordingBackend() override;

    platform::WindowService& Windows() override;
    platform::InputSource& Input() override;
    platform::Presenter& Display() override;
    platform::Clock& Time() override;

    // What the demo read in the frame now ending (a device it did not read keeps the last
    // frame's value), and whether a close request came; the next read starts a new frame.
    FrameInput EndFrame(bool& closeRequested);

private:
    struct Latches;
    std::unique_ptr<platform::Backend> inner_;
    std::unique_ptr<Latches> latches_;
};

}  // namespace replay
