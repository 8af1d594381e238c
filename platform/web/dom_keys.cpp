/*
 * Translates the browser's name for a key into a one-byte DirectInput code by searching a constant
 * table. The lookup keeps no state, so it may be called at any time and in any order. In the web
 * backend the code becomes an index into the 256-entry key arrays, and 0 tells the page that the
 * key is not handled.
 */
#include "platform/web/dom_keys.h"

#include "platform/input/keycodes.h"

namespace platform {
namespace {

// The view points at a string literal, which lives as long as the program, so an entry owns
// nothing.
struct DomKey {
    std::string_view code;
    uint8_t dik;
};

// Each name must be spelled exactly as the DOM spells it, case included. The two vocabularies
// often differ: PageUp is DIK_PRIOR, PrintScreen is DIK_SYSRQ and AltLeft is DIK_LMENU. No entry
// may carry the code 0, since the lookup returns that for "not found".
constexpr DomKey kDomKeys[] = {
    {"Escape", DIK_ESCAPE}, {"Digit1", DIK_1}, {"Digit2", DIK_2}, {"Digit3", DIK_3},
    {"Digit4", DIK_4}, {"Digit5", DIK_5}, {"Digit6", DIK_6}, {"Digit7", DIK_7},
    {"Digit8", DIK_8}, {"Digit9", DIK_9}, {"Digit0", DIK_0}, {"Minus", DIK_MINUS},
    {"Equal", DIK_EQUALS}, {"Backspace", DIK_BACK}, {"Tab", DIK_TAB}, {"KeyQ", DIK_Q},
    {"KeyW", DIK_W}, {"KeyE", DIK_E}, {"KeyR", DIK_R}, {"KeyT", DIK_T}, {"KeyY", DIK_Y},
    {"KeyU", DIK_U}, {"KeyI", DIK_I}, {"KeyO", DIK_O}, {"KeyP", DIK_P},
    {"BracketLeft", DIK_LBRACKET}, {"BracketRight", DIK_RBRACKET}, {"Enter", DIK_RETURN},
    {"ControlLeft", DIK_LCONTROL}, {"KeyA", DIK_A}, {"KeyS", DIK_S}, {"KeyD", DIK_D},
    {"KeyF", DIK_F}, {"KeyG", DIK_G}, {"KeyH", DIK_H}, {"KeyJ", DIK_J}, {"KeyK", DIK_K},
    {"KeyL", DIK_L}, {"Semicolon", DIK_SEMICOLON}, {"Quote", DIK_APOSTROPHE},
    {"Backquote", DIK_GRAVE}, {"ShiftLeft", DIK_LSHIFT}, {"Backslash", DIK_BACKSLASH},
    {"KeyZ", DIK_Z}, {"KeyX", DIK_X}, {"KeyC", DIK_C}, {"KeyV", DIK_V}, {"KeyB", DIK_B},
    {"KeyN", DIK_N}, {"KeyM", DIK_M}, {"Comma", DIK_COMMA}, {"Period", DIK_PERIOD},
    {"Slash", DIK_SLASH}, {"ShiftRight", DIK_RSHIFT}, {"NumpadMultiply", DIK_MULTIPLY},
    {"AltLeft", DIK_LMENU}, {"Space", DIK_SPACE}, {"CapsLock", DIK_CAPITAL}, {"F1", DIK_F1},
    {"F2", DIK_F2}, {"F3", DIK_F3}, {"F4", DIK_F4}, {"F5", DIK_F5}, {"F6", DIK_F6},
    {"F7", DIK_F7}, {"F8", DIK_F8}, {"F9", DIK_F9}, {"F10", DIK_F10}, {"NumLock", DIK_NUMLOCK},
    {"ScrollLock", DIK_SCROLL}, {"Numpad7", DIK_NUMPAD7}, {"Numpad8", DIK_NUMPAD8},
    {"Numpad9", DIK_NUMPAD9}, {"NumpadSubtract", DIK_SUBTRACT}, {"Numpad4", DIK_NUMPAD4},
    {"Numpad5", DIK_NUMPAD5}, {"Numpad6", DIK_NUMPAD6}, {"NumpadAdd", DIK_ADD},
    {"Numpad1", DIK_NUMPAD1}, {"Numpad2", DIK_NUMPAD2}, {"Numpad3", DIK_NUMPAD3},
    {"Numpad0", DIK_NUMPAD0}, {"NumpadDecimal", DIK_DECIMAL}, {"IntlBackslash", DIK_OEM_102},
    {"F11", DIK_F11}, {"F12", DIK_F12}, {"F13", DIK_F13}, {"F14", DIK_F14}, {"F15", DIK_F15},
    {"KanaMode", DIK_KANA}, {"IntlRo", DIK_ABNT_C1}, {"Convert", DIK_CONVERT},
    {"NonConvert", DIK_NOCONVERT}, {"IntlYen", DIK_YEN}, {"NumpadEqual", DIK_NUMPADEQUALS},
    {"MediaTrackPrevious", DIK_PREVTRACK}, {"MediaTrackNext", DIK_NEXTTRACK},
    {"NumpadEnter", DIK_NUMPADENTER}, {"ControlRight", DIK_RCONTROL},
    {"AudioVolumeMute", DIK_MUTE}, {"LaunchApp2", DIK_CALCULATOR},
    {"MediaPlayPause", DIK_PLAYPAUSE}, {"MediaStop", DIK_MEDIASTOP},
    {"AudioVolumeDown", DIK_VOLUMEDOWN}, {"AudioVolumeUp", DIK_VOLUMEUP},
    {"BrowserHome", DIK_WEBHOME}, {"NumpadComma", DIK_NUMPADCOMMA},
    {"NumpadDivide", DIK_DIVIDE}, {"PrintScreen", DIK_SYSRQ}, {"AltRight", DIK_RMENU},
    {"Pause", DIK_PAUSE}, {"Home", DIK_HOME}, {"ArrowUp", DIK_UP}, {"PageUp", DIK_PRIOR},
    {"ArrowLeft", DIK_LEFT}, {"ArrowRight", DIK_RIGHT}, {"End", DIK_END},
    {"ArrowDown", DIK_DOWN}, {"PageDown", DIK_NEXT}, {"Insert", DIK_INSERT},
    {"Delete", DIK_DELETE}, {"MetaLeft", DIK_LWIN}, {"MetaRight", DIK_RWIN},
    {"ContextMenu", DIK_APPS}, {"Power", DIK_POWER}, {"Sleep", DIK_SLEEP},
};

}  // namespace

// Compares whole names, so "F1" does not stop at "F10" and an empty name matches nothing.
uint8_t DikFromDomCode(std::string_view code) {
    // The first match wins, so a name listed twice would use its earlier code. "KeyW" is found at
    // the seventeenth entry.
    for (const DomKey& key : kDomKeys)
        if (key.code == code) return key.dik;
    // "BrowserBack", for one, has no entry and ends here, although "BrowserHome" has one.
    return 0;
}

}  // namespace platform
