#include "demo/session/record_start.h"

#include <algorithm>
#include <vector>

#include "demo/session/command_line.h"

namespace session {
namespace {

constexpr int kOptionsLine = 4;

// Version 1 knew neither the tool nor the settings on the command line.
bool WrittenByVersion1(const sandbox::StartOptions& start) {
    sandbox::StartOptions known = start;
    known.tool = sandbox::StartOptions().tool;
    known.settings = {};
    return RecordedOptions(known) == RecordedOptions(start);
}

// Before version 3 no record started with the UI's panels shown.
bool WrittenByVersion2(const sandbox::StartOptions& start) { return !start.ui; }

// The options must be just what a recording run of the record's version writes. False with
// the reason in `error`.
bool ReadStartOptions(const replay::RecordHeader& header, sandbox::StartOptions& start,
                      std::string& error) {
    std::vector<const char*> argv = {"quillon-demo"};
    for (const std::string& option : header.options) argv.push_back(option.c_str());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (line.action == CommandLineAction::kRefuse) {
        error = line.error;
        return false;
    }
    start = line.start;
    start.scene = header.scene - 1;
    // A version-3 record with the platform's maths continues a session that began as the
    // replay of an older record, whose workbench it went on with.
    start.version = header.portableMaths
                        ? header.version
                        : std::min(header.version, replay::kSparingWorkbenchSince - 1);
    if (line.action != CommandLineAction::kRun || !line.record.empty() ||
        !line.replay.empty() || RecordedOptions(start) != header.options) {
        error = "options a recording run does not write";
        return false;
    }
    if (header.version == 1 && !WrittenByVersion1(start)) {
        error = "options a version-1 record does not write";
        return false;
    }
    if (header.version <= 2 && !WrittenByVersion2(start)) {
        error = "options a version-" + std::to_string(header.version) + " record does not write";
        return false;
    }
    return true;
}

}  // namespace

bool ReadPlayableRecord(const std::string& path, replay::Record& record,
                        sandbox::StartOptions& start, std::string& message) {
    if (!replay::ReadRecordFile(path, record, message)) return false;
    std::string error;
    if (ReadStartOptions(record.header, start, error)) return true;
    message = path + ":" + std::to_string(kOptionsLine) + ": " + error;
    return false;
}

}  // namespace session
