/*
 * Checks the runtime's start and shutdown against a headless backend that the fixture installs
 * before each test. The tests register hooks or open resources, call StartRuntime and
 * ShutdownRuntime, and look at what ran or was released. The last one feeds events and cursor
 * positions into the backend and reads them back through the runtime's free functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override { headless = &InstallHeadlessBackend(); }
    void TearDown() override {
        // Comes before the backend is removed, because shutdown also closes the backend's windows.
        // Tests that have already shut down reach this as a repeated call.
        ShutdownRuntime();
        InstallBackend(nullptr);
    }
    HeadlessBackend* headless = nullptr;
};

TEST_F(LifecycleTest, HooksRunInOrderInsideStartAndShutdown) {
    std::vector<std::string> log;
    AddStartHook([&] { log.push_back("start 1"); });
    AddShutdownHook([&] { log.push_back("end 1"); });
    AddStartHook([&] { log.push_back("start 2"); });
    AddShutdownHook([&] { log.push_back("end 2"); });
    StartRuntime();
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "start 2"}));
    ShutdownRuntime();
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "start 2", "end 1", "end 2"}));

    // Shutdown forgets the hooks: a second run starts from nothing.
    StartRuntime();
    ShutdownRuntime();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(LifecycleTest, ShutdownReleasesWindowsImagesAndFontsAfterTheHooks) {
    StartRuntime();
    Image* image = CreateImage(10, 10, 0);
    RuntimeFont* font = LoadFont("Small Fonts", 4);
    ASSERT_NE(headless->Windows().Open(0, 0, 0, 100, 80, "title", kWindowCentred), 0);
    bool heldDuringHook = false;
    // The hook captures locals by reference, so it has to run before the test body ends; the
    // ShutdownRuntime call below sees to that.
    AddShutdownHook([&] {
        heldDuringHook = ImageValid(image) && FontValid(font) && headless->Windows().IsOpen(0);
    });
    ShutdownRuntime();
    EXPECT_TRUE(heldDuringHook);
    EXPECT_FALSE(ImageValid(image));
    EXPECT_FALSE(FontValid(font));
    EXPECT_FALSE(headless->Windows().IsOpen(0));
}

TEST_F(LifecycleTest, WindowZeroCallsGoThroughTheBackend) {
    headless->Windows().Open(0, 0, 0, 600, 600, "ee", 0xC80001);
    SetWindowTitle("PyramidStack");
    EXPECT_EQ(WindowTitle(), "PyramidStack");
    EXPECT_EQ(PollWindowEvent(), kEventNone);
    headless->QueueEvent(kEventCloseRequested);
    // Written as a number, so a changed value of kEventCloseRequested fails here.
    EXPECT_EQ(PollWindowEvent(), 13116);
    EXPECT_EQ(PollWindowEvent(), kEventNone);
    headless->SetCursor(12, 34);
    EXPECT_EQ(CursorX(), 12);
    EXPECT_EQ(CursorY(), 34);
    headless->SetCursor(-1, -1);
    EXPECT_EQ(CursorX(), -1);
    EXPECT_EQ(CursorY(), -1);
}

}  // namespace
}  // namespace platform
