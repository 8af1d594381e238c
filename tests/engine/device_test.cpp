// Opening the engine: result codes, the second open, the device, render states, input devices
// and the state right after opening.

#include <cstring>
#include <string>
#include <tuple>

#include "engine/device.h"
#include "fixture.h"
#include "platform/gfx/d3dx9.h"
#include "platform/input/dinput.h"

using namespace platform;

namespace {

using ::operator<<;

// The inject function switches on one fault in the plan, or none for the success case, and code is
// what OpenGraphicsWindow must then return. The functions capture nothing, so they convert to
// plain function pointers.
struct OpenCase {
    const char* name;
    void (*inject)(FaultPlan&);
    int32_t code;
};

// Codes are not unique to a step: 2 covers three different failures and 3 covers two. A caller can
// tell success, which is 1, from failure, but cannot always name the step that failed.
const OpenCase kOpenCases[] = {
    {"Success", [](FaultPlan&) {}, 1},
    {"NoDirect3D", [](FaultPlan& f) { f.direct3DCreate = true; }, 2},
    {"CreateDeviceFails", [](FaultPlan& f) { f.createDevice = true; }, 2},
    {"NoWindow", [](FaultPlan& f) { f.openWindow = true; }, 2},
    {"NoDirectInput", [](FaultPlan& f) { f.directInputCreate = true; }, 3},
    {"NoDepthFormat", [](FaultPlan& f) { f.depthFormat = true; }, 3},
    {"BadBackBufferFormat", [](FaultPlan& f) { f.deviceType = true; }, 4},
    {"NoDisplayMode", [](FaultPlan& f) { f.displayMode = true; }, 5},
    {"NoFont", [](FaultPlan& f) { f.createFont = true; }, 10},
    {"NoCaps", [](FaultPlan& f) { f.caps = true; }, 11},
};

class OpenResultTest : public EngineTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenResultTest, AnswersTheCodeOfTheFailedStep) {
    // The fault has to be in place before the open, since the steps it affects run inside that
    // call.
    GetParam().inject(Faults());
    EXPECT_EQ(OpenGraphicsWindow(0, 0, kScreen, kScreen, "test", kDemoWindowFlags), GetParam().code);
}

// The case's name becomes part of the test's name, so it must be unique within the table and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Faults, OpenResultTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine is first moved away from its freshly opened state, with a queued line and a frame
// time of 0.25, so that a second open which reset anything would be noticed. The second call also
// asks for another position, size, title and flags; had it taken effect even partly, the width
// would read 300.
TEST_F(EngineTest, SecondOpenAnswers12AndChangesNothing) {
    Open();
    DrawLine(1, 2, 3, 4, 0xFFFFFFFF);
    IDirect3DDevice9* device = engine.device;
    const HWND window = engine.windowHandle;
    EngineFont* font = engine.fontList.First();
    engine.frameTime = 0.25f;

    EXPECT_EQ(OpenGraphicsWindow(10, 10, 300, 200, "again", 0), 12);
    EXPECT_EQ(engine.device, device);
    EXPECT_EQ(engine.windowHandle, window);
    EXPECT_EQ(engine.screenWidth, kScreen);
    EXPECT_EQ(engine.screenHeight, kScreen);
    // Must hold before First() is compared. The same pointer in a list of one shows that the font
    // was neither replaced nor added to.
    ASSERT_EQ(engine.fontList.Size(), 1u);
    EXPECT_EQ(engine.fontList.First(), font);
    EXPECT_EQ(engine.primitiveQueue.Size(), 1u);
    EXPECT_EQ(engine.frameTime, 0.25f);
}

// After the failure the window is closed but its handle stays nonzero. Clearing the fault is
// therefore not enough: the next open is refused like a second open, and the device stays null.
TEST_F(EngineTest, OpenAfterAFailedDeviceCreationAnswers12) {
    Faults().createDevice = true;
    ASSERT_EQ(OpenGraphicsWindow(0, 0, kScreen, kScreen, "test", kDemoWindowFlags), 2);
    EXPECT_NE(engine.windowHandle, 0);
    EXPECT_FALSE(headless->Windows().IsOpen(0));
    Faults().createDevice = false;
    EXPECT_EQ(OpenGraphicsWindow(0, 0, kScreen, kScreen, "test", kDemoWindowFlags), 12);
    EXPECT_EQ(engine.device, nullptr);
}

TEST_F(EngineTest, OpenWithoutADisplayLeavesNothingToDrawWith) {
    Faults().openWindow = true;
    ASSERT_EQ(OpenGraphicsWindow(0, 0, kScreen, kScreen, "test", kDemoWindowFlags), 2);
    EXPECT_EQ(engine.device, nullptr);
    // From here on, the drawing calls run with a null device. They must do nothing and answer 0;
    // DrawLine has no result to check, so it only has to return.
    EXPECT_EQ(DrawText(0, 0, "FPS: 0", nullptr, 0xFFFF0000, 0, 0.0f), 0);
    DrawLine(0, 0, 5, 5, 1);
    EXPECT_EQ(RenderWorld(), 0);
    EXPECT_EQ(Flip(), 0);
}

TEST_F(EngineTest, VertexProcessingFollowsTheCaps) {
    Open();
    EXPECT_EQ(engine.device->BehaviourFlags(), D3DCREATE_HARDWARE_VERTEXPROCESSING);
    // Needed between the two opens, because opening an engine that is already open answers 12 and
    // would keep the first device with its old flags.
    ReleaseEngine();
    Faults().noHardwareVertexProcessing = true;
    Open();
    EXPECT_EQ(engine.device->BehaviourFlags(), D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

TEST_F(EngineTest, PresentParametersAndBackBuffer) {
    Open();
    // The desktop's format is read rather than written into the test, so the checks below compare
    // with whatever the adapter reports.
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(engine.direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), 0);
    const D3DPRESENT_PARAMETERS& p = engine.presentParams;
    // For a windowed device, zero sizes tell Direct3D to take the back buffer's size from the
    // window. The surface read below shows the result, 600 by 600.
    EXPECT_EQ(p.BackBufferWidth, 0u);
    EXPECT_EQ(p.BackBufferHeight, 0u);
    EXPECT_EQ(p.BackBufferFormat, desktop.Format);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, engine.windowHandle);
    EXPECT_EQ(p.Windowed, 1);
    EXPECT_EQ(p.EnableAutoDepthStencil, 1);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.Flags, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);

    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), 0);
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    // GetBackBuffer adds a reference that the caller must drop. The description has already been
    // copied into desc, so it can be read after the release.
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 600u);
    EXPECT_EQ(desc.Height, 600u);
    EXPECT_EQ(desc.Format, desktop.Format);
    EXPECT_EQ(headless->Windows().Title(0), "test");
}

// Plain 32-bit numbers let one type hold both render states and sampler states; the loops cast
// each state to the enum its getter needs.
struct StateValue {
    uint32_t state;
    uint32_t value;
};

TEST_F(EngineTest, DefaultRenderAndSamplerStatesAfterOpen) {
    const StateValue expected[] = {
        {D3DRS_ZENABLE, 1},          {D3DRS_FILLMODE, 3},       {D3DRS_SHADEMODE, 2},
        {D3DRS_ZWRITEENABLE, 1},     {D3DRS_ALPHATESTENABLE, 0}, {D3DRS_LASTPIXEL, 1},
        {D3DRS_SRCBLEND, 2},         {D3DRS_CULLMODE, 1},       {D3DRS_ZFUNC, 4},
        {D3DRS_ALPHAREF, 0},         {D3DRS_ALPHAFUNC, 8},      {D3DRS_DITHERENABLE, 0},
        {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_FOGENABLE, 0},      {D3DRS_FOGCOLOR, 0},
        {D3DRS_FOGTABLEMODE, 0},     {D3DRS_FOGSTART, 0},       {D3DRS_FOGEND, 1},
        {D3DRS_FOGDENSITY, 1},       {D3DRS_RANGEFOGENABLE, 0}, {D3DRS_CLIPPING, 1},
        {D3DRS_LIGHTING, 1},         {D3DRS_SPECULARENABLE, 0},
    };
    Open();
    for (const StateValue& s : expected) {
        // A marker that matches none of the expected values. Many of those are 0, so starting from
        // 0 would let a getter that wrote nothing pass.
        uint32_t value = 0xDEADBEEF;
        engine.device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s.state), &value);
        EXPECT_EQ(value, s.value) << "render state " << s.state;
    }
    const StateValue samplers[] = {
        {D3DSAMP_MINFILTER, D3DTEXF_LINEAR}, {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
        {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR}, {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
        {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    };
    // Both samplers must have the same settings, so the table is checked once for each.
    for (uint32_t sampler : {0u, 1u})
        for (const StateValue& s : samplers) {
            uint32_t value = 0xDEADBEEF;
            engine.device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(s.state),
                                           &value);
            EXPECT_EQ(value, s.value) << "sampler " << sampler << " state " << s.state;
        }
    // The destination blend is the sprites' business: the defaults leave it alone.
    engine.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTCOLOR);
    // Applied a second time over a blend set by hand. Reading that blend back unchanged shows that
    // the function does not write this state.
    ApplyDefaultRenderStates();
    uint32_t destBlend = 0;
    engine.device->GetRenderState(D3DRS_DESTBLEND, &destBlend);
    EXPECT_EQ(destBlend, D3DBLEND_DESTCOLOR);
}

TEST_F(EngineTest, StateRightAfterOpening) {
    Open();
    // Fatal on purpose: the lines below read through First(), which needs a list that is not
    // empty.
    ASSERT_EQ(engine.fontList.Size(), 1u);
    const D3DXFONT_DESCW& d = engine.fontList.First()->description;
    EXPECT_EQ(d.Height, 16);
    EXPECT_EQ(d.Width, 0u);
    EXPECT_EQ(d.Weight, 600u);
    EXPECT_EQ(d.MipLevels, 0u);
    EXPECT_EQ(d.Italic, 0);
    EXPECT_EQ(d.CharSet, 1);
    EXPECT_EQ(d.OutputPrecision, 4);
    EXPECT_EQ(d.Quality, 0);
    EXPECT_EQ(d.PitchAndFamily, 0);
    EXPECT_STREQ(d.FaceName, "");
    EXPECT_NE(engine.fontList.First()->font, nullptr);
    EXPECT_NE(engine.fontList.First()->sprite, nullptr);

    // Apart from the one font, opening puts nothing in the lists and queues checked here. Other
    // tests count from these empty lists.
    EXPECT_TRUE(engine.textQueue.Empty());
    EXPECT_TRUE(engine.textureList.Empty());
    EXPECT_TRUE(engine.spriteList.Empty());
    EXPECT_TRUE(engine.spriteDrawQueue.Empty());
    EXPECT_TRUE(engine.primitiveQueue.Empty());
    EXPECT_TRUE(engine.viewportList.Empty());
    EXPECT_TRUE(engine.cameraList.Empty());
    EXPECT_TRUE(engine.entityList.Empty());
    EXPECT_TRUE(engine.effectList.Empty());
    EXPECT_TRUE(engine.overlayList.Empty());
    EXPECT_TRUE(engine.emitterList.Empty());
    EXPECT_TRUE(engine.lightList.Empty());
    EXPECT_TRUE(engine.vertexObjectList.Empty());
    EXPECT_TRUE(engine.animatedMeshList.Empty());

    // The f suffix matters: the field is compared exactly, and a double literal with these digits
    // would not equal the float.
    EXPECT_EQ(engine.frameTime, 0.016666668f);
    EXPECT_EQ(engine.textScaleX, 1.0f);
    EXPECT_EQ(engine.textScaleY, 1.0f);
    EXPECT_EQ(engine.textDepth, 0.0f);
    EXPECT_EQ(engine.leftHanded, 1);
    EXPECT_EQ(engine.bumpLightDirection.x, -1.0f);
    EXPECT_EQ(engine.bumpLightDirection.y, 0.0f);
    EXPECT_EQ(engine.bumpLightDirection.z, 1.0f);
    EXPECT_EQ(engine.deviceLost, 0);
    EXPECT_EQ(engine.screenWidth, kScreen);
    EXPECT_EQ(engine.screenHeight, kScreen);
    EXPECT_NE(engine.keyboard, nullptr);
    EXPECT_NE(engine.mouse, nullptr);
}

TEST_F(EngineTest, OpeningStartsTheFrameClock) {
    // Moves the clock off its starting value first, so a tick that was never set could not match
    // by chance. The last line then expects the tick to equal the time now, so the clock must not
    // move after the open has read it.
    headless->AdvanceClock(123456789);
    Open();
    EXPECT_EQ(engine.lastFrameTick, headless->Time().Now());
}

// Which step of an input device's set-up fails, and the code it gives.
struct InputStep {
    const char* name;
    // A pointer to member, so the same step can be switched on in the keyboard's faults or in the
    // mouse's.
    bool InputDeviceFaults::*step;
    int32_t code;
};

// Here each step has its own code, unlike the codes for opening the engine, so the number alone
// says where the set-up stopped.
const InputStep kInputSteps[] = {
    {"Acquire", &InputDeviceFaults::acquire, 2},
    {"CooperativeLevel", &InputDeviceFaults::cooperativeLevel, 3},
    {"DataFormat", &InputDeviceFaults::dataFormat, 4},
    {"Create", &InputDeviceFaults::create, 5},
};

// One input device: its faults, its field, the other device's field, its set-up, and a query
// that would answer 1 with the device held down.
struct InputDevice {
    const char* name;
    // These pointers to members name a place inside FaultPlan or EngineState without needing an
    // object, so the table can be built before any engine exists. The test applies them to the
    // live plan and engine.
    InputDeviceFaults FaultPlan::*faults;
    IDirectInputDevice8W* EngineState::*field;
    IDirectInputDevice8W* EngineState::*other;
    // Called directly by the test, because opening the engine succeeds even when an input device
    // fails and so does not pass this code on.
    int32_t (*init)(HWND, uint32_t);
    int32_t (*pressAndQuery)(HeadlessBackend&);
};

// Each query holds something down and adds up several answers, so one nonzero answer is enough to
// spoil the expected 0. The mouse query also runs a Flip between the press and the questions.
const InputDevice kInputDevices[] = {
    {"Keyboard", &FaultPlan::keyboard, &EngineState::keyboard, &EngineState::mouse, InitKeyboard,
     [](HeadlessBackend& b) {
         b.SetKey(DIK_D, true);
         return KeyDown(DIK_D) + KeyDown(-1) + KeyReleased(DIK_D);
     }},
    {"Mouse", &FaultPlan::mouse, &EngineState::mouse, &EngineState::keyboard, InitMouse,
     [](HeadlessBackend& b) {
         b.SetMouseButton(0, true);
         Flip();
         return MouseButtonDown(0) + MouseButtonUp(0);
     }},
};

// The parameter pairs a device with a step: two devices times four steps make eight tests.
class InputSetUpTest
    : public EngineTest,
      public ::testing::WithParamInterface<std::tuple<InputDevice, InputStep>> {};

// The fault expression first picks the device's own fault set, then the step's flag inside it. The
// other device must still be there after opening, which shows that one failure does not stop the
// next set-up.
TEST_P(InputSetUpTest, FailureStillOpensAndLeavesADeviceThatAnswersZero) {
    const auto& [device, step] = GetParam();
    (Faults().*device.faults).*step.step = true;
    Open();
    EXPECT_EQ(engine.*device.field, nullptr);
    EXPECT_NE(engine.*device.other, nullptr);
    // The fault is still on, so this second attempt fails at the same step and reveals its code.
    // The field must be null afterwards too, even where the failing step comes after the device
    // was created.
    EXPECT_EQ(device.init(engine.windowHandle, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), step.code);
    EXPECT_EQ(engine.*device.field, nullptr);
    // The key or button really is held in the backend, so the 0 comes from the missing device and
    // not from a lack of input.
    EXPECT_EQ(device.pressAndQuery(*headless), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, InputSetUpTest,
                         ::testing::Combine(::testing::ValuesIn(kInputDevices),
                                            ::testing::ValuesIn(kInputSteps)),
                         [](const auto& info) {
                             // Joins the two names, as in KeyboardAcquire, which keeps all the
                             // combinations distinct.
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
