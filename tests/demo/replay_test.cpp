// Recording a session's input and replaying it headless: the record's lines, a scripted
// session recorded through the demo's own recorder and replayed to the identical state, and
// the replay's refusal of records it cannot read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/replay/record_writer.h"
#include "demo/replay/recording_backend.h"
#include "demo/replay/session_recorder.h"
#include "demo/replay/state_dump.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/sandbox.h"
#include "demo/scene_plumbing.h"
#include "demo/session/command_line.h"
#include "engine/state.h"
#include "platform/headless.h"
#include "platform/input/keycodes.h"
#include "platform/runtime/runtime.h"
#include "tests/demo/test_files.h"
#include "tests/file_size_limit.h"
#include "tests/fuzz/record_properties.h"
#include "tools/replay.h"

namespace {

namespace fs = std::filesystem;
using test_files::Contents;
using test_files::FreshDirectory;
using test_files::Write;

// The numbers are places in the record's own key list, not DIK codes: 0 is D and 2 is F12.
replay::FrameInput Pressed(std::initializer_list<int32_t> keys) {
    replay::FrameInput input;
    for (int32_t key : keys) input.keys[key] = true;
    return input;
}

TEST(RecordLines, HeaderNamesVersionSeedSceneAndOptions) {
    replay::RecordHeader header;
    header.seed = 0x00c0ffee12345678ULL;
    header.scene = 4;
    EXPECT_EQ(replay::HeaderLines(header),
              "quillon-record 3\nseed 0x00c0ffee12345678\nscene 4\noptions\nmaths portable\n");
    header.options = {"--paused", "--draw", "joints"};
    EXPECT_EQ(replay::HeaderLines(header),
              "quillon-record 3\nseed 0x00c0ffee12345678\nscene 4\noptions --paused --draw joints\n"
              "maths portable\n");
    header.version = 2;  // a record read back is written in its own version
    EXPECT_EQ(replay::HeaderLines(header),
              "quillon-record 2\nseed 0x00c0ffee12345678\nscene 4\noptions --paused --draw joints\n");
}

TEST(RecordLines, AFrameLineListsOnlyWhatChangedInTheReadersOrder) {
    const replay::FrameInput none;
    EXPECT_EQ(replay::FrameLine(0, none, none, false), "0\n");
    replay::FrameInput dragging = Pressed({0, 2});  // D and F12
    dragging.cursorX = 284;
    dragging.cursorY = 0;
    dragging.buttons[0] = true;
    EXPECT_EQ(replay::FrameLine(17, none, dragging, false),
              "17 key D down key F12 down cursor 284 0 button 0 down\n");
    replay::FrameInput leaving = dragging;
    leaving.keys[0] = false;
    leaving.cursorX = -1;
    leaving.buttons[0] = false;
    leaving.buttons[3] = true;
    EXPECT_EQ(replay::FrameLine(18, dragging, leaving, true),
              "18 key D up cursor -1 0 button 0 up button 3 down close\n");
    EXPECT_EQ(replay::FrameLine(2147483646, leaving, leaving, true), "2147483646 close\n");
    // Taps follow the keys' changes, in the keys' order; they are the frame's own, so a line
    // lists them whatever the line before had.
    replay::FrameInput tapped = leaving;
    tapped.keys[6] = true;  // O
    tapped.taps[13] = true;  // J
    tapped.taps[5] = true;  // P
    EXPECT_EQ(replay::FrameLine(19, leaving, tapped, false), "19 key O down tap P tap J\n");
    EXPECT_EQ(replay::FrameLine(20, tapped, tapped, false), "20 tap P tap J\n");
}

TEST(RecordReader, ReadsBackWhatTheWriterWrote) {
    replay::RecordHeader header;
    header.seed = 0xffffffffffffffffULL;
    header.scene = 5;
    header.options = {"--scene", "5"};
    replay::FrameInput first, second = Pressed({4, replay::kRecordedKeyCount - 1});  // the last
    first.cursorX = 0;
    first.cursorY = 32767;
    second.cursorX = first.cursorX;
    second.cursorY = first.cursorY;
    second.buttons[1] = true;
    second.wheel = -240;
    const std::string text = replay::HeaderLines(header) +
                             replay::FrameLine(0, replay::FrameInput{}, first, false) + "60\n" +
                             replay::FrameLine(61, first, second, true);
    replay::Record record;
    ASSERT_EQ(replay::ParseRecord(text, record), std::nullopt);
    EXPECT_EQ(record.header.seed, 0xffffffffffffffffULL);
    EXPECT_EQ(record.header.scene, 5);
    EXPECT_EQ(record.header.options, (std::vector<std::string>{"--scene", "5"}));
    ASSERT_EQ(record.frames.size(), 3u);
    EXPECT_EQ(record.frames[0].frame, 0);
    EXPECT_EQ(record.frames[0].input, first);
    EXPECT_EQ(record.frames[1].frame, 60);
    EXPECT_EQ(record.frames[1].input, first);
    EXPECT_FALSE(record.frames[1].close);
    EXPECT_EQ(record.frames[2].frame, 61);
    EXPECT_EQ(record.frames[2].input, second);
    EXPECT_TRUE(record.frames[2].close);
    // A tap is its frame's alone: the next line's frame has none.
    const std::string tapped =
        replay::HeaderLines(header) + "0 tap P\n1 key P down\n2 key P up\n3 tap P\n";
    ASSERT_EQ(replay::ParseRecord(tapped, record), std::nullopt);
    ASSERT_EQ(record.frames.size(), 4u);
    EXPECT_EQ(record.frames[0].input, [] {
        replay::FrameInput input;
        input.taps[5] = true;
        return input;
    }());
    EXPECT_EQ(record.frames[1].input, Pressed({5}));
    EXPECT_EQ(record.frames[2].input, replay::FrameInput{});
    EXPECT_TRUE(record.frames[3].input.taps[5]);
    EXPECT_TRUE(replay::ReaderKeepsItsPromises(tapped));
    // So is the wheel's motion.
    ASSERT_EQ(replay::ParseRecord(replay::HeaderLines(header) + "0 wheel 360\n1 key P down\n", record),
              std::nullopt);
    EXPECT_EQ(record.frames[0].input.wheel, 360);
    EXPECT_EQ(record.frames[1].input.wheel, 0);
    // The widest gap between two frame lines the writer may leave.
    ASSERT_EQ(replay::ParseRecord(replay::HeaderLines(header) + "0\n300\n600 close\n", record),
              std::nullopt);
    EXPECT_EQ(record.frames.back().frame, 600);
}

// Every way a record can be unreadable, with the line and the words the reader gives.
TEST(RecordReader, RefusesABrokenRecordNamingTheLineAndTheFault) {
    const std::string head = "quillon-record 1\nseed 0x0000000000000007\nscene 1\noptions\n";
    const std::string head2 = "quillon-record 2\nseed 0x0000000000000007\nscene 1\noptions\n";
    const std::string head3 = "quillon-record 3\nseed 0x0000000000000007\nscene 1\noptions\n";
    const std::string framesOf3 = head3 + "maths portable\n";  // where version 3's frames begin
    const std::string outOfOrder =
        " out of order (keys in their order, then their taps, cursor, buttons in order, wheel, "
        "close; each once)";
    const std::string whole = std::to_string(demo::kWholeListCount);
    const std::string beyond = std::to_string(demo::kWholeListCount + 1);
    struct Case {
        std::string text;
        int32_t line;
        std::string what;
    };
    const Case cases[] = {
        {"", 1, "the file is empty"},
        {"quillon-record 4\n", 1, "unknown format version 4 (this build reads 1 to 3)"},
        {"quillon-record 0\n", 1, "unknown format version 0 (this build reads 1 to 3)"},
        {"quillon-record 01\n", 1, "bad format version '01'"},
        {"quillon-tape 1\n", 1, "not a quillon record"},
        {"\x89PNG\r\n", 1, "a byte that is not printable text (0x89)"},
        {"quillon-record 1\r\n", 1, "a byte that is not printable text (0x0d)"},
        {"quillon-record  1\n", 1, "an empty word (two spaces, or a space at an end of the line)"},
        {"quillon-record 1\n", 2, "the record ends inside its header"},
        {"quillon-record 1\nseed 7\n", 2,
         "bad seed line (expected 'seed 0x' and 16 lower-case hex digits)"},
        {"quillon-record 1\nseed 0x000000000000000G\n", 2,
         "bad seed line (expected 'seed 0x' and 16 lower-case hex digits)"},
        {"quillon-record 1\nseed 0x0000000000000007\nscene 6\n", 3,
         "scene '6' is out of range (1 to 5)"},
        {"quillon-record 1\nseed 0x0000000000000007\nscene 0\n", 3,
         "scene '0' is out of range (1 to 5)"},
        // Version 2 names the whole list: the five and the gallery.
        {"quillon-record 2\nseed 0x0000000000000007\nscene 16\n", 3,
         "scene '16' is out of range (1 to 15)"},
        // Version 3 names the whole list as this build has it.
        {"quillon-record 3\nseed 0x0000000000000007\nscene " + beyond + "\n", 3,
         "scene '" + beyond + "' is out of range (1 to " + whole + ")"},
        {"quillon-record 1\nseed 0x0000000000000007\nstage 1\n", 3,
         "bad scene line (expected 'scene N')"},
        {"quillon-record 1\nseed 0x0000000000000007\nscene 1\n0\n", 4,
         "bad options line (expected 'options' and the options)"},
        {head, 5, "the record has no frames"},
        {head + "0\n5 key D down", 6, "the line is cut off (it has no line end)"},
        {head + "0 key D do", 5, "the line is cut off (it has no line end)"},
        {head + "0\n0\n", 6, "frame 0 is not after frame 0"},
        {head + "0\n9\n3\n", 7, "frame 3 is not after frame 9"},
        {head + "5\n", 5, "the first frame line is frame 5 (frame 0 has a line)"},
        {head + "0\n100\n401\n", 7, "frame 401 is 301 frames after frame 100 (at most 300)"},
        {head + "0\n2147483646 close\n", 6,
         "frame 2147483646 is 2147483646 frames after frame 0 (at most 300)"},
        {head + std::string(4097, '0') + "\n", 5, "line too long (more than 4096 bytes)"},
        {head + std::string(4097, '0'), 5, "line too long (more than 4096 bytes)"},
        {head + std::string(4096, '0'), 5, "the line is cut off (it has no line end)"},
        {head + "0 key " + std::string(100, 'Q') + " down\n", 5,
         "unknown key '" + std::string(32, 'Q') + "'... (100 bytes)"},
        {head + "0 cursor 1 " + std::string(40, '9') + "\n", 5,
         "cursor 1 " + std::string(32, '9') + "... (40 bytes) is out of range (-1 to 32767)"},
        {"quillon-record " + std::string(33, '7') + "\n", 1,
         "bad format version '" + std::string(32, '7') + "'... (33 bytes)"},
        {"quillon-record 1\nseed 0x00000000000000007\n", 2,
         "bad seed line (expected 'seed 0x' and 16 lower-case hex digits)"},
        {head + "-1\n", 5, "bad frame number '-1'"},
        {head + "007\n", 5, "bad frame number '007'"},
        {head + "2147483647\n", 5, "bad frame number '2147483647'"},
        {head + "0 key X down\n", 5, "unknown key 'X'"},
        {head2 + "0 key Q down\n", 5, "key 'Q' is not in format version 2"},
        {head + "0 key PageDown down\n", 5, "key 'PageDown' is not in format version 1"},
        {head + "0 key Backspace down\n", 5, "key 'Backspace' is not in format version 1"},
        {head2 + "0 key U down\n", 5, "key 'U' is not in format version 2"},
        {head2 + "0 wheel 120\n", 5, "the wheel is not in format version 2"},
        {framesOf3 + "0 wheel 0\n", 6, "wheel 0 is out of range (-32767 to 32767, not 0)"},
        {framesOf3 + "0 wheel -0\n", 6, "wheel -0 is out of range (-32767 to 32767, not 0)"},
        {framesOf3 + "0 wheel 32768\n", 6, "wheel 32768 is out of range (-32767 to 32767, not 0)"},
        {framesOf3 + "0 wheel --1\n", 6, "wheel --1 is out of range (-32767 to 32767, not 0)"},
        {framesOf3 + "0 wheel\n", 6, "'wheel' needs 1 more word"},
        {framesOf3 + "0 wheel 120 button 0 down\n", 6,
         "button 0" + outOfOrder},
        {framesOf3 + "0 wheel 120 wheel -120\n", 6,
         "wheel" + outOfOrder},
        {head2 + "0 tap U\n", 5, "key 'U' is not in format version 2"},
        {head + "0 key D pressed\n", 5, "key D: 'pressed' is neither down nor up"},
        {head + "0 key D up\n", 5, "key D is up already"},
        {head + "0 key D down\n1 key D down\n", 6, "key D is down already"},
        {head + "0 key F12 down key D down\n", 5,
         "key D" + outOfOrder},
        {head + "0 key D down key D up\n", 5,
         "key D" + outOfOrder},
        {head + "0 key D\n", 5, "'key' needs 2 more words"},
        {head + "0 tap P\n", 5, "taps are not in format version 1"},
        {head2 + "0 tap D\n", 5, "taps of key 'D' are not recorded"},
        {head2 + "0 tap X\n", 5, "unknown key 'X'"},
        {head3 + "maths portable\n0 tap Q\n", 6, "taps of key 'Q' are not recorded"},
        {head2 + "0 tap\n", 5, "'tap' needs 1 more word"},
        {head2 + "0 key P down tap P\n", 5, "tap P while key P is down"},
        {head2 + "0 key P down\n1 tap P\n", 6, "tap P while key P is down"},
        {head2 + "0 key P down\n1 key P up tap P\n", 6,
         "tap P as key P goes up (its press was read)"},
        {head2 + "0 tap O tap P\n", 5,
         "tap P" + outOfOrder},
        {head2 + "0 tap P tap P\n", 5,
         "tap P" + outOfOrder},
        {head2 + "0 tap P key O down\n", 5,
         "key O" + outOfOrder},
        {head2 + "0 cursor 1 1 tap P\n", 5,
         "tap P" + outOfOrder},
        {head + "0 cursor 600\n", 5, "'cursor' needs 2 more words"},
        {head + "0 cursor 32768 0\n", 5, "cursor 32768 0 is out of range (-1 to 32767)"},
        {head + "0 cursor 5 -2\n", 5, "cursor 5 -2 is out of range (-1 to 32767)"},
        {head + "0 cursor -1 -1\n", 5, "the cursor does not move"},
        {head + "0 button 0 down cursor 1 1\n", 5,
         "cursor" + outOfOrder},
        {head + "0 button 4 down\n", 5, "button '4' is out of range (0 to 3)"},
        {head + "0 button 1 up\n", 5, "button 1 is up already"},
        {head + "0 close key D down\n", 5,
         "key D" + outOfOrder},
        {head + "0 close close\n", 5,
         "close" + outOfOrder},
        {head + "0 wheel 3\n", 5, "the wheel is not in format version 1"},
        {head + "0 close\n1\n", 6, "a line after the close request"},
        {head + "0 \n", 5, "an empty word (two spaces, or a space at an end of the line)"},
        {head + "\n", 5, "an empty word (two spaces, or a space at an end of the line)"},
        {head + std::string("0\0\n", 3), 5, "a byte that is not printable text (0x00)"},
        // Version 3 says after its options that it computes with the portable maths.
        {head3, 5, "the record ends inside its header"},
        {head3 + "0\n", 5, "bad maths line (expected 'maths portable' or 'maths platform')"},
        {head3 + "maths glibc\n", 5, "bad maths line (expected 'maths portable' or 'maths platform')"},
        {head3 + "maths portable\n", 6, "the record has no frames"},
        {head3 + "maths platform\n", 6, "the record has no frames"},
        {head3 + "maths portable\nmaths portable\n", 6, "bad frame number 'maths'"},
    };
    for (const Case& c : cases) {
        replay::Record record;
        const std::optional<replay::RecordError> error = replay::ParseRecord(c.text, record);
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_EQ(error->what, c.what) << c.text;
    }
}

TEST(RecordReader, ReadingAFileNamesThePath) {
    const fs::path dir = FreshDirectory("record_file_test");
    replay::Record record;
    std::string message;
    EXPECT_FALSE(replay::ReadRecordFile((dir / "missing.rec").string(), record, message));
    EXPECT_EQ(message, (dir / "missing.rec").string() + ": No such file or directory");
    EXPECT_FALSE(replay::ReadRecordFile(dir.string(), record, message));
    EXPECT_EQ(message, dir.string() + ": Is a directory");
    Write(dir / "v9.rec", "quillon-record 9\n");
    EXPECT_FALSE(replay::ReadRecordFile((dir / "v9.rec").string(), record, message));
    EXPECT_EQ(message,
              (dir / "v9.rec").string() + ":1: unknown format version 9 (this build reads 1 to 3)");
    // Endless bytes without a line end: refused at the first line's bound, not read to the end.
    EXPECT_FALSE(replay::ReadRecordFile("/dev/zero", record, message));
    EXPECT_EQ(message, "/dev/zero:1: line too long (more than 4096 bytes)");
    fs::remove_all(dir);
}

// The file is read in pieces, and lines that straddle two pieces read as the whole text does:
// a record of some 300 KB, sound, then with a fault in its last line.
TEST(RecordReader, AFileReadInPiecesReadsAsItsText) {
    const fs::path dir = FreshDirectory("record_pieces_test");
    std::string text =
        "quillon-record 3\nseed 0x0000000000000001\nscene 2\noptions\nmaths portable\n";
    replay::FrameInput before, now;
    for (int32_t frame = 0; frame < 20000; ++frame) {
        now.cursorX = frame % 600;
        now.cursorY = 599 - frame % 600;
        now.keys[frame / 7 % replay::kRecordedKeyCount] = frame % 2 == 0;
        text += replay::FrameLine(frame, before, now, false);
        before = now;
    }
    ASSERT_GT(text.size(), 300000u);
    replay::Record fromText, fromFile;
    ASSERT_EQ(replay::ParseRecord(text, fromText), std::nullopt);
    Write(dir / "long.rec", text);
    std::string message;
    ASSERT_TRUE(replay::ReadRecordFile((dir / "long.rec").string(), fromFile, message)) << message;
    EXPECT_EQ(replay::RecordText(fromFile), text);
    EXPECT_EQ(fromFile.frames.size(), fromText.frames.size());

    Write(dir / "broken.rec", text + "20000 key D sideways\n");
    EXPECT_FALSE(replay::ReadRecordFile((dir / "broken.rec").string(), fromFile, message));
    const std::optional<replay::RecordError> error =
        replay::ParseRecord(text + "20000 key D sideways\n", fromText);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(message, (dir / "broken.rec").string() + ":" + std::to_string(error->line) + ": " +
                           error->what);
    EXPECT_EQ(error->line, 20006);  // after the five header lines and the 20,000 frames
    fs::remove_all(dir);
}

// Quiet for two seconds, then a line at most once a second.
TEST(ReplayProgress, ALongReplaySaysHowFarItIsOnceASecond) {
    tour::ReplayProgress progress(1000, 50.0);
    EXPECT_EQ(progress.Note(0, 50.0), "");
    EXPECT_EQ(progress.Note(90, 51.9), "");
    EXPECT_EQ(progress.Note(100, 52.0), "quillon-tour: replaying frame 100 of 1000 (10%)\n");
    EXPECT_EQ(progress.Note(300, 52.9), "");
    EXPECT_EQ(progress.Note(505, 53.0), "quillon-tour: replaying frame 505 of 1000 (50%)\n");
}

// Within a frame every read of a device answers what its first read saw; a device not read
// in a frame keeps the last frame's value in what the frame reports.
TEST(RecordingBackend, AFrameAnswersEveryReadWithItsFirst) {
    auto owned = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& inner = *owned;
    replay::RecordingBackend recording(std::move(owned));
    uint8_t keys[256];
    platform::MouseSnapshot mouse;

    inner.SetKey(demo::kKeyD, true);
    inner.SetCursor(10, 20);
    inner.SetMouseButton(0, true);
    recording.Input().ReadKeyboard(keys);
    EXPECT_EQ(recording.Windows().CursorX(), 10);
    recording.Input().ReadMouse(mouse);
    inner.SetKey(demo::kKeyD, false);
    inner.SetCursor(-1, 30);
    inner.SetMouseButton(0, false);
    recording.Input().ReadKeyboard(keys);
    EXPECT_EQ(keys[demo::kKeyD], 0x80);
    EXPECT_EQ(recording.Windows().CursorY(), 20);
    recording.Input().ReadMouse(mouse);
    EXPECT_EQ(mouse.buttons[0], 0x80);
    inner.QueueEvent(platform::kEventCloseRequested);
    EXPECT_EQ(recording.Windows().PollEvent(), platform::kEventCloseRequested);

    bool close = false;
    replay::FrameInput expected = Pressed({0});
    expected.cursorX = 10;
    expected.cursorY = 20;
    expected.buttons[0] = true;
    EXPECT_EQ(recording.EndFrame(close), expected);
    EXPECT_TRUE(close);

    recording.Input().ReadKeyboard(keys);  // the next frame reads only the keyboard
    EXPECT_EQ(keys[demo::kKeyD], 0);
    expected.keys[0] = false;
    EXPECT_EQ(recording.EndFrame(close), expected);
    EXPECT_FALSE(close);

    // Presses go to the frame's first read alone. The frame's taps are the presses of keys
    // that record taps and were read up; D reads only its state, and O was read down.
    inner.PressKey(platform::DIK_P);
    inner.PressKey(demo::kKeyD);
    inner.PressKey(platform::DIK_O);
    inner.SetKey(platform::DIK_O, true);
    recording.Input().ReadKeyboard(keys);
    uint8_t pressed[256];
    recording.Input().ReadKeyPresses(pressed);
    EXPECT_EQ(pressed[platform::DIK_P], 0x80);
    EXPECT_EQ(pressed[demo::kKeyD], 0x80);
    inner.PressKey(platform::DIK_R);
    recording.Input().ReadKeyPresses(pressed);
    EXPECT_EQ(pressed[platform::DIK_P], 0);
    EXPECT_EQ(pressed[platform::DIK_R], 0);
    expected.keys[6] = true;
    expected.taps[5] = true;
    EXPECT_EQ(recording.EndFrame(close), expected);
    expected.taps[5] = false;
    EXPECT_EQ(recording.EndFrame(close), expected);  // no read: no taps, the keys as they were

    // O's press told only once O is up again: the frame before read it down, so no tap. R's
    // press came after the first read of its frame, so it is this frame's.
    inner.SetKey(platform::DIK_O, false);
    inner.PressKey(platform::DIK_O);
    recording.Input().ReadKeyboard(keys);
    recording.Input().ReadKeyPresses(pressed);
    EXPECT_EQ(pressed[platform::DIK_O], 0x80);
    EXPECT_EQ(pressed[platform::DIK_R], 0x80);
    expected.keys[6] = false;
    expected.taps[7] = true;
    EXPECT_EQ(recording.EndFrame(close), expected);

    // A cursor beyond what a record holds is held to its range.
    inner.SetCursor(40000, -7);
    EXPECT_EQ(recording.Windows().CursorX(), 40000);
    expected.cursorX = 32767;
    expected.cursorY = -1;
    expected.taps[7] = false;
    EXPECT_EQ(recording.EndFrame(close), expected);
}

// The inputs kept from fuzzing (and the real records it started from), in this tree's build.
TEST(RecordReader, KeepsItsPromisesOnEveryKeptFuzzInput) {
    int sound = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(QUILLON_RECORD_CORPUS)) {
        const std::string text = Contents(entry.path());
        EXPECT_TRUE(replay::ReaderKeepsItsPromises(text)) << entry.path();
        replay::Record record;
        // A kept input may be refused, as long as the properties hold for it; a .rec file is a
        // real record and must read. Counting the readable ones catches a directory that has gone
        // empty, where the loop would check nothing.
        const bool read = !replay::ParseRecord(text, record).has_value();
        if (entry.path().extension() == ".rec") {
            EXPECT_TRUE(read) << entry.path();
        }
        sound += read ? 1 : 0;
    }
    EXPECT_GE(sound, 3);  // the real records at least
}

// A session of the demo on the headless backend, its input scripted frame by frame and
// recorded through the recorder quillon-demo --record uses.
class ScriptedSession {
public:
    explicit ScriptedSession(const fs::path& record, const sandbox::StartOptions& start = {}) {
        auto backend = std::make_unique<platform::HeadlessBackend>();
        input_ = backend.get();
        platform::SeedRandom(7);
        sandbox::Configure(start);
        replay::RecordHeader header;
        header.scene = start.scene + 1;
        header.options = session::RecordedOptions(start);
        std::string error;
        ok_ = recorder_.Open("replay-test", record.string(), header, error);
        EXPECT_TRUE(ok_) << error;
        recorder_.Install(std::move(backend));
        ok_ = ok_ && demo::StartDemo("replay-test") == 1;
    }

    bool Ok() const { return ok_; }
    platform::HeadlessBackend& Input() { return *input_; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Each pass of the loop is followed by one EndFrame, which keeps the record's frame numbers in
    // step with the demo's. The last frame, where RunFrame returns false, is recorded as well.
    bool Frame() {
        const bool running = demo::RunFrame();
        recorder_.EndFrame();
        return running;
    }
    // A key held for one frame.
    void Key(int32_t key) {
        input_->SetKey(key, true);
        Frame();
        // The release is seen by the next frame, whichever call runs it, so a tap fills two lines:
        // '75 key D down', then '76 key D up'.
        input_->SetKey(key, false);
    }
    // The cursor moved by (dx, dy) each frame for `n` frames.
    void Move(int32_t& x, int32_t& y, int32_t dx, int32_t dy, int n) {
        // The cursor moves before each frame, so the first frame already shows one step, and x and
        // y are left at the last position for the caller. From 284, 152, twenty steps of (3, -2)
        // end at 344, 112.
        for (int i = 0; i < n; ++i) {
            x += dx;
            y += dy;
            input_->SetCursor(x, y);
            Frame();
        }
    }

    void Close() { EXPECT_EQ(CloseSaying(), ""); }
    // The close request, the recorder's end and the demo's exit; what Finish said went wrong.
    std::string CloseSaying() {
        input_->QueueEvent(platform::kEventCloseRequested);
        while (Frame()) {
        }
        std::string error;
        if (recorder_.Finish(error)) error.clear();
        demo::FinishDemo();
        ReleaseEngine();
        return error;
    }

private:
    replay::SessionRecorder recorder_;
    platform::HeadlessBackend* input_ = nullptr;
    bool ok_ = false;
};

void NoteBox(cpBody* body, void* box) {
    // Each dynamic body but the tank overwrites the one before, so the position left at the end is
    // that of the last one visited.
    if (body != tankBody && cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC)
        cpwBodyGetPosition(static_cast<cpVect*>(box), body);
}

// The centre of a box in Tank's field, where a press of the button grabs it.
cpVect SomeBoxOfTank() {
    cpVect box = {-1, -1};
    cpwSpaceEachBody(space, NoteBox, &box);
    return box;
}

// Returns the replay's code, 0 on success. The engine is released after each run because a test
// may replay twice.
int ReplayInto(const fs::path& record, const fs::path& out) {
    const int code = tour::RunReplay(record.string(), out.string());
    ReleaseEngine();
    return code;
}

// Drags in PyramidStack, F12 in the middle of a drag so the release lands in PyramidTopple,
// D tapped twice, on to Tank and the cursor steering it, a drag there, and the close request.
TEST(RecordedSession, ReplaysToTheIdenticalStateAndTheInputMatters) {
    const fs::path dir = FreshDirectory("recorded_session_test");
    const fs::path record = dir / "session.rec";
    {
        ScriptedSession session(record);
        ASSERT_TRUE(session.Ok());
        int32_t x = 284, y = 152;  // the top of the pyramid
        session.Input().SetCursor(x, y);
        session.Frames(10);
        session.Input().SetMouseButton(0, true);
        session.Frames(2);
        session.Move(x, y, 3, -2, 20);
        session.Input().SetKey(demo::kKeyF12, true);  // still dragging
        session.Frames(3);
        session.Input().SetKey(demo::kKeyF12, false);
        session.Move(x, y, -2, 1, 10);
        session.Input().SetMouseButton(0, false);
        session.Frames(30);
        session.Key(demo::kKeyD);
        session.Frames(20);
        session.Key(demo::kKeyD);
        for (int scene = 3; scene <= 4; ++scene) {
            session.Key(demo::kKeyF12);
            session.Frames(2);
        }
        session.Move(x, y, 4, 3, 40);  // the tank follows
        session.Input().SetCursor(-1, -1);
        session.Frames(15);
        const cpVect box = SomeBoxOfTank();
        x = demo::RoundToInt(box.x);
        y = demo::RoundToInt(box.y);
        session.Input().SetCursor(x, y);
        session.Input().SetMouseButton(0, true);
        session.Move(x, y, -3, -3, 25);
        session.Input().SetMouseButton(0, false);
        session.Frames(30);
        session.Close();
    }
    const std::string text = Contents(record);
    const std::string opening =
        "quillon-record 3\nseed 0x0000000000000007\nscene 1\noptions\nmaths portable\n"
        "0 cursor 284 152\n";
    EXPECT_EQ(text.substr(0, opening.size()), opening);
    EXPECT_NE(text.find("\n10 button 0 down\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n32 key F12 down\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n35 key F12 up cursor 342 113\n"), std::string::npos) << text;
    // 59: a second of the clock has passed since the start, and the flush marks the frame.
    EXPECT_NE(text.find("\n45 button 0 up\n59\n75 key D down\n76 key D up\n96 key D down\n"
                        "97 key D up key F12 down\n98 key F12 up\n100 key F12 down\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n143 cursor -1 -1\n158 cursor "), std::string::npos) << text;
    EXPECT_NE(text.find(" button 0 down\n159 cursor "), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.rfind("\n183 ")), "\n183 button 0 up\n213 close\n");

    const std::string recorded = Contents(replay::StatePath(record.string()));
    ASSERT_EQ(ReplayInto(record, dir / "replay"), 0);
    EXPECT_EQ(Contents(dir / "replay" / tour::kReplayState), recorded);
    EXPECT_TRUE(fs::exists(dir / "replay" / tour::kReplayPicture));
    EXPECT_EQ(recorded.substr(0, recorded.find("\nbodies")),
              "quillon-state 1\nframes 214\nscene 4 Tank");

    // The same record without its button lines: no drag, another state.
    std::string undragged;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t button = line.find(" button 0 ");
        if (button != std::string::npos) line.erase(button, line.size() - button);
        undragged += line + "\n";
    }
    Write(dir / "undragged.rec", undragged);
    ASSERT_EQ(ReplayInto(dir / "undragged.rec", dir / "undragged"), 0);
    const std::string other = Contents(dir / "undragged" / tour::kReplayState);
    EXPECT_EQ(other.substr(0, other.find("\nbodies")), "quillon-state 1\nframes 214\nscene 4 Tank");
    EXPECT_NE(other, recorded);
    fs::remove_all(dir);
}

// Started paused in Tumble with the joints drawn; a single step, pause off, a scene key, a
// drag, a restart, another scene key: all recorded and replayed.
TEST(RecordedSession, SandboxKeysAndStartOptionsReplayToo) {
    const fs::path dir = FreshDirectory("sandbox_session_test");
    const fs::path record = dir / "sandbox.rec";
    sandbox::StartOptions start;
    start.scene = 2;
    start.paused = true;
    start.layers = sandbox::kJoints;
    {
        ScriptedSession session(record, start);
        ASSERT_TRUE(session.Ok());
        session.Frames(5);
        session.Key(platform::DIK_O);
        session.Frames(5);
        session.Key(platform::DIK_P);
        session.Frames(20);
        session.Key(platform::DIK_5);
        session.Frames(30);
        int32_t x = 300, y = 500;
        session.Input().SetCursor(x, y);
        session.Input().SetMouseButton(0, true);
        session.Move(x, y, 2, -3, 20);
        session.Input().SetMouseButton(0, false);
        session.Key(platform::DIK_R);
        session.Frames(10);
        session.Key(platform::DIK_K);
        session.Key(platform::DIK_2);
        session.Frames(10);
        session.Close();
    }
    const std::string text = Contents(record);
    const std::string opening =
        "quillon-record 3\nseed 0x0000000000000007\nscene 3\noptions --paused --draw joints\n"
        "maths portable\n0\n5 key O down\n6 key O up\n11 key P down\n12 key P up\n32 key 5 down\n"
        "33 key 5 up\n";
    EXPECT_EQ(text.substr(0, opening.size()), opening);
    EXPECT_NE(text.find("\n59\n63 cursor 302 497 button 0 down\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n83 key R down button 0 up\n84 key R up\n94 key K down\n"
                        "95 key 2 down key K up\n96 key 2 up\n106 close\n"),
              std::string::npos)
        << text;

    const std::string recorded = Contents(replay::StatePath(record.string()));
    ASSERT_EQ(ReplayInto(record, dir / "replay"), 0);
    EXPECT_EQ(Contents(dir / "replay" / tour::kReplayState), recorded);
    EXPECT_EQ(recorded.substr(0, recorded.find("\nbodies")),
              "quillon-state 1\nframes 107\nscene 2 PyramidTopple");
    fs::remove_all(dir);
}

// The UI's panels and the camera used through the cursor, the buttons and the wheel alone, the
// panels shown by U: a scene clicked, a slider dragged, a layer checked, the palette and a
// tool's parameter, a spawn and a drag in the scene, a press on a panel over the bodies, the
// view zoomed and dragged and a drag through it. The replay reaches the identical state; the
// same record without U's lines (so without the panels) does not.
TEST(RecordedSession, ASessionUsingThePanelsReplaysToTheIdenticalState) {
    const fs::path dir = FreshDirectory("ui_session_test");
    const fs::path record = dir / "ui.rec";
    {
        ScriptedSession session(record);
        ASSERT_TRUE(session.Ok());
        platform::HeadlessBackend& input = session.Input();
        int32_t x = 0, y = 0;
        auto click = [&](int32_t atX, int32_t atY, int button) {
            input.SetCursor(atX, atY);
            session.Frames(1);
            input.SetMouseButton(button, true);
            session.Frames(2);
            input.SetMouseButton(button, false);
            session.Frames(2);
        };
        auto drag = [&](int32_t atX, int32_t atY, int32_t dx, int32_t dy, int frames) {
            x = atX;
            y = atY;
            input.SetCursor(x, y);
            session.Frames(1);
            input.SetMouseButton(0, true);
            session.Move(x, y, dx, dy, frames);
            input.SetMouseButton(0, false);
            session.Frames(2);
        };
        session.Frames(3);
        session.Key(platform::DIK_U);
        session.Frames(2);
        click(60, 89 + 16 * 4, 0);            // Gravity & Bounce
        session.Frames(40);
        drag(560, 76, -8, 0, 6);              // gravity's y, down towards 0
        click(16, 506, 0);                    // contacts
        click(100, 290, 0);                   // ball
        drag(20, 372, 0, 0, 1);               // the radius range, a press alone
        click(300, 120, 1);                   // a ball in the air
        drag(300, 500, 3, -4, 20);            // a drag in the basin
        drag(100, 420, 4, 0, 10);             // on the Tools panel over the balls
        input.SetCursor(300, 450);
        session.Frames(1);
        input.TurnWheel(3 * 120);             // zoomed in about the basin
        session.Frames(2);
        input.SetMouseButton(2, true);        // and the view dragged
        session.Move(x = 300, y = 450, 5, -2, 10);
        input.SetMouseButton(2, false);
        drag(320, 430, -2, -3, 15);           // a drag at that zoom
        input.TurnWheel(-120);
        session.Frames(3);
        click(60, 89 + 16 * 2, 0);            // Tumble
        session.Frames(20);
        session.Close();
    }
    const std::string text = Contents(record);
    for (const char* word : {" key U down", " wheel 360", " wheel -120", " button 2 down"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    const std::string recorded = Contents(replay::StatePath(record.string()));
    EXPECT_EQ(recorded.substr(0, recorded.find("\nbodies")).substr(recorded.find("\nscene")),
              "\nscene 3 Tumble");
    ASSERT_EQ(ReplayInto(record, dir / "replay"), 0);
    EXPECT_EQ(Contents(dir / "replay" / tour::kReplayState), recorded);

    std::string withoutUi = text;
    for (const char* line : {" key U down", " key U up"}) {
        const size_t at = withoutUi.find(line);
        ASSERT_NE(at, std::string::npos);
        withoutUi.erase(at, std::strlen(line));
    }
    Write(dir / "without-ui.rec", withoutUi);
    ASSERT_EQ(ReplayInto(dir / "without-ui.rec", dir / "without-ui"), 0);
    EXPECT_NE(Contents(dir / "without-ui" / tour::kReplayState), recorded);
    fs::remove_all(dir);
}

// A visit of every gallery scene, started by --scene: a drag, Page Down to the next scene and
// Page Up back again, the scene's own keys held in turn; the record names the scene and the
// keys, and its replay reaches the identical state.
TEST(RecordedSession, EveryGallerySceneReplaysToTheIdenticalState) {
    const fs::path dir = FreshDirectory("gallery_session_test");
    for (int32_t scene = demo::kSceneCount; scene < demo::kWholeListCount; ++scene) {
        SCOPED_TRACE(demo::SceneName(scene));
        const fs::path record = dir / ("scene" + std::to_string(scene + 1) + ".rec");
        sandbox::StartOptions start;
        start.scene = scene;
        {
            ScriptedSession session(record, start);
            ASSERT_TRUE(session.Ok());
            int32_t x = 300, y = 300;
            session.Input().SetCursor(x, y);
            session.Frames(10);
            session.Input().SetMouseButton(0, true);
            session.Move(x, y, 3, -2, 15);
            session.Input().SetMouseButton(0, false);
            session.Frames(5);
            session.Key(platform::DIK_NEXT);
            session.Frames(5);
            session.Key(platform::DIK_PRIOR);
            session.Frames(5);
            for (const int32_t key : {platform::DIK_E, platform::DIK_W, platform::DIK_Q}) {
                session.Input().SetKey(key, true);
                session.Frames(6);
                session.Input().SetKey(key, false);
            }
            session.Frames(2);
            session.Close();
        }
        const std::string text = Contents(record);
        EXPECT_NE(text.find("\n42 key E down\n48 key W down key E up\n54 key Q down key W up\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\n60 key Q up\n"), std::string::npos) << text;
        EXPECT_EQ(text.substr(0, text.find("\noptions")),
                  "quillon-record 3\nseed 0x0000000000000007\nscene " + std::to_string(scene + 1));
        EXPECT_NE(text.find("\n30 key PageDown down\n31 key PageDown up\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("\n36 key PageUp down\n37 key PageUp up\n"), std::string::npos) << text;
        const std::string recorded = Contents(replay::StatePath(record.string()));
        ASSERT_EQ(ReplayInto(record, dir / "replay"), 0);
        EXPECT_EQ(Contents(dir / "replay" / tour::kReplayState), recorded);
        EXPECT_EQ(recorded.substr(0, recorded.find("\nbodies")),
                  "quillon-state 1\nframes 63\nscene " + std::to_string(scene + 1) + " " +
                      demo::SceneName(scene));
    }
    fs::remove_all(dir);
}

// Two clicks in Shatter, each breaking a polygon into cells from the seeded random numbers,
// and a drag of a cell: the replay breaks them into the very same cells.
TEST(RecordedSession, AShatteringReplaysToTheIdenticalState) {
    const fs::path dir = FreshDirectory("shatter_session_test");
    const fs::path record = dir / "shatter.rec";
    sandbox::StartOptions start;
    ASSERT_TRUE(sandbox::ParseSceneChoice("shatter", start.scene));
    {
        ScriptedSession session(record, start);
        ASSERT_TRUE(session.Ok());
        session.Frames(20);
        for (const auto& [x, y] : {std::pair{375, 417}, std::pair{510, 450}}) {
            int32_t cx = x, cy = y;
            session.Input().SetCursor(cx, cy);
            session.Input().SetMouseButton(0, true);
            session.Move(cx, cy, 3, -4, 12);
            session.Input().SetMouseButton(0, false);
            session.Frames(30);
        }
        session.Close();
    }
    const std::string recorded = Contents(replay::StatePath(record.string()));
    ASSERT_EQ(ReplayInto(record, dir / "replay"), 0);
    EXPECT_EQ(Contents(dir / "replay" / tour::kReplayState), recorded);
    // Five polygons at the start; two of them broke into ten cells each.
    EXPECT_NE(recorded.find("\nbodies 23\n"), std::string::npos) << recorded.substr(0, 200);
    fs::remove_all(dir);
}

// Started with a tool and two settings chosen; every tool used on the right button (held,
// clicked, across T), every settings row stepped on the panel, a restart and a scene key with
// the settings holding, Backspace: all recorded and replayed to the identical state. Without
// its right-button presses the same record reaches another state.
TEST(RecordedSession, EveryToolAndSettingReplaysToTheIdenticalState) {
    const fs::path dir = FreshDirectory("workbench_session_test");
    const fs::path record = dir / "workbench.rec";
    const char* argv[] = {"quillon-demo", "--tool", "spawn-ball", "--set", "gravity=0,80",
                          "--set", "sub-steps=2"};
    const sandbox::StartOptions start =
        session::ParseCommandLine(static_cast<int>(std::size(argv)), argv).start;
    constexpr int kRight = 1;
    {
        ScriptedSession session(record, start);
        ASSERT_TRUE(session.Ok());
        auto click = [&](int32_t x, int32_t y, int frames) {
            session.Input().SetCursor(x, y);
            session.Input().SetMouseButton(kRight, true);
            session.Frames(frames);
            session.Input().SetMouseButton(kRight, false);
            session.Frames(3);
        };
        click(300, 80, 25);  // three balls
        for (const auto& [x, y, frames] : {std::tuple{200, 60, 1},  // a polygon
                                          {420, 40, 1},           // a chain
                                          {284, 152, 1},          // delete the pyramid's top
                                          {300, 540, 1},          // explode
                                          {300, 580, 12}}) {      // inspect the ball
            session.Key(platform::DIK_T);
            click(x, y, frames);
        }
        session.Key(platform::DIK_G);
        for (int row = 0; row < 8; ++row) {
            session.Key(row % 2 == 0 ? platform::DIK_EQUALS : platform::DIK_MINUS);
            session.Key(platform::DIK_DOWN);
        }
        session.Frames(30);
        session.Key(platform::DIK_R);
        session.Frames(10);
        session.Key(platform::DIK_T);  // round to spawn-box
        click(300, 100, 1);
        session.Key(platform::DIK_5);
        click(500, 150, 15);
        session.Frames(20);
        session.Key(platform::DIK_BACK);
        session.Frames(20);
        session.Close();
    }
    const std::string text = Contents(record);
    const std::string opening =
        "quillon-record 3\nseed 0x0000000000000007\nscene 1\noptions --tool spawn-ball --set "
        "gravity=0,80 --set sub-steps=2\nmaths portable\n0 cursor 300 80 button 1 down\n25 button 1 up\n";
    EXPECT_EQ(text.substr(0, opening.size()), opening);
    for (const char* line : {" key T down", " key G down", " key Equals down",
                             " key Minus down", " key Down down", " key Backspace down"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    const std::string recorded = Contents(replay::StatePath(record.string()));
    ASSERT_EQ(ReplayInto(record, dir / "replay"), 0);
    EXPECT_EQ(Contents(dir / "replay" / tour::kReplayState), recorded);
    EXPECT_EQ(recorded.substr(0, recorded.find("\nbodies")),
              "quillon-state 1\nframes 188\nscene 5 Gravity & Bounce");

    std::string untooled;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t button = line.find(" button 1 ");
        if (button != std::string::npos) line.erase(button, line.size() - button);
        untooled += line + "\n";
    }
    Write(dir / "untooled.rec", untooled);
    ASSERT_EQ(ReplayInto(dir / "untooled.rec", dir / "untooled"), 0);
    EXPECT_NE(Contents(dir / "untooled" / tour::kReplayState), recorded);
    fs::remove_all(dir);
}

// Determinism across builds: checked-in records replay in the normal and the sanitized tree to
// the states whose fingerprints were taken when they were made: 420 frames of Gravity &
// Bounce with drags, every tool and the panel's keys, and 420 of PyramidTopple's 246 dominoes
// with drags, pause, single steps, layers, D, Space and Left (the record the window playback's
// tests play).
TEST(RecordedSession, CheckedInRecordsReachTheSameStateInEveryBuild) {
    const struct {
        const char* record;
        const char* head;
        uint64_t fingerprint;
    } cases[] = {
        {QUILLON_WORKBENCH_RECORD,
         "quillon-state 1\nframes 421\nscene 5 Gravity & Bounce\nbodies 216", 0x8bb4a0cd4695ad9eu},
        {QUILLON_PLAYBACK_RECORD, "quillon-state 1\nframes 420\nscene 2 PyramidTopple\nbodies 246",
         0x6aba2367ea732746u},
    };
    const fs::path dir = FreshDirectory("record_fingerprint_test");
    for (const auto& c : cases) {
        ASSERT_EQ(ReplayInto(c.record, dir), 0) << c.record;
        const std::string state = Contents(dir / tour::kReplayState);
        EXPECT_EQ(state.substr(0, state.find('\n', state.find("\nbodies") + 1)), c.head);
        EXPECT_EQ(replay::Fingerprint(state), c.fingerprint) << c.record;
    }
    fs::remove_all(dir);
}

// The records beside their fingerprints (the gallery's scenes, a long Stress Pile session with
// the grab and every tool, and the two above) replay through the same states on the way and to
// the same end: a record can part in the middle and meet again at the end.
TEST(RecordedSession, FingerprintedRecordsPassThroughTheirStates) {
    const fs::path dir = FreshDirectory("fingerprinted_records_test");
    int32_t portable = 0;
    for (const char* version : {"v2", "v3"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(QUILLON_FINGERPRINTED_RECORDS) / version)) {
            if (entry.path().extension() != ".rec") continue;
            fs::path expected = entry.path();
            expected.replace_extension(".fingerprints");
            const fs::path out = dir / entry.path().stem();
            ASSERT_EQ(tour::RunReplay(entry.path().string(), out.string(), true), 0) << entry;
            ReleaseEngine();
            EXPECT_EQ(Contents(out / tour::kReplayFingerprints), Contents(expected)) << entry;
            replay::Record record;
            std::string error;
            ASSERT_TRUE(replay::ReadRecordFile(entry.path().string(), record, error)) << error;
            portable += record.header.portableMaths ? 1 : 0;
        }
    }
    EXPECT_GT(portable, 0);
    fs::remove_all(dir);
}

// Sandbox keys pressed and let go between two reads of the keyboard: a pause, its end and a
// scene key, each acting once, recorded as taps and replayed the same.
TEST(RecordedSession, TapsActAndReplayToo) {
    const fs::path dir = FreshDirectory("taps_session_test");
    const fs::path record = dir / "taps.rec";
    {
        ScriptedSession session(record);
        ASSERT_TRUE(session.Ok());
        for (int32_t key : {platform::DIK_P, platform::DIK_P, platform::DIK_3}) {
            session.Frames(5);
            session.Input().PressKey(key);
            session.Frames(1);
        }
        session.Frames(10);
        session.Close();
    }
    const std::string text = Contents(record);
    EXPECT_NE(text.find("\n5 tap P\n11 tap P\n17 tap 3\n28 close\n"), std::string::npos) << text;
    const std::string recorded = Contents(replay::StatePath(record.string()));
    EXPECT_EQ(recorded.substr(0, recorded.find("\nbodies")),
              "quillon-state 1\nframes 29\nscene 3 Tumble");
    ASSERT_EQ(ReplayInto(record, dir / "replay"), 0);
    EXPECT_EQ(Contents(dir / "replay" / tour::kReplayState), recorded);
    // Without its taps the record replays another run.
    std::string untapped = text;
    for (const char* tap : {" tap P", " tap P", " tap 3"}) untapped.erase(untapped.find(tap), 6);
    Write(dir / "untapped.rec", untapped);
    ASSERT_EQ(ReplayInto(dir / "untapped.rec", dir / "untapped"), 0);
    const std::string other = Contents(dir / "untapped" / tour::kReplayState);
    EXPECT_EQ(other.substr(0, other.find("\nbodies")),
              "quillon-state 1\nframes 29\nscene 1 PyramidStack");
    fs::remove_all(dir);
}

// The display gone under a recording run (the X tests end the server itself): what was
// recorded reaches the file before the process ends, up to the last frame run, though no
// flush was due yet.
TEST(RecordedSession, ALostDisplayFlushesTheRecordUpToTheLastFrameRun) {
    const fs::path dir = FreshDirectory("lost_display_test");
    const fs::path record = dir / "lost.rec";
    {
        ScriptedSession session(record);
        ASSERT_TRUE(session.Ok());
        session.Frames(30);
        session.Input().SetKey(platform::DIK_P, true);
        session.Frames(7);
        platform::RunDisplayLostHook();
        EXPECT_EQ(Contents(record),
                  "quillon-record 3\nseed 0x0000000000000007\nscene 1\noptions\nmaths portable\n0\n"
                  "30 key P down\n36\n");
        session.Close();
    }
    fs::remove_all(dir);
}

// Killed after a flush: the record ends on a whole line without a close request, and the
// replay runs up to its last frame.
TEST(RecordedSession, ARecordCutShortReplaysToItsLastFrame) {
    const fs::path dir = FreshDirectory("cut_short_test");
    const fs::path record = dir / "killed.rec";
    // Frames between two lines run with the input unchanged, and the bare 59 ends the replay after
    // 60 frames. No live state exists to compare with, so the head of the state is checked: the
    // one F12 press at frame 40 leads to scene 2.
    Write(record,
          "quillon-record 1\nseed 0x0000000000000003\nscene 1\noptions\n0 cursor 300 300\n"
          "40 key F12 down\n41 key F12 up\n59\n");
    // A missing close request is no error: the replay still returns 0.
    ASSERT_EQ(ReplayInto(record, dir / "out"), 0);
    const std::string state = Contents(dir / "out" / tour::kReplayState);
    EXPECT_EQ(state.substr(0, state.find("\nbodies")), "quillon-state 1\nframes 60\nscene 2 PyramidTopple");
    fs::remove_all(dir);
}

// Records written by the first format's builds (two from the real window, one killed after a
// flush), each beside the state its replay reached then: they replay to it byte for byte.
TEST(RecordedSession, FirstFormatRecordsReplayToTheStateTheyReachedThen) {
    const fs::path dir = FreshDirectory("first_format_test");
    int replayed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(QUILLON_FIRST_FORMAT_RECORDS)) {
        if (entry.path().extension() != ".rec") continue;
        const fs::path out = dir / entry.path().stem();
        ASSERT_EQ(ReplayInto(entry.path(), out), 0) << entry.path();
        fs::path state = entry.path();
        state.replace_extension(".state");
        EXPECT_EQ(Contents(out / tour::kReplayState), Contents(state)) << entry.path();
        ++replayed;
    }
    EXPECT_EQ(replayed, 3);
    fs::remove_all(dir);
}

// The names in `dir`, so that a file left behind shows.
std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A demo that cannot start (its window does not open) leaves an old record and its state as
// they were, and makes no file where there was none; the first frame replaces both.
TEST(RecordedSession, AnOldRecordStaysUntilTheFirstFrameReplacesIt) {
    const fs::path dir = FreshDirectory("old_record_test");
    const fs::path keep = dir / "keep.rec";
    Write(keep, "the old record\n");
    Write(dir / "keep.rec.state", "the old state\n");
    for (const fs::path& path : {keep, dir / "new.rec"}) {
        replay::SessionRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open("replay-test", path.string(), {}, error)) << error;
    }
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"keep.rec", "keep.rec.state"}));
    EXPECT_EQ(Contents(keep), "the old record\n");
    EXPECT_EQ(Contents(dir / "keep.rec.state"), "the old state\n");

    ScriptedSession session(keep);
    ASSERT_TRUE(session.Ok());
    EXPECT_EQ(Contents(keep), "the old record\n");
    session.Frames(1);
    EXPECT_EQ(Contents(keep),
              "quillon-record 3\nseed 0x0000000000000007\nscene 1\noptions\nmaths portable\n0\n");
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"keep.rec"}));
    session.Close();
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"keep.rec", "keep.rec.state"}));
    fs::remove_all(dir);
}

// A record being recorded into is locked: a second recorder is refused before anything starts
// and the first one's record stays whole; the lock goes with the first recorder's end.
TEST(RecordedSession, ASecondRecorderOfOneRecordIsRefused) {
    const fs::path dir = FreshDirectory("locked_record_test");
    const fs::path record = dir / "one.rec";
    ScriptedSession session(record);
    ASSERT_TRUE(session.Ok());
    session.Frames(3);
    const std::string before = Contents(record);
    std::string error;
    {
        replay::SessionRecorder second;
        EXPECT_FALSE(second.Open("replay-test", record.string(), {}, error));
    }
    EXPECT_EQ(error, record.string() + ": another demo is recording into it");
    EXPECT_EQ(Contents(record), before);
    session.Frames(60);
    session.Close();
    replay::RecordWriter after;
    EXPECT_TRUE(after.Open(record.string(), {}, error)) << error;
    fs::remove_all(dir);
}

// A full disk while recording: the first failed write is said at once, on standard error and
// in the notice, the demo runs on, and the record ends on its last whole line and replays;
// the end says the record is not whole and writes no state beside it.
TEST(RecordedSession, AFailedWriteIsSaidAtOnceAndTheRecordEndsOnAWholeLine) {
    const fs::path dir = FreshDirectory("full_disk_record_test");
    const fs::path record = dir / "full.rec";
    ScriptedSession session(record);
    ASSERT_TRUE(session.Ok());
    std::string said;
    int32_t frames = 0;
    {
        const FileSizeLimit full(300);
        testing::internal::CaptureStderr();
        int32_t x = 100, y = 100;
        while (sandbox::CurrentNotice().empty() && frames < 100) {
            session.Move(x, y, 1, 1, 1);
            ++frames;
        }
        said = testing::internal::GetCapturedStderr();
        session.Move(x, y, 1, 1, 30);
    }
    const std::string text = Contents(record);
    ASSERT_LT(frames, 100);
    EXPECT_LE(text.size(), 300u);
    replay::Record kept;
    std::string message;
    ASSERT_TRUE(replay::ReadRecordFile(record.string(), kept, message)) << message;
    EXPECT_EQ(kept.frames.back().frame, frames - 2);
    const std::string why = record.string() + ": File too large";
    EXPECT_EQ(said, "replay-test: cannot write the record " + why + " (it ends before frame " +
                        std::to_string(frames - 1) + ")\n");
    EXPECT_EQ(sandbox::CurrentNotice(), "record failed: " + why);
    EXPECT_EQ(session.CloseSaying(), "the record is not whole: " + why);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"full.rec"}));
    fs::remove_all(dir);
}

// A state that cannot be written, its name taken by a folder or the disk full: the end names
// the state file and why, the record is whole and replays, and no part of a state is left.
TEST(RecordedSession, AStateThatCannotBeWrittenIsNamedAndTheRecordStaysWhole) {
    const fs::path dir = FreshDirectory("state_failure_test");
    const struct {
        const char* name;
        bool folder;  // the state's name taken by a folder; else the disk fills
        const char* why;
    } cases[] = {{"folder.rec", true, "Is a directory"}, {"full.rec", false, "File too large"}};
    for (const auto& c : cases) {
        const fs::path record = dir / c.name;
        const fs::path state = replay::StatePath(record.string());
        if (c.folder) fs::create_directories(state / "inside");
        ScriptedSession session(record);
        ASSERT_TRUE(session.Ok());
        session.Frames(20);
        std::string error;
        {
            const FileSizeLimit full(c.folder ? RLIM_INFINITY : 4096);  // the state needs more
            error = session.CloseSaying();
        }
        EXPECT_EQ(error, "the record is whole, but its end state cannot be written: " +
                             state.string() + ": " + c.why);
        EXPECT_EQ(fs::exists(state), c.folder) << c.name;
        ASSERT_EQ(ReplayInto(record, dir / "replay"), 0) << c.name;
        fs::remove_all(state);
        fs::remove_all(dir / "replay");
    }
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"folder.rec", "full.rec"}));
    fs::remove_all(dir);
}

// The writer leaves at most kMostFrameGap frames between two lines even when the clock stands
// still (no flush comes), so the reader's bound never refuses what it wrote.
TEST(RecordWriter, NoTwoLinesAreMoreThanTheGapApart) {
    const fs::path dir = FreshDirectory("frame_gap_test");
    const fs::path record = dir / "still.rec";
    replay::RecordWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(record.string(), {}, error)) << error;
    for (int32_t frame = 0; frame <= 700; ++frame) writer.AddFrame(frame, {}, false);
    ASSERT_TRUE(writer.Close(error)) << error;
    EXPECT_EQ(Contents(record),
              "quillon-record 3\nseed 0x0000000000000000\nscene 1\noptions\nmaths portable\n0\n300\n"
              "600\n700\n");
    replay::Record read;
    EXPECT_TRUE(replay::ReadRecordFile(record.string(), read, error)) << error;
    fs::remove_all(dir);
}

// Each line reaches the file whole the moment its frame is added, not when a buffer fills or
// a flush comes: a run killed at any moment leaves whole lines. Lines with every key changing
// at once, some 600 bytes a frame, would fill any buffer in a few frames.
TEST(RecordWriter, EveryLineReachesTheFileWholeAsItsFrameIsAdded) {
    const fs::path dir = FreshDirectory("whole_lines_test");
    const fs::path record = dir / "storm.rec";
    replay::RecordWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(record.string(), {}, error)) << error;
    std::string expected = replay::HeaderLines({});
    replay::FrameInput before;
    for (int32_t frame = 0; frame < 40; ++frame) {
        replay::FrameInput now;
        for (int32_t k = 0; k < replay::kRecordedKeyCount; ++k) now.keys[k] = frame % 2 == 0;
        now.cursorX = frame;
        writer.AddFrame(frame, now, false);
        expected += replay::FrameLine(frame, before, now, false);
        before = now;
        ASSERT_EQ(Contents(record), expected) << frame;
    }
    ASSERT_TRUE(writer.Close(error)) << error;
    fs::remove_all(dir);
}

// Every key the record names, with the DirectInput code the demo reads for it, written out here
// rather than taken from the table: a name and a code swapped there would record a lie.
TEST(RecordingBackend, EveryRecordedKeyIsNamedAfterTheKeyItReads) {
    const std::pair<std::string, int32_t> keys[] = {
        {"D", 0x20},     {"Space", 0x39},     {"F12", 0x58},    {"Left", 0xCB},  {"Right", 0xCD},
        {"P", 0x19},     {"O", 0x18},         {"R", 0x13},      {"1", 0x02},     {"2", 0x03},
        {"3", 0x04},     {"4", 0x05},         {"5", 0x06},      {"J", 0x24},     {"K", 0x25},
        {"Z", 0x2C},     {"B", 0x30},         {"I", 0x17},      {"H", 0x23},     {"PageUp", 0xC9},
        {"PageDown", 0xD1}, {"T", 0x14},      {"G", 0x22},      {"Up", 0xC8},    {"Down", 0xD0},
        {"Minus", 0x0C}, {"Equals", 0x0D},    {"Backspace", 0x0E}, {"Q", 0x10},   {"W", 0x11},
        {"E", 0x12},     {"U", 0x16},         {"C", 0x2E},
    };
    ASSERT_EQ(std::size(keys), static_cast<size_t>(replay::kRecordedKeyCount));
    auto owned = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& inner = *owned;
    replay::RecordingBackend recording(std::move(owned));
    uint8_t state[256];
    bool close = false;
    for (const auto& [name, code] : keys) {
        inner.SetKey(code, true);
        recording.Input().ReadKeyboard(state);
        const replay::FrameInput pressed = recording.EndFrame(close);
        EXPECT_EQ(replay::FrameLine(1, {}, pressed, false), "1 key " + name + " down\n");
        inner.SetKey(code, false);
        recording.Input().ReadKeyboard(state);
        recording.EndFrame(close);
    }
}

// The state's numbers read back with strtod are the bodies' very values, bit for bit.
TEST(StateDump, EveryNumberReadsBackToTheBodysOwnValue) {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    platform::InstallBackend(std::move(backend));
    platform::SeedRandom(7);
    ASSERT_EQ(demo::StartDemo("replay-test"), 1);
    for (int frame = 0; frame < 45; ++frame) demo::RunFrame();
    struct Values {
        std::vector<double> numbers;
    } bodies;
    cpwSpaceEachBody(
        space,
        [](cpBody* body, void* data) {
            cpVect position, velocity;
            cpwBodyGetPosition(&position, body);
            cpwBodyGetVelocity(&velocity, body);
            auto& numbers = static_cast<Values*>(data)->numbers;
            const double angle = cpwBodyGetAngle(body);
            const double spin = cpwBodyGetAngularVelocity(body);
            numbers.insert(numbers.end(),
                           {position.x, position.y, angle, velocity.x, velocity.y, spin});
        },
        &bodies);
    const std::string text = replay::DescribeState(45);
    demo::FinishDemo();
    ReleaseEngine();

    std::istringstream lines(text);
    std::string line;
    for (int header = 0; header < 4; ++header) std::getline(lines, line);
    EXPECT_EQ(line, "bodies " + std::to_string(bodies.numbers.size() / 6));
    size_t at = 0;
    int moving = 0;
    while (std::getline(lines, line)) {
        const char* word = line.c_str();
        for (int k = 0; k < 6; ++k, ++at) {
            char* end = nullptr;
            const double value = std::strtod(word, &end);
            ASSERT_NE(end, word) << line;
            ASSERT_LT(at, bodies.numbers.size());
            EXPECT_EQ(std::memcmp(&value, &bodies.numbers[at], sizeof value), 0) << line;
            if (k == 4 && value != 0) ++moving;
            word = end;
        }
        EXPECT_EQ(*word, '\0') << line;
    }
    EXPECT_EQ(at, bodies.numbers.size());
    EXPECT_GT(moving, 0);  // falling bodies, whose values need every bit
}

}  // namespace
