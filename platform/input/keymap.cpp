/*
 * Expands the PLATFORM_KEYS list into two constant lookup tables, so turning an SDL scancode or an
 * evdev code into a DIK code is one bounds-checked array read, with 0 for no mapping.
 */
#include <SDL2/SDL_scancode.h>
#include <linux/input-event-codes.h>

#include <array>

#include "platform/input/keycodes.h"

namespace platform {
namespace {

struct KeyMaps {
    std::array<uint8_t, SDL_NUM_SCANCODES> fromSdl{};
    std::array<uint8_t, 256> fromEvdev{};
};

// Where two rows share a source code, the later row wins.
constexpr KeyMaps BuildKeyMaps() {
    KeyMaps maps;
#define PLATFORM_MAP_KEY(name, dik, sdl, evdev) \
    maps.fromSdl[sdl] = dik;                    \
    maps.fromEvdev[evdev] = dik;
    PLATFORM_KEYS(PLATFORM_MAP_KEY)
#undef PLATFORM_MAP_KEY
    return maps;
}

constexpr KeyMaps kKeyMaps = BuildKeyMaps();

}  // namespace

uint8_t DikFromSdlScancode(int scancode) {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? kKeyMaps.fromSdl[scancode] : 0;
}

uint8_t DikFromEvdev(int code) {
    return code >= 0 && code < 256 ? kKeyMaps.fromEvdev[code] : 0;
}

}  // namespace platform
