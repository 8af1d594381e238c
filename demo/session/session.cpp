/*
 * Parses the command line once and turns it into an exit code. Usage, version and refusal end
 * there; otherwise control goes to one of three sessions, a replay being looked for first.
 * RunWindowPlayback has the record read and checked before it makes a window backend, then drives
 * the playback pass by pass until there is no more to do.
 */
#include "demo/session/session.h"

#include <csignal>
#include <cstdio>

#include "demo/demo_loop.h"
#include "demo/replay/recorded_demo.h"
#include "demo/replay/window_playback.h"
#include "demo/sandbox/sandbox.h"
#include "demo/session/command_line.h"
#include "demo/session/record_start.h"
#include "platform/backend.h"

namespace session {

int RunDemoCommand(const char* program, int argc, const char* const* argv) {
    // A write past the file-size limit then fails with EFBIG, and is said and survived as a
    // full disk is, instead of ending the program mid-line.
    std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
        case CommandLineAction::kPrintUsage:
            std::fputs(Usage(program).c_str(), stdout);
            return 0;
        case CommandLineAction::kPrintVersion:
            std::printf("%s %s\n", program, QUILLON_VERSION);
            return 0;
        case CommandLineAction::kRefuse:
            std::fprintf(stderr, "%s: %s\n%s", program, line.error.c_str(),
                         Usage(program).c_str());
            return 2;
        case CommandLineAction::kRun:
            break;
    }
    // Ahead of Configure, as a replay starts from its record's header and not from line.start;
    // with --record given too, that path goes along.
    if (!line.replay.empty()) return RunWindowPlayback(program, line.replay, line.record);
    sandbox::Configure(line.start);
    if (!line.record.empty())
        return replay::RunRecordedDemo(program, line.record, RecordHeaderFor(line.start));
    return demo::RunDemo(program);
}

int RunWindowPlayback(const char* program, const std::string& path, const std::string& recordPath) {
    replay::Record record;
    sandbox::StartOptions start;
    std::string message;
    if (!ReadPlayableRecord(path, record, start, message)) {
        std::fprintf(stderr, "%s: %s\n", program, message.c_str());
        return 2;
    }
    replay::WindowPlayback playback;
    int code = 0;
    // False means no passes: the exit code is then what Start left in `code`, and Finish is not
    // called.
    if (!playback.Start(program, std::move(record), start, recordPath, platform::MakeWindowBackend(),
                        code))
        return code;
    while (playback.Pass()) {
    }
    return playback.Finish();
}

}  // namespace session
