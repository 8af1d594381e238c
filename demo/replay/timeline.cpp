/*
 * Turns key presses into what a playback should do next, and draws its place. Press goes down the
 * key table and hands each row that acts to Act with the target so far, so two seeks in one pass
 * add up. Pause, step, take-over and panel are left as flags in the Timeline for its owner to act
 * on. Neither method moves `position`: the frame asked for is just returned.
 */
#include "demo/replay/timeline.h"

#include <algorithm>
#include <iterator>

#include "engine/engine.h"

namespace replay {
namespace {

static_assert(std::size(kPlaybackKeys) <= demo::KeyLatch::kMostKeys, "a latch for every key");

constexpr int32_t kAlignRight = 1;
constexpr int32_t kViewSize = 600;
constexpr int32_t kMargin = 6;
constexpr int32_t kLineHeight = 18;
constexpr int32_t kBarY = kViewSize - 3;
constexpr uint32_t kTextColour = 0xFF80E0FF;
constexpr uint32_t kKeysColour = 0xFFB0B0B0;
constexpr uint32_t kNoticeColour = 0xFFFFE080;
constexpr uint32_t kBarColour = 0xFF505050;
constexpr uint32_t kPlayedColour = 0xFF80E0FF;

constexpr const char* kKeyLines =
    "P pause  O step  Return take over\n"
    "Home start  [ ] 1 s  ; ' 10 s  , a frame back";

}  // namespace

int32_t Timeline::Press(const uint8_t keyboard[256], const uint8_t presses[256], int32_t from) {
    int32_t target = from;
    for (size_t k = 0; k < std::size(kPlaybackKeys); ++k) {
        const PlaybackKey& row = kPlaybackKeys[k];
        if (keys.Acts(k, keyboard[row.key] != 0, presses[row.key] != 0))
            target = Act(row.act, row.frames, target);
    }
    return target;
}

int32_t Timeline::Act(PlaybackAct act, int32_t frames, int32_t target) {
    // The furthest frame a seek may ask for: 299 in a record of 300. An empty record gives 0
    // instead of -1, which keeps the clamp's bounds in order.
    const int32_t last = std::max(length - 1, 0);
    switch (act) {
        case PlaybackAct::kPause:
            paused = !paused;
            // A step still waiting is dropped, so it cannot run after a later pause.
            stepPending = false;
            break;
        case PlaybackAct::kStep:
            paused = true;
            stepPending = true;
            break;
        case PlaybackAct::kSeekToStart: target = 0; break;
        case PlaybackAct::kSeekBy: {  // a record may be as long as an int32 counts
            // In a record of 300, 60 on from frame 280 is 340, past 299: the target becomes 299
            // and the playback pauses. 60 back from 30 is -30, which becomes 0 and leaves the
            // pause as it was.
            const int64_t sought = int64_t{target} + frames;
            if (sought > last) paused = true;
            target = static_cast<int32_t>(std::clamp<int64_t>(sought, 0, last));
            break;
        }
        case PlaybackAct::kFrameBack:
            if (paused) target = std::max(target - 1, 0);
            break;
        case PlaybackAct::kTakeOver: takeOver = true; break;
        case PlaybackAct::kPanel: panelShown = !panelShown; break;
    }
    return target;
}

void DrawTimeline(const Timeline& timeline, const std::string& notice) {
    const int32_t right = kViewSize - kMargin;
    // The bar runs from 6 to 594, so frame 150 of 300 ends the played part at 6 + 588 * 150 / 300
    // = 300. The product needs 64 bits beyond some 3.6 million frames, and the max keeps an empty
    // record from dividing by zero.
    const int32_t played =
        kMargin + static_cast<int32_t>(static_cast<int64_t>(right - kMargin) * timeline.position /
                                       std::max(timeline.length, 1));
    for (int32_t y = kBarY - 1; y <= kBarY + 1; ++y) {
        DrawLine(kMargin, y, right, y, kBarColour);
        if (played > kMargin) DrawLine(kMargin, y, played, y, kPlayedColour);
    }
    const std::string place = "playback: frame " + std::to_string(timeline.position) + " of " +
                              std::to_string(timeline.length) +
                              (timeline.paused ? ", paused" : "");
    // The text stacks upwards from the bar: the place at 574, the two lines of keys from 538, the
    // notice at 520.
    const int32_t placeY = kBarY - 2 - kLineHeight - kMargin / 2;
    DrawText(right, placeY, place, nullptr, kTextColour, kAlignRight, 0.0f);
    DrawText(right, placeY - 2 * kLineHeight, kKeyLines, nullptr, kKeysColour, kAlignRight, 0.0f);
    if (!notice.empty())
        DrawText(right, placeY - 3 * kLineHeight, notice, nullptr, kNoticeColour, kAlignRight,
                 0.0f);
}

}  // namespace replay
