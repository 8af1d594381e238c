// A record played in the window (quillon-demo --replay), here over the headless backend with
// the user's keys scripted: it reaches the state the headless replay writes, a seek lands on
// the very state a replay stopped at that frame has, and a session taken over and recorded
// replays to its own end.

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_loop.h"
#include "demo/replay/playback_backend.h"
#include "demo/replay/session_recorder.h"
#include "demo/replay/state_dump.h"
#include "demo/replay/timeline.h"
#include "demo/replay/window_playback.h"
#include "demo/session/record_start.h"
#include "engine/state.h"
#include "platform/headless.h"
#include "platform/input/keycodes.h"
#include "platform/pixel_store.h"
#include "tests/demo/test_files.h"
#include "tools/replay.h"

namespace {

namespace fs = std::filesystem;
using test_files::Contents;
using test_files::FreshDirectory;
using test_files::Write;

// A headless backend whose clock moves a millisecond at every reading, as a slow machine's
// would while a seek runs unseen (the headless clock itself moves only when a frame is shown).
// Each reading also calls `onRead`, where a test plays the user while a seek runs.
class SlowClockBackend : public platform::Backend {
public:
    SlowClockBackend(platform::HeadlessBackend& headless, const std::function<void()>& onRead)
        : headless_(headless), clock_(headless, onRead) {}

    platform::WindowService& Windows() override { return headless_.Windows(); }
    platform::InputSource& Input() override { return headless_.Input(); }
    platform::Presenter& Display() override { return headless_.Display(); }
    platform::Clock& Time() override { return clock_; }

private:
    class SlowClock : public platform::Clock {
    public:
        SlowClock(platform::HeadlessBackend& headless, const std::function<void()>& onRead)
            : headless_(headless), onRead_(onRead) {}
        int64_t Now() override {
            if (onRead_) onRead_();
            headless_.AdvanceClock(10'000);
            return headless_.Time().Now();
        }
        void SleepMilliseconds(int ms) override { headless_.Time().SleepMilliseconds(ms); }

    private:
        platform::HeadlessBackend& headless_;
        const std::function<void()>& onRead_;
    };

    platform::HeadlessBackend& headless_;
    SlowClock clock_;
};

// The backend the playback stands in front of: the slow clock over a headless backend that
// the test owns for as long as the playback runs.
struct UserSide {
    platform::HeadlessBackend headless;
    std::function<void()> onClockRead;
    std::unique_ptr<platform::Backend> Backend() {
        return std::make_unique<SlowClockBackend>(headless, onClockRead);
    }
};

// The record's text cut after `frames` frames: what a run stopped there would have written.
std::string CutAt(const std::string& text, int32_t frames) {
    std::istringstream lines(text);
    std::string cut, line;
    // The header is every line before the first frame line.
    while (lines.peek() != EOF && !std::isdigit(lines.peek()) && std::getline(lines, line))
        cut += line + "\n";
    int32_t last = -1;
    while (std::getline(lines, line)) {
        const int32_t frame = std::stoi(line);
        if (frame >= frames) break;
        cut += line + "\n";
        last = frame;
    }
    if (last < frames - 1) cut += std::to_string(frames - 1) + "\n";
    return cut;
}

// The state file the headless replay writes for `text`.
std::string ReplayedState(const fs::path& dir, const std::string& name, const std::string& text) {
    const fs::path record = dir / (name + ".rec");
    Write(record, text);
    EXPECT_EQ(tour::RunReplay(record.string(), (dir / name).string()), 0) << name;
    ReleaseEngine();
    return Contents(dir / name / tour::kReplayState);
}

// The statistics keep the pacer's wait apart from the present, so the playback hands on the
// display's wait for a frame it shows, and none for a frame a seek keeps from the display.
TEST(PlaybackBackendDisplay, HandsOnThePacersWaitOfAFrameShown) {
    auto headless = std::make_unique<platform::HeadlessBackend>();
    const int64_t paced = headless->Display().LastWaitTicks();
    ASSERT_GT(paced, 0);
    replay::PlaybackBackend playback(std::move(headless), replay::kRecordVersion);
    platform::PixelStore frame(4);
    playback.Display().Present(frame, 2, 2, true);
    EXPECT_EQ(playback.Display().LastWaitTicks(), paced);
    playback.Show(false);
    playback.Display().Present(frame, 2, 2, true);
    EXPECT_EQ(playback.Display().LastWaitTicks(), 0);
}

// What each playback key asks of the place, held or tapped between two passes, at the edges
// too: a record as long as a frame number may make it, a seek past either end (which stops at
// the last frame, paused), a frame back while playing.
TEST(PlaybackKeys, EachActsOncePerPressWithinTheRecord) {
    constexpr int32_t kLongest = INT32_MAX;
    const struct {
        int32_t length, position;
        bool paused;
        int32_t key;
        int32_t target;
        bool pausedAfter, step, takeOver;
        bool tapped = false;  // pressed and let go between two passes
    } cases[] = {
        {420, 200, false, platform::DIK_P, 200, true, false, false},
        {420, 200, true, platform::DIK_P, 200, false, false, false},
        {420, 200, false, platform::DIK_O, 200, true, true, false},
        {420, 200, false, platform::DIK_HOME, 0, false, false, false},
        {420, 200, false, platform::DIK_LBRACKET, 140, false, false, false},
        {420, 30, false, platform::DIK_LBRACKET, 0, false, false, false},
        {420, 380, false, platform::DIK_RBRACKET, 419, true, false, false},
        {420, 359, false, platform::DIK_RBRACKET, 419, false, false, false},
        {420, 419, true, platform::DIK_RBRACKET, 419, true, false, false},
        {420, 200, false, platform::DIK_SEMICOLON, 0, false, false, false},
        {1000, 200, false, platform::DIK_APOSTROPHE, 800, false, false, false},
        {kLongest, kLongest - 5, false, platform::DIK_APOSTROPHE, kLongest - 1, true, false, false},
        {420, 200, false, platform::DIK_COMMA, 200, false, false, false},
        {420, 200, true, platform::DIK_COMMA, 199, true, false, false},
        {420, 0, true, platform::DIK_COMMA, 0, true, false, false},
        {420, 200, false, platform::DIK_RETURN, 200, false, false, true},
        {420, 200, false, platform::DIK_D, 200, false, false, false},
        {420, 200, false, platform::DIK_P, 200, true, false, false, true},
        {420, 200, false, platform::DIK_LBRACKET, 140, false, false, false, true},
        {420, 200, false, platform::DIK_RETURN, 200, false, false, true, true},
    };
    for (const auto& c : cases) {
        replay::Timeline timeline;
        timeline.length = c.length;
        timeline.position = c.position;
        timeline.paused = c.paused;
        uint8_t keyboard[256] = {}, presses[256] = {};
        (c.tapped ? presses : keyboard)[c.key] = 0x80;
        EXPECT_EQ(timeline.Press(keyboard, presses), c.target) << "key " << c.key;
        EXPECT_EQ(timeline.paused, c.pausedAfter) << "key " << c.key;
        EXPECT_EQ(timeline.stepPending, c.step) << "key " << c.key;
        EXPECT_EQ(timeline.takeOver, c.takeOver) << "key " << c.key;
        timeline.position = c.target;
        presses[c.key] = 0;
        EXPECT_EQ(timeline.Press(keyboard, presses), c.target) << "key " << c.key << " held";
        EXPECT_EQ(timeline.paused, c.pausedAfter) << "key " << c.key << " held";
    }
}

class WindowPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const fs::path played = dir / "played.rec";
        Write(played, text);
        replay::Record record;
        sandbox::StartOptions start;
        std::string message;
        ASSERT_TRUE(session::ReadPlayableRecord(played.string(), record, start, message))
            << message;
        length = record.frames.back().frame + 1;
        recordOut = recording ? (dir / "session.rec").string() : "";
        int code = 0;
        ASSERT_TRUE(playback.Start("playback-test", record, start, recordOut, user->Backend(), code));
    }

    void TearDown() override { fs::remove_all(dir); }

    void Passes(int n) {
        for (int k = 0; k < n; ++k) ASSERT_TRUE(playback.Pass());
    }
    // The user's key held for one pass.
    void Press(int32_t key) {
        user->headless.SetKey(key, true);
        ASSERT_TRUE(playback.Pass());
        user->headless.SetKey(key, false);
    }
    int32_t Position() const { return playback.Place().position; }
    void End() {
        ASSERT_EQ(playback.Finish(), 0);
        ReleaseEngine();
    }

    bool recording = false;
    std::unique_ptr<UserSide> user = std::make_unique<UserSide>();
    replay::WindowPlayback playback;
    std::string text = Contents(QUILLON_PLAYBACK_RECORD);  // the record played
    int32_t length = 0;
    fs::path dir;
    std::string recordOut;
};

// A frame a pass, each one shown; what the user holds meanwhile (F12 would switch the scene,
// the button would grab) reaches the demo only once the record has been handed over.
TEST_F(WindowPlaybackTest, PlaysAtTheRecordedPaceToTheHeadlessReplaysStateThenHandsOver) {
    EXPECT_EQ(length, 420);
    user->headless.SetKey(platform::DIK_F12, true);
    user->headless.SetCursor(300, 300);
    user->headless.SetMouseButton(0, true);
    int passes = 0;
    while (Position() < length) {
        ASSERT_TRUE(playback.Pass());
        ASSERT_TRUE(playback.Playing());
        ++passes;
    }
    EXPECT_EQ(passes, length);
    EXPECT_EQ(user->headless.PresentCount(), length);
    const std::string played = replay::DescribeState(length);
    ASSERT_TRUE(playback.Pass());
    EXPECT_FALSE(playback.Playing());
    End();
    const std::string replayed = ReplayedState(dir, "whole", text);
    EXPECT_EQ(played.substr(0, played.find("\nbodies")),
              "quillon-state 1\nframes 420\nscene 2 PyramidTopple");
    EXPECT_TRUE(played == replayed) << "the played state differs from the replayed one";
}

// Paused, the frame stands; seeks back re-run the record from its start, seeks forward run
// on, and every frame reached is the one a replay stopped there reaches, however it was
// reached. The long seek shows its progress, the short one has no need to.
TEST_F(WindowPlaybackTest, ASeekLandsOnTheStateAReplayStoppedThereHas) {
    Passes(200);
    Press(platform::DIK_P);
    const std::string at200 = replay::DescribeState(200);
    const int shown = user->headless.PresentCount();
    Passes(3);
    EXPECT_EQ(Position(), 200);
    EXPECT_EQ(user->headless.PresentCount(), shown + 3);  // still frames
    EXPECT_TRUE(replay::DescribeState(200) == at200) << "a still frame moved the space";

    std::vector<std::pair<int32_t, std::string>> reached;
    Press(platform::DIK_LBRACKET);
    ASSERT_EQ(Position(), 140);
    EXPECT_EQ(playback.LastProgress().rfind("seeking frame 140: ", 0), 0u) << playback.LastProgress();
    reached.emplace_back(140, replay::DescribeState(140));
    Press(platform::DIK_COMMA);
    ASSERT_EQ(Position(), 139);
    reached.emplace_back(139, replay::DescribeState(139));
    Press(platform::DIK_RBRACKET);
    ASSERT_EQ(Position(), 199);
    EXPECT_EQ(playback.LastProgress(), "");
    reached.emplace_back(199, replay::DescribeState(199));
    Press(platform::DIK_O);
    ASSERT_EQ(Position(), 200);
    EXPECT_TRUE(replay::DescribeState(200) == at200) << "frame 200 reached again differs";
    Press(platform::DIK_SEMICOLON);  // ten seconds back: the start, and no further
    EXPECT_EQ(Position(), 0);
    Press(platform::DIK_RBRACKET);
    ASSERT_EQ(Position(), 60);
    reached.emplace_back(60, replay::DescribeState(60));
    Press(platform::DIK_HOME);
    EXPECT_EQ(Position(), 0);
    Press(platform::DIK_COMMA);  // nothing before the start
    EXPECT_EQ(Position(), 0);
    Press(platform::DIK_P);
    Press(platform::DIK_APOSTROPHE);  // ten seconds on: past the end, so the last frame, paused
    ASSERT_EQ(Position(), length - 1);
    EXPECT_TRUE(playback.Playing());
    EXPECT_TRUE(playback.Place().paused);
    reached.emplace_back(length - 1, replay::DescribeState(length - 1));
    Press(platform::DIK_O);  // the last frame played: the end, handed over
    Passes(1);
    EXPECT_FALSE(playback.Playing());
    End();

    for (const auto& [frames, state] : reached)
        EXPECT_TRUE(state == ReplayedState(dir, "cut" + std::to_string(frames), CutAt(text, frames)))
            << "the state after " << frames << " frames differs";
}

// The Playback panel (U), driven by the user's pointer: the timeline slider dragged and let
// go seeks to that frame exactly, back and on by the buttons too, and the frame reached is the
// one a replay stopped there reaches; take over hands the record over.
TEST_F(WindowPlaybackTest, ThePlaybackPanelsTimelineSeeksExactly) {
    platform::HeadlessBackend& pointer = user->headless;
    auto click = [&](int32_t x, int32_t y) {
        pointer.SetCursor(x, y);
        Passes(1);
        pointer.SetMouseButton(0, true);
        Passes(2);
        pointer.SetMouseButton(0, false);
        Passes(2);
    };
    Passes(100);
    Press(platform::DIK_U);
    Press(platform::DIK_P);
    const int32_t paused = Position();
    Passes(3);
    ASSERT_EQ(Position(), paused);
    // The slider runs along the panel's first row: dragged from the middle to the left.
    pointer.SetCursor(274, 77);
    Passes(1);
    pointer.SetMouseButton(0, true);
    for (int32_t x = 270; x >= 220; x -= 10) {
        pointer.SetCursor(x, 77);
        Passes(1);
    }
    EXPECT_EQ(Position(), paused) << "a seek while the slider is held";
    pointer.SetMouseButton(0, false);
    Passes(2);
    const int32_t sought = Position();
    EXPECT_LT(sought, paused);
    EXPECT_GT(sought, 0);
    std::vector<std::pair<int32_t, std::string>> reached = {{sought, replay::DescribeState(sought)}};
    click(284, 96);  // a frame on
    ASSERT_EQ(Position(), sought + 1);
    click(261, 96);  // a frame back
    click(261, 96);
    ASSERT_EQ(Position(), sought - 1);
    reached.emplace_back(sought - 1, replay::DescribeState(sought - 1));
    click(330, 96);  // take over
    EXPECT_FALSE(playback.Playing());
    End();
    for (const auto& [frames, state] : reached)
        EXPECT_TRUE(state == ReplayedState(dir, "cut" + std::to_string(frames), CutAt(text, frames)))
            << "the state after " << frames << " frames differs";
}

// A key pressed while a seek runs re-targets it at once, instead of waiting for it to end: a
// second [ during a seek back goes a second before the frame the first was going to, so both
// end within the one pass, on the very frame a replay stopped there reaches.
TEST_F(WindowPlaybackTest, AKeyPressedDuringASeekReTargetsIt) {
    Passes(300);
    Press(platform::DIK_P);
    bool pressed = false;
    user->onClockRead = [&] {
        if (pressed || Position() != 100) return;
        user->headless.PressKey(platform::DIK_LBRACKET);
        pressed = true;
    };
    user->headless.PressKey(platform::DIK_LBRACKET);  // tapped: to 240, on the way there to 180
    Passes(1);
    ASSERT_EQ(Position(), 180);
    const std::string at180 = replay::DescribeState(180);
    user->onClockRead = [this] {
        if (Position() == 20) user->headless.PressKey(platform::DIK_RETURN);
    };
    Press(platform::DIK_HOME);
    Press(platform::DIK_APOSTROPHE);  // to 600 but past the end; taken over on the way
    user->onClockRead = nullptr;
    EXPECT_FALSE(playback.Playing());
    EXPECT_GE(Position(), 20);
    EXPECT_LT(Position(), 30);
    End();
    EXPECT_TRUE(at180 == ReplayedState(dir, "cut180", CutAt(text, 180)));
}

// Tank's boxes stand where the random numbers put them, and so do Gravity & Bounce's balls
// after F12; two taps of P, each too short for a keyboard read, pause them for a while.
class RandomScenesPlaybackTest : public WindowPlaybackTest {
protected:
    RandomScenesPlaybackTest() {
        text = "quillon-record 2\nseed 0x00000000000b0a75\nscene 4\noptions\n0 cursor 300 300\n"
               "20 key F12 down\n21 key F12 up\n25 tap P\n30 cursor 320 480\n33 tap P\n59\n";
    }
};

// A seek back to the start draws the random numbers of the first run again, as a replay's
// start does.
TEST_F(RandomScenesPlaybackTest, ASeekBackDrawsTheSameRandomNumbersAgain) {
    Passes(45);
    Press(platform::DIK_P);
    Press(platform::DIK_HOME);
    ASSERT_EQ(Position(), 0);
    Press(platform::DIK_P);
    Passes(39);
    Press(platform::DIK_P);
    ASSERT_EQ(Position(), 40);
    const std::string state = replay::DescribeState(40);
    End();
    EXPECT_EQ(state.substr(0, state.find("\nbodies")),
              "quillon-state 1\nframes 40\nscene 5 Gravity & Bounce");
    EXPECT_TRUE(state == ReplayedState(dir, "cut", CutAt(text, 40)));
}

// The workbench's record: drags, every tool on the right button and the settings panel's keys.
class WorkbenchPlaybackTest : public WindowPlaybackTest {
protected:
    WorkbenchPlaybackTest() { text = Contents(QUILLON_WORKBENCH_RECORD); }
};

// A seek back begins the workbench again too: what the tools spawned is gone, the tool and the
// settings are the start's, and the frame reached is the replay's.
TEST_F(WorkbenchPlaybackTest, ASeekBackBeginsTheToolsAndSettingsAgain) {
    Passes(300);
    Press(platform::DIK_P);
    Press(platform::DIK_LBRACKET);
    ASSERT_EQ(Position(), 240);
    const std::string at240 = replay::DescribeState(240);
    Press(platform::DIK_SEMICOLON);
    ASSERT_EQ(Position(), 0);
    Press(platform::DIK_P);  // and played from the start, through the tools' frames again
    while (Position() < length) Passes(1);
    EXPECT_TRUE(playback.Playing());
    const std::string atEnd = replay::DescribeState(length);
    End();
    EXPECT_TRUE(at240 == ReplayedState(dir, "cut240", CutAt(text, 240)));
    EXPECT_TRUE(atEnd == ReplayedState(dir, "whole", text));
}

class RecordedPlaybackTest : public WindowPlaybackTest {
protected:
    RecordedPlaybackTest() { recording = true; }
};

// Sought back while playing, paused and run on, taken over, a drag and a scene switch of the user's own, then
// the window closed: the session's record holds the played frames as the record has them,
// then the user's, and replays to the state the session wrote.
TEST_F(RecordedPlaybackTest, ASessionTakenOverReplaysToItsOwnEndState) {
    Passes(150);
    Press(platform::DIK_LBRACKET);  // back to 90, and on by one frame
    ASSERT_EQ(Position(), 91);
    Passes(71);
    Press(platform::DIK_P);  // paused just before the record presses the button
    Passes(3);
    Press(platform::DIK_P);
    ASSERT_EQ(Position(), 163);
    Press(platform::DIK_RETURN);
    EXPECT_FALSE(playback.Playing());
    platform::HeadlessBackend& input = user->headless;
    int32_t x = 203, y = 448;
    input.SetCursor(x, y);
    input.SetMouseButton(0, true);
    for (int k = 0; k < 20; ++k) {
        input.SetCursor(x += 3, y -= 4);
        Passes(1);
    }
    input.SetMouseButton(0, false);
    Passes(10);
    Press(platform::DIK_F12);
    Passes(30);
    input.QueueEvent(platform::kEventCloseRequested);
    while (playback.Pass()) {
    }
    End();

    const std::string session = Contents(recordOut);
    // In the newest version, and with the maths the played record was made with.
    EXPECT_EQ(session.substr(0, session.find("\n0 ")),
              "quillon-record 3" + text.substr(text.find('\n'), text.find("\n0 ") - text.find('\n')) +
                  "\nmaths platform");
    // The played part line for line, but for the bare lines a flush leaves.
    auto marked = [](const std::string& record, int32_t before) {
        std::istringstream lines(record.substr(record.find("\n0 ") + 1));
        std::string kept, line;
        while (std::getline(lines, line) && std::stoi(line) < before)
            if (line.find(' ') != std::string::npos) kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(marked(session, 163), marked(text, 163));
    EXPECT_NE(session.find("\n164 cursor 206 444 button 0 down\n"), std::string::npos) << session;
    EXPECT_NE(session.find("\n194 key F12 down\n"), std::string::npos) << session;

    const std::string ended = Contents(replay::StatePath(recordOut));
    EXPECT_EQ(ended.substr(0, ended.find("\nbodies")),
              "quillon-state 1\nframes 226\nscene 3 Tumble");
    EXPECT_TRUE(ReplayedState(dir, "session", session) == ended) << session;
}

// The workbench's older record played whole and taken over: the session's record, of the
// newest version, goes on with the older workbench the played part ran with (its tools spawn
// where the newer one would refuse), so it replays to the state the session wrote.
class RecordedWorkbenchPlaybackTest : public WindowPlaybackTest {
protected:
    RecordedWorkbenchPlaybackTest() {
        text = Contents(QUILLON_WORKBENCH_RECORD);
        recording = true;
    }
};

TEST_F(RecordedWorkbenchPlaybackTest, ATakenOverOlderSessionReplaysWithItsOwnWorkbench) {
    while (Position() < length) Passes(1);
    Press(platform::DIK_RETURN);
    ASSERT_FALSE(playback.Playing());
    Passes(20);
    user->headless.QueueEvent(platform::kEventCloseRequested);
    while (playback.Pass()) {
    }
    End();
    const std::string session = Contents(recordOut);
    ASSERT_EQ(session.substr(0, session.find('\n')), "quillon-record 3");
    EXPECT_TRUE(ReplayedState(dir, "session", session) == Contents(replay::StatePath(recordOut)));
}

// Back at the start and closed there, before any frame ran again: no record is left of a
// session that ran nothing, and no state.
TEST_F(RecordedPlaybackTest, ASessionClosedBackAtItsStartKeepsNoRecord) {
    Passes(30);
    Press(platform::DIK_P);
    Press(platform::DIK_HOME);
    ASSERT_EQ(Position(), 0);
    user->headless.QueueEvent(platform::kEventCloseRequested);
    EXPECT_FALSE(playback.Pass());
    End();
    EXPECT_FALSE(fs::exists(recordOut));
    EXPECT_FALSE(fs::exists(replay::StatePath(recordOut)));
}

}  // namespace
