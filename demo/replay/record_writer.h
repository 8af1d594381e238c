#pragma once
// The input record's writer: the header, then a line for every frame in which what the demo
// read changed, written as the demo runs. Lines are buffered and reach the file at every
// Flush, so a run that is killed keeps what came before its last flush.

#include <cstdint>
#include <cstdio>
#include <string>

#include "demo/replay/record_reader.h"

namespace replay {

// The frame line for `frame`: its number, then what changed from `before` to `now` and the
// frame's taps in the reader's order, then "close" for a close request; a bare number when
// nothing changed.
std::string FrameLine(int32_t frame, const FrameInput& before, const FrameInput& now, bool close);

// The four header lines.
std::string HeaderLines(const RecordHeader& header);

class RecordWriter {
public:
    RecordWriter() = default;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    ~RecordWriter();

    // Creates (or empties) the file and writes the header; false with the reason in `error`.
    bool Open(const std::string& path, const RecordHeader& header, std::string& error);
    // Empties the file and writes the header again: the run it records has begun again.
    void Restart();
    // What the demo read in `frame` (frames counted from 0, one call each, in order). The first
    // frame always gets a line, later ones only with a change or a close request.
    void AddFrame(int32_t frame, const FrameInput& input, bool close);
    // Hands the buffered lines to the file. A bare line for the last frame added comes first
    // when that frame has none, so a killed run's record reaches at least that far.
    void Flush();
    // Flushes and closes; false with the reason when anything failed to reach the file.
    bool Close(std::string& error);

private:
    void Put(const std::string& text);
    void NoteFailure();  // keeps the first failure's errno

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string header_;         // the header's lines
    FrameInput last_;
    int32_t lastFrame_ = -1;     // the last frame added
    int32_t lastWritten_ = -1;   // the last frame that has a line
    int failure_ = 0;            // the first errno a write left, 0 while all went well
};

}  // namespace replay
