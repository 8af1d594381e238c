/*
 * Runs the DirectInput interfaces against a headless backend whose keys, buttons, cursor and
 * faults the tests script. The usual path is to create the input object, create a device, set its
 * data format and cooperative level, acquire it and read its state. Tests either complete that
 * path and then change the scripted input between reads, or break it with a fault, a wrong
 * argument or a missing step. The backend counts calls by name, which shows how often a step was
 * reached.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/input/dinput.h"

namespace platform {
namespace {

constexpr HWND kWindow = 0x1000;
// Both flags are needed: DISCL_NONEXCLUSIVE without DISCL_BACKGROUND is refused, as a test below
// checks.
constexpr uint32_t kBackground = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;

class DirectInputTest : public testing::Test {
protected:
    void SetUp() override { headless = &InstallHeadlessBackend(); }
    // The device is released before the input object that made it, and both before the backend is
    // taken away. A test may stop at any step, hence the null checks; one that releases an object
    // early must null the member, or it is released twice.
    void TearDown() override {
        if (device) device->Release();
        if (input) input->Release();
        InstallBackend(nullptr);
    }

    HRESULT Create() { return DirectInput8Create(0, DIRECTINPUT_VERSION, IID_IDirectInput8W, &input, nullptr); }

    // The engine's set-up sequence; answers the first step that failed, or "" when all passed.
    std::string SetUpDevice(const GUID& kind, const DIDATAFORMAT& format) {
        // The names returned are also the second half of the backend's call-count keys, so the
        // fault test can use one string for both checks. Objects made before a failure stay in the
        // members for TearDown.
        if (Create() != S_OK) return "DirectInput8Create";
        if (input->CreateDevice(kind, &device, nullptr) != S_OK) return "CreateDevice";
        if (device->SetDataFormat(&format) != S_OK) return "SetDataFormat";
        if (device->SetCooperativeLevel(kWindow, kBackground) != S_OK) return "SetCooperativeLevel";
        if (device->Acquire() != S_OK) return "Acquire";
        // One buffer serves both kinds of device, as the format's own size is passed with it. The
        // contents are dropped; only the result counts.
        uint8_t state[256];
        if (device->GetDeviceState(format.dataSize, state) != S_OK) return "GetDeviceState";
        return "";
    }

    HeadlessBackend* headless = nullptr;
    IDirectInput8W* input = nullptr;
    IDirectInputDevice8W* device = nullptr;
};

// The pointer to member lets a single test body set any of the fault flags on either device.
struct FaultCase {
    const char* device;
    bool InputDeviceFaults::*fault;
    const char* failingStep;
};

class InjectedInputFault : public DirectInputTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedInputFault, FailsAtItsStepAndNoEarlier) {
    const FaultCase& c = GetParam();
    bool keyboard = std::string(c.device) == "Keyboard";
    InputDeviceFaults& faults = keyboard ? headless->faults.keyboard : headless->faults.mouse;
    faults.*c.fault = true;
    // The other device is unaffected.
    (keyboard ? headless->faults.mouse : headless->faults.keyboard) = InputDeviceFaults{};
    EXPECT_EQ(SetUpDevice(keyboard ? GUID_SysKeyboard : GUID_SysMouse,
                          keyboard ? c_dfDIKeyboard : c_dfDIMouse),
              c.failingStep);
    // Keys look like "Keyboard.Acquire". A count of 1 shows that the failing call reached the
    // backend and was not repeated.
    EXPECT_EQ(headless->calls[std::string(c.device) + "." + c.failingStep], 1);
}

// Each device goes through the five steps in set-up order. A failing DirectInput8Create belongs to
// no device and has its own test.
INSTANTIATE_TEST_SUITE_P(
    Steps, InjectedInputFault,
    testing::Values(FaultCase{"Keyboard", &InputDeviceFaults::create, "CreateDevice"},
                    FaultCase{"Keyboard", &InputDeviceFaults::dataFormat, "SetDataFormat"},
                    FaultCase{"Keyboard", &InputDeviceFaults::cooperativeLevel, "SetCooperativeLevel"},
                    FaultCase{"Keyboard", &InputDeviceFaults::acquire, "Acquire"},
                    FaultCase{"Keyboard", &InputDeviceFaults::getDeviceState, "GetDeviceState"},
                    FaultCase{"Mouse", &InputDeviceFaults::create, "CreateDevice"},
                    FaultCase{"Mouse", &InputDeviceFaults::dataFormat, "SetDataFormat"},
                    FaultCase{"Mouse", &InputDeviceFaults::cooperativeLevel, "SetCooperativeLevel"},
                    FaultCase{"Mouse", &InputDeviceFaults::acquire, "Acquire"},
                    FaultCase{"Mouse", &InputDeviceFaults::getDeviceState, "GetDeviceState"}),
    [](const testing::TestParamInfo<FaultCase>& info) {
        // Gives names such as Keyboard_Acquire; the dot of the call-count keys is not allowed in a
        // test name.
        return std::string(info.param.device) + "_" + info.param.failingStep;
    });

TEST_F(DirectInputTest, CreateFailsWhenInjectedAndGivesNoObject) {
    headless->faults.directInputCreate = true;
    // If creation left this value in place, TearDown would also call Release through it.
    input = reinterpret_cast<IDirectInput8W*>(0x1);  // must be overwritten
    EXPECT_NE(Create(), S_OK);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(headless->calls["DirectInput8Create"], 1);
}

TEST_F(DirectInputTest, CreateChecksVersionAndInterface) {
    EXPECT_EQ(DirectInput8Create(0, 0x0700, IID_IDirectInput8W, &input, nullptr),
              DIERR_OLDDIRECTINPUTVERSION);
    // A well-formed GUID, but it names a device and not an interface.
    EXPECT_EQ(DirectInput8Create(0, DIRECTINPUT_VERSION, GUID_SysMouse, &input, nullptr), E_NOINTERFACE);
    EXPECT_EQ(input, nullptr);
    ASSERT_EQ(Create(), S_OK);
    EXPECT_EQ(input->CreateDevice(GUID{12345}, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
}

TEST_F(DirectInputTest, KeyboardReadsTheScriptedKeys) {
    ASSERT_EQ(SetUpDevice(GUID_SysKeyboard, c_dfDIKeyboard), "");
    headless->SetKey(DIK_F12, true);
    headless->SetKey(DIK_LEFT, true);
    uint8_t state[256];
    ASSERT_EQ(device->GetDeviceState(sizeof state, state), S_OK);
    // Walks the whole table so that a key reported down by mistake is caught too; 0x80 is the bit
    // that marks a key as down.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(state[code], code == DIK_F12 || code == DIK_LEFT ? 0x80 : 0) << code;
    headless->SetKey(DIK_F12, false);
    ASSERT_EQ(device->GetDeviceState(sizeof state, state), S_OK);
    EXPECT_EQ(state[DIK_F12], 0);
    EXPECT_EQ(state[DIK_LEFT], 0x80);
    // One read was made by SetUpDevice and two by this test.
    EXPECT_EQ(headless->calls["Keyboard.GetDeviceState"], 3);
}

// A press the key events saw is given once, whether the key is down still or not; the state
// read knows nothing of it.
TEST_F(DirectInputTest, KeyboardGivesEachPressOnceAndTheMouseHasNone) {
    ASSERT_EQ(SetUpDevice(GUID_SysKeyboard, c_dfDIKeyboard), "");
    // PressKey records a press without holding the key, while SetKey holds it down. P is therefore
    // pressed but up, and F12 pressed and down.
    headless->PressKey(DIK_P);
    headless->PressKey(DIK_F12);
    headless->SetKey(DIK_F12, true);
    uint8_t pressed[256], state[256];
    ASSERT_EQ(device->GetDeviceState(sizeof state, state), S_OK);
    EXPECT_EQ(state[DIK_P], 0);
    ASSERT_EQ(device->GetDevicePresses(sizeof pressed, pressed), S_OK);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(pressed[code], code == DIK_P || code == DIK_F12 ? 0x80 : 0) << code;
    ASSERT_EQ(device->GetDevicePresses(sizeof pressed, pressed), S_OK);
    EXPECT_EQ(pressed[DIK_P], 0);
    EXPECT_EQ(pressed[DIK_F12], 0);  // held, but pressed only once
    EXPECT_EQ(device->GetDevicePresses(16, pressed), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDevicePresses(256, nullptr), E_POINTER);
    // Reading presses obeys the same fault flag as reading the state.
    headless->faults.keyboard.getDeviceState = true;
    EXPECT_EQ(device->GetDevicePresses(sizeof pressed, pressed), E_FAIL);
    headless->faults.keyboard.getDeviceState = false;
    // The three refused calls are counted along with the two that succeeded.
    EXPECT_EQ(headless->calls["Keyboard.GetDevicePresses"], 5);
    // The member is about to be reused: CreateDevice writes over the pointer, and the keyboard
    // could then no longer be released.
    device->Release();
    device = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &device, nullptr), S_OK);
    ASSERT_EQ(device->SetDataFormat(&c_dfDIMouse), S_OK);
    ASSERT_EQ(device->Acquire(), S_OK);
    EXPECT_EQ(device->GetDevicePresses(16, pressed), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, MouseReadsButtonsAndMovement) {
    ASSERT_EQ(SetUpDevice(GUID_SysMouse, c_dfDIMouse), "");
    headless->SetCursor(100, 100);
    DIMOUSESTATE state;
    // This read fixes the point that later movement is counted from. The next one gives 110 - 100
    // = 10 and 95 - 100 = -5.
    ASSERT_EQ(device->GetDeviceState(sizeof state, &state), S_OK);
    headless->SetCursor(110, 95);
    headless->SetMouseButton(0, true);
    ASSERT_EQ(device->GetDeviceState(sizeof state, &state), S_OK);
    EXPECT_EQ(state.lX, 10);
    EXPECT_EQ(state.lY, -5);
    EXPECT_NE(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0);
    headless->SetMouseButton(0, false);
    ASSERT_EQ(device->GetDeviceState(sizeof state, &state), S_OK);
    // Movement is counted since the previous read, so a cursor at rest gives 0, whereas buttons
    // report their present state.
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.rgbButtons[0], 0);
}

TEST_F(DirectInputTest, StepsOutOfOrderOrWithWrongArgumentsFail) {
    ASSERT_EQ(Create(), S_OK);
    ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &device, nullptr), S_OK);
    uint8_t state[256];
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    EXPECT_EQ(device->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
    ASSERT_EQ(device->SetDataFormat(&c_dfDIKeyboard), S_OK);
    EXPECT_EQ(device->SetCooperativeLevel(0, kBackground), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(kWindow, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(kWindow, DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    // Size and buffer are right here, which leaves the missing Acquire as the cause.
    EXPECT_EQ(device->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
    // Acquire needs a data format but no cooperative level: every attempt to set one above was
    // refused.
    ASSERT_EQ(device->Acquire(), S_OK);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    // The size has to match the data format's, which is 256 bytes for the keyboard.
    EXPECT_EQ(device->GetDeviceState(16, state), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(256, nullptr), E_POINTER);
    // The refused calls did not cost the device its acquired state.
    EXPECT_EQ(device->GetDeviceState(256, state), S_OK);
}

TEST_F(DirectInputTest, FaultsAreReadWhenEachStepRuns) {
    ASSERT_EQ(SetUpDevice(GUID_SysKeyboard, c_dfDIKeyboard), "");
    uint8_t state[256];
    headless->faults.keyboard.getDeviceState = true;  // the device is lost after set-up
    EXPECT_NE(device->GetDeviceState(sizeof state, state), S_OK);
    headless->faults.keyboard.getDeviceState = false;
    // Reading works again as soon as the flag is cleared, without another Acquire.
    EXPECT_EQ(device->GetDeviceState(sizeof state, state), S_OK);
}

}  // namespace
}  // namespace platform
