/*
 * Builds a record's text and puts it into a locked file. FrameLine and HeaderLines only make
 * strings; Put is the one way they reach the file, and it writes nothing once failure_ is set.
 * Open must come before AddFrame, and the header waits for the first frame. While the input stays
 * unchanged lastFrame_ runs ahead of lastWritten_, and Flush closes that gap.
 */
#include "demo/replay/record_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/whole_file.h"

namespace replay {
namespace {

// What went out of a line that failed is taken back, so the record ends on a whole line.
// Should that fail too, the cut line stays, and the reader refuses it as it refuses any.
void TakeBack(int fd, int64_t wholeBytes) {
    // The file offset stays beyond the new end, which does no harm because nothing is written
    // after a failure.
    if (ftruncate(fd, static_cast<off_t>(wholeBytes)) != 0) return;
}

}  // namespace

std::string FrameLine(int32_t frame, const FrameInput& before, const FrameInput& now, bool close) {
    std::string line = std::to_string(frame);
    auto press = [](bool down) { return down ? " down" : " up"; };
    for (int32_t k = 0; k < kRecordedKeyCount; ++k)
        if (now.keys[k] != before.keys[k])
            line += " key " + std::string(kRecordedKeys[k].name) + press(now.keys[k]);
    // Taps and the wheel belong to this frame alone, so they are not compared with `before`.
    for (int32_t k = 0; k < kRecordedKeyCount; ++k)
        if (now.taps[k]) line += " tap " + std::string(kRecordedKeys[k].name);
    // Both coordinates go out even when one changed: from 10,20 to 10,25 in frame 7 gives "7
    // cursor 10 25".
    if (now.cursorX != before.cursorX || now.cursorY != before.cursorY)
        line += " cursor " + std::to_string(now.cursorX) + " " + std::to_string(now.cursorY);
    for (int32_t b = 0; b < kMouseButtons; ++b)
        if (now.buttons[b] != before.buttons[b])
            line += " button " + std::to_string(b) + press(now.buttons[b]);
    if (now.wheel != 0) line += " wheel " + std::to_string(now.wheel);
    if (close) line += " close";
    return line + "\n";
}

std::string HeaderLines(const RecordHeader& header) {
    char seed[32];
    std::snprintf(seed, sizeof seed, "seed 0x%016llx\n",
                  static_cast<unsigned long long>(header.seed));
    std::string lines = std::string(kRecordMagic) + " " + std::to_string(header.version) + "\n";
    lines += seed;
    lines += "scene " + std::to_string(header.scene) + "\n";
    lines += "options";
    for (const std::string& option : header.options) lines += " " + option;
    lines += "\n";
    if (header.version >= kMathsLineVersion)
        lines += "maths " +
                 std::string(header.portableMaths ? kPortableMathsWord : kPlatformMathsWord) + "\n";
    return lines;
}

void RecordWriter::Put(const std::string& text) {
    if (failure_ != 0) return;
    if (!platform::WriteAll(fd_, text.data(), text.size())) {
        // errno is kept before TakeBack, whose ftruncate could overwrite it.
        failure_ = errno;
        if (regular_) TakeBack(fd_, whole_);
        return;
    }
    // Grows only after a complete write, so it is the length to cut back to: at 120, a write that
    // fails 5 bytes in leaves 125, cut to 120 again.
    whole_ += static_cast<int64_t>(text.size());
}

RecordWriter::~RecordWriter() {
    if (fd_ < 0) return;
    // The name goes while the lock is still held, so no other run can have locked this file yet.
    if (made_ && !Started()) unlink(path_.c_str());
    close(fd_);
}

bool RecordWriter::Open(const std::string& path, const RecordHeader& header, std::string& error) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC;
    // O_EXCL tells a file made here from one already there. Neither open truncates, since the lock
    // is not yet held.
    fd_ = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    made_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = open(path.c_str(), kFlags);
    if (fd_ < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = path + ": " +
                (errno == EWOULDBLOCK ? "another demo is recording into it" : std::strerror(errno));
        close(fd_);
        // With fd_ at -1 the destructor does nothing, so a file another run has locked is not
        // unlinked.
        fd_ = -1;
        return false;
    }
    struct stat status;
    regular_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    header_ = header;
    return true;
}

void RecordWriter::Restart() {
    // ftruncate does not move the offset; without the lseek the new header would land after a run
    // of zero bytes.
    if (regular_ && (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) && failure_ == 0)
        failure_ = errno;
    last_ = FrameInput{};
    lastFrame_ = -1;
    lastWritten_ = -1;
    whole_ = 0;
}

void RecordWriter::AddFrame(int32_t frame, const FrameInput& input, bool close) {
    std::string text;
    if (!Started()) {
        if (regular_ && ftruncate(fd_, 0) != 0) failure_ = errno;
        text = HeaderLines(header_);
    }
    // Set even when no line follows, which is how Flush learns of unchanged frames.
    lastFrame_ = frame;
    // Frame 0 needs its own test, as its distance from the initial -1 is just 1.
    const bool due = frame == 0 || frame - lastWritten_ >= kMostFrameGap;
    if (!due && input == last_ && !close) return;
    Put(text + FrameLine(frame, last_, input, close));
    last_ = input;
    last_.taps = {};  // the next frame's line says its own
    last_.wheel = 0;
    lastWritten_ = frame;
}

void RecordWriter::Flush() {
    // With a line for frame 5 and frames 6 to 9 unchanged, this writes "9"; the gap is then
    // counted from 9.
    if (lastFrame_ > lastWritten_) {
        Put(std::to_string(lastFrame_) + "\n");
        lastWritten_ = lastFrame_;
    }
}

bool RecordWriter::Close(std::string& error) {
    Flush();
    if (close(fd_) != 0 && failure_ == 0) failure_ = errno;
    fd_ = -1;
    if (failure_ == 0) return true;
    error = path_ + ": " + std::strerror(failure_);
    return false;
}

}  // namespace replay
