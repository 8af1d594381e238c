#pragma once
// The queue contents of a scene's frames, recorded once from the real loop and replayed both
// through our render pass and through SDL2's own software renderer on a 600 x 600 surface.

#include <vector>

#include "bench/frame/picture_difference.h"
#include "engine/state.h"

struct SDL_Point;

namespace bench {

struct RecordedFrame {
    std::vector<SpriteDrawItem> sprites;
    std::vector<PrimitiveItem> primitives;
    std::vector<TextItem> texts;
};

// Runs the first framesPerVisit frames of the current scene's fresh visit (the caller enters
// it) and keeps what each frame queued. The visit's sprites must stay alive while replaying.
std::vector<RecordedFrame> RecordFrames();

// Puts a recorded frame back into the engine's queues, as the walk had queued it.
void QueueRecorded(const RecordedFrame& frame);

// SDL's software renderer with a texture for every sprite of the recorded frames.
class SdlPeer {
public:
    explicit SdlPeer(const std::vector<RecordedFrame>& frames);
    ~SdlPeer();
    SdlPeer(const SdlPeer&) = delete;
    SdlPeer& operator=(const SdlPeer&) = delete;

    // False, with the reason in SDL_GetError, when the surface, the renderer or a sprite's
    // texture could not be made.
    bool Ready() const;

    // Clear, each sprite with SDL_RenderCopyEx at its angle, each line with SDL_RenderDrawLine,
    // each circle's outline points with SDL_RenderDrawPoints, then present. False, with the
    // reason in SDL_GetError, when any of them failed. The frame's texts are not drawn.
    bool Draw(const RecordedFrame& frame);

    // The picture the last Draw made, 0x00RRGGBB pixels.
    PictureView Picture() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace bench
