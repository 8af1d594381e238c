// The private Xvfb helper: a server counts as up only once it has named its display whole and
// takes connections, and where it cannot start, the failure carries Xvfb's own reason. Fake
// Xvfb scripts on PATH play the servers that fail; the real one, where it is installed, the
// server that starts.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/private_x/private_x_server.h"

namespace {

// Puts a fake Xvfb (a shell script; $2 is the -displayfd descriptor) first on PATH for the
// test's lifetime.
class FakeXvfb {
public:
    explicit FakeXvfb(const std::string& body) {
        dir_ = testing::TempDir() + "fake-xvfb-" + std::to_string(getpid());
        mkdir(dir_.c_str(), 0700);
        const std::string script = dir_ + "/Xvfb";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        chmod(script.c_str(), 0700);
        path_ = std::getenv("PATH");
        setenv("PATH", (dir_ + ":" + path_).c_str(), 1);
    }
    ~FakeXvfb() {
        setenv("PATH", path_.c_str(), 1);
        std::remove((dir_ + "/Xvfb").c_str());
        rmdir(dir_.c_str());
    }

private:
    std::string dir_, path_;
};

TEST(PrivateXServer, FailsWithXvfbsReason) {
    struct Case {
        const char* fake;
        const char* failure;  // must appear in Failure()
        const char* said;     // what the fake wrote on standard error, or ""
    };
    const Case cases[] = {
        {"echo 'Fatal server error: no screens found' >&2; exit 1",
         "Xvfb ended without naming a whole display number (Xvfb exited with status 1)",
         "Fatal server error: no screens found"},
        // The number without its newline, then gone: what a reader that stops early misses.
        {"printf 7 >&$2; exit 0", "Xvfb ended without naming a whole display number", ""},
        {"echo 'trying' >&2; printf '4093\\n' >&$2; exec sleep 30",
         "Xvfb on :4093 accepted no connection within 1 s", "trying"},
    };
    for (const Case& c : cases) {
        FakeXvfb fake(c.fake);
        privatex::PrivateXServer server;
        EXPECT_FALSE(server.Start("640x480x24", 1)) << c.fake;
        EXPECT_NE(server.Failure().find(c.failure), std::string::npos) << server.Failure();
        EXPECT_NE(server.Failure().find(c.said), std::string::npos) << server.Failure();
        EXPECT_EQ(server.Display(), "") << c.fake;
    }
}

TEST(PrivateXServer, RealXvfbTakesClientAfterClient) {
    if (!privatex::OnPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    privatex::PrivateXServer server;
    ASSERT_TRUE(server.Start("640x480x24")) << server.Failure();
    ASSERT_EQ(server.Display().rfind(":", 0), 0u) << server.Display();
    // Each client leaving last would reset a server that resets, refusing the next for a while.
    for (int i = 0; i < 20; ++i) {
        Display* display = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(display, nullptr) << "client " << i;
        EXPECT_EQ(DisplayWidth(display, DefaultScreen(display)), 640);
        XCloseDisplay(display);
    }
}

}  // namespace
