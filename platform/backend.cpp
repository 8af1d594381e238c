#include "platform/backend.h"

#include <utility>

namespace platform {
namespace {

std::unique_ptr<Backend>& Installed() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

std::function<void()>& DisplayLostHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

// The window backend starts on first use, so programs that install another never touch SDL.
Backend& CurrentBackend() {
    std::unique_ptr<Backend>& backend = Installed();
    if (!backend) backend = MakeWindowBackend();
    return *backend;
}

void InstallBackend(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

void SetDisplayLostHook(std::function<void()> hook) { DisplayLostHook() = std::move(hook); }

void RunDisplayLostHook() {
    if (std::function<void()> hook = std::exchange(DisplayLostHook(), nullptr)) hook();
}

}  // namespace platform
