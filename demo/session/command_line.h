#pragma once
// quillon-demo's command line: the scene to start in, whether to start paused, which layers
// to start with, the right button's tool and the settings chosen. Every option is one row of a
// table, which also writes the usage text.

#include <string>
#include <vector>

#include "demo/replay/record_reader.h"
#include "demo/sandbox/start_options.h"

namespace session {

enum class CommandLineAction { kRun, kPrintUsage, kPrintVersion, kRefuse };

struct CommandLine {
    CommandLineAction action = CommandLineAction::kRun;
    sandbox::StartOptions start;
    std::string record;  // --record FILE: where the run's input goes, or empty
    std::string replay;  // --replay FILE: a record to play in the window first, or empty
    std::string error;   // what was wrong, for kRefuse
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// One line a row of the option table, after a line naming `program`.
std::string Usage(const std::string& program);

// The options a record's header keeps for a run that starts as `start` does, in the order of
// the table and with the layers in theirs; the scene has a header line of its own.
std::vector<std::string> RecordedOptions(const sandbox::StartOptions& start);
// The header of a record of a run that starts as `start` does (the seed is the run's own).
replay::RecordHeader RecordHeaderFor(const sandbox::StartOptions& start);

}  // namespace session
