#include "platform/backend.h"

#include "platform/sdl_backend.h"

namespace platform {
namespace {

std::unique_ptr<Backend>& Installed() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

}  // namespace

// The SDL2 backend starts on first use, so programs that install another never touch SDL.
Backend& CurrentBackend() {
    std::unique_ptr<Backend>& backend = Installed();
    if (!backend) backend = MakeSdlBackend();
    return *backend;
}

void InstallBackend(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

}  // namespace platform
