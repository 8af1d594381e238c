#include "platform/web/canvas_presenter.h"

#include <vector>

#include "platform/pixel_store.h"

namespace platform {
namespace {

// The canvas's one shown store: the worker may still read it after the presenter that flipped
// it in has gone, so it lives as long as the module.
struct PageCanvas {
    FrameMailbox mailbox;
    std::vector<uint32_t> shown;
};

PageCanvas page;

}  // namespace

FrameMailbox& PageMailbox() { return page.mailbox; }

void CanvasPresenter::Present(PixelStore& frame, int width, int height, bool) {
    ++page.mailbox.presented;
    if (page.mailbox.frame.load(std::memory_order_acquire) != 0) return;
    frame.Exchange(page.shown);
    page.mailbox.width = width;
    page.mailbox.height = height;
    ++page.mailbox.handed;
    page.mailbox.lastHanded = page.mailbox.presented;
    page.mailbox.frame.store(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(page.shown.data())),
                             std::memory_order_release);
    // Wakes the worker's waitAsync on the word.
    __builtin_wasm_memory_atomic_notify(reinterpret_cast<int*>(&page.mailbox.frame), 1);
}

}  // namespace platform
