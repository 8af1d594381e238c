#pragma once
// Shows a frame in the page's canvas, which the page's presenter worker owns: on the calling
// thread only a flip of two stores, as the headless presenter's, and the shown store's address
// handed to the worker through the frame mailbox in the module's shared memory. The worker
// copies the X8R8G8B8 pixels out, turns them into the canvas's RGBA and puts them (frames run
// back to back, no more often than a display refreshes). Until it has copied the last frame
// handed over, a new one is not handed over (as a swap chain drops the frames its display
// cannot take) and the back buffer stays the caller's, so the store the worker reads is never
// drawn into. The browser's animation frame paces the calls, so the presenter never waits.

#include <atomic>
#include <cstdint>

#include "platform/backend.h"

namespace platform {

// What the page's presenter worker reads, as 32-bit words: the frame to show (0 once the
// worker has read it) and its size; and for the page, the counts.
struct FrameMailbox {
    std::atomic<uint32_t> frame{0};  // the address of the X8R8G8B8 pixels handed over
    int32_t width = 0, height = 0;
    int32_t presented = 0;  // frames presented in the module
    int32_t handed = 0;     // of them, handed over to the worker
    int32_t lastHanded = 0;  // the number (as `presented` counts) of the last one handed over
};
static_assert(sizeof(FrameMailbox) == 6 * sizeof(int32_t));

class CanvasPresenter : public Presenter {
public:
    void Present(PixelStore& frame, int width, int height, bool waitForRetrace) override;
};

// The page's one mailbox, whichever presenter fills it.
FrameMailbox& PageMailbox();

}  // namespace platform
