#pragma once
// Shows a frame in the page's canvas: the back buffer's X8R8G8B8 pixels swapped in place into
// the RGBA bytes an ImageData holds, which the page puts into the canvas straight from the
// module's memory. The browser's animation frame paces the calls, so the presenter never waits.

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace platform {

class CanvasPresenter : public Presenter {
public:
    void Present(PixelStore& frame, int width, int height, bool waitForRetrace) override;
    int32_t Presented() const { return presented_; }

private:
    std::vector<uint32_t> shown_;  // the frame last shown, RGBA
    int32_t presented_ = 0;
};

// X8R8G8B8 words to R, G, B, 255 bytes, `count` pixels; `rgba` may be `xrgb`.
void SwapToRgba(const uint32_t* xrgb, uint32_t* rgba, int32_t count);

}  // namespace platform
