// The camera through the demo's own loop on the headless backend: the wheel and the middle
// button change the view, the grab and the tools take what lies under the cursor through it,
// C puts it back exactly, and the physics never sees it.

#include <gtest/gtest.h>

#include <cmath>

#include "demo/camera/camera.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/tools.h"
#include "platform/input/keycodes.h"
#include "tests/demo/demo_run.h"

namespace {

using namespace demo_test;

constexpr int kLeftButton = 0, kRightButton = 1, kMiddleButton = 2;

sandbox::StartOptions Scene(int32_t scene, int32_t tool = 0) {
    sandbox::StartOptions start;
    start.scene = scene;
    start.tool = tool;
    return start;
}

void Wheel(DemoRun& run, int32_t x, int32_t y, int32_t notches) {
    run.Input().SetCursor(x, y);
    run.Frames(1);
    run.Input().TurnWheel(notches * camera::kNotch);
    run.Frames(2);  // read by the frame's Flip, acted on in the next frame
}

void MiddleDrag(DemoRun& run, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    run.Input().SetCursor(x, y);
    run.Frames(1);
    run.Input().SetMouseButton(kMiddleButton, true);
    run.Frames(2);
    run.Input().SetCursor(x + dx, y + dy);
    run.Frames(2);
    run.Input().SetMouseButton(kMiddleButton, false);
    run.Frames(2);
}

cpBody* GrabbedBody() {
    cpBody* grabbed = nullptr;
    cpwBodyEachConstraint(
        mouseBody,
        [](cpBody*, cpConstraint* joint, void* body) {
            *static_cast<cpBody**>(body) = cpwConstraintGetBodyB(joint);
        },
        &grabbed);
    return grabbed;
}

cpVect PositionOf(cpBody* body) {
    cpVect p;
    cpwBodyGetPosition(&p, body);
    return p;
}

// Zoom about a place and a pan; then the cursor on the pyramid's top box through the view,
// where the grab takes that box, and a drag moves it by the window's travel over the zoom.
TEST(Camera, TheGrabTakesTheBodyUnderTheCursorThroughTheView) {
    const struct {
        int32_t notches, aboutX, aboutY, panX, panY;
        double zoom;  // the view's after the wheel, within its bounds
    } cases[] = {
        {0, 300, 300, 0, 0, 1.0},
        {6, 284, 152, 0, 0, std::pow(camera::kNotchZoom, 6)},  // about four times
        {30, 284, 152, 0, 0, camera::kMostZoom},
        {-3, 100, 500, 0, 0, std::pow(camera::kNotchZoom, -3)},
        {-30, 300, 300, 0, 0, camera::kLeastZoom},
        {0, 300, 300, -120, 90, 1.0},
        {4, 450, 100, 60, -40, std::pow(camera::kNotchZoom, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notches << " notches, pan " << c.panX << ","
                                        << c.panY);
        DemoRun run(Scene(0));
        run.Frames(60);
        cpBody* top = sandbox::BodyUnderCursor(space, demo::Vect(284, 152));
        ASSERT_NE(top, nullptr);
        if (c.notches != 0) Wheel(run, c.aboutX, c.aboutY, c.notches);
        if (c.panX != 0 || c.panY != 0) MiddleDrag(run, 300, 300, c.panX, c.panY);
        EXPECT_NEAR(camera::CurrentView().zoom, c.zoom, 1e-12);
        const cpVect at = camera::ToWindow(PositionOf(top));
        ASSERT_TRUE(at.x >= 0 && at.x < 600 && at.y >= 0 && at.y < 600) << at.x << "," << at.y;
        const int32_t x = demo::RoundToInt(at.x), y = demo::RoundToInt(at.y);
        run.Input().SetCursor(x, y);
        run.Frames(1);
        run.Input().SetMouseButton(kLeftButton, true);
        run.Frames(2);
        ASSERT_EQ(GrabbedBody(), top);
        const cpVect before = PositionOf(top);
        // The box follows the cursor's scene place: so many window pixels are that many over
        // the zoom in the scene.
        const double zoom = camera::CurrentView().zoom;
        const int32_t travel = zoom >= 1 ? 40 : 4;
        run.Input().SetCursor(x + travel, y);
        run.Frames(60);
        EXPECT_NEAR(PositionOf(top).x - before.x, travel / zoom, 3.0);
        run.Input().SetMouseButton(kLeftButton, false);
        run.Frames(1);
    }
}

// A spawn lands under the cursor at four times zoom.
TEST(Camera, ASpawnLandsUnderTheCursor) {
    DemoRun run(Scene(0, 0), 7);
    run.Frames(2);
    Wheel(run, 300, 100, 6);  // about the open air above the pyramid, where a box fits
    run.Input().SetCursor(420, 90);
    run.Frames(1);
    const cpVect expected = camera::ToScene(demo::Vect(420, 90));
    const size_t before = CurrentSpaceState().size();
    run.Input().SetMouseButton(kRightButton, true);
    run.Frames(2);  // read by the first frame's Flip, used by the second
    run.Input().SetMouseButton(kRightButton, false);
    ASSERT_EQ(CurrentSpaceState().size(), before + 1);
    cpBody* spawned = sandbox::BodyUnderCursor(space, expected);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(PositionOf(spawned).x, expected.x, 0.5);
    EXPECT_NEAR(PositionOf(spawned).y, expected.y, 0.5);
}

// Zoomed, dragged and put back with C: every frame after is the very frame of a run that never
// touched the view, and the space moved as it did.
TEST(Camera, CPutsTheViewBackExactlyAndThePhysicsNeverSeesIt) {
    auto run = [](bool useView) {
        DemoRun demo(Scene(4), 11);
        demo.Frames(20);
        if (useView) {
            Wheel(demo, 200, 400, 5);
            MiddleDrag(demo, 300, 300, 70, -30);
            Wheel(demo, 100, 100, -9);
            demo.Press(platform::DIK_C);
            EXPECT_EQ(camera::CurrentView(), camera::View());
        } else {
            demo.Frames(1 + 2 + 7 + 3 + 2);
        }
        demo.Frames(10);
        return std::pair{demo.LastFrame(), CurrentSpaceState()};
    };
    const auto plain = run(false);
    const auto viewed = run(true);
    EXPECT_TRUE(plain.first == viewed.first);
    EXPECT_TRUE(plain.second == viewed.second);
}

// At ten times zoom the pyramid's boxes fill the window with their outlines' pixels far
// apart; out at a tenth, the whole scene shrinks to a corner of the window.
TEST(Camera, TheSceneIsDrawnThroughTheView) {
    DemoRun run(Scene(0));
    run.Frames(30);
    run.Press(platform::DIK_D);  // outlines on
    const Frame plain = run.LastFrame();
    Wheel(run, 0, 0, -30);
    run.Frames(1);
    const Frame small = run.LastFrame();
    // Nothing of the scene beyond a tenth of the window (the head-up text stays at the top).
    int beyond = 0, changed = 0;
    for (int y = 80; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            if ((x >= 61 || y >= 61) && (small[y * 600 + x] & 0xFFFFFF) != 0) ++beyond;
            changed += small[y * 600 + x] != plain[y * 600 + x];
        }
    EXPECT_EQ(beyond, 0);
    EXPECT_GT(changed, 1000);
}

}  // namespace
