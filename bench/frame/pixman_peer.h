#pragma once
// pixman replaying the very sprite draws of recorded frames: each sprite's texture as a
// premultiplied copy, composited with PIXMAN_OP_OVER through its bilinear affine transform
// (and a coverage mask that gives its quads our edges) into a 600 x 600 x8r8g8b8 picture, in
// the order our sprite pass draws them.

#include <string>
#include <vector>

#include "bench/frame/picture_difference.h"
#include "bench/frame/sdl_peer.h"

namespace bench {

class PixmanPeer {
public:
    // The frames' sprites must stay alive while the peer draws them. `nudge` moves every
    // sprite that many pixels to the right (a test of the comparison: the picture is wrong).
    PixmanPeer(const std::vector<RecordedFrame>& frames, int nudge);
    ~PixmanPeer();
    PixmanPeer(const PixmanPeer&) = delete;
    PixmanPeer& operator=(const PixmanPeer&) = delete;

    // Empty when every image was made and every draw is one pixman replays as ours draws it
    // (alpha-blended over, at full alpha); otherwise why not.
    const std::string& Failure() const;

    // Clears the picture to black, as the frame's clear leaves our back buffer.
    void Clear();
    // The frame's sprites, each composited over the picture. False when a sprite's transform
    // cannot be inverted or held in pixman's fixed point.
    bool Draw(const RecordedFrame& frame);

    // The picture the draws made, 0x00RRGGBB pixels.
    PictureView Picture() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace bench
