/*
 * Expands one table of keys into compile-time DIK_ constants and declares the lookups that turn
 * SDL and evdev codes into the same numbers. Each table row calls a macro chosen by whoever
 * expands the table, so a new use needs a new macro and not a second list. A key press can then
 * travel from either outside scheme through its lookup to a DIK code, which serves as the index
 * into the 256-byte keyboard state. No row uses 0, which leaves that value free to mean that a key
 * has no code.
 */
#pragma once
// The PC keyboard as DirectInput numbers it (set-1 scan codes, 0x80 added for the extended
// keys), with the SDL scancode and the Linux evdev code of each key. The codes name physical
// key positions, whatever the layout, in all three schemes. One table drives the DIK_
// constants and both mappings; only keymap.cpp, which expands the last two columns, needs
// the SDL and evdev names.

#include <cstdint>

namespace platform {

//  name          DIK   SDL scancode                   evdev
#define PLATFORM_KEYS(KEY)                                              \
    KEY(ESCAPE,       0x01, SDL_SCANCODE_ESCAPE,           KEY_ESC) \
    KEY(1,            0x02, SDL_SCANCODE_1,                KEY_1) \
    KEY(2,            0x03, SDL_SCANCODE_2,                KEY_2) \
    KEY(3,            0x04, SDL_SCANCODE_3,                KEY_3) \
    KEY(4,            0x05, SDL_SCANCODE_4,                KEY_4) \
    KEY(5,            0x06, SDL_SCANCODE_5,                KEY_5) \
    KEY(6,            0x07, SDL_SCANCODE_6,                KEY_6) \
    KEY(7,            0x08, SDL_SCANCODE_7,                KEY_7) \
    KEY(8,            0x09, SDL_SCANCODE_8,                KEY_8) \
    KEY(9,            0x0A, SDL_SCANCODE_9,                KEY_9) \
    KEY(0,            0x0B, SDL_SCANCODE_0,                KEY_0) \
    KEY(MINUS,        0x0C, SDL_SCANCODE_MINUS,            KEY_MINUS) \
    KEY(EQUALS,       0x0D, SDL_SCANCODE_EQUALS,           KEY_EQUAL) \
    KEY(BACK,         0x0E, SDL_SCANCODE_BACKSPACE,        KEY_BACKSPACE) \
    KEY(TAB,          0x0F, SDL_SCANCODE_TAB,              KEY_TAB) \
    KEY(Q,            0x10, SDL_SCANCODE_Q,                KEY_Q) \
    KEY(W,            0x11, SDL_SCANCODE_W,                KEY_W) \
    KEY(E,            0x12, SDL_SCANCODE_E,                KEY_E) \
    KEY(R,            0x13, SDL_SCANCODE_R,                KEY_R) \
    KEY(T,            0x14, SDL_SCANCODE_T,                KEY_T) \
    KEY(Y,            0x15, SDL_SCANCODE_Y,                KEY_Y) \
    KEY(U,            0x16, SDL_SCANCODE_U,                KEY_U) \
    KEY(I,            0x17, SDL_SCANCODE_I,                KEY_I) \
    KEY(O,            0x18, SDL_SCANCODE_O,                KEY_O) \
    KEY(P,            0x19, SDL_SCANCODE_P,                KEY_P) \
    KEY(LBRACKET,     0x1A, SDL_SCANCODE_LEFTBRACKET,      KEY_LEFTBRACE) \
    KEY(RBRACKET,     0x1B, SDL_SCANCODE_RIGHTBRACKET,     KEY_RIGHTBRACE) \
    KEY(RETURN,       0x1C, SDL_SCANCODE_RETURN,           KEY_ENTER) \
    KEY(LCONTROL,     0x1D, SDL_SCANCODE_LCTRL,            KEY_LEFTCTRL) \
    KEY(A,            0x1E, SDL_SCANCODE_A,                KEY_A) \
    KEY(S,            0x1F, SDL_SCANCODE_S,                KEY_S) \
    KEY(D,            0x20, SDL_SCANCODE_D,                KEY_D) \
    KEY(F,            0x21, SDL_SCANCODE_F,                KEY_F) \
    KEY(G,            0x22, SDL_SCANCODE_G,                KEY_G) \
    KEY(H,            0x23, SDL_SCANCODE_H,                KEY_H) \
    KEY(J,            0x24, SDL_SCANCODE_J,                KEY_J) \
    KEY(K,            0x25, SDL_SCANCODE_K,                KEY_K) \
    KEY(L,            0x26, SDL_SCANCODE_L,                KEY_L) \
    KEY(SEMICOLON,    0x27, SDL_SCANCODE_SEMICOLON,        KEY_SEMICOLON) \
    KEY(APOSTROPHE,   0x28, SDL_SCANCODE_APOSTROPHE,       KEY_APOSTROPHE) \
    KEY(GRAVE,        0x29, SDL_SCANCODE_GRAVE,            KEY_GRAVE) \
    KEY(LSHIFT,       0x2A, SDL_SCANCODE_LSHIFT,           KEY_LEFTSHIFT) \
    KEY(BACKSLASH,    0x2B, SDL_SCANCODE_BACKSLASH,        KEY_BACKSLASH) \
    KEY(Z,            0x2C, SDL_SCANCODE_Z,                KEY_Z) \
    KEY(X,            0x2D, SDL_SCANCODE_X,                KEY_X) \
    KEY(C,            0x2E, SDL_SCANCODE_C,                KEY_C) \
    KEY(V,            0x2F, SDL_SCANCODE_V,                KEY_V) \
    KEY(B,            0x30, SDL_SCANCODE_B,                KEY_B) \
    KEY(N,            0x31, SDL_SCANCODE_N,                KEY_N) \
    KEY(M,            0x32, SDL_SCANCODE_M,                KEY_M) \
    KEY(COMMA,        0x33, SDL_SCANCODE_COMMA,            KEY_COMMA) \
    KEY(PERIOD,       0x34, SDL_SCANCODE_PERIOD,           KEY_DOT) \
    KEY(SLASH,        0x35, SDL_SCANCODE_SLASH,            KEY_SLASH) \
    KEY(RSHIFT,       0x36, SDL_SCANCODE_RSHIFT,           KEY_RIGHTSHIFT) \
    KEY(MULTIPLY,     0x37, SDL_SCANCODE_KP_MULTIPLY,      KEY_KPASTERISK) \
    KEY(LMENU,        0x38, SDL_SCANCODE_LALT,             KEY_LEFTALT) \
    KEY(SPACE,        0x39, SDL_SCANCODE_SPACE,            KEY_SPACE) \
    KEY(CAPITAL,      0x3A, SDL_SCANCODE_CAPSLOCK,         KEY_CAPSLOCK) \
    KEY(F1,           0x3B, SDL_SCANCODE_F1,               KEY_F1) \
    KEY(F2,           0x3C, SDL_SCANCODE_F2,               KEY_F2) \
    KEY(F3,           0x3D, SDL_SCANCODE_F3,               KEY_F3) \
    KEY(F4,           0x3E, SDL_SCANCODE_F4,               KEY_F4) \
    KEY(F5,           0x3F, SDL_SCANCODE_F5,               KEY_F5) \
    KEY(F6,           0x40, SDL_SCANCODE_F6,               KEY_F6) \
    KEY(F7,           0x41, SDL_SCANCODE_F7,               KEY_F7) \
    KEY(F8,           0x42, SDL_SCANCODE_F8,               KEY_F8) \
    KEY(F9,           0x43, SDL_SCANCODE_F9,               KEY_F9) \
    KEY(F10,          0x44, SDL_SCANCODE_F10,              KEY_F10) \
    KEY(NUMLOCK,      0x45, SDL_SCANCODE_NUMLOCKCLEAR,     KEY_NUMLOCK) \
    KEY(SCROLL,       0x46, SDL_SCANCODE_SCROLLLOCK,       KEY_SCROLLLOCK) \
    KEY(NUMPAD7,      0x47, SDL_SCANCODE_KP_7,             KEY_KP7) \
    KEY(NUMPAD8,      0x48, SDL_SCANCODE_KP_8,             KEY_KP8) \
    KEY(NUMPAD9,      0x49, SDL_SCANCODE_KP_9,             KEY_KP9) \
    KEY(SUBTRACT,     0x4A, SDL_SCANCODE_KP_MINUS,         KEY_KPMINUS) \
    KEY(NUMPAD4,      0x4B, SDL_SCANCODE_KP_4,             KEY_KP4) \
    KEY(NUMPAD5,      0x4C, SDL_SCANCODE_KP_5,             KEY_KP5) \
    KEY(NUMPAD6,      0x4D, SDL_SCANCODE_KP_6,             KEY_KP6) \
    KEY(ADD,          0x4E, SDL_SCANCODE_KP_PLUS,          KEY_KPPLUS) \
    KEY(NUMPAD1,      0x4F, SDL_SCANCODE_KP_1,             KEY_KP1) \
    KEY(NUMPAD2,      0x50, SDL_SCANCODE_KP_2,             KEY_KP2) \
    KEY(NUMPAD3,      0x51, SDL_SCANCODE_KP_3,             KEY_KP3) \
    KEY(NUMPAD0,      0x52, SDL_SCANCODE_KP_0,             KEY_KP0) \
    KEY(DECIMAL,      0x53, SDL_SCANCODE_KP_PERIOD,        KEY_KPDOT) \
    KEY(OEM_102,      0x56, SDL_SCANCODE_NONUSBACKSLASH,   KEY_102ND) \
    KEY(F11,          0x57, SDL_SCANCODE_F11,              KEY_F11) \
    KEY(F12,          0x58, SDL_SCANCODE_F12,              KEY_F12) \
    KEY(F13,          0x64, SDL_SCANCODE_F13,              KEY_F13) \
    KEY(F14,          0x65, SDL_SCANCODE_F14,              KEY_F14) \
    KEY(F15,          0x66, SDL_SCANCODE_F15,              KEY_F15) \
    KEY(KANA,         0x70, SDL_SCANCODE_INTERNATIONAL2,   KEY_KATAKANAHIRAGANA) \
    KEY(ABNT_C1,      0x73, SDL_SCANCODE_INTERNATIONAL1,   KEY_RO) \
    KEY(CONVERT,      0x79, SDL_SCANCODE_INTERNATIONAL4,   KEY_HENKAN) \
    KEY(NOCONVERT,    0x7B, SDL_SCANCODE_INTERNATIONAL5,   KEY_MUHENKAN) \
    KEY(YEN,          0x7D, SDL_SCANCODE_INTERNATIONAL3,   KEY_YEN) \
    KEY(NUMPADEQUALS, 0x8D, SDL_SCANCODE_KP_EQUALS,        KEY_KPEQUAL) \
    KEY(PREVTRACK,    0x90, SDL_SCANCODE_AUDIOPREV,        KEY_PREVIOUSSONG) \
    KEY(NEXTTRACK,    0x99, SDL_SCANCODE_AUDIONEXT,        KEY_NEXTSONG) \
    KEY(NUMPADENTER,  0x9C, SDL_SCANCODE_KP_ENTER,         KEY_KPENTER) \
    KEY(RCONTROL,     0x9D, SDL_SCANCODE_RCTRL,            KEY_RIGHTCTRL) \
    KEY(MUTE,         0xA0, SDL_SCANCODE_AUDIOMUTE,        KEY_MUTE) \
    KEY(CALCULATOR,   0xA1, SDL_SCANCODE_CALCULATOR,       KEY_CALC) \
    KEY(PLAYPAUSE,    0xA2, SDL_SCANCODE_AUDIOPLAY,        KEY_PLAYPAUSE) \
    KEY(MEDIASTOP,    0xA4, SDL_SCANCODE_AUDIOSTOP,        KEY_STOPCD) \
    KEY(VOLUMEDOWN,   0xAE, SDL_SCANCODE_VOLUMEDOWN,       KEY_VOLUMEDOWN) \
    KEY(VOLUMEUP,     0xB0, SDL_SCANCODE_VOLUMEUP,         KEY_VOLUMEUP) \
    KEY(WEBHOME,      0xB2, SDL_SCANCODE_AC_HOME,          KEY_HOMEPAGE) \
    KEY(NUMPADCOMMA,  0xB3, SDL_SCANCODE_KP_COMMA,         KEY_KPCOMMA) \
    KEY(DIVIDE,       0xB5, SDL_SCANCODE_KP_DIVIDE,        KEY_KPSLASH) \
    KEY(SYSRQ,        0xB7, SDL_SCANCODE_PRINTSCREEN,      KEY_SYSRQ) \
    KEY(RMENU,        0xB8, SDL_SCANCODE_RALT,             KEY_RIGHTALT) \
    KEY(PAUSE,        0xC5, SDL_SCANCODE_PAUSE,            KEY_PAUSE) \
    KEY(HOME,         0xC7, SDL_SCANCODE_HOME,             KEY_HOME) \
    KEY(UP,           0xC8, SDL_SCANCODE_UP,               KEY_UP) \
    KEY(PRIOR,        0xC9, SDL_SCANCODE_PAGEUP,           KEY_PAGEUP) \
    KEY(LEFT,         0xCB, SDL_SCANCODE_LEFT,             KEY_LEFT) \
    KEY(RIGHT,        0xCD, SDL_SCANCODE_RIGHT,            KEY_RIGHT) \
    KEY(END,          0xCF, SDL_SCANCODE_END,              KEY_END) \
    KEY(DOWN,         0xD0, SDL_SCANCODE_DOWN,             KEY_DOWN) \
    KEY(NEXT,         0xD1, SDL_SCANCODE_PAGEDOWN,         KEY_PAGEDOWN) \
    KEY(INSERT,       0xD2, SDL_SCANCODE_INSERT,           KEY_INSERT) \
    KEY(DELETE,       0xD3, SDL_SCANCODE_DELETE,           KEY_DELETE) \
    KEY(LWIN,         0xDB, SDL_SCANCODE_LGUI,             KEY_LEFTMETA) \
    KEY(RWIN,         0xDC, SDL_SCANCODE_RGUI,             KEY_RIGHTMETA) \
    KEY(APPS,         0xDD, SDL_SCANCODE_APPLICATION,      KEY_COMPOSE) \
    KEY(POWER,        0xDE, SDL_SCANCODE_POWER,            KEY_POWER) \
    KEY(SLEEP,        0xDF, SDL_SCANCODE_SLEEP,            KEY_SLEEP)

// Keeps the first two columns and drops the others, so the SDL and evdev names disappear during
// preprocessing and need not be declared where this header is included. Pasting DIK_ in front also
// makes rows such as 1 and 0 valid identifiers, and it stops a name like DELETE from being
// replaced if another header defines it as a macro. The semicolon belongs here because the table
// puts no separator between rows. KEY(SPACE, 0x39, ...) thus becomes constexpr int DIK_SPACE =
// 0x39, which is 57. A repeated name fails to compile, but a repeated number passes unnoticed at
// this point.
#define PLATFORM_DEFINE_DIK(name, dik, sdl, evdev) constexpr int DIK_##name = dik;
// The macro is passed by bare name and is applied only when the rows are scanned again with it in
// place of KEY. The numbers show the extended-key rule: RETURN is 0x1C and NUMPADENTER is 0x9C,
// LCONTROL is 0x1D and RCONTROL is 0x9D, NUMPAD8 is 0x48 and UP is 0xC8. The highest row is SLEEP
// at 0xDF, or 223, so every constant fits a uint8_t and stays inside a 256-entry key array. Gaps
// such as 0x54 and 0x55 have no constant. PLATFORM_KEYS itself stays defined afterwards so that it
// can be expanded again elsewhere.
PLATFORM_KEYS(PLATFORM_DEFINE_DIK)
#undef PLATFORM_DEFINE_DIK

// The DirectInput code of a key, 0 for keys the PC keyboard does not have.
uint8_t DikFromSdlScancode(int scancode);
// Kept apart from the SDL lookup because the same integer names different keys in the two schemes:
// 30 is A in evdev but the 1 key as an SDL scancode. Evdev codes match the DIK codes for much of
// the main block, A being 30 in both, yet part ways on extended keys: UP is 103 in evdev and 200
// here, so the value cannot simply be passed through. The parameter is an int because evdev codes
// go beyond a byte; mouse buttons, for instance, start at 272 and have no row in the table. Test
// the result for 0 before using it as a key index.
uint8_t DikFromEvdev(int code);

}  // namespace platform
