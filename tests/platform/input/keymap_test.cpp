#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>
#include <linux/input-event-codes.h>

#include <set>

#include "platform/input/dinput.h"

namespace platform {
namespace {

TEST(KeyCodes, TheCodesTheDemoUses) {
    EXPECT_EQ(DIK_D, 32);
    EXPECT_EQ(DIK_SPACE, 57);
    EXPECT_EQ(DIK_F12, 88);
    EXPECT_EQ(DIK_LEFT, 203);
    EXPECT_EQ(DIK_RIGHT, 205);
    EXPECT_EQ(DIK_ESCAPE, 1);
    EXPECT_EQ(DIK_UP, 200);
    EXPECT_EQ(DIK_DOWN, 208);
    EXPECT_EQ(DIK_F1, 59);
    EXPECT_EQ(DIK_0, 11);
    EXPECT_EQ(DIK_NUMPADENTER, 156);
}

struct Row {
    const char* name;
    int dik, sdl, evdev;
};

const Row kRows[] = {
#define PLATFORM_TEST_ROW(name, dik, sdl, evdev) {#name, dik, sdl, evdev},
    PLATFORM_KEYS(PLATFORM_TEST_ROW)
#undef PLATFORM_TEST_ROW
};

// Each key maps back to its own code from both schemes: a repeated SDL or evdev code in the
// table would send one physical key to two codes, and only the last would survive.
TEST(KeyCodes, EveryKeyMapsFromSdlAndEvdev) {
    std::set<int> diks, sdls, evdevs;
    for (const Row& r : kRows) {
        EXPECT_TRUE(diks.insert(r.dik).second) << "DIK repeated: " << r.name;
        EXPECT_TRUE(sdls.insert(r.sdl).second) << "SDL scancode repeated: " << r.name;
        EXPECT_TRUE(evdevs.insert(r.evdev).second) << "evdev code repeated: " << r.name;
        EXPECT_EQ(DikFromSdlScancode(r.sdl), r.dik) << r.name;
        EXPECT_EQ(DikFromEvdev(r.evdev), r.dik) << r.name;
    }
    EXPECT_GE(std::size(kRows), 104u);  // the full PC keyboard
}

TEST(KeyCodes, UnknownKeysMapToNothing) {
    EXPECT_EQ(DikFromSdlScancode(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(DikFromSdlScancode(-1), 0);
    EXPECT_EQ(DikFromSdlScancode(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(DikFromEvdev(KEY_RESERVED), 0);
    EXPECT_EQ(DikFromEvdev(300), 0);
}

}  // namespace
}  // namespace platform
