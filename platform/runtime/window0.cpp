// The runtime's calls on window 0, the graphics window, through the backend in force.
#include "platform/backend.h"
#include "platform/runtime/runtime.h"

namespace platform {

void SetWindowTitle(const std::string& title) { CurrentBackend().Windows().SetTitle(0, title); }
std::string WindowTitle() { return CurrentBackend().Windows().Title(0); }
int32_t PollWindowEvent() { return CurrentBackend().Windows().PollEvent(); }
int32_t CursorX() { return CurrentBackend().Windows().CursorX(); }
int32_t CursorY() { return CurrentBackend().Windows().CursorY(); }

}  // namespace platform
