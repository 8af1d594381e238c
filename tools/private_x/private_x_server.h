#pragma once
// A private X server for tests and benchmarks: Xvfb on a display number it picks itself
// (-displayfd), taken as up only once it has written the whole number and an X client can
// connect. Where it cannot start, the reason is Xvfb's own words.

#include <sys/types.h>

#include <string>

namespace privatex {

// Whether `program` is an executable somewhere on PATH.
bool OnPath(const std::string& program);

class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    // Ends the server and waits for it.
    ~PrivateXServer();

    // Starts Xvfb with one screen of `screen` ("WIDTHxHEIGHTxDEPTH") and waits, at most
    // `seconds`, until it accepts a connection. False with Failure() saying why.
    bool Start(const std::string& screen, int seconds = 30);

    const std::string& Display() const { return display_; }  // ":N"
    const std::string& Failure() const { return failure_; }
    pid_t Pid() const { return pid_; }

private:
    bool Fail(const std::string& what, int log);

    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

}  // namespace privatex
