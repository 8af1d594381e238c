// One pass of the main loop at a time: keys, the F12 latch, the cursor, the grab, the head-up
// text, the close request, and the start-up and exit sequence with its failure path.

#include <string>
#include <vector>

#include "demo/scene_pictures.h"
#include "demo/space_census.h"
#include "engine/engine.h"
#include "platform/runtime/runtime.h"
#include "running_demo.h"

namespace {

using Loop = RunningDemo;

// Five frames see the key down, yet the first hold moves on just one scene. A frame that sees the
// key up must pass before F12 counts again; without the single frame between the two holds, the
// loop would take them for one long press and stay in PyramidTopple.
TEST_F(Loop, HoldingF12SwitchesOnceAndTheNextSwitchNeedsARelease) {
    HoldKeyFrames(demo::kKeyF12, 5);
    EXPECT_EQ(platform::WindowTitle(), "PyramidTopple");
    Frames(1);  // the release is seen here
    HoldKeyFrames(demo::kKeyF12, 3);
    EXPECT_EQ(platform::WindowTitle(), "Tumble");
}

TEST_F(Loop, TheTitleFollowsEverySwitchAndTheListWrapsAround) {
    EXPECT_EQ(platform::WindowTitle(), "PyramidStack");
    const char* expected[] = {"PyramidTopple", "Tumble", "Tank", "Gravity & Bounce",
                              "PyramidStack"};
    for (const char* name : expected) {
        NextScene();
        EXPECT_EQ(platform::WindowTitle(), name);
    }
}

// Copies the texts in the order they were queued. HandleFrameInput fills the queue and
// PresentFrame empties it, so a call is useful between those two.
std::vector<std::string> QueuedTexts() {
    std::vector<std::string> texts;
    for (const TextItem& item : engine.textQueue) texts.push_back(item.text);
    return texts;
}

TEST_F(Loop, TheSwitchingFrameStillShowsTheOldMessageAndTanksShowsFromTheNextOn) {
    const std::string tankMessage = "Use the mouse to drive the tank, it will follow the cursor.";
    NextScene();
    NextScene();
    // Into Tank: Tumble's empty message is queued before the switch.
    input->SetKey(demo::kKeyF12, true);
    // The frame is run in its three parts instead of through RunFrame, because the queue has to be
    // read before PresentFrame empties it.
    demo::HandleFrameInput();
    EXPECT_EQ(platform::WindowTitle(), "Tank");
    // This one text is the frame-rate line; an empty message leaves no item of its own in the
    // queue.
    EXPECT_EQ(QueuedTexts().size(), 1u);
    EXPECT_EQ(CurrentScene()->message, tankMessage);
    demo::UpdateCurrentScene();
    demo::PresentFrame();
    input->SetKey(demo::kKeyF12, false);

    for (int frame = 0; frame < 3; ++frame) {
        demo::HandleFrameInput();
        // ASSERT rather than EXPECT, because the iterator below steps to the second item and must
        // not run past the end. A count of 2 in each of three frames also shows that the message
        // does not pile up.
        ASSERT_EQ(QueuedTexts().size(), 2u);
        const TextItem& line = *++engine.textQueue.begin();
        EXPECT_EQ(line.text, tankMessage);
        EXPECT_EQ(line.x, 0);
        EXPECT_EQ(line.y, 20);
        EXPECT_EQ(line.colour, demo::kHeadUpColour);
        demo::UpdateCurrentScene();
        demo::PresentFrame();
    }

    // Out of Tank: its message is still queued in the switching frame.
    input->SetKey(demo::kKeyF12, true);
    demo::HandleFrameInput();
    EXPECT_EQ(platform::WindowTitle(), "Gravity & Bounce");
    ASSERT_EQ(QueuedTexts().size(), 2u);
    EXPECT_EQ(QueuedTexts()[1], tankMessage);
    EXPECT_EQ(QueuedTexts()[0].rfind("FPS: ", 0), 0u);
    demo::UpdateCurrentScene();
    demo::PresentFrame();
}

TEST_F(Loop, TheCursorKeysChooseThePushVelocityLeftWinning) {
    struct Step {
        bool left, right;
        double expected;
    };
    const Step steps[] = {{false, true, 100.0}, {true, true, -100.0}, {false, false, -100.0},
                          {false, true, 100.0}, {true, false, -100.0}};
    // The steps depend on their order, as pushVelocityX keeps its value between frames: the third
    // step presses neither key and still expects the -100 that the second one left.
    for (const Step& s : steps) {
        input->SetKey(demo::kKeyLeft, s.left);
        input->SetKey(demo::kKeyRight, s.right);
        Frames(1);
        EXPECT_EQ(pushVelocityX, s.expected) << s.left << s.right;
    }
}

TEST_F(Loop, SpacePushesOnlyAnExistingTarget) {
    input->SetKey(demo::kKeySpace, true);
    Frames(1);  // no target: nothing to push, nothing breaks

    PhysicsObject* target = cpwNewBoxObject(space, 300, 100, 20, 20, 0);
    demo::KeepScenePicture({target});
    pushTarget = target;
    input->SetKey(demo::kKeyLeft, true);
    demo::HandleFrameInput();
    cpVect v;
    // The velocity is read before UpdateCurrentScene, since a step of the space could change it.
    // Left was pressed for this same frame and the box already has -100, not the starting 100, so
    // the arrow keys are handled before space pushes.
    cpwBodyGetVelocity(&v, target->body);
    EXPECT_EQ(v.x, -100.0);
    EXPECT_EQ(v.y, -200.0);
    demo::UpdateCurrentScene();
    demo::PresentFrame();
    pushTarget = nullptr;
}

TEST_F(Loop, TheCursorOutsideKeepsTheLastInsideValues) {
    struct Step {
        int32_t x, y, expectedX, expectedY;
    };
    const Step steps[] = {{-1, -1, 0, 0},       {120, 340, 120, 340}, {-1, 200, 120, 200},
                          {450, -1, 450, 200},  {-1, -1, 450, 200}};
    // The two coordinates are kept separately and the steps build on each other: (-1, 200) after
    // (120, 340) keeps x at 120 but takes the new y, giving (120, 200).
    for (const Step& s : steps) {
        input->SetCursor(s.x, s.y);
        Frames(1);
        EXPECT_EQ(mouseX, s.expectedX);
        EXPECT_EQ(mouseY, s.expectedY);
    }
}

bool FrameHasOutlinePixels(const platform::HeadlessBackend& backend) {
    for (uint32_t pixel : backend.LastFrame())
        if ((pixel & 0xFFFFFF) == 0x0000FF) return true;
    return false;
}

// Every pixel black or a shade of the head-up text's red.
bool FrameShowsOnlyHeadUpText(const platform::HeadlessBackend& backend) {
    // The mask covers the two lowest bytes, so 0x800000 passes as a darker red, while an outline
    // pixel, 0x0000FF, ends the search with false.
    for (uint32_t pixel : backend.LastFrame())
        if ((pixel & 0x00FFFF) != 0) return false;
    return true;
}

TEST_F(Loop, HoldingDFlipsTheOutlinesEveryFrame) {
    for (int n = 1; n <= 4; ++n) {
        // Both values are set again in each pass, because the pass before has changed them. From
        // toggle 0 the first held frame writes on, which it already was; so one frame leaves the
        // outlines on, two turn them off and three bring them back.
        debugToggle = 0;  // as at start: outlines on, toggle 0
        cpwSetDebugDraw(1);
        HoldKeyFrames(demo::kKeyD, n);
        Frames(1);
        EXPECT_EQ(cpwGetDebugDraw(), n % 2) << n;
        EXPECT_EQ(FrameHasOutlinePixels(*input), n % 2 == 1) << n;
        EXPECT_EQ(FrameShowsOnlyHeadUpText(*input), n % 2 == 0) << n;
    }
}

// Callback for cpwSpaceEachBody; data points to the best body so far, null at first. Y grows
// downwards, so the smaller y is the higher body. The positions need a buffer each because both
// are in use in one comparison.
void TakeHighest(cpBody* body, void* data) {
    auto* highest = static_cast<cpBody**>(data);
    cpVect p, q;
    if (cpwBodyGetType(body) != CP_BODY_TYPE_DYNAMIC) return;
    if (*highest == nullptr ||
        cpwBodyGetPosition(&p, body)->y < cpwBodyGetPosition(&q, *highest)->y)
        *highest = body;
}

cpBody* HighestBody() {
    cpBody* highest = nullptr;
    cpwSpaceEachBody(space, TakeHighest, &highest);
    return highest;
}

cpVect MouseBodyPosition() {
    cpVect p;
    return *cpwBodyGetPosition(&p, mouseBody);
}

class Grab : public RunningDemo {
protected:
    // Presses over the top box of the pyramid; the button shows one frame later.
    void PressOverTopBox() {
        cpBody* box = HighestBody();
        cpVect p;
        cpwBodyGetPosition(&p, box);
        // The cursor takes whole pixels, so the centre is cut down to them, a shift of less than
        // one pixel. The tests measure their later cursor moves from this x and y.
        x = static_cast<int32_t>(p.x);
        y = static_cast<int32_t>(p.y);
        input->SetCursor(x, y);
        input->SetMouseButton(0, true);
        Frames(1);
        ASSERT_EQ(grabActive, 0);
        Frames(1);
    }
    int32_t x = 0, y = 0;
};

TEST_F(Grab, PressGrabsOnceHoldingDragsReleaseLetsGoOnceAtThatFramesCursor) {
    PressOverTopBox();
    EXPECT_EQ(grabActive, 1);
    EXPECT_EQ(demo::CountConstraints(space), 1);
    EXPECT_EQ(MouseBodyPosition().x, x);
    EXPECT_EQ(MouseBodyPosition().y, y);

    for (int k = 1; k <= 3; ++k) {
        input->SetCursor(x + 10 * k, y - 10 * k);
        Frames(1);
        EXPECT_EQ(demo::CountConstraints(space), 1);  // never a second joint
        EXPECT_EQ(MouseBodyPosition().x, x + 10 * k);
        EXPECT_EQ(MouseBodyPosition().y, y - 10 * k);
    }

    // The cursor counts in the same frame, the button one frame later. The drag therefore ends at
    // the second frame's cursor, x + 60, not at the x + 50 where the button was let go.
    input->SetMouseButton(0, false);
    input->SetCursor(x + 50, y - 50);
    Frames(1);  // still held as far as the loop knows
    EXPECT_EQ(grabActive, 1);
    input->SetCursor(x + 60, y - 60);
    Frames(1);
    EXPECT_EQ(grabActive, 0);
    EXPECT_EQ(demo::CountConstraints(space), 0);
    EXPECT_EQ(MouseBodyPosition().x, x + 60);
    EXPECT_EQ(MouseBodyPosition().y, y - 60);

    input->SetCursor(x + 90, y - 90);
    Frames(2);  // no more releases: the mouse body stays
    EXPECT_EQ(MouseBodyPosition().x, x + 60);
    EXPECT_EQ(MouseBodyPosition().y, y - 60);
}

TEST_F(Grab, SwitchingWhileDraggingThenReleasingLeavesTheNewSceneAlone) {
    PressOverTopBox();
    ASSERT_EQ(demo::CountConstraints(space), 1);
    NextScene();
    EXPECT_EQ(CurrentScene()->name, "PyramidTopple");
    // The grab flag outlives the scene it began in, so the release arrives when another scene is
    // running.
    EXPECT_EQ(grabActive, 1);
    input->SetMouseButton(0, false);
    Frames(2);
    EXPECT_EQ(grabActive, 0);
    EXPECT_EQ(demo::CountConstraints(space), 0);
    NextScene();
    NextScene();  // Tank: its joints are untouched by the late release
    ASSERT_EQ(CurrentScene()->name, "Tank");
    EXPECT_EQ(demo::CountConstraints(space), 204);
}

TEST_F(Loop, ACloseRequestFinishesTheFrameThenEndsTheLoop) {
    const int presented = input->PresentCount();
    EXPECT_TRUE(demo::RunFrame());
    input->QueueEvent(platform::kEventCloseRequested);
    // The frame that sees the request returns false but is still drawn, hence two more presented
    // frames for two calls.
    EXPECT_FALSE(demo::RunFrame());
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(input->PresentCount(), presented + 2);
}

// A debug build of Chipmunk prints a notice with the first space of the process; make it here,
// so that the captures below hold only what the demo prints.
void LetChipmunkGreet() { cpwSpaceFree(cpwSpaceNew()); }

TEST(StartAndExit, TheBannerComesFirstAndTheEndLineLast) {
    LetChipmunkGreet();
    platform::InstallBackend(std::make_unique<platform::HeadlessBackend>());
    testing::internal::CaptureStdout();
    ASSERT_EQ(demo::StartDemo("demo-test"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Quillon Version: 20170831\n");
    EXPECT_EQ(platform::WindowTitle(), "PyramidStack");
    EXPECT_EQ(cpwGetDebugDraw(), 1);
    EXPECT_EQ(pushVelocityX, 100.0);
    EXPECT_EQ(engine.screenWidth, 600);
    EXPECT_EQ(engine.screenHeight, 600);
    demo::RunFrame();
    testing::internal::CaptureStdout();
    demo::FinishDemo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "This is our end function\n");
    EXPECT_EQ(space, nullptr);
    ReleaseEngine();
}

TEST(StartAndExit, AWindowThatCannotOpenIsReportedAndShutDownCleanly) {
    using platform::FaultPlan;
    struct Case {
        const char* name;
        void (*fail)(FaultPlan&);
        bool alreadyOpen;  // the engine's window is open before the demo starts
        const char* line;
    };
    const Case cases[] = {
        {"open-window", [](FaultPlan& f) { f.openWindow = true; }, false,
         "code 2: no display or no graphics device"},
        {"create-device", [](FaultPlan& f) { f.createDevice = true; }, false,
         "code 2: no display or no graphics device"},
        {"direct-input-create", [](FaultPlan& f) { f.directInputCreate = true; }, false,
         "code 3: no input devices, or no 16-bit depth buffer for the desktop format"},
        {"depth-format", [](FaultPlan& f) { f.depthFormat = true; }, false,
         "code 3: no input devices, or no 16-bit depth buffer for the desktop format"},
        {"device-type", [](FaultPlan& f) { f.deviceType = true; }, false,
         "code 4: the desktop format cannot serve as a window's back buffer"},
        {"display-mode", [](FaultPlan& f) { f.displayMode = true; }, false,
         "code 5: the desktop's display mode cannot be read"},
        {"create-font", [](FaultPlan& f) { f.createFont = true; }, false,
         "code 10: the default font cannot be created"},
        {"caps", [](FaultPlan& f) { f.caps = true; }, false,
         "code 11: the graphics device's capabilities cannot be read"},
        {"already-open", [](FaultPlan&) {}, true,
         "code 12: the graphics window is already open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_unique<platform::HeadlessBackend>();
        // The fault goes in before the backend is handed over, because the move below leaves this
        // pointer null.
        c.fail(backend->faults);
        platform::InstallBackend(std::move(backend));
        if (c.alreadyOpen) {
            ASSERT_EQ(OpenGraphicsWindow(0, 0, 600, 600, "open", 0), 1);
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // RunDemo's 1 means failure, unlike the 1 that StartDemo and OpenGraphicsWindow return on
        // success.
        EXPECT_EQ(demo::RunDemo("quillon-demo"), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        // The end line is printed although the window did not open: the failure path runs the end
        // function too.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Quillon Version: 20170831\nThis is our end function\n");
        EXPECT_EQ(err, std::string("quillon-demo: cannot open the graphics window (") + c.line +
                           ")\n");
        // Each case has to begin with no window open, or it could end in code 12 instead of its
        // own.
        ReleaseEngine();
    }
}

}  // namespace
