/*
 * Runs the display, clock, windows and input of a backend that needs no screen, and checks a file
 * writer that must replace a file whole or leave it alone. A frame goes from TestFrame through the
 * presenter into the backend, where it is read back as pixels or written as a PNG and decoded
 * again. Each test that needs a backend builds its own, so the kept frame, clock and event queue
 * start fresh. Time there is a counter moved by presents, sleeps and explicit advances, which lets
 * the clock tests expect exact ticks. The file tests work in folders named after the process id
 * and compare the folder's whole listing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/present/png_file.h"
#include "platform/whole_file.h"
#include "tests/file_size_limit.h"

namespace platform {
namespace {

// A small frame of distinct pixels; presenting it hands its store over, so it keeps a copy.
struct TestFrame {
    // Unequal sides, so that a width and height exchanged on the way would show.
    static constexpr int kWidth = 7, kHeight = 5;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight);
    TestFrame() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[y * kWidth + x] = (uint32_t(x * 30) << 16) | (uint32_t(y * 50) << 8) | 7;
    }
    uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
    void PresentTo(Presenter& presenter) const {
        PixelStore store(pixels);
        // The last argument asks to wait for the retrace, so the clock tests below measure waited
        // presents.
        presenter.Present(store, kWidth, kHeight, true);
    }
};

std::string TempPath(const char* name) {
    // The process id keeps test processes running side by side off each other's files.
    return testing::TempDir() + name + std::to_string(getpid()) + ".png";
}

TEST(HeadlessPresenter, KeepsTheLastFrame) {
    HeadlessBackend backend;
    EXPECT_TRUE(backend.LastFrame().empty());
    TestFrame frame;
    frame.PresentTo(backend.Display());
    ASSERT_EQ(backend.LastFrameWidth(), TestFrame::kWidth);
    ASSERT_EQ(backend.LastFrameHeight(), TestFrame::kHeight);
    EXPECT_EQ(backend.LastFrame(), frame.pixels);
    EXPECT_EQ(backend.PresentCount(), 1);
}

// The presenter keeps a frame by exchanging stores; the caller must get one back that it can
// draw the next frame into, and the kept frame must not change when the caller does.
TEST(HeadlessPresenter, FlipsStoresWithoutChangingTheKeptFrame) {
    HeadlessBackend backend;
    const size_t size = TestFrame::kWidth * TestFrame::kHeight;
    PixelStore store(std::vector<uint32_t>(size, 0x111111));
    for (uint32_t next : {0x222222u, 0x333333u}) {
        // Copied before the present, because afterwards the store holds other pixels. The first
        // pass shows 0x111111 and refills with 0x222222, which the second pass then shows.
        const std::vector<uint32_t> shown(store.Pixels().begin(), store.Pixels().end());
        backend.Display().Present(store, TestFrame::kWidth, TestFrame::kHeight, false);
        ASSERT_EQ(store.Size(), size);
        // Drawing comes before the comparison on purpose: if the backend still shared these
        // pixels, its kept frame would now read as the next colour.
        std::ranges::fill(store.Pixels(), next);
        EXPECT_EQ(backend.LastFrame(), shown);
    }
}

TEST(HeadlessPresenter, WritesTheLastFrameAsPngThatReadsBackEqual) {
    HeadlessBackend backend;
    std::string path = TempPath("frame");
    EXPECT_FALSE(backend.WriteLastFramePng(path));  // nothing presented yet
    TestFrame frame;
    frame.PresentTo(backend.Display());
    ASSERT_TRUE(backend.WriteLastFramePng(path));

    std::vector<uint32_t> read;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPngFile(path, read, width, height));
    // Removed ahead of the size checks, since a failing ASSERT leaves the test at once and would
    // leave the picture behind.
    std::remove(path.c_str());
    ASSERT_EQ(width, TestFrame::kWidth);
    ASSERT_EQ(height, TestFrame::kHeight);
    // Only the expected side is masked, so the reader must return a zero top byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(read[y * width + x], frame.At(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(HeadlessPresenter, PngWriteFailsForAnUnwritablePath) {
    HeadlessBackend backend;
    // A frame is there to write, so the failure below can come only from the path and not from an
    // empty backend.
    TestFrame().PresentTo(backend.Display());
    EXPECT_FALSE(backend.WriteLastFramePng("/nonexistent-dir/frame.png"));
}

// The names in `dir`, so that a temporary left behind shows.
std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting lets the callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take every byte, white space included. A file that cannot be opened
    // gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file is replaced whole or not at all: a failed write keeps what had the name before and
// leaves no temporary beside it, on a full disk as where the name is a directory's.
TEST(WholeFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("whole_file_" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left, which would spoil the
    // listings below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "taken.png");
    const std::string path = (dir / "frame.png").string();
    const std::string old = "the picture before";
    ASSERT_TRUE(WriteWholeFile(path, old.data(), old.size()));
    EXPECT_EQ(Contents(path), old);
    HeadlessBackend backend;
    TestFrame().PresentTo(backend.Display());
    {
        // Lives only to the end of this block, so that the last write to the same path can
        // succeed. The old text's 18 bytes fit under the limit; the 100 below do not.
        const FileSizeLimit full(64);  // smaller than any PNG
        const std::string bigger(100, 'x');
        errno = 0;
        EXPECT_FALSE(WriteWholeFile(path, bigger.data(), bigger.size()));
        EXPECT_EQ(errno, EFBIG);
        // Cleared again, or the EFBIG of the write before would satisfy the next check by itself.
        errno = 0;
        EXPECT_FALSE(backend.WriteLastFramePng(path));
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(Contents(path), old);
    errno = 0;
    // The limit is gone by now: this write fails because a file cannot take a directory's name.
    EXPECT_FALSE(backend.WriteLastFramePng((dir / "taken.png").string()));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"frame.png", "taken.png"}));
    ASSERT_TRUE(backend.WriteLastFramePng(path));
    // A PNG begins with a byte that is not a letter, then these three.
    EXPECT_EQ(Contents(path).substr(1, 3), "PNG");
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"frame.png", "taken.png"}));
    std::filesystem::remove_all(dir);
}

// A name at the longest a folder takes is still written: its temporary gives up the name's end
// rather than pass the limit, and is gone afterwards.
TEST(WholeFile, ANameAtTheLongestAFolderTakesIsWritten) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("long_name_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // On Linux NAME_MAX is 255, so the first name has 15 bytes to spare for a longer temporary
    // name and the second none.
    for (size_t length : {size_t{240}, size_t{NAME_MAX}}) {
        const std::string name(length, 'n');
        const std::string text = "a state";
        ASSERT_TRUE(WriteWholeFile((dir / name).string(), text.data(), text.size()))
            << length << ": " << std::strerror(errno);
        EXPECT_EQ(Contents((dir / name).string()), text);
        const std::filesystem::path temporary = TemporaryName((dir / name).string());
        // In the same folder the temporary shares the target's file system, where a rename can
        // replace a file in one step.
        EXPECT_EQ(temporary.parent_path(), dir);
        EXPECT_LE(temporary.filename().string().size(), size_t{NAME_MAX});
        EXPECT_EQ(NamesIn(dir), std::vector<std::string>{name});
        // The listing expects a single name, so each pass must clear its own.
        std::filesystem::remove(dir / name);
    }
    std::filesystem::remove_all(dir);
}

TEST(HeadlessClock, EachPresentAdvancesOneSixtiethOfASecond) {
    HeadlessBackend backend;
    TestFrame frame;
    int64_t start = backend.Time().Now();
    frame.PresentTo(backend.Display());
    // A second is 10,000,000 ticks, and a sixtieth of it rounds to 166667. Each present adds the
    // rounded figure, so two make 333334.
    EXPECT_EQ(backend.Time().Now() - start, 166667);
    frame.PresentTo(backend.Display());
    EXPECT_EQ(backend.Time().Now() - start, 2 * 166667);
}

TEST(HeadlessClock, MovesOnlyWhenTold) {
    HeadlessBackend backend;
    int64_t start = backend.Time().Now();
    EXPECT_EQ(backend.Time().Now(), start);
    backend.Time().SleepMilliseconds(100);  // returns at once
    // 100 ms at 10,000 ticks each.
    EXPECT_EQ(backend.Time().Now() - start, 1000000);
    // Takes ticks, not milliseconds.
    backend.AdvanceClock(5);
    EXPECT_EQ(backend.Time().Now() - start, 1000005);
    // With zero a present leaves the clock where it is; the 200000 set afterwards brings 1000005
    // to 1200005.
    backend.SetTicksPerPresent(0);
    TestFrame().PresentTo(backend.Display());
    EXPECT_EQ(backend.Time().Now() - start, 1000005);
    backend.SetTicksPerPresent(200000);  // 50 frames a second
    TestFrame().PresentTo(backend.Display());
    EXPECT_EQ(backend.Time().Now() - start, 1200005);
}

TEST(HeadlessWindows, OpenRecordsSizeAndTitle) {
    HeadlessBackend backend;
    WindowService& windows = backend.Windows();
    EXPECT_FALSE(windows.IsOpen(0));
    intptr_t handle = windows.Open(0, 0, 0, 600, 600, "ee", 0xC80001);
    EXPECT_NE(handle, 0);
    EXPECT_TRUE(windows.IsOpen(0));
    int width = 0, height = 0;
    ASSERT_TRUE(windows.ClientSize(0, &width, &height));
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(windows.Title(0), "ee");
    windows.SetTitle(0, "Tank");
    EXPECT_EQ(windows.Title(0), "Tank");
    windows.Close(0);
    EXPECT_FALSE(windows.IsOpen(0));
    EXPECT_FALSE(windows.ClientSize(0, &width, &height));
    // Opens are counted under this key, not under the method's own name.
    EXPECT_EQ(backend.calls["OpenWindow"], 1);
}

TEST(HeadlessWindows, OpenFailsWhenInjected) {
    HeadlessBackend backend;
    // Must be set before the open it is to fail; a handle of 0 is how that failure is reported.
    backend.faults.openWindow = true;
    EXPECT_EQ(backend.Windows().Open(0, 0, 0, 600, 600, "ee", 0), 0);
    EXPECT_FALSE(backend.Windows().IsOpen(0));
}

TEST(HeadlessWindows, EventsComeOneAPollInOrder) {
    HeadlessBackend backend;
    // A queued kEventNone takes up a poll of its own, so a script can hold the close back by one
    // poll. An empty queue answers with the same value, as the last poll shows.
    backend.QueueEvent(kEventNone);
    backend.QueueEvent(kEventCloseRequested);
    EXPECT_EQ(backend.Windows().PollEvent(), kEventNone);
    EXPECT_EQ(backend.Windows().PollEvent(), kEventCloseRequested);
    EXPECT_EQ(backend.Windows().PollEvent(), kEventNone);
}

TEST(HeadlessWindows, CursorOutsideReadsMinusOne) {
    HeadlessBackend backend;
    EXPECT_EQ(backend.Windows().CursorX(), -1);  // outside until scripted
    backend.SetCursor(5, 6);
    EXPECT_EQ(backend.Windows().CursorX(), 5);
    EXPECT_EQ(backend.Windows().CursorY(), 6);
    // The axes are judged apart: x is outside and reads -1, while y keeps its 6.
    backend.SetCursor(-20, 6);
    EXPECT_EQ(backend.Windows().CursorX(), -1);
    EXPECT_EQ(backend.Windows().CursorY(), 6);
}

}  // namespace
}  // namespace platform
