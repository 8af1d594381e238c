#include "bench/window/children.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "platform/headless.h"
#include "platform/present/frame_pacer.h"
#include "platform/runtime/runtime.h"
#include "platform/system_clock.h"

namespace windowbench {
namespace {

constexpr uint32_t kSceneSeed = 1;
constexpr int kSide = 600;  // the demo's window
constexpr int64_t kNanosecondsPerFrame = 1'000'000'000 / 60;

using Wall = std::chrono::steady_clock;

int64_t ProcessCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A field of /proc/self/status, in its own unit (kB for memory).
long StatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stol(line.substr(name.size() + 1));
    return -1;
}

void Say(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
}

// Frames for the warm-up, "ready", frames for the measured span, the result line.
template <class Frame>
void Measure(const ChildOptions& options, Frame&& frame) {
    auto runFor = [&](double seconds) {
        long frames = 0;
        const auto end = Wall::now() + std::chrono::duration<double>(seconds);
        while (Wall::now() < end) {
            frame();
            ++frames;
        }
        return frames;
    };
    runFor(options.warmupSeconds);
    Say(options.resultFd, "ready");
    const long threadsBefore = StatusField("Threads");
    const int64_t cpuBefore = ProcessCpuNanoseconds();
    const long frames = runFor(options.seconds);
    const int64_t cpu = ProcessCpuNanoseconds() - cpuBefore;
    const long threads = std::max(threadsBefore, StatusField("Threads"));
    Say(options.resultFd, "done " + std::to_string(frames) + " " + std::to_string(cpu) + " " +
                              std::to_string(threads) + " " + std::to_string(StatusField("VmHWM")));
}

// The scene the benchmark asks for, built afresh from the same random numbers every time, as
// F12 would bring it.
void EnterScene(int index) {
    cpwCall(CurrentScene()->destroy);
    Scene* scene = sceneList.Select(index);
    platform::SetWindowTitle(scene->name);
    platform::SeedRandom(kSceneSeed);
    cpwCall(scene->init);
}

int RunDemo(const ChildOptions& options, bool headless) {
    platform::HeadlessBackend* input = nullptr;
    if (headless) input = &platform::InstallHeadlessBackend();
    platform::SeedRandom(kSceneSeed);
    if (demo::StartDemo("quillon-window-bench") != 1) return 3;
    // Where the pointer of a fresh Xvfb rests over the centred window: its middle.
    if (input) input->SetCursor(demo::RoundToInt(viewWidth / 2), demo::RoundToInt(viewHeight / 2));
    EnterScene(options.scene);
    // The window's present waits for the retrace itself; the headless one is paced here the
    // same way, so both frames begin after the same sleep.
    platform::FramePacer pacer(platform::RefreshPeriodTicks(0));
    platform::MonotonicClock clock;
    Measure(options, [&] {
        demo::RunFrame();
        if (headless) platform::MonotonicClock::SleepUntil(pacer.NextFrameAt(clock.Now()));
    });
    demo::FinishDemo();
    return 0;
}

// How a 600 x 600 frame reaches the window.
class Shower {
public:
    virtual ~Shower() = default;
    virtual bool Show(const std::vector<uint32_t>& frame) = 0;
};

// The cheap way: copied into the window's surface (an X shared-memory image), window updated.
class SurfaceShower : public Shower {
public:
    explicit SurfaceShower(SDL_Window* window) : window_(window) {}
    bool Show(const std::vector<uint32_t>& frame) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) return false;
        for (int row = 0; row < kSide; ++row)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                        frame.data() + row * kSide, kSide * sizeof(uint32_t));
        return SDL_UpdateWindowSurface(window_) == 0;
    }

private:
    SDL_Window* window_;
};

// The way the demo's window showed its frames before: SDL's default renderer (GL, where there
// is no GPU Mesa's rasteriser on the processor) and a streaming texture.
class RendererShower : public Shower {
public:
    explicit RendererShower(SDL_Window* window)
        : renderer_(SDL_CreateRenderer(window, -1, 0)),
          texture_(renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                                 SDL_TEXTUREACCESS_STREAMING, kSide, kSide)
                             : nullptr) {}
    ~RendererShower() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }
    bool Show(const std::vector<uint32_t>& frame) override {
        if (texture_ == nullptr ||
            SDL_UpdateTexture(texture_, nullptr, frame.data(), kSide * sizeof(uint32_t)) != 0 ||
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0)
            return false;
        SDL_RenderPresent(renderer_);
        return true;
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
};

// A 600 x 600 frame shown with the demo's input: the events polled, the keys and the pointer
// read from the X server, a bar moved across the frame, the frame shown; 60 frames a second.
int RunPresenter(const ChildOptions& options, bool cheap) {
    if (cheap) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 3;
    SDL_Window* window = SDL_CreateWindow("presenter", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kSide, kSide, SDL_WINDOW_SHOWN);
    Display* display = XOpenDisplay(nullptr);
    if (window == nullptr || display == nullptr) return 3;
    std::unique_ptr<Shower> shower;
    if (cheap)
        shower = std::make_unique<SurfaceShower>(window);
    else
        shower = std::make_unique<RendererShower>(window);
    std::vector<uint32_t> frame(kSide * kSide, 0x00FFFFFF);
    int column = 0;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    Measure(options, [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        char keys[32];
        XQueryKeymap(display, keys);
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                      &buttons);
        for (int row = 0; row < kSide; ++row) {
            frame[row * kSide + column] = 0x00FFFFFF;
            frame[row * kSide + (column + 1) % kSide] = 0x000000FF;
        }
        column = (column + 1) % kSide;
        if (!shower->Show(frame)) _exit(5);
        deadline.tv_nsec += kNanosecondsPerFrame;
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_nsec -= 1'000'000'000;
            ++deadline.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    });
    shower.reset();
    XCloseDisplay(display);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

constexpr struct {
    Program program;
    const char* name;
} kPrograms[] = {
    {Program::kWindow, "window"},
    {Program::kHeadless, "headless"},
    {Program::kMinimal, "minimal"},
    {Program::kRenderer, "renderer"},
};

}  // namespace

std::string ProgramName(Program program) {
    for (const auto& p : kPrograms)
        if (p.program == program) return p.name;
    return "";
}

bool ParseProgram(const std::string& name, Program& program) {
    for (const auto& p : kPrograms)
        if (name == p.name) {
            program = p.program;
            return true;
        }
    return false;
}

int RunChild(const ChildOptions& options) {
    switch (options.program) {
        case Program::kWindow: return RunDemo(options, false);
        case Program::kHeadless: return RunDemo(options, true);
        case Program::kMinimal: return RunPresenter(options, true);
        case Program::kRenderer: return RunPresenter(options, false);
    }
    return 2;
}

}  // namespace windowbench
