#pragma once
// The programs the window benchmark measures, each run as a child process of its own so that
// its CPU clock, threads and peak memory are its own: the real demo in its window, the same
// demo headless, a minimal SDL presenter, and the same presenter showing its frames the way
// the demo's window did before (SDL's default renderer), whose X server work is the bound.
// Each warms up, writes "ready" on the result pipe, runs frames for the measured span and
// writes one result line:
//   done FRAMES CPU_NANOSECONDS MOST_THREADS PEAK_RSS_KB

#include <string>

namespace windowbench {

enum class Program { kWindow, kHeadless, kMinimal, kRenderer };

struct ChildOptions {
    Program program = Program::kWindow;
    int scene = 0;  // the demo's scene list index
    double warmupSeconds = 2;
    double seconds = 10;
    int resultFd = -1;
};

// The child's arguments after the executable's name, and back.
std::string ProgramName(Program program);
bool ParseProgram(const std::string& name, Program& program);

// Runs the child's program; returns its exit code.
int RunChild(const ChildOptions& options);

}  // namespace windowbench
