// The UI's panels through the demo's own loop on the headless backend, driven by the cursor
// and the buttons alone (what a record holds): a scene clicked, a slider dragged, a check box,
// the tool palette, a click on a panel over a body, U itself. The places are the panels' own
// start places (demo/ui/panels.cpp) at the UI's 13-pixel font.

#include <gtest/gtest.h>

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/tools.h"
#include "demo/scene_plumbing.h"
#include "platform/input/keycodes.h"
#include "tests/demo/demo_run.h"

namespace {

using namespace demo_test;

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

sandbox::StartOptions WithUi(int32_t scene = 0, bool ui = true) {
    sandbox::StartOptions start;
    start.scene = scene;
    start.ui = ui;
    return start;
}

// Drives one run: the cursor moved there for a frame (so that the panel under it is hovered),
// the button down for two frames and up for two.
class UiRun : public DemoRun {
public:
    using DemoRun::DemoRun;

    void Click(int32_t x, int32_t y, int button = kLeftButton) {
        Input().SetCursor(x, y);
        Frames(1);
        Input().SetMouseButton(button, true);
        Frames(2);
        Input().SetMouseButton(button, false);
        Frames(2);
    }
    // Pressed at the first place, moved to the second over `frames` frames, released there.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int frames) {
        Input().SetCursor(x0, y0);
        Frames(1);
        Input().SetMouseButton(kLeftButton, true);
        Frames(1);
        for (int k = 1; k <= frames; ++k) {
            Input().SetCursor(x0 + (x1 - x0) * k / frames, y0 + (y1 - y0) * k / frames);
            Frames(1);
        }
        Input().SetMouseButton(kLeftButton, false);
        Frames(2);
    }
};

// The Scenes panel's rows, 16 pixels apart from the first scene's at y = 89.
int32_t SceneRowY(int32_t index) {
    return 89 + 16 * index + (index >= 5 ? 19 : 0);  // the gallery below its heading
}

TEST(UiPanels, AClickOnASceneSwitchesToIt) {
    UiRun run(WithUi(4));
    run.Frames(2);
    for (int32_t scene : {1, 0, 5, 7}) {
        run.Click(60, SceneRowY(scene));
        EXPECT_EQ(sceneList.Index(), scene);
        EXPECT_EQ(CurrentScene()->name, demo::SceneName(scene));
    }
}

TEST(UiPanels, ASliderDragChangesTheSettingChipmunkReports) {
    UiRun run(WithUi(0));
    run.Frames(2);
    const int own = cpwSpaceGetIterations(space);
    run.Drag(470, 97, 595, 97, 6);  // iterations, past the top of its range
    EXPECT_EQ(cpwSpaceGetIterations(space), 100);
    EXPECT_NE(own, 100);
    run.Click(583, 97);  // its reset
    EXPECT_EQ(cpwSpaceGetIterations(space), own);
}

TEST(UiPanels, ACheckBoxTurnsALayerOn) {
    UiRun run(WithUi(0));
    run.Frames(2);
    ASSERT_EQ(sandbox::CurrentLayers(), 0u);
    run.Click(16, 486);  // constraints
    EXPECT_EQ(sandbox::CurrentLayers(), uint32_t{sandbox::kJoints});
    run.Click(16, 506);  // contacts
    EXPECT_EQ(sandbox::CurrentLayers(), uint32_t{sandbox::kJoints | sandbox::kContacts});
    run.Click(16, 486);
    EXPECT_EQ(sandbox::CurrentLayers(), uint32_t{sandbox::kContacts});
}

TEST(UiPanels, APaletteClickChangesWhatTheRightButtonSpawns) {
    UiRun run(WithUi(0));
    run.Frames(2);
    auto circles = [] {
        int count = 0;
        cpwSpaceEachShape(
            space,
            [](cpShape* shape, void* circles) {
                if (sandbox::ShapeKind(shape) == "circle") ++*static_cast<int*>(circles);
            },
            &count);
        return count;
    };
    const int before = circles();
    run.Click(100, 290);  // ball
    ASSERT_EQ(sandbox::CurrentWorkbench().tool, 1);
    run.Click(300, 100, kRightButton);  // in the open air above the pyramid
    EXPECT_EQ(circles(), before + 1);
    run.Click(100, 330);  // explode: the right button spawns nothing now
    ASSERT_EQ(sandbox::CurrentWorkbench().tool, 5);
    run.Click(300, 100, kRightButton);
    EXPECT_EQ(circles(), before + 1);
}

// Gravity & Bounce's balls lie under the Tools panel: a press there grabs none while the panel
// shows, and grabs the ball once U has hidden the panels.
TEST(UiPanels, APressOnAPanelOverABodyGrabsNothing) {
    UiRun run(WithUi(4));
    run.Frames(120);  // the balls settle in the basin
    constexpr int32_t kX = 100, kY = 420;
    cpBody* under = sandbox::BodyUnderCursor(space, demo::Vect(kX, kY));
    ASSERT_NE(under, nullptr);
    run.Input().SetCursor(kX, kY);
    run.Frames(1);
    run.Input().SetMouseButton(kLeftButton, true);
    run.Frames(3);
    EXPECT_EQ(MouseJoints(), 0);
    run.Input().SetMouseButton(kLeftButton, false);
    run.Frames(2);
    run.Press(platform::DIK_U);
    ASSERT_FALSE(sandbox::UiShown());
    run.Input().SetMouseButton(kLeftButton, true);
    run.Frames(3);
    EXPECT_EQ(MouseJoints(), 1);
}

// The tank follows the cursor; while the cursor is on a panel, the tank's target stays where
// the cursor last was outside.
TEST(UiPanels, ThePointerOnAPanelLeavesTheScenesCursorWhereItWas) {
    UiRun run(WithUi(3));
    run.Input().SetCursor(300, 300);
    run.Frames(2);
    run.Input().SetCursor(90, 300);  // the Tools panel
    run.Frames(2);
    EXPECT_EQ(mouseX, 300);
    EXPECT_EQ(mouseY, 300);
    run.Input().SetCursor(290, 320);
    run.Frames(1);
    EXPECT_EQ(mouseX, 290);
}

// A box spawned in the air while paused, then picked with the inspect tool: the Inspect panel
// keeps it once the button is up, puts it to sleep (it hangs there once time runs) and
// deletes it.
TEST(UiPanels, TheInspectPanelKeepsThePickedBodyAndActsOnIt) {
    sandbox::StartOptions start;
    start.ui = true;
    start.paused = true;
    UiRun run(start);
    run.Frames(2);
    constexpr int32_t kX = 300, kY = 100;
    run.Click(kX, kY, 1);  // a box
    cpBody* box = sandbox::BodyUnderCursor(space, demo::Vect(kX, kY));
    ASSERT_NE(box, nullptr);
    run.Click(30, 350);  // inspect
    run.Click(kX, kY, 1);
    run.Frames(3);
    run.Click(246, 428);  // sleep
    EXPECT_TRUE(cpwBodyIsSleeping(box));
    run.Press(platform::DIK_P);
    run.Frames(30);
    EXPECT_EQ(sandbox::BodyUnderCursor(space, demo::Vect(kX, kY)), box);
    run.Click(292, 428);  // delete
    EXPECT_EQ(sandbox::BodyUnderCursor(space, demo::Vect(kX, kY)), nullptr);
}

// The inspect tool held on a ball while the scene switches: the old scene's ball is inspected
// no more, and nothing draws it after its space is gone.
TEST(UiPanels, ASceneSwitchLetsGoOfTheInspectedBody) {
    sandbox::StartOptions start;
    start.scene = 4;
    start.ui = true;
    start.tool = 6;  // inspect
    UiRun run(start);
    run.Frames(150);
    run.Input().SetCursor(270, 330);
    run.Frames(1);
    run.Input().SetMouseButton(kRightButton, true);
    run.Frames(3);
    ASSERT_NE(sandbox::CurrentWorkbench().inspected, nullptr);
    run.Press(platform::DIK_NEXT);  // the right button still held
    EXPECT_EQ(sceneList.Index(), 5);
    EXPECT_EQ(sandbox::CurrentWorkbench().inspected, nullptr);
    run.Frames(5);
}

}  // namespace
