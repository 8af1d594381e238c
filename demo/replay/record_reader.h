#pragma once
// The input record's reader. A record may come from anyone, so the reader is strict: every
// line must be exactly as the writer writes it, and the first that is not ends the reading
// with its line number and what is wrong. It needs nothing of the demo but constants (the
// fuzz target builds it on its own).

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/replay/record_format.h"

namespace replay {

struct RecordHeader {
    int32_t version = kRecordVersion;  // the format version it was written in
    uint64_t seed = 0;                 // the random seed the run used
    int32_t scene = 1;                 // the scene it started in, 1 to SceneCountOf(version)
    std::vector<std::string> options;  // its other command-line options, a word each
    bool portableMaths = true;         // the portable maths, or the platform's libm (always
                                       // before kMathsLineVersion)
};

// A frame line as a replay keeps it, compact (40 bytes): the input first, so nothing pads it.
struct RecordedFrame {
    FrameInput input;    // what the demo read in this frame and, until the next, after it
    int32_t frame = 0;
    bool close = false;  // a close request in this frame (only the last frame has one)
};
static_assert(sizeof(RecordedFrame) <= 40, "a kept frame line stays compact");

struct Record {
    RecordHeader header;
    std::deque<RecordedFrame> frames;  // at least one, frame numbers rising; grown in blocks
};

struct RecordError {
    int32_t line = 0;  // from 1
    std::string what;
};

// Reads a whole record; nullopt when it is sound, otherwise the first fault.
std::optional<RecordError> ParseRecord(std::string_view text, Record& record);

// Reads the record in `path` as a stream, a line at a time, so that what it costs is bounded by
// the lines it keeps: a line longer than kMostLineBytes is refused as soon as it is seen. False
// with `message` as "PATH:LINE: what was wrong", or "PATH: why" when the file cannot be read.
bool ReadRecordFile(const std::string& path, Record& record, std::string& message);

}  // namespace replay
