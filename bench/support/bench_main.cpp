/*
 * Runs a benchmark program from its arguments to its exit code, with an optional start-up fault
 * for testing. RunBenchmarks takes --fail out first and keeps the step in failStep, which
 * InstallHeadlessBackend reads whenever a benchmark makes a backend. Results pass through a
 * reporter that remembers errors, and that memory decides the exit code.
 */
#include "bench/support/bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/backend.h"
#include "tools/fault_steps.h"

namespace bench {

namespace {

std::string failStep;

// The display reporter the format flags choose, noting whether any run ended with an error.
class ErrorNoting : public benchmark::BenchmarkReporter {
public:
    // The choice depends on parsed flags, so construct this after benchmark::Initialize.
    ErrorNoting() : shown_(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        // Or-ed over all reports, so a later good run does not hide an earlier error.
        for (const Run& run : runs) anyError_ |= run.error_occurred;
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }

    bool AnyError() const { return anyError_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> shown_;
    bool anyError_ = false;
};

}  // namespace

std::optional<std::string> TakeOption(int& argc, char** argv, const std::string& name) {
    const std::string flag = "--" + name;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        int used = 1;
        if (argv[i] == flag) {
            if (i + 1 < argc) {
                value = argv[i + 1];
                used = 2;
            }
        } else if (std::strncmp(argv[i], (flag + "=").c_str(), flag.size() + 1) == 0) {
            // For "--fail=x" the flag has 6 characters, so the value starts at index 7.
            value = argv[i] + flag.size() + 1;
        } else {
            continue;
        }
        // Also moves the null that ends argv. With four arguments and two used at index 1, argv[3]
        // goes to 1, the null to 2, and argc becomes 2.
        for (int j = i; j + used <= argc; ++j) argv[j] = argv[j + used];
        argc -= used;
        return value;
    }
    return std::nullopt;
}

int RunBenchmarks(int argc, char** argv) {
    if (const std::optional<std::string> step = TakeOption(argc, argv, "fail")) {
        // A throwaway plan, used only to reject an unknown step before any benchmark runs.
        platform::FaultPlan probe;
        if (!tour::InjectStartupFault(*step, probe)) {
            std::fprintf(stderr, "%s: unknown start-up step for --fail: %s\n", argv[0],
                         step->c_str());
            return 2;
        }
        failStep = *step;
    }
    // Comes after --fail is removed, since the check for unrecognized arguments would refuse it.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    ErrorNoting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.AnyError() ? 1 : 0;
}

platform::HeadlessBackend& InstallHeadlessBackend() {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    if (!failStep.empty()) tour::InjectStartupFault(failStep, backend->faults);
    // Taken before the move empties the pointer; the object itself stays where it is.
    platform::HeadlessBackend& installed = *backend;
    platform::InstallBackend(std::move(backend));
    return installed;
}

}  // namespace bench
