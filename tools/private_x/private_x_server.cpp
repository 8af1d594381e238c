#include "tools/private_x/private_x_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace privatex {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRetry = std::chrono::milliseconds(10);
constexpr size_t kMostOfTheLog = 4000;

// What Xvfb wrote on standard error, for a failure message; its last part when it is long.
std::string LogOf(int log) {
    std::string text;
    char buffer[512];
    for (off_t at = 0;;) {
        const ssize_t n = pread(log, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    if (text.size() > kMostOfTheLog) text = "..." + text.substr(text.size() - kMostOfTheLog);
    return text;
}

// An unnamed file for Xvfb's standard error, so that a full pipe can never stall it.
int OpenLog() {
    char path[] = "/tmp/private-x-log-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) unlink(path);
    return fd;
}

std::string StatusText(int status) {
    if (WIFEXITED(status)) return "Xvfb exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "Xvfb was killed by signal " + std::to_string(WTERMSIG(status));
    return "Xvfb stopped";
}

// Whether the process has ended, leaving it to be reaped.
bool Ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

bool CanConnect(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    XCloseDisplay(connection);
    return true;
}

}  // namespace

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

PrivateXServer::~PrivateXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

// Ends a server that did not come up, and says why with what it wrote.
bool PrivateXServer::Fail(const std::string& what, int log) {
    std::string status;
    if (pid_ > 0) {
        int code = 0;
        if (waitpid(pid_, &code, WNOHANG) == pid_) {
            status = StatusText(code);
        } else {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    failure_ = what;
    if (!status.empty()) failure_ += " (" + status + ")";
    if (log >= 0) {
        const std::string text = LogOf(log);
        if (!text.empty()) failure_ += "; Xvfb said:\n" + text;
        close(log);
    }
    display_.clear();
    return false;
}

bool PrivateXServer::Start(const std::string& screen, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const int log = OpenLog();
    int fds[2];
    if (log < 0 || pipe2(fds, O_CLOEXEC) != 0) return Fail("no pipe or file for Xvfb", log);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the program that started it, however that program ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        dup2(log, STDERR_FILENO);
        fcntl(fds[1], F_SETFD, 0);
        const std::string fd = std::to_string(fds[1]);
        // Without -noreset the server resets when its last client leaves, refusing connections
        // meanwhile: the readiness probe's own disconnect would make the next client fail.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return Fail("cannot fork for Xvfb", log);
    }

    // Xvfb writes the number and its newline apart; it dies if the pipe closes in between, so
    // the pipe stays open until the server answers.
    std::string number;
    bool whole = false, ended = false;
    while (!whole && !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0)
            ended = true;
        else if (c == '\n')
            whole = true;
        else
            number += c;
    }
    if (!whole || number.empty()) {
        close(fds[0]);
        return Fail(ended ? "Xvfb ended without naming a whole display number"
                          : "Xvfb named no display within " + std::to_string(seconds) + " s",
                    log);
    }
    display_ = ":" + number;
    while (!CanConnect(display_)) {
        if (Ended(pid_)) {
            close(fds[0]);
            return Fail("Xvfb on " + display_ + " ended before accepting a connection", log);
        }
        if (Clock::now() >= deadline) {
            close(fds[0]);
            return Fail("Xvfb on " + display_ + " accepted no connection within " +
                            std::to_string(seconds) + " s",
                        log);
        }
        std::this_thread::sleep_for(kRetry);
    }
    close(fds[0]);
    close(log);
    return true;
}

}  // namespace privatex
