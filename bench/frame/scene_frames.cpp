/*
 * Starts the demo once per process and runs its frames stage by stage under a clock. The first
 * DemoSession::Get builds the session; Enter then makes a scene current, and RunFrame times that
 * scene's next frame. DemoStarted comes before both, since frames may run only when it answers
 * true. Finish closes the demo after the last benchmark.
 */
#include "bench/frame/scene_frames.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/support/bench_main.h"
#include "bench/support/stdout_to_stderr.h"
#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "demo/scenes/scenes.h"
#include "engine/engine.h"
#include "platform/runtime/runtime.h"

namespace bench {

namespace {

constexpr uint32_t kSceneSeed = 1;

}  // namespace

int framesPerVisit = 600;

namespace {

// Lets Finish see that no session was made without calling Get, which would start the demo only to
// end it.
bool sessionMade = false;

}  // namespace

StageTimes& StageTimes::operator+=(const StageTimes& t) {
    step += t.step;
    walk += t.walk;
    render += t.render;
    present += t.present;
    other += t.other;
    return *this;
}

DemoSession& DemoSession::Get() {
    static DemoSession session;
    return session;
}

DemoSession::DemoSession() : input_(&InstallHeadlessBackend()) {
    sessionMade = true;
    platform::SeedRandom(kSceneSeed);
    const StdoutToStderr banner;
    startResult_ = demo::StartDemo("quillon-bench");
    input_->SetCursor(demo::RoundToInt(viewWidth / 2), demo::RoundToInt(viewHeight / 2));
}

void DemoSession::Finish() {
    if (!sessionMade || Get().startResult_ != 1) return;
    const StdoutToStderr endLine;  // the results on standard output stay whole
    demo::FinishDemo();
}

void DemoSession::Enter(int index, cpwProcedure init) {
    // Runs before Select, while CurrentScene still answers the scene being left.
    cpwCall(CurrentScene()->destroy);
    Scene* scene = sceneList.Select(index);
    platform::SetWindowTitle(scene->name);
    platform::SeedRandom(kSceneSeed);
    cpwCall(init ? init : scene->init);
}

void DemoSession::BeforeStep() {
    demo::HandleFrameInput();
    if (CurrentScene()->update == UpdateTank) SteerTank();
}

StageTimes DemoSession::RunFrame() {
    StageTimes t;
    // Input handling and afterStep both count as other, so step holds StepCurrentSpace alone.
    t.other = Seconds([this] { BeforeStep(); });
    t.step = Seconds(demo::StepCurrentSpace);
    // A gallery scene's own work after the step (the stress pile's pouring, say).
    if (CurrentScene()->afterStep != nullptr)
        t.other += Seconds([] { cpwCall(CurrentScene()->afterStep); });
    t.walk = Seconds(demo::WalkCurrentSpace);
    t.render = Seconds(RenderWorld);
    t.present = Seconds(Flip);
    return t;
}

bool TakeFramesOption(int& argc, char** argv) {
    const std::optional<std::string> frames = TakeOption(argc, argv, "frames");
    if (!frames) return true;
    // atoi answers 0 for text that does not begin with a number, so "abc" is refused below just as
    // 0 is.
    framesPerVisit = std::atoi(frames->c_str());
    if (framesPerVisit >= 1) return true;
    std::fprintf(stderr, "%s: --frames needs a count of at least 1\n", argv[0]);
    return false;
}

bool DemoStarted(benchmark::State& state) {
    // Get starts the demo here if no benchmark has used the session yet.
    const int32_t result = DemoSession::Get().StartResult();
    if (result == 1) return true;
    const std::string why = "set-up: the demo did not start (code " + std::to_string(result) +
                            ": " + demo::WindowResultMeaning(result) + ")";
    state.SkipWithError(why.c_str());
    return false;
}

}  // namespace bench
