#pragma once
// The input record's vocabulary, shared by its writer and its reader: the format version, the
// keys the demo reads, the mouse buttons and the bounds of every value. README describes the
// format itself. Only headers of constants besides the standard library, so the reader builds
// on its own (for the fuzz target).

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "demo/demo_loop.h"
#include "demo/sandbox/layers.h"
#include "demo/scene_count.h"
#include "platform/input/keycodes.h"

namespace replay {

// The version this build writes, and the oldest it still reads. A version adds words to the
// vocabulary and never changes what an older record's words mean, so an older record replays
// as it always did.
constexpr int32_t kRecordVersion = 3;
constexpr int32_t kOldestRecordVersion = 1;
constexpr std::string_view kRecordMagic = "quillon-record";

// The version that records taps: presses of a sandbox key that the window's key events saw
// but the frame's keyboard read did not (the key was up again), each of which acts once.
constexpr int32_t kTapVersion = 2;

// The version whose header says, in a line of its own after the options, which maths the
// record computes with: "maths portable" (platform/maths/: the same bits on every CPU, with
// every compiler and in the browser), or "maths platform" (the platform's libm, which an older
// record was made with, for a session that took over the replay of one). Older records have no
// such line and replay with the platform's libm, as they were made.
constexpr int32_t kMathsLineVersion = 3;
constexpr std::string_view kPortableMathsWord = "portable";
constexpr std::string_view kPlatformMathsWord = "platform";
constexpr size_t kFirstHeaderLines = 4;  // version, seed, scene, options
constexpr size_t HeaderLinesOf(int32_t version) {
    return kFirstHeaderLines + (version >= kMathsLineVersion ? 1 : 0);
}
// The version from which the workbench spares the step: a spawn waits while the step's load
// is at its budget and goes only where its shapes fit, the right button's tools act only while
// the cursor is inside the window, and bodies far outside the window are removed. An older
// record replays with the workbench as it was.
constexpr int32_t kSparingWorkbenchSince = 3;

struct RecordedKey {
    std::string_view name;  // as written in the record
    int32_t code;           // the DirectInput key code the demo reads
    int32_t since = 1;      // the first record version that names it
    int32_t tapsSince = 0;  // the first version that records its taps; 0 for the loop's keys,
                            // which read only the keyboard's state
};

// The keys the demo's loop and the sandbox read, in the order a frame line lists them; the
// sandbox's layer keys follow from its layer table. F9 is left out: a screenshot changes
// nothing in the space, and a replay writes only its own files. A key the demo comes to read
// is recorded and replayed once it is named here.
constexpr RecordedKey kLoopKeys[] = {
    {"D", demo::kKeyD},       {"Space", demo::kKeySpace}, {"F12", demo::kKeyF12},
    {"Left", demo::kKeyLeft}, {"Right", demo::kKeyRight},
};
// The sandbox's own keys (the layer keys and version 2's keys are the sandbox's too): each
// acts once a press, and its taps are recorded.
constexpr RecordedKey kSandboxKeys[] = {
    {"P", platform::DIK_P}, {"O", platform::DIK_O}, {"R", platform::DIK_R},
    {"1", platform::DIK_1}, {"2", platform::DIK_2}, {"3", platform::DIK_3},
    {"4", platform::DIK_4}, {"5", platform::DIK_5},
};
constexpr size_t kLayerKeyCount = std::size(sandbox::kLayers);
// Version 2's keys: the scene list's previous and next, the right button's tool, and the
// settings panel with its rows.
constexpr RecordedKey kVersion2Keys[] = {
    {"PageUp", platform::DIK_PRIOR, 2}, {"PageDown", platform::DIK_NEXT, 2},
    {"T", platform::DIK_T, 2},          {"G", platform::DIK_G, 2},
    {"Up", platform::DIK_UP, 2},        {"Down", platform::DIK_DOWN, 2},
    {"Minus", platform::DIK_MINUS, 2},  {"Equals", platform::DIK_EQUALS, 2},
    {"Backspace", platform::DIK_BACK, 2},
};
// Version 3's keys: the current scene's own, which a gallery scene reads as held (it drives,
// grows or jumps while they are down), as the loop's keys are read.
constexpr RecordedKey kVersion3Keys[] = {
    {"Q", platform::DIK_Q, 3},
    {"W", platform::DIK_W, 3},
    {"E", platform::DIK_E, 3},
};
// Version 3's sandbox keys: the UI's panels shown and hidden, the view put back; each acts
// once a press, and its taps are recorded. What the panels and the view do follows from the
// cursor, the buttons and the wheel.
constexpr RecordedKey kVersion3SandboxKeys[] = {
    {"U", platform::DIK_U, 3},
    {"C", platform::DIK_C, 3},
};
constexpr int32_t kRecordedKeyCount =
    static_cast<int32_t>(std::size(kLoopKeys) + std::size(kSandboxKeys) + kLayerKeyCount +
                         std::size(kVersion2Keys) + std::size(kVersion3Keys) +
                         std::size(kVersion3SandboxKeys));

constexpr std::array<RecordedKey, kRecordedKeyCount> ListRecordedKeys() {
    std::array<RecordedKey, kRecordedKeyCount> keys{};
    size_t k = 0;
    auto tapped = [](RecordedKey key) {
        key.tapsSince = kTapVersion;
        return key;
    };
    for (const RecordedKey& key : kLoopKeys) keys[k++] = key;
    for (const RecordedKey& key : kSandboxKeys) keys[k++] = tapped(key);
    for (const sandbox::LayerEntry& layer : sandbox::kLayers)
        keys[k++] = tapped({layer.keyName, layer.key, 1});
    for (const RecordedKey& key : kVersion2Keys) keys[k++] = tapped(key);
    for (const RecordedKey& key : kVersion3Keys) keys[k++] = key;
    for (const RecordedKey& key : kVersion3SandboxKeys) keys[k++] = tapped(key);
    return keys;
}

inline constexpr std::array<RecordedKey, kRecordedKeyCount> kRecordedKeys = ListRecordedKeys();

constexpr int32_t kMouseButtons = 4;
// The first version in which each button does something: the right button's tools came with
// version 2 and the middle button's drag of the view with version 3, so an older record's
// presses of them are replayed as up, as they acted then.
constexpr int32_t kButtonActsSince[kMouseButtons] = {1, 2, 3, 1};
// Whether a replay gives button `button` as down, recorded `down` in a record of `version`.
constexpr bool ButtonPlayedDown(int32_t button, bool down, int32_t version) {
    return down && version >= kButtonActsSince[button];
}
// The scenes a record's scene line may name: version 1 knows the first five, version 2 the
// fifteen of its day, version 3 the whole scene list as this build has it, the Benchmark group's
// too.
constexpr int32_t kVersion1SceneCount = 5;
constexpr int32_t kVersion2SceneCount = 15;
constexpr int32_t kVersion3SceneCount = demo::kWholeListCount;
constexpr int32_t SceneCountOf(int32_t version) {
    return version == 1 ? kVersion1SceneCount
           : version == 2 ? kVersion2SceneCount
                          : kVersion3SceneCount;
}
// The version that records the wheel: its motion in a frame, a word of that frame's line alone.
constexpr int32_t kWheelVersion = 3;
constexpr int32_t kMostWheel = 32767;  // either way, in a frame; 120 a notch
constexpr int32_t kOutside = -1;       // a cursor coordinate while the cursor is outside
constexpr int32_t kMostCursor = 32767;  // client pixels
constexpr int32_t kMostFrame = INT32_MAX - 1;  // so that the frame count fits too
// The most frames between two consecutive frame lines: the writer writes a bare line at least
// that often (five seconds at 60 frames a second), so a replay's frames grow with its lines.
constexpr int32_t kMostFrameGap = 300;
// The longest line the reader takes, without its line end: several times the writer's
// longest (every key and button changing at once), and the bound on what a line costs.
constexpr size_t kMostLineBytes = 4096;

// What the demo reads of its input in one frame. Before the first frame: every key and button
// up, the cursor outside. Taps belong to their frame alone; the rest holds until it changes.
// Compact (a few bytes beyond the key bits), as a replay keeps one for every line.
struct FrameInput {
    std::bitset<kRecordedKeyCount> keys;
    std::bitset<kRecordedKeyCount> taps;  // pressed in the frame, yet up when read
    std::array<bool, kMouseButtons> buttons{};
    int16_t cursorX = kOutside;  // kOutside to kMostCursor
    int16_t cursorY = kOutside;
    int16_t wheel = 0;  // this frame's motion, -kMostWheel to kMostWheel
    bool operator==(const FrameInput&) const = default;
};

}  // namespace replay
