#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/present/png_file.h"

namespace platform {
namespace {

// A frame with a row pitch wider than its pixels, so the copy must honour the pitch.
struct PitchedFrame {
    static constexpr int kWidth = 7, kHeight = 5, kPitchPixels = 9;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kPitchPixels * kHeight, 0xDEADBEEF);
    PitchedFrame() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[y * kPitchPixels + x] = (uint32_t(x * 30) << 16) | (uint32_t(y * 50) << 8) | 7;
    }
    uint32_t At(int x, int y) const { return pixels[y * kPitchPixels + x]; }
    void PresentTo(Presenter& presenter) const {
        presenter.Present(pixels.data(), kWidth, kHeight, kPitchPixels * 4, true);
    }
};

std::string TempPath(const char* name) {
    return testing::TempDir() + name + std::to_string(getpid()) + ".png";
}

TEST(HeadlessPresenter, KeepsTheLastFrameTightlyPacked) {
    HeadlessBackend backend;
    EXPECT_TRUE(backend.LastFrame().empty());
    PitchedFrame frame;
    frame.PresentTo(backend.Display());
    ASSERT_EQ(backend.LastFrameWidth(), PitchedFrame::kWidth);
    ASSERT_EQ(backend.LastFrameHeight(), PitchedFrame::kHeight);
    ASSERT_EQ(backend.LastFrame().size(), size_t(PitchedFrame::kWidth * PitchedFrame::kHeight));
    for (int y = 0; y < PitchedFrame::kHeight; ++y)
        for (int x = 0; x < PitchedFrame::kWidth; ++x)
            EXPECT_EQ(backend.LastFrame()[y * PitchedFrame::kWidth + x], frame.At(x, y));
    EXPECT_EQ(backend.PresentCount(), 1);
}

TEST(HeadlessPresenter, WritesTheLastFrameAsPngThatReadsBackEqual) {
    HeadlessBackend backend;
    std::string path = TempPath("frame");
    EXPECT_FALSE(backend.WriteLastFramePng(path));  // nothing presented yet
    PitchedFrame frame;
    frame.PresentTo(backend.Display());
    ASSERT_TRUE(backend.WriteLastFramePng(path));

    std::vector<uint32_t> read;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPngFile(path, read, width, height));
    std::remove(path.c_str());
    ASSERT_EQ(width, PitchedFrame::kWidth);
    ASSERT_EQ(height, PitchedFrame::kHeight);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(read[y * width + x], frame.At(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(HeadlessPresenter, PngWriteFailsForAnUnwritablePath) {
    HeadlessBackend backend;
    PitchedFrame().PresentTo(backend.Display());
    EXPECT_FALSE(backend.WriteLastFramePng("/nonexistent-dir/frame.png"));
}

TEST(HeadlessClock, EachPresentAdvancesOneSixtiethOfASecond) {
    HeadlessBackend backend;
    PitchedFrame frame;
    int64_t start = backend.Time().Now();
    frame.PresentTo(backend.Display());
    EXPECT_EQ(backend.Time().Now() - start, 166667);
    frame.PresentTo(backend.Display());
    EXPECT_EQ(backend.Time().Now() - start, 2 * 166667);
}

TEST(HeadlessClock, MovesOnlyWhenTold) {
    HeadlessBackend backend;
    int64_t start = backend.Time().Now();
    EXPECT_EQ(backend.Time().Now(), start);
    backend.Time().SleepMilliseconds(100);  // returns at once
    EXPECT_EQ(backend.Time().Now() - start, 1000000);
    backend.AdvanceClock(5);
    EXPECT_EQ(backend.Time().Now() - start, 1000005);
    backend.SetTicksPerPresent(0);
    PitchedFrame().PresentTo(backend.Display());
    EXPECT_EQ(backend.Time().Now() - start, 1000005);
    backend.SetTicksPerPresent(200000);  // 50 frames a second
    PitchedFrame().PresentTo(backend.Display());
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
    EXPECT_EQ(backend.calls["OpenWindow"], 1);
}

TEST(HeadlessWindows, OpenFailsWhenInjected) {
    HeadlessBackend backend;
    backend.faults.openWindow = true;
    EXPECT_EQ(backend.Windows().Open(0, 0, 0, 600, 600, "ee", 0), 0);
    EXPECT_FALSE(backend.Windows().IsOpen(0));
}

TEST(HeadlessWindows, EventsComeOneAPollInOrder) {
    HeadlessBackend backend;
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
    backend.SetCursor(-20, 6);
    EXPECT_EQ(backend.Windows().CursorX(), -1);
    EXPECT_EQ(backend.Windows().CursorY(), 6);
}

}  // namespace
}  // namespace platform
