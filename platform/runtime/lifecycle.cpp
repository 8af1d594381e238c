/*
 * Keeps the start and shutdown hooks in one function-local static, so other static initialisers
 * can register hooks safely, and tears the runtime down in a fixed order.
 */
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/runtime/font_face.h"
#include "platform/runtime/internal.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

struct Hooks {
    std::vector<std::function<void()>> start, shutdown;
};

Hooks& RegisteredHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void AddStartHook(std::function<void()> hook) { RegisteredHooks().start.push_back(std::move(hook)); }

void AddShutdownHook(std::function<void()> hook) {
    RegisteredHooks().shutdown.push_back(std::move(hook));
}

void StartRuntime() {
    for (auto& hook : RegisteredHooks().start) hook();
}

// After shutdown the runtime is as it was before start-up: nothing held, no hooks.
void ShutdownRuntime() {
    // Taken out before running, so a hook that registers another does not grow the vector being
    // walked.
    Hooks hooks = std::exchange(RegisteredHooks(), Hooks{});
    for (auto& hook : hooks.shutdown) hook();
    // Hooks have run by now, with images and fonts still usable.
    FreeAllImages();
    FreeAllFonts();
    ReleaseFontconfig();
    CurrentBackend().Windows().CloseAll();
}

}  // namespace platform
