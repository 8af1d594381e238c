// The demo's loop when the platform fails: a device that is lost for a while, and keyboard or
// mouse devices that could not be set up.

#include <string>

#include "demo/space_census.h"
#include "engine/engine.h"
#include "running_demo.h"
#include "tools/fault_steps.h"

namespace {

class DeviceLoss : public RunningDemo {
protected:
    int Resets() const { return input->calls["Reset"]; }
    int Clears() const { return input->calls["Clear"]; }

    // Queues one frame's drawing without rendering it.
    void QueueFrame() {
        demo::HandleFrameInput();
        demo::UpdateCurrentScene();
    }
};

TEST_F(DeviceLoss, PresentFailingAloneCostsOneResetAFrameAndNoDrawing) {
    constexpr int kFailures = 5;
    Frames(2);
    input->faults.presentFailures = kFailures;
    const int presented = input->PresentCount();
    for (int i = 0; i < kFailures; ++i) {
        const int resets = Resets(), clears = Clears();
        demo::RunFrame();
        EXPECT_EQ(Resets(), resets + 1);
        EXPECT_EQ(Clears(), clears + 1);  // each reset succeeds, so each frame is rendered
        EXPECT_EQ(engine.deviceLost, 0);
    }
    EXPECT_EQ(input->PresentCount(), presented);
    const int resets = Resets();
    Frames(3);
    EXPECT_EQ(input->PresentCount(), presented + 3);
    EXPECT_EQ(Resets(), resets);
}

TEST_F(DeviceLoss, WhileLostNothingIsDrawnAndTheFirstFrameAfterDrawsAllThatWasQueued) {
    constexpr int kFailures = 4;
    Frames(2);
    QueueFrame();
    const size_t linesPerFrame = engine.primitiveQueue.Size();
    const size_t textsPerFrame = engine.textQueue.Size();
    ASSERT_GT(linesPerFrame, 0u);
    ASSERT_GT(textsPerFrame, 0u);
    demo::PresentFrame();

    // Present and Reset both fail for a while, as a device that is really gone.
    input->faults.presentFailures = kFailures;
    input->faults.resetFailures = kFailures;
    const int presented = input->PresentCount();
    for (int i = 0; i <= kFailures; ++i) {
        const int resets = Resets(), clears = Clears();
        demo::RunFrame();
        EXPECT_EQ(Resets(), resets + 1) << "frame " << i;
        if (i > 0) {
            EXPECT_EQ(Clears(), clears) << "frame " << i;
            EXPECT_EQ(engine.primitiveQueue.Size(), linesPerFrame * i);
            EXPECT_EQ(engine.textQueue.Size(), 0u);  // no text is queued while lost
        }
        EXPECT_EQ(engine.deviceLost != 0, i < kFailures) << "frame " << i;
    }
    EXPECT_EQ(input->PresentCount(), presented);

    // The first frame after: everything queued meanwhile, and this frame's own, in one pass.
    const int resets = Resets(), clears = Clears();
    QueueFrame();
    EXPECT_EQ(engine.primitiveQueue.Size(), linesPerFrame * (kFailures + 1));
    EXPECT_EQ(engine.textQueue.Size(), textsPerFrame);
    demo::PresentFrame();
    EXPECT_EQ(engine.primitiveQueue.Size(), 0u);
    EXPECT_EQ(engine.textQueue.Size(), 0u);
    EXPECT_EQ(Clears(), clears + 1);
    EXPECT_EQ(input->PresentCount(), presented + 1);

    // And the demo goes on as before.
    NextScene();
    Frames(20);
    EXPECT_EQ(CurrentScene()->name, "PyramidTopple");
    EXPECT_EQ(input->PresentCount(), presented + 23);
    EXPECT_EQ(Resets(), resets);
}

// A failed input device answers 0 to every query; the other one keeps working.
class InputDeviceFault : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        auto backend = std::make_unique<platform::HeadlessBackend>();
        input = backend.get();
        ASSERT_TRUE(tour::InjectStartupFault(GetParam(), backend->faults));
        platform::InstallBackend(std::move(backend));
        ASSERT_EQ(demo::StartDemo("demo-test"), 1);
    }
    void TearDown() override {
        demo::FinishDemo();
        ReleaseEngine();
    }
    bool KeyboardFails() const { return GetParam().starts_with("keyboard"); }

    platform::HeadlessBackend* input = nullptr;
};

TEST_P(InputDeviceFault, LeavesTheDemoRunningWithThatDeviceAnsweringZero) {
    EXPECT_EQ(engine.keyboard == nullptr, KeyboardFails());
    EXPECT_EQ(engine.mouse == nullptr, !KeyboardFails());

    input->SetKey(demo::kKeyF12, true);
    demo::RunFrame();
    EXPECT_EQ(KeyDown(demo::kKeyF12), KeyboardFails() ? 0 : 1);
    EXPECT_EQ(CurrentScene()->name, KeyboardFails() ? "PyramidStack" : "PyramidTopple");
    input->SetKey(demo::kKeyF12, false);
    demo::RunFrame();
    EXPECT_EQ(KeyReleased(demo::kKeyF12), 0);

    input->SetCursor(300, 300);
    input->SetMouseButton(0, true);
    demo::RunFrame();
    demo::RunFrame();
    EXPECT_EQ(MouseButtonDown(0), KeyboardFails() ? 1 : 0);
    EXPECT_EQ(grabActive, KeyboardFails() ? 1 : 0);
    input->SetMouseButton(0, false);
    demo::RunFrame();
    EXPECT_EQ(MouseButtonUp(0), KeyboardFails() ? 1 : 0);
    demo::RunFrame();
    EXPECT_EQ(grabActive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EverySetUpStep, InputDeviceFault,
    ::testing::Values("keyboard-create", "keyboard-data-format", "keyboard-cooperative-level",
                      "keyboard-acquire", "mouse-create", "mouse-data-format",
                      "mouse-cooperative-level", "mouse-acquire"),
    [](const testing::TestParamInfo<std::string>& info) {
        std::string name;
        for (char c : info.param)
            if (c != '-') name += c;
        return name;
    });

}  // namespace
