// quillon-window-bench: what the real window adds to the demo's frame, scene by scene, in a
// private Xvfb: the demo's CPU time per presented frame (all threads), its threads and peak
// resident memory, and, in the same run and the same server, the headless frame of the same
// scene, a minimal SDL presenter's frame, and the X server's work for a presenter that shows
// its frames as the demo's window did before, through SDL's default renderer. Skips (exit 0)
// where Xvfb is not installed.
//
//   quillon-window-bench [--window_seconds=S] [--window_warmup=S] [Google Benchmark flags]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/window/children.h"
#include "tools/private_x/private_x_server.h"

using windowbench::ChildOptions;
using windowbench::Program;

namespace {

struct Settings {
    double warmupSeconds = 2;
    double seconds = 10;
    pid_t xserver = -1;
    double tourPeakKb = 0;
};
Settings settings;

constexpr const char* kScenes[] = {"PyramidStack", "PyramidTopple", "Tumble", "Tank",
                                   "GravityBounce"};

// CPU time of every thread of a process so far, in nanoseconds.
double ProcessCpuNanoseconds(pid_t pid) {
    double total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(
             "/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu) total += onCpu;
    }
    return total;
}

struct Measured {
    std::string error;  // empty when the child ran and reported
    long frames = 0;
    double cpuMs = 0;      // per frame
    double xserverMs = 0;  // the X server's, per frame of the child
    long threads = 0;
    double peakKb = 0;
};

// Runs one child program of this executable and reads its report; the X server's CPU is taken
// over the same span.
Measured RunChild(Program program, int scene) {
    Measured result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {"no pipe"};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        // The demo's start-up lines stay out of the benchmark's own output.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        fcntl(fds[1], F_SETFD, 0);
        const std::string args[] = {windowbench::ProgramName(program), std::to_string(scene),
                                    std::to_string(settings.warmupSeconds),
                                    std::to_string(settings.seconds), std::to_string(fds[1])};
        execl("/proc/self/exe", "quillon-window-bench", "--child", args[0].c_str(),
              args[1].c_str(), args[2].c_str(), args[3].c_str(), args[4].c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* report = fdopen(fds[0], "r");
    char line[256];
    double xBefore = 0;
    bool ready = false, done = false;
    while (report && std::fgets(line, sizeof line, report)) {
        if (std::strcmp(line, "ready\n") == 0) {
            xBefore = ProcessCpuNanoseconds(settings.xserver);
            ready = true;
            continue;
        }
        double cpu = 0;
        if (ready && std::sscanf(line, "done %ld %lf %ld %lf", &result.frames, &cpu,
                                 &result.threads, &result.peakKb) == 4 &&
            result.frames > 0) {
            const double xCpu = ProcessCpuNanoseconds(settings.xserver) - xBefore;
            result.cpuMs = cpu / 1e6 / static_cast<double>(result.frames);
            result.xserverMs = xCpu / 1e6 / static_cast<double>(result.frames);
            done = true;
        }
    }
    if (report) std::fclose(report);
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != 0)
        result.error = windowbench::ProgramName(program) + " ended with status " +
                       std::to_string(code);
    else if (!done)
        result.error = windowbench::ProgramName(program) + " reported no frames";
    return result;
}

void MeasureScene(benchmark::State& state, int scene) {
    Measured window, headless, minimal, renderer;
    for (auto _ : state) {
        window = RunChild(Program::kWindow, scene);
        headless = RunChild(Program::kHeadless, scene);
        minimal = RunChild(Program::kMinimal, scene);
        renderer = RunChild(Program::kRenderer, scene);
        state.SetIterationTime(settings.seconds * 4);
    }
    for (const Measured* m : {&window, &headless, &minimal, &renderer})
        if (!m->error.empty()) {
            state.SkipWithError(m->error.c_str());
            return;
        }
    auto& c = state.counters;
    c["window_ms"] = window.cpuMs;
    c["headless_ms"] = headless.cpuMs;
    c["minimal_ms"] = minimal.cpuMs;
    c["added_over_minimal"] = (window.cpuMs - headless.cpuMs) / minimal.cpuMs;
    c["threads"] = static_cast<double>(window.threads);
    c["minimal_threads"] = static_cast<double>(minimal.threads);
    c["peak_rss_mb"] = window.peakKb / 1024;
    c["headless_rss_mb"] = headless.peakKb / 1024;
    c["tour_rss_mb"] = settings.tourPeakKb / 1024;
    c["rss_over_tour"] = window.peakKb / settings.tourPeakKb;
    c["xserver_ms"] = window.xserverMs;
    c["xserver_minimal_ms"] = minimal.xserverMs;
    c["xserver_renderer_ms"] = renderer.xserverMs;
    c["xserver_over_renderer"] = window.xserverMs / renderer.xserverMs;
    c["renderer_ms"] = renderer.cpuMs;
    c["renderer_threads"] = static_cast<double>(renderer.threads);
    c["frames"] = static_cast<double>(window.frames);
}

// The headless tour's peak resident memory: the reference for the window's.
double TourPeakKb() {
    const std::string out = std::filesystem::temp_directory_path() /
                            ("quillon-window-bench-tour-" + std::to_string(getpid()));
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(QUILLON_TOUR, QUILLON_TOUR, "--out", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool ran = child > 0 && wait4(child, &status, 0, &usage) == child &&
                     WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
    return ran ? static_cast<double>(usage.ru_maxrss) : 0;
}

// Takes --NAME=SECONDS out of the arguments.
bool TakeSeconds(int& argc, char** argv, const std::string& name, double& seconds) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) != 0) continue;
        char* end = nullptr;
        seconds = std::strtod(argv[i] + prefix.size(), &end);
        std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<size_t>(argc - i));
        --argc;
        return *end == '\0' && seconds > 0;
    }
    return true;
}

int RunAsChild(int argc, char** argv) {
    ChildOptions options;
    if (argc != 7 || !windowbench::ParseProgram(argv[2], options.program)) return 2;
    options.scene = std::atoi(argv[3]);
    options.warmupSeconds = std::atof(argv[4]);
    options.seconds = std::atof(argv[5]);
    options.resultFd = std::atoi(argv[6]);
    return windowbench::RunChild(options);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return RunAsChild(argc, argv);
    if (!TakeSeconds(argc, argv, "window_seconds", settings.seconds) ||
        !TakeSeconds(argc, argv, "window_warmup", settings.warmupSeconds)) {
        std::fprintf(stderr, "quillon-window-bench: seconds must be a positive number\n");
        return 2;
    }
    if (!privatex::OnPath("Xvfb")) {
        std::printf("SKIP: the window benchmark needs Xvfb, which is not installed\n");
        return 0;
    }
    privatex::PrivateXServer server;
    if (!server.Start("1024x768x24")) {
        std::fprintf(stderr, "quillon-window-bench: %s\n", server.Failure().c_str());
        return 1;
    }
    settings.xserver = server.Pid();
    setenv("DISPLAY", server.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    settings.tourPeakKb = TourPeakKb();
    if (settings.tourPeakKb <= 0) {
        std::fprintf(stderr, "quillon-window-bench: the headless tour did not run\n");
        return 1;
    }
    for (int scene = 0; scene < static_cast<int>(std::size(kScenes)); ++scene)
        benchmark::RegisterBenchmark(
            (std::string("Window/") + kScenes[scene]).c_str(),
            [scene](benchmark::State& state) { MeasureScene(state, scene); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
