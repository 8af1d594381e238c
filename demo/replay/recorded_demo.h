#pragma once
// quillon-demo --record FILE: the demo in its window, as RunDemo runs it, with its input
// recorded into FILE and, at the normal end, the state written to FILE.state.

#include <string>

#include "demo/replay/record_reader.h"

namespace replay {

// `header` names the start scene and the other options; the seed is the run's own. Returns
// the exit code: RunDemo's, 2 when FILE cannot be opened or another demo records into it (no
// window opens), 1 when a file could not be written whole (said on standard error).
int RunRecordedDemo(const char* program, const std::string& path, const RecordHeader& header);

}  // namespace replay
