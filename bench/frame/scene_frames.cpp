#include "bench/frame/scene_frames.h"

#include <memory>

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

DemoSession::DemoSession() {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    input_ = backend.get();
    platform::InstallBackend(std::move(backend));
    platform::SeedRandom(kSceneSeed);
    demo::StartDemo("quillon-bench");
    input_->SetCursor(demo::RoundToInt(viewWidth / 2), demo::RoundToInt(viewHeight / 2));
}

void DemoSession::Enter(int index, cpwProcedure init) {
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
    t.other = Seconds([this] { BeforeStep(); });
    t.step = Seconds(demo::StepCurrentSpace);
    t.walk = Seconds(demo::WalkCurrentSpace);
    t.render = Seconds(RenderWorld);
    t.present = Seconds(Flip);
    return t;
}

}  // namespace bench
