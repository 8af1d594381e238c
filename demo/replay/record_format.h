#pragma once
// The input record's vocabulary, shared by its writer and its reader: the format version, the
// keys the demo reads, the mouse buttons and the bounds of every value. README describes the
// format itself. Only headers of constants besides the standard library, so the reader builds
// on its own (for the fuzz target).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "demo/demo_loop.h"
#include "demo/sandbox/layers.h"
#include "platform/input/keycodes.h"

namespace replay {

constexpr int32_t kRecordVersion = 1;
constexpr std::string_view kRecordMagic = "quillon-record";

struct RecordedKey {
    std::string_view name;  // as written in the record
    int32_t code;           // the DirectInput key code the demo reads
};

// The keys the demo's loop and the sandbox read, in the order a frame line lists them; the
// sandbox's layer keys follow from its layer table. F9 is left out: a screenshot changes
// nothing in the space, and a replay writes only its own files. A key the demo comes to read
// is recorded and replayed once it is named here.
constexpr RecordedKey kLoopAndSandboxKeys[] = {
    {"D", demo::kKeyD},       {"Space", demo::kKeySpace}, {"F12", demo::kKeyF12},
    {"Left", demo::kKeyLeft}, {"Right", demo::kKeyRight}, {"P", platform::DIK_P},
    {"O", platform::DIK_O},   {"R", platform::DIK_R},     {"1", platform::DIK_1},
    {"2", platform::DIK_2},   {"3", platform::DIK_3},     {"4", platform::DIK_4},
    {"5", platform::DIK_5},
};
constexpr size_t kLayerKeyCount = std::size(sandbox::kLayers);
constexpr int32_t kRecordedKeyCount =
    static_cast<int32_t>(std::size(kLoopAndSandboxKeys) + kLayerKeyCount);

constexpr std::array<RecordedKey, kRecordedKeyCount> ListRecordedKeys() {
    std::array<RecordedKey, kRecordedKeyCount> keys{};
    size_t k = 0;
    for (const RecordedKey& key : kLoopAndSandboxKeys) keys[k++] = key;
    for (const sandbox::LayerEntry& layer : sandbox::kLayers)
        keys[k++] = {layer.keyName, layer.key};
    return keys;
}

inline constexpr std::array<RecordedKey, kRecordedKeyCount> kRecordedKeys = ListRecordedKeys();

constexpr int32_t kMouseButtons = 4;
constexpr int32_t kSceneCount = 5;
constexpr int32_t kOutside = -1;       // a cursor coordinate while the cursor is outside
constexpr int32_t kMostCursor = 32767;  // client pixels
constexpr int32_t kMostFrame = INT32_MAX - 1;  // so that the frame count fits too

// What the demo reads of its input in one frame. Before the first frame: every key and button
// up, the cursor outside.
struct FrameInput {
    std::array<bool, kRecordedKeyCount> keys{};
    std::array<bool, kMouseButtons> buttons{};
    int32_t cursorX = kOutside;
    int32_t cursorY = kOutside;
    bool operator==(const FrameInput&) const = default;
};

}  // namespace replay
