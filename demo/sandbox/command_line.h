#pragma once
// quillon-demo's command line: the scene to start in, whether to start paused, which layers
// to start with, the right button's tool and the settings chosen. Every option is one row of a
// table, which also writes the usage text.

#include <cstdint>
#include <string>
#include <vector>

#include "demo/replay/record_reader.h"
#include "demo/sandbox/workbench.h"

namespace sandbox {

// How a run of the demo starts. The defaults are the demo as it always starts.
struct StartOptions {
    int32_t scene = 0;    // index in the scene list
    bool paused = false;
    uint32_t layers = 0;  // Layer bits (layers.h)
    int32_t tool = 0;     // row of the tool table (tools.h)
    SettingChoices settings;  // --set's rows; the others stay the scene's own
    bool ui = false;          // the UI's panels shown from the start
    // The record format whose workbench the run keeps: the newest, or a replayed record's own.
    int32_t version = replay::kRecordVersion;
};

enum class CommandLineAction { kRun, kPrintUsage, kPrintVersion, kRefuse };

struct CommandLine {
    CommandLineAction action = CommandLineAction::kRun;
    StartOptions start;
    std::string record;  // --record FILE: where the run's input goes, or empty
    std::string replay;  // --replay FILE: a record to play in the window first, or empty
    std::string error;   // what was wrong, for kRefuse
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// One line a row of the option table, after a line naming `program`.
std::string Usage(const std::string& program);

// "1" to the whole list's length, a scene's name as its title shows it or a gallery scene's
// short name, in any case; false for anything else.
bool ParseSceneChoice(const std::string& text, int32_t& index);
// Comma-separated layer names ("joints,contacts"); false for an empty list or an unknown name.
bool ParseLayerList(const std::string& text, uint32_t& layers);

// The options a record's header keeps for a run that starts as `start` does, in the order of
// the table and with the layers in theirs; the scene has a header line of its own.
std::vector<std::string> RecordedOptions(const StartOptions& start);
// The header of a record of a run that starts as `start` does (the seed is the run's own).
replay::RecordHeader RecordHeaderFor(const StartOptions& start);

// The program: reads the command line, then prints the usage or the version (exit 0), refuses
// with what was wrong and the usage on standard error (exit 2, no window), or runs the demo.
int RunDemoCommand(const char* program, int argc, const char* const* argv);

}  // namespace sandbox
