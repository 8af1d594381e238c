#pragma once
// The backend the real program runs on: SDL2 windows and presenting, X11 or SDL input, and
// the monotonic clock.

#include <memory>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace platform
