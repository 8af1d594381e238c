// The sandbox's keys and layers through the demo's own loop on the headless backend: pause,
// single step, restart, scene keys, the layers and overlays, screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo_loop.h"
#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/overlays.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/stage_means.h"
#include "demo/scene_pictures.h"
#include "engine/state.h"
#include "platform/headless.h"
#include "platform/input/keycodes.h"
#include "platform/present/png_file.h"
#include "tests/demo/demo_run.h"
#include "tests/demo/test_files.h"
#include "tests/file_size_limit.h"

namespace {

using namespace demo_test;

constexpr uint32_t kPausedYellow = 0xFFFF00;
constexpr uint32_t kNoticeGreen = 0x80FF80;

TEST(SandboxPause, HoldsEveryBodyExactlyWhileFramesGoOnAndOnePressTogglesOnce) {
    DemoRun run;
    run.Frames(20);
    run.Hold(platform::DIK_P, 5);  // held for five frames: paused once, not five times
    const SpaceState held = CurrentSpaceState();
    const int presented = run.Input().PresentCount();
    run.Frames(200);
    EXPECT_EQ(CurrentSpaceState(), held);
    EXPECT_EQ(run.Input().PresentCount(), presented + 200);
    // The marker sits in the bottom-left corner, clear of the head-up lines.
    EXPECT_GT(CountColour(run.LastFrame(), kPausedYellow, 0, 560, 100, 40), 0);
    EXPECT_EQ(CountColour(run.LastFrame(), kPausedYellow, 0, 0, 600, 44), 0);

    run.Press(platform::DIK_P);
    EXPECT_NE(CurrentSpaceState(), held);
    EXPECT_EQ(CountColour(run.LastFrame(), kPausedYellow, 0, 560, 100, 40), 0);
}

// P frame by frame: whether a read sees it down, whether the key events saw it pressed since
// the frame before, and whether the frame runs paused. A press between two reads acts once;
// the events' news of a press a read already saw does not act again.
TEST(SandboxPause, APressTooShortForAnyReadActsOnceAndNoPressActsTwice) {
    struct Frame {
        bool down, pressed, paused;
    };
    const Frame frames[] = {
        {false, true, true},    // a tap between two reads
        {false, false, true},
        {true, false, false},   // read down
        {true, true, false},    // ... and its press told a frame late
        {false, true, false},   // or told once it is up
        {false, false, false},
        {false, true, true},    // another tap
        {true, false, false},   // and a press after it
    };
    DemoRun run;
    run.Frames(5);  // the pyramid still settles: every running frame moves it
    int index = 0;
    for (const Frame& f : frames) {
        run.Input().SetKey(platform::DIK_P, f.down);
        if (f.pressed) run.Input().PressKey(platform::DIK_P);
        const SpaceState before = CurrentSpaceState();
        run.Frames(1);
        EXPECT_EQ(CurrentSpaceState() == before, f.paused) << "frame " << index;
        ++index;
    }
    // D keeps its meaning: it flips in the frames it is read down, and a tap no read sees
    // flips nothing.
    run.Input().SetKey(platform::DIK_P, false);
    run.Input().PressKey(platform::DIK_D);
    run.Frames(1);
    EXPECT_EQ(cpwGetDebugDraw(), 1);
}

TEST(SandboxPause, StartsPausedFromTheCommandLineOnTheSceneAsBuilt) {
    sandbox::StartOptions start;
    start.paused = true;
    start.scene = 2;
    SpaceState built;
    {
        DemoRun run(start);
        built = CurrentSpaceState();
        run.Frames(30);
        EXPECT_EQ(CurrentSpaceState(), built);
        EXPECT_EQ(CurrentScene()->name, "Tumble");
        EXPECT_EQ(platform::WindowTitle(), "Tumble");
    }
    DemoRun unpaused;  // the next run starts as the demo always does
    EXPECT_EQ(CurrentScene()->name, "PyramidStack");
    const SpaceState first = CurrentSpaceState();
    unpaused.Frames(1);
    EXPECT_NE(CurrentSpaceState(), first);
}

TEST(SandboxStep, OneStepFromPauseEqualsARunOneFrameFurther) {
    for (int scene : {0, 3}) {  // PyramidStack; Tank, whose update steers before it steps
        sandbox::StartOptions start;
        start.scene = scene;
        SpaceState stepped, further;
        {
            DemoRun run(start);
            run.Frames(40);
            run.Tap(platform::DIK_P);  // this frame does not step
            run.Frames(10);
            run.Tap(platform::DIK_O);  // one step
            run.Frames(10);
            stepped = CurrentSpaceState();
            run.Tap(platform::DIK_O);  // and one more
            further = CurrentSpaceState();
        }
        DemoRun reference(start);
        reference.Frames(41);
        EXPECT_EQ(CurrentSpaceState(), stepped) << scene;
        reference.Frames(1);
        EXPECT_EQ(CurrentSpaceState(), further) << scene;
    }
}

TEST(SandboxStep, OneStepWhileRunningPausesAfterThatStep) {
    SpaceState after;
    {
        DemoRun run;
        run.Frames(10);
        run.Tap(platform::DIK_O);
        after = CurrentSpaceState();
        run.Frames(20);
        EXPECT_EQ(CurrentSpaceState(), after);
    }
    DemoRun reference;
    reference.Frames(11);
    EXPECT_EQ(CurrentSpaceState(), after);
}

TEST(SandboxRestart, GivesTheStateOfAFirstVisitAndFreesWhatTheVisitMade) {
    // Tank places its boxes at random: with the same numbers, the same scene.
    DemoRun run({}, 11);
    run.Input().SetCursor(300, 300);  // the tank steers towards it
    platform::SeedRandom(5);
    run.Tap(platform::DIK_4);
    const SpaceState firstVisit = CurrentSpaceState();
    const size_t pictures = demo::ScenePictures().size();
    run.Frames(60);
    // Drag the tank while restarting: the grab ends with the scene.
    cpVect tank;
    cpwBodyGetPosition(&tank, tankBody);
    run.Input().SetCursor(static_cast<int32_t>(tank.x), static_cast<int32_t>(tank.y));
    run.Input().SetMouseButton(0, true);
    run.Frames(3);
    EXPECT_EQ(MouseJoints(), 1);
    run.Input().SetCursor(300, 300);
    platform::SeedRandom(5);
    run.Tap(platform::DIK_R);
    EXPECT_EQ(MouseJoints(), 0);
    EXPECT_EQ(CurrentSpaceState(), firstVisit);
    EXPECT_EQ(demo::ScenePictures().size(), pictures);
    EXPECT_EQ(platform::WindowTitle(), "Tank");
}

TEST(SandboxRestart, PausedRestartShowsTheFirstFrameAndWaits) {
    DemoRun run;
    const SpaceState built = CurrentSpaceState();
    run.Frames(30);
    run.Press(platform::DIK_P);
    run.Press(platform::DIK_R);
    EXPECT_EQ(CurrentSpaceState(), built);
    run.Frames(20);
    EXPECT_EQ(CurrentSpaceState(), built);
    EXPECT_GT(CountColour(run.LastFrame(), kPausedYellow, 0, 560, 100, 40), 0);
}

TEST(SandboxSceneKeys, ReachTheSameScenesAsF12) {
    const int digits[] = {platform::DIK_1, platform::DIK_2, platform::DIK_3, platform::DIK_4,
                          platform::DIK_5};
    const char* names[] = {"PyramidStack", "PyramidTopple", "Tumble", "Tank", "Gravity & Bounce"};
    for (int scene = 0; scene < 5; ++scene) {
        SpaceState byKey, byF12;
        {
            DemoRun run;
            run.Frames(3);
            platform::SeedRandom(9);
            run.Tap(digits[scene]);
            EXPECT_EQ(CurrentScene()->name, names[scene]);
            EXPECT_EQ(platform::WindowTitle(), names[scene]);
            byKey = CurrentSpaceState();
        }
        DemoRun run;
        run.Frames(3);
        // F12 from the scene before; from the first scene that is all the way round.
        for (int k = 0; k < (scene + 4) % 5; ++k) run.Press(platform::DIK_F12);
        platform::SeedRandom(9);
        run.Tap(platform::DIK_F12);
        EXPECT_EQ(CurrentScene()->name, names[scene]);
        EXPECT_EQ(CurrentSpaceState(), byKey) << names[scene];
    }
}

TEST(SandboxSceneKeys, PauseSurvivesTheSwitch) {
    DemoRun run;
    run.Press(platform::DIK_P);
    run.Press(platform::DIK_5);
    const SpaceState built = CurrentSpaceState();
    run.Frames(15);
    EXPECT_EQ(CurrentScene()->name, "Gravity & Bounce");
    EXPECT_EQ(CurrentSpaceState(), built);
    run.Press(platform::DIK_F12);
    EXPECT_EQ(CurrentScene()->name, "PyramidStack");
    const SpaceState again = CurrentSpaceState();
    run.Frames(5);
    EXPECT_EQ(CurrentSpaceState(), again);
}

struct LayerCase {
    sandbox::Layer layer;
    int key;
    int scene;        // one where the layer has something to show
    uint32_t colour;  // a colour only that layer draws
};

constexpr LayerCase kLayerCases[] = {
    {sandbox::kJoints, platform::DIK_J, 3, 0xFFFF00},     // Tank's friction joints
    {sandbox::kContacts, platform::DIK_K, 0, 0xFF8000},   // the pyramid's contacts
    {sandbox::kSleep, platform::DIK_Z, 0, 0x8C6E3C},      // its static walls
    {sandbox::kBounds, platform::DIK_B, 1, 0x00C0C0},
    {sandbox::kStats, platform::DIK_I, 2, 0xFFFFFF},
    {sandbox::kHelp, platform::DIK_H, 4, 0xFFFF80},
};

// The picture after `frames` frames of a scene, the layer's key pressed at the given frames.
Frame LayerRun(const LayerCase& c, std::vector<int> presses, int frames = 40) {
    sandbox::StartOptions start;
    start.scene = c.scene;
    DemoRun run(start);
    for (int f = 0; f < frames; ++f) {
        const bool down = std::erase(presses, f) > 0;
        run.Input().SetKey(c.key, down);
        demo::RunFrame();
    }
    return run.LastFrame();
}

TEST(SandboxLayers, EachChangesPixelsOnlyWhileOn) {
    for (const LayerCase& c : kLayerCases) {
        const Frame plain = LayerRun(c, {});
        ASSERT_EQ(plain.size(), 600u * 600u);
        EXPECT_EQ(CountColour(plain, c.colour), 0) << c.layer;
        const Frame on = LayerRun(c, {5});
        EXPECT_NE(on, plain) << c.layer;
        EXPECT_GT(CountColour(on, c.colour), 0) << c.layer;
        // On and off again: no trace in the picture, and the scene ran as it would have.
        EXPECT_EQ(LayerRun(c, {5, 10}), plain) << c.layer;
    }
}

TEST(SandboxLayers, StartFromTheDrawListAsIfSwitchedOnByKey) {
    sandbox::StartOptions start;
    start.scene = 3;
    start.layers = sandbox::kJoints | sandbox::kBounds;
    Frame fromStart;
    {
        DemoRun run(start);
        run.Frames(20);
        fromStart = run.LastFrame();
    }
    start.layers = 0;
    DemoRun run(start);
    run.Input().SetKey(platform::DIK_J, true);
    run.Input().SetKey(platform::DIK_B, true);
    run.Frames(1);  // both switch on before the first frame is drawn
    run.Input().SetKey(platform::DIK_J, false);
    run.Input().SetKey(platform::DIK_B, false);
    run.Frames(19);
    EXPECT_EQ(run.LastFrame(), fromStart);
}

TEST(SandboxLayers, LayersSurviveSceneChanges) {
    DemoRun run;
    run.Press(platform::DIK_B);
    run.Press(platform::DIK_F12);
    run.Press(platform::DIK_3);
    EXPECT_GT(CountColour(run.LastFrame(), 0x00C0C0), 0);
}

TEST(SandboxLayers, TheMouseJointHasItsOwnColour) {
    DemoRun run;
    run.Press(platform::DIK_J);
    EXPECT_EQ(CountColour(run.LastFrame(), 0xFF00FF), 0);
    run.Input().SetCursor(300, 570);  // the heavy ball at the bottom of the pyramid
    run.Input().SetMouseButton(0, true);
    run.Frames(3);
    EXPECT_GT(CountColour(run.LastFrame(), 0xFF00FF), 0);
    run.Input().SetMouseButton(0, false);
    run.Frames(3);
    EXPECT_EQ(CountColour(run.LastFrame(), 0xFF00FF), 0);
}

TEST(SandboxStatistics, CountWhatTheSceneWasBuiltWith) {
    sandbox::StartOptions start;
    start.scene = 3;
    DemoRun run(start);
    // Tank: 101 boxes, the tank and its kinematic control body; four walls on the space's own
    // static body; a pivot and a gear for every box and for the tank.
    sandbox::SpaceFigures f = sandbox::MeasureSpace(space);
    EXPECT_EQ(f.awake, 103);
    EXPECT_EQ(f.sleeping, 0);
    EXPECT_EQ(f.statics, 1);
    EXPECT_EQ(f.shapes, 106);
    EXPECT_EQ(f.constraints, 204);
    // A grab adds the mouse joint.
    cpVect tank;
    cpwBodyGetPosition(&tank, tankBody);
    run.Input().SetCursor(static_cast<int32_t>(tank.x), static_cast<int32_t>(tank.y));
    run.Input().SetMouseButton(0, true);
    run.Frames(2);
    EXPECT_EQ(sandbox::MeasureSpace(space).constraints, 205);
}

// The joints of sleeping bodies are left out by the space's own iterator; the layer and the
// figures still count every one. Tank's boxes fall asleep on their table top.
TEST(SandboxStatistics, SleepingBodiesKeepTheirJoints) {
    sandbox::StartOptions start;
    start.scene = 3;
    DemoRun run(start);
    run.Frames(300);
    const sandbox::SpaceFigures f = sandbox::MeasureSpace(space);
    ASSERT_GT(f.sleeping, 50);
    EXPECT_EQ(f.constraints, 204);
    // Each pivot is a line and two squares of four lines, each gear one line.
    engine.primitiveQueue.Clear();
    sandbox::DrawSpaceLayers(space, sandbox::kJoints);
    EXPECT_EQ(engine.primitiveQueue.Size(), 102u * (1 + 2 * 4) + 102u);
    engine.primitiveQueue.Clear();
}

TEST(SandboxStatistics, ContactsAndSleepInThePyramid) {
    DemoRun run;
    run.Frames(30);  // the stack has settled onto itself
    sandbox::SpaceFigures f = sandbox::MeasureSpace(space);
    EXPECT_EQ(f.awake, 121);  // 120 boxes and the ball
    EXPECT_EQ(f.shapes, 124);  // and three walls
    EXPECT_GT(f.arbiters, 100);
    // One or two points each, between two boxes or a box and the floor.
    EXPECT_GE(f.contactPoints, f.arbiters);
    EXPECT_LE(f.contactPoints, 2 * f.arbiters);
    run.Frames(400);
    f = sandbox::MeasureSpace(space);
    EXPECT_GT(f.sleeping, 0);
    EXPECT_EQ(f.awake + f.sleeping, 121);
}

TEST(SandboxStatistics, MeansCoverTheLastSixtyFrames) {
    sandbox::StageMeans means;
    EXPECT_EQ(means.MeanMilliseconds(sandbox::kFrameColumn), 0.0);
    int64_t now = 0;
    means.StartFrame(now);
    for (int f = 0; f < 60; ++f) means.StartFrame(now += 10000);  // 1 ms frames
    EXPECT_DOUBLE_EQ(means.MeanMilliseconds(sandbox::kFrameColumn), 1.0);
    for (int f = 0; f < 30; ++f) {  // then 2 ms frames, 0.5 ms of them the step
        means.Add(sandbox::kStepColumn, 5000);
        means.StartFrame(now += 20000);
    }
    EXPECT_DOUBLE_EQ(means.MeanMilliseconds(sandbox::kFrameColumn), 1.5);
    EXPECT_DOUBLE_EQ(means.MeanMilliseconds(sandbox::kStepColumn), 0.25);
    EXPECT_EQ(means.MeanMilliseconds(sandbox::kRenderColumn), 0.0);
}

TEST(SandboxStatistics, TheTextReadsEachFigureAndMeanOnItsOwnLine) {
    const sandbox::SpaceFigures figures{3, 2, 1, 7, 4, 5, 9};
    sandbox::StageMeans means;
    means.StartFrame(0);
    means.Add(sandbox::kStepColumn, 5000);
    means.Add(sandbox::kWalkColumn, 2500);
    means.Add(sandbox::kRenderColumn, 12300);
    means.Add(sandbox::kPresentColumn, 100);
    means.Add(sandbox::kWaitColumn, 150000);
    means.StartFrame(200000);
    EXPECT_EQ(sandbox::StatisticsText(figures, means, {"gravity 0,0 (scene's 0,100)"}),
              "awake bodies 3\nsleeping 2\nstatic 1\nshapes 7\nconstraints 4\narbiters 5\n"
              "contact points 9\nstep 0.50 ms\nwalk 0.25 ms\nrender 1.23 ms\npresent 0.01 ms\n"
              "wait 15.00 ms\nframe 20.00 ms\ngravity 0,0 (scene's 0,100)");
}

// Paused on PyramidStack as built, the figures stand still; the headless clock moves 1/60 s
// in each present. Switched off and on again, the overlay starts its means afresh and writes
// its text at once.
TEST(SandboxStatistics, SwitchedOnAgainTheMeansStartAfresh) {
    const std::string figures =
        "awake bodies 121\nsleeping 0\nstatic 1\nshapes 124\nconstraints 0\narbiters 0\n"
        "contact points 0\n";
    const std::string fresh = figures +
                              "step 0.00 ms\nwalk 0.00 ms\nrender 0.00 ms\npresent 0.00 ms\n"
                              "wait 0.00 ms\nframe 0.00 ms";
    // The clock's move inside the present stands for the pacer's wait.
    const std::string running = figures +
                                "step 0.00 ms\nwalk 0.00 ms\nrender 0.00 ms\npresent 0.00 ms\n"
                                "wait 16.67 ms\nframe 16.67 ms";
    sandbox::StartOptions start;
    start.paused = true;
    DemoRun run(start);
    run.Tap(platform::DIK_I);
    EXPECT_EQ(sandbox::CurrentStatistics(), fresh);
    run.Frames(14);
    EXPECT_EQ(sandbox::CurrentStatistics(), fresh);  // written four times a second
    run.Frames(1);
    EXPECT_EQ(sandbox::CurrentStatistics(), running);
    run.Tap(platform::DIK_I);
    run.Frames(10);
    run.Tap(platform::DIK_I);
    EXPECT_EQ(sandbox::CurrentStatistics(), fresh);
}

// The stages timed for a benchmark with the overlay hidden: the frames are those drawn
// without the timing, and no overlay text is written.
TEST(SandboxStatistics, TimedUnshownTheFramesStayTheSame) {
    std::vector<uint32_t> untimed;
    {
        DemoRun run;
        run.Frames(20);
        untimed = run.LastFrame();
    }
    DemoRun run;
    sandbox::TimeStagesUnshown();
    run.Frames(20);
    EXPECT_EQ(run.LastFrame(), untimed);
    EXPECT_EQ(sandbox::CurrentStatistics(), "");
}

class SandboxScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = test_files::FreshDirectory(
            std::string("quillon-screenshot-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }
    std::filesystem::path directory_, previous_;
};

TEST_F(SandboxScreenshot, WritesThePresentedFrameAndShowsItsNameForTwoSeconds) {
    DemoRun run;
    run.Frames(9);
    run.Tap(platform::DIK_F9);  // the tenth frame
    const Frame presented = run.LastFrame();
    const std::string name = "quillon-01-PyramidStack-000010.png";
    ASSERT_TRUE(std::filesystem::exists(name));
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::ReadPngFile(name, pixels, width, height));
    ASSERT_EQ(width * height, 600 * 600);
    for (size_t k = 0; k < pixels.size(); ++k)
        ASSERT_EQ(pixels[k], presented[k] & 0xFFFFFF) << k;
    EXPECT_EQ(CountColour(presented, kNoticeGreen), 0);  // taken before the notice shows

    run.Frames(1);
    EXPECT_EQ(sandbox::CurrentNotice(), name);
    EXPECT_GT(CountColour(run.LastFrame(), kNoticeGreen, 0, 530, 600, 40), 0);
    run.Frames(118);  // the headless clock moves 1/60 s a frame
    EXPECT_GT(CountColour(run.LastFrame(), kNoticeGreen), 0);
    run.Frames(2);
    EXPECT_EQ(CountColour(run.LastFrame(), kNoticeGreen), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

// On a full disk the screenshot fails whole: the notice says why, and no part of a picture
// (nor a temporary) is left in the folder.
TEST_F(SandboxScreenshot, OnAFullDiskNothingIsLeftBehind) {
    DemoRun run;
    run.Frames(3);
    {
        const FileSizeLimit full(1024);  // the picture needs a few KB
        run.Tap(platform::DIK_F9);
    }
    EXPECT_EQ(sandbox::CurrentNotice(),
              "screenshot failed: quillon-01-PyramidStack-000004.png: File too large");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(SandboxScreenshot, AFailedWriteShowsWhyAndTheDemoGoesOn) {
    DemoRun run;
    run.Press(platform::DIK_2);
    run.Frames(1);
    // A directory where the file would go: the write fails whoever runs the test.
    std::filesystem::create_directory("quillon-02-PyramidTopple-000004.png");
    run.Tap(platform::DIK_F9);
    run.Frames(1);
    EXPECT_EQ(sandbox::CurrentNotice(),
              "screenshot failed: quillon-02-PyramidTopple-000004.png: Is a directory");
    EXPECT_GT(CountColour(run.LastFrame(), kNoticeGreen), 0);
    const SpaceState now = CurrentSpaceState();
    run.Frames(2);
    EXPECT_NE(CurrentSpaceState(), now);
}

// Gravity & Bounce's bodies pile up in the bottom-left corner, where the notice goes, and a
// working directory that is gone gives a failure too long for one line.
TEST_F(SandboxScreenshot, ALongFailureIsWrappedInsideTheWindowOverTheSceneAndOnStandardError) {
    sandbox::StartOptions start;
    start.scene = 4;
    DemoRun run(start);
    run.Frames(300);
    std::filesystem::remove(directory_);
    ::testing::internal::CaptureStderr();
    run.Tap(platform::DIK_F9);
    const std::string failure =
        "screenshot failed: quillon-05-GravityBounce-000301.png: No such file or directory";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "sandbox-test: " + failure + "\n");
    run.Frames(1);
    EXPECT_EQ(sandbox::CurrentNotice(), failure);
    const Frame& frame = run.LastFrame();
    int left = 600, right = -1, top = 600, bottom = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if ((frame[y * 600 + x] & 0xFFFFFF) == kNoticeGreen) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 6);
    EXPECT_LT(right, 594);
    EXPECT_LT(bottom, 576);             // clear of the PAUSED marker's line
    EXPECT_GT(bottom - top, 2 * 14);    // two lines
    // Within the notice only its own colour shows, blended over its dark band: no sprite and
    // no outline of the scene crosses it.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const uint32_t p = frame[y * 600 + x];
            const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            const int expectedRed = static_cast<int>(g * 0x80 / 0xFF);
            ASSERT_TRUE(r == b && std::abs(static_cast<int>(r) - expectedRed) <= 1)
                << x << "," << y << " " << std::hex << p;
        }
}

struct WrapCase {
    const char* text;
    int width;  // in characters: the measure gives each 10 pixels
    const char* lines;
};

constexpr WrapCase kWrapCases[] = {
    {"fits on one line", 16, "fits on one line"},
    {"fits on one line", 15, "fits on one\nline"},
    {"a b c d", 3, "a b\nc d"},
    {"name: averyveryverylongword end", 8, "name:\naveryver\nyverylon\ngword\nend"},
    {"abc", 1, "a\nb\nc"},
    {"", 5, ""},
};

TEST(SandboxNotice, WrapsBetweenWordsAndCutsOnlyAWordTooWideForALine) {
    auto measure = [](const std::string& text) { return static_cast<int32_t>(10 * text.size()); };
    for (const WrapCase& c : kWrapCases)
        EXPECT_EQ(sandbox::WrapToWidth(c.text, 10 * c.width, measure), c.lines) << c.text;
}

}  // namespace
