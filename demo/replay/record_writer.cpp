#include "demo/replay/record_writer.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace replay {

std::string FrameLine(int32_t frame, const FrameInput& before, const FrameInput& now, bool close) {
    std::string line = std::to_string(frame);
    auto press = [](bool down) { return down ? " down" : " up"; };
    for (int32_t k = 0; k < kRecordedKeyCount; ++k)
        if (now.keys[k] != before.keys[k])
            line += " key " + std::string(kRecordedKeys[k].name) + press(now.keys[k]);
    for (int32_t k = 0; k < kRecordedKeyCount; ++k)
        if (now.taps[k]) line += " tap " + std::string(kRecordedKeys[k].name);
    if (now.cursorX != before.cursorX || now.cursorY != before.cursorY)
        line += " cursor " + std::to_string(now.cursorX) + " " + std::to_string(now.cursorY);
    for (int32_t b = 0; b < kMouseButtons; ++b)
        if (now.buttons[b] != before.buttons[b])
            line += " button " + std::to_string(b) + press(now.buttons[b]);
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
    return lines + "\n";
}

void RecordWriter::Put(const std::string& text) {
    if (std::fputs(text.c_str(), file_) == EOF) NoteFailure();
}

void RecordWriter::NoteFailure() {
    if (failure_ == 0) failure_ = errno;
}

RecordWriter::~RecordWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

bool RecordWriter::Open(const std::string& path, const RecordHeader& header, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    header_ = HeaderLines(header);
    Put(header_);
    return true;
}

void RecordWriter::Restart() {
    if (std::fflush(file_) != 0 || ftruncate(fileno(file_), 0) != 0) NoteFailure();
    std::rewind(file_);
    last_ = FrameInput{};
    lastFrame_ = -1;
    lastWritten_ = -1;
    Put(header_);
}

void RecordWriter::AddFrame(int32_t frame, const FrameInput& input, bool close) {
    lastFrame_ = frame;
    if (frame != 0 && input == last_ && !close) return;
    Put(FrameLine(frame, last_, input, close));
    last_ = input;
    last_.taps = {};  // the next frame's line says its own
    lastWritten_ = frame;
}

void RecordWriter::Flush() {
    if (lastFrame_ > lastWritten_) {
        Put(std::to_string(lastFrame_) + "\n");
        lastWritten_ = lastFrame_;
    }
    if (std::fflush(file_) != 0) NoteFailure();
}

bool RecordWriter::Close(std::string& error) {
    Flush();
    if (std::fclose(file_) != 0) NoteFailure();
    file_ = nullptr;
    if (failure_ == 0) return true;
    error = path_ + ": " + std::strerror(failure_);
    return false;
}

}  // namespace replay
