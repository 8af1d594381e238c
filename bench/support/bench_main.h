#pragma once
// The main of every benchmark program: Google Benchmark's own flags, and
//   --fail STEP   test option: the named start-up step (quillon-tour's names) fails on every
//                 backend the program makes.
// The exit code is 1 when a benchmark ended with an error (its set-up failed, its check did
// not hold), 2 for a bad option, 0 otherwise.

#include <optional>
#include <string>

#include "platform/headless.h"

namespace bench {

// Removes `--name VALUE` or `--name=VALUE` from the arguments and answers VALUE; nothing when
// the option is absent. A `--name` with no value answers "".
std::optional<std::string> TakeOption(int& argc, char** argv, const std::string& name);

// Runs the registered benchmarks under the arguments left.
int RunBenchmarks(int argc, char** argv);

// A new headless backend, carrying the fault chosen by --fail, installed as the current one.
platform::HeadlessBackend& InstallHeadlessBackend();

}  // namespace bench
