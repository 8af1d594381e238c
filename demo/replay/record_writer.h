#pragma once
// The input record's writer: the header, then a line for every frame in which what the demo
// read changed, written as the demo runs. Each line reaches the file in one write of its own,
// so a run killed at any moment leaves whole lines only. The file is locked while it is
// recorded into, and an existing record is replaced only with the first frame: a run that
// ends before it leaves the old file as it was.

#include <cstdint>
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
    // A record that never got its first frame is given up: a file that Open made is removed.
    ~RecordWriter();

    // Opens the file (made where it is missing) and takes an exclusive lock on it; nothing is
    // written yet. False with the reason in `error`, also when another run holds the lock.
    bool Open(const std::string& path, const RecordHeader& header, std::string& error);
    // The run it records has begun again: what the file holds goes at once, and the next
    // frame, the run's first again, writes the header with its line.
    void Restart();
    // What the demo read in `frame` (frames counted from 0, one call each, in order). The first
    // frame empties the file and writes the header with its line; later frames get a line
    // with a change or a close request, or when kMostFrameGap frames have passed without one.
    void AddFrame(int32_t frame, const FrameInput& input, bool close);
    // A bare line for the last frame added when that frame has none, so a killed run's record
    // reaches at least that far.
    void Flush();
    // Flushes, closes and gives up the lock; false with "PATH: reason" when a write failed.
    bool Close(std::string& error);

    // The errno of the first write that failed, 0 while all went well. After a failure nothing
    // more is written, and a line it cut is taken back: the record ends on its last whole line.
    int Failure() const { return failure_; }
    // Whether the file can be begun again (Restart): a regular file, not a pipe or a device.
    bool Rewritable() const { return regular_; }
    // Whether the first frame has replaced what the file held before.
    bool Started() const { return lastFrame_ >= 0; }

private:
    void Put(const std::string& text);

    int fd_ = -1;
    std::string path_;
    RecordHeader header_;       // written with the first frame
    bool made_ = false;         // Open made the file
    bool regular_ = false;      // a regular file, which a cut line can be taken back from
    int64_t whole_ = 0;         // the bytes of whole lines written
    FrameInput last_;
    int32_t lastFrame_ = -1;    // the last frame added
    int32_t lastWritten_ = -1;  // the last frame that has a line
    int failure_ = 0;
};

}  // namespace replay
