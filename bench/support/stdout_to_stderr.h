#pragma once
// For the benchmarks that start the demo: its start-up and exit print on standard output (the
// bridge's banner and end line, Chipmunk's debug notice), which must stay the report's alone.

#include <unistd.h>

#include <cstdio>

namespace bench {

// While it lives, whatever is written to standard output lands on standard error: the bridge's
// banner and Chipmunk's debug notice at start-up would otherwise break the benchmark's own
// report (JSON, say) on standard output.
class StdoutToStderr {
public:
    StdoutToStderr() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        if (saved_ >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StdoutToStderr() {
        std::fflush(stdout);
        if (saved_ < 0) return;
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace bench
