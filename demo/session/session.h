#pragma once
// quillon-demo's program: the command line read, then the session it chooses: the plain demo,
// the demo recorded into a file, or a record played in the window first.

#include <string>

namespace session {

// Reads the command line, then prints the usage or the version (exit 0), refuses with what
// was wrong and the usage on standard error (exit 2, no window), or runs the session chosen.
int RunDemoCommand(const char* program, int argc, const char* const* argv);

// The session with --replay: reads the record (refused with "FILE:LINE: what is wrong" on
// standard error and exit code 2 before any window opens), plays it in the SDL window and
// hands over, recording the whole session into `recordPath` unless it is empty; returns the
// exit code.
int RunWindowPlayback(const char* program, const std::string& path, const std::string& recordPath);

}  // namespace session
