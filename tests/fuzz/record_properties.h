#pragma once
// What the record reader promises for any text at all, checked by the fuzz target on every
// input it makes and by the demo's tests on every input kept from fuzzing: a record it reads
// as sound is exactly the text the writer writes for what it read (the reader takes nothing
// the writer would not write), and a refusal names a line of the text, or the one after its
// end, and says what is wrong.

#include <algorithm>
#include <string>
#include <string_view>

#include "demo/replay/record_reader.h"
#include "demo/replay/record_writer.h"

namespace replay {

inline std::string RecordText(const Record& record) {
    std::string text = HeaderLines(record.header);
    FrameInput before;
    for (const RecordedFrame& frame : record.frames) {
        text += FrameLine(frame.frame, before, frame.input, frame.close);
        before = frame.input;
    }
    return text;
}

inline bool ReaderKeepsItsPromises(std::string_view text) {
    Record record;
    const std::optional<RecordError> error = ParseRecord(text, record);
    if (!error) return RecordText(record) == text;
    const auto ends = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
    const int32_t lines = ends + (text.empty() || text.back() == '\n' ? 0 : 1);
    return error->line >= 1 && error->line <= lines + 1 && !error->what.empty();
}

}  // namespace replay
