#pragma once
// The input record's vocabulary, shared by its writer and its reader: the format version, the
// keys the demo reads, the mouse buttons and the bounds of every value. README describes the
// format itself. Standard library only, so the reader builds on its own (for the fuzz target).

#include <array>
#include <cstdint>
#include <string_view>

#include "demo/demo_loop.h"

namespace replay {

constexpr int32_t kRecordVersion = 1;
constexpr std::string_view kRecordMagic = "quillon-record";

struct RecordedKey {
    std::string_view name;  // as written in the record
    int32_t code;           // the DirectInput key code the demo reads
};

// Every key the demo reads, in the order a frame line lists them. A key the demo comes to read
// is recorded and replayed once it is named here.
constexpr RecordedKey kRecordedKeys[] = {
    {"D", demo::kKeyD},
    {"Space", demo::kKeySpace},
    {"F12", demo::kKeyF12},
    {"Left", demo::kKeyLeft},
    {"Right", demo::kKeyRight},
};
constexpr int32_t kRecordedKeyCount = static_cast<int32_t>(std::size(kRecordedKeys));

constexpr int32_t kMouseButtons = 4;
constexpr int32_t kSceneCount = 5;
constexpr int32_t kOutside = -1;       // a cursor coordinate while the cursor is outside
constexpr int32_t kMostCursor = 32767;  // client pixels
constexpr int32_t kMostFrame = INT32_MAX;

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
