// Frame time, the frame counter, the vertical-retrace switch and the device reset.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/frames.h"
#include "fakes.h"
#include "fixture.h"
#include "platform/gfx/d3dx9.h"

using namespace platform;

namespace {

using ::operator<<;

struct FrameRateCase {
    const char* name;
    std::optional<float> frameTime;  // none: the value opening the engine gives it
    int firstFigureCall;             // the call that first answers non-zero
    int32_t figure;
};

// The figure is twice the number of calls that half a second takes: 30 calls give 60 and 25 give
// 50. At 0.1 s, five calls come to about half a second and are not yet enough; the sixth is, which
// gives 12.
const FrameRateCase kFrameRateCases[] = {
    {"StartValue", std::nullopt, 30, 60},
    {"SixtyHertz", 1.0f / 60.0f, 30, 60},
    {"FiftyHertz", 0.02f, 25, 50},
    {"TenHertz", 0.1f, 6, 12},
};

class FrameRateTest : public EngineTest, public ::testing::WithParamInterface<FrameRateCase> {};

TEST_P(FrameRateTest, FigureAppearsOnceHalfASecondHasPassed) {
    Open();
    const FrameRateCase& c = GetParam();
    // Has to follow Open, which sets a frame time of its own; the case without a value tests that
    // one.
    if (c.frameTime) engine.frameTime = *c.frameTime;
    for (int call = 1; call < c.firstFigureCall; ++call)
        ASSERT_EQ(FrameRate(), 0) << "call " << call;
    EXPECT_EQ(FrameRate(), c.figure);
    // The time beyond half a second is dropped: the next update takes as many calls again.
    for (int call = 1; call < c.firstFigureCall; ++call) ASSERT_EQ(FrameRate(), c.figure);
    // The count restarts at each update, so one call before the second update it stands at 29 for
    // a 30-call case.
    EXPECT_EQ(engine.fpsFrameCount, c.firstFigureCall - 1);
    EXPECT_EQ(FrameRate(), c.figure);
    EXPECT_EQ(engine.fpsFrameCount, 0);
    EXPECT_EQ(engine.fpsAccumulator, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Steady, FrameRateTest, ::testing::ValuesIn(kFrameRateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The figure counts calls: called twice a frame it reaches its value in half the frames.
TEST_F(EngineTest, FrameRateCountsCallsNotFrames) {
    Open();
    int32_t figure = 0;
    int frames = 0;
    // The limit of 100 ends the loop if the figure stays zero.
    while (figure == 0 && frames < 100) {
        engine.frameTime = 1.0f / 60.0f;
        FrameRate();
        figure = FrameRate();
        ++frames;
    }
    // Two calls a frame make the 30th call, the first to answer 60, the second one of frame 15.
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(figure, 60);
}

TEST_F(EngineTest, FirstFlipMeasuresTheTimeSinceTheEngineStarted) {
    Open();
    // The clock ticks in units of 100 ns, so 250000 ticks are 0.025 s.
    headless->AdvanceClock(250000);
    Flip();
    EXPECT_EQ(engine.frameTime, 0.025f);
    // The present of that frame moved the headless clock by 1/60 s.
    Flip();
    // Repeats the conversion from ticks to seconds in double and narrows it at the end, because
    // the comparison is exact.
    EXPECT_EQ(engine.frameTime, static_cast<float>(166667 * 1.0000000116860974e-07));
    // The tick is taken before presenting, and the present then moves the clock on by another
    // 166667, so the stored tick lags by one frame.
    EXPECT_EQ(engine.lastFrameTick, headless->Time().Now() - 166667);
}

TEST_F(EngineTest, FlipPresentsTheBackBuffer) {
    Open();
    FillBackBuffer(0xFF123456);
    EXPECT_EQ(Flip(), 0);
    ASSERT_EQ(headless->PresentCount(), 1);
    ASSERT_EQ(headless->LastFrame().size(), 600u * 600u);
    // The mask drops the top byte, so only red, green and blue are compared.
    EXPECT_EQ(headless->LastFrame()[0] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(engine.deviceLost, 0);
}

// The two vectors run in parallel: resetsAfter needs an entry for each mode.
struct VSyncCase {
    const char* name;
    std::vector<int32_t> modes;
    std::vector<int> resetsAfter;  // Reset calls so far, after each SetVSync
    uint32_t interval;
};

// Modes 0 and 2 select the immediate interval, 1 and 3 the default one, and 7 leaves the current
// interval alone. Opening starts with the default, so a first 1 resets nothing, while a first 2
// does.
const VSyncCase kVSyncCases[] = {
    {"OneRightAfterOpening", {1}, {0}, D3DPRESENT_INTERVAL_DEFAULT},
    {"ZeroThenTwo", {0, 2}, {1, 1}, D3DPRESENT_INTERVAL_IMMEDIATE},
    {"TwoThenZero", {2, 0}, {1, 1}, D3DPRESENT_INTERVAL_IMMEDIATE},
    {"ZeroThenThree", {0, 3}, {1, 2}, D3DPRESENT_INTERVAL_DEFAULT},
    {"ZeroThenOneThenOne", {0, 1, 1}, {1, 2, 2}, D3DPRESENT_INTERVAL_DEFAULT},
    {"Seven", {7}, {0}, D3DPRESENT_INTERVAL_DEFAULT},
    {"ZeroThenSeven", {0, 7}, {1, 1}, D3DPRESENT_INTERVAL_IMMEDIATE},
};

class VSyncTest : public EngineTest, public ::testing::WithParamInterface<VSyncCase> {};

TEST_P(VSyncTest, ResetsOnlyWhenTheIntervalChanges) {
    Open();
    const VSyncCase& c = GetParam();
    for (size_t i = 0; i < c.modes.size(); ++i) {
        EXPECT_EQ(SetVSync(c.modes[i]), 0);
        // The count is a running total, so an unchanged number means that this call made no reset.
        EXPECT_EQ(Calls()["Reset"], c.resetsAfter[i]) << "after SetVSync(" << c.modes[i] << ")";
    }
    EXPECT_EQ(engine.presentParams.PresentationInterval, c.interval);
    EXPECT_EQ(engine.deviceLost, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, VSyncTest, ::testing::ValuesIn(kVSyncCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine is not opened here. Requests for 1 and for 5000000 both answer 10000, so the answer
// is not just the request handed back.
TEST_F(EngineTest, TimerResolutionAnswersTheResolutionInForce) {
    EXPECT_EQ(SetTimerResolution(10000), 10000u);
    EXPECT_EQ(SetTimerResolution(1), 10000u);
    EXPECT_EQ(SetTimerResolution(5000000), 10000u);
}

TEST_F(EngineTest, FailedPresentResetsTheDeviceInTheSameFlip) {
    Open();
    Faults().presentFailures = 1;
    // Taken in 100 ns ticks, so the 100 ms wait shows up as at least 1000000.
    const int64_t before = headless->Time().Now();
    Flip();
    EXPECT_EQ(Calls()["Reset"], 1);
    EXPECT_EQ(engine.deviceLost, 0);
    // The reset waits 100 ms (the headless clock moves by the sleep).
    EXPECT_GE(headless->Time().Now() - before, 1000000);
    // The device is usable again, so this flip adds no reset.
    Flip();
    EXPECT_EQ(Calls()["Reset"], 1);
}

TEST_F(EngineTest, FailedResetKeepsTheDeviceLostUntilAResetSucceeds) {
    Open();
    // Each flip tries one reset: the first two use up both failures and the third succeeds, which
    // makes three Reset calls in all.
    Faults().presentFailures = 2;
    Faults().resetFailures = 2;
    Flip();
    EXPECT_NE(engine.deviceLost, 0);
    // Text is refused with 0 while the device is lost; the same kind of call answers 1 after
    // recovery.
    EXPECT_EQ(DrawText(0, 0, "lost", nullptr, 0xFFFF0000, 0, 0.0f), 0);
    Flip();
    EXPECT_NE(engine.deviceLost, 0);
    // Presenting fails until a reset succeeds; this reset does.
    Flip();
    EXPECT_EQ(Calls()["Reset"], 3);
    EXPECT_EQ(engine.deviceLost, 0);
    EXPECT_EQ(DrawText(0, 0, "back", nullptr, 0xFFFF0000, 0, 0.0f), 1);
}

class ResetDeviceTest : public OpenEngineTest {
protected:
    // TearDown releases the engine, and the fakes with it, before this member is destroyed, so
    // their pointer to it stays valid.
    CallLog log;
};

TEST_F(ResetDeviceTest, DeviceObjectsAreLostThenResetInListOrder) {
    AddFakeFont(&log, "Font", 8);
    EngineSprite& sprite = engine.spriteList.Add();
    sprite.d3dxSprite = new FakeSprite(&log, "Sprite");
    engine.effectList.Add().effect = new FakeEffect(&log, "Effect");

    // This reason forces a reset even though the device is usable and its interval is unchanged.
    ResetDevice(kResetAfterFailedPresent);

    // Every loss call comes before the first reset call, because Direct3D 9 wants such resources
    // let go before the device resets. Within each half, fonts with their sprites come first, then
    // listed sprites, then effects.
    const CallLog expected = {
        "Font.OnLostDevice",  "FontSprite.OnLostDevice",  "Sprite.OnLostDevice",
        "Effect.OnLostDevice", "Font.OnResetDevice",      "FontSprite.OnResetDevice",
        "Sprite.OnResetDevice", "Effect.OnResetDevice",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Calls()["Reset"], 1);
}

TEST_F(ResetDeviceTest, UsableDeviceWithTheRightIntervalIsLeftAlone) {
    engine.effectList.Add().effect = new FakeEffect(&log, "Effect");
    // The device was opened with the default interval, so there is nothing to change; the
    // immediate interval asked for below does force a reset.
    ResetDevice(kResetWaitForRetrace);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Calls()["Reset"], 0);
    ResetDevice(kResetNoWait);
    EXPECT_EQ(Calls()["Reset"], 1);
    EXPECT_EQ(engine.presentParams.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

TEST_F(ResetDeviceTest, RestoresStillRunWhenResetFails) {
    engine.effectList.Add().effect = new FakeEffect(&log, "Effect");
    Faults().resetFailures = 1;
    // Serves as a marker: reading 1 afterwards shows that the render states were set again
    // although the reset failed.
    engine.device->SetRenderState(D3DRS_LIGHTING, 0);
    ResetDevice(kResetAfterFailedPresent);
    EXPECT_NE(engine.deviceLost, 0);
    EXPECT_EQ(log, (CallLog{"Effect.OnLostDevice", "Effect.OnResetDevice"}));
    uint32_t lighting = 0;
    engine.device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, 1u);
}

TEST_F(ResetDeviceTest, FirstActiveCameraGetsTheScreenViewportAndFreshTransforms) {
    // Stands first in the list, so picking a camera by position instead of by its active flag
    // would show.
    EngineCamera& inactive = engine.cameraList.Add();
    inactive.fieldOfView = 45;
    EngineCamera& first = engine.cameraList.Add();
    first.active = 1;
    first.fieldOfView = 90;
    first.nearPlane = 1;
    first.farPlane = 100;
    first.eye = {0, 2, -10};
    first.target = {0, 0, 0};
    first.up = {0, 1, 0};
    EngineCamera& second = engine.cameraList.Add();
    second.active = 1;
    second.fieldOfView = 60;
    second.nearPlane = 1;
    second.farPlane = 10;
    // The device gets these numbers unchanged, but the screen size is taken as the difference: 420
    // - 20 = 400 and 310 - 10 = 300.
    engine.screenViewport = {20, 10, 420, 310, 0.0f, 1.0f};

    ResetDevice(kResetAfterFailedPresent);

    D3DVIEWPORT9 viewport;
    engine.device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 20u);
    EXPECT_EQ(viewport.Y, 10u);
    EXPECT_EQ(viewport.Width, 420u);
    EXPECT_EQ(viewport.Height, 310u);
    EXPECT_EQ(engine.screenWidth, 400);
    EXPECT_EQ(engine.screenHeight, 300);

    D3DXMATRIX projection, view;
    // The matrices are compared exactly, so this needs the same rounded degree factor as the
    // engine, and the aspect ratio of the new screen size.
    D3DXMatrixPerspectiveFovLH(&projection, 90.0f * 0.017453f, 400.0f / 300.0f, 1, 100);
    D3DXMatrixLookAtLH(&view, &first.eye, &first.target, &first.up);
    D3DXMATRIX onDevice;
    engine.device->GetTransform(D3DTS_PROJECTION, &onDevice);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(first.projection.m[r][c], projection.m[r][c]);
            EXPECT_EQ(onDevice.m[r][c], projection.m[r][c]);
            EXPECT_EQ(first.view.m[r][c], view.m[r][c]);
            // Cameras other than the first active one are not rebuilt, so their matrices stay
            // zero.
            EXPECT_EQ(second.projection.m[r][c], 0.0f);
            EXPECT_EQ(inactive.projection.m[r][c], 0.0f);
        }
    engine.device->GetTransform(D3DTS_VIEW, &onDevice);
    EXPECT_EQ(onDevice._43, view._43);
    EXPECT_EQ(onDevice._42, view._42);
}

TEST_F(ResetDeviceTest, LightsPointAlongTheNormalisedDiagonalAndAreEnabled) {
    EngineLight& light = engine.lightList.Add();
    // Differs from the light's list position, 0, so the checks show that the device slot comes
    // from this field.
    light.index = 3;
    light.light.Type = D3DLIGHT_DIRECTIONAL;
    // The reset overwrites this direction: each component becomes 1 / sqrt(3), about 0.577.
    light.light.Direction = {0, -1, 0};

    ResetDevice(kResetAfterFailedPresent);

    const float n = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(light.light.Direction.x, n, 1e-6);
    EXPECT_NEAR(light.light.Direction.y, n, 1e-6);
    EXPECT_NEAR(light.light.Direction.z, n, 1e-6);
    D3DLIGHT9 onDevice;
    ASSERT_EQ(engine.device->GetLight(3, &onDevice), 0);
    EXPECT_EQ(onDevice.Direction.x, light.light.Direction.x);
    int32_t enabled = 0;
    engine.device->GetLightEnable(3, &enabled);
    EXPECT_NE(enabled, 0);
}

TEST_F(ResetDeviceTest, RenderTargetTexturesAreReleasedAndMadeAgain) {
    EngineTexture& target = engine.textureList.Add();
    ASSERT_EQ(D3DXCreateTexture(engine.device, 32, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                D3DPOOL_DEFAULT, &target.texture),
              0);
    // The record has to describe the texture created above, since the new one is checked against
    // the same size and format.
    target.renderTarget = 1;
    target.width = 32;
    target.height = 16;
    target.format = D3DFMT_A8R8G8B8;
    IDirect3DTexture9* old = target.texture;
    // The extra reference keeps the old texture alive through the reset, so that its count can
    // still be read. Release then answers 0 only if the engine has dropped its own.
    old->AddRef();

    ResetDevice(kResetAfterFailedPresent);

    EXPECT_EQ(old->Release(), 0u);  // the engine gave its reference back
    ASSERT_NE(target.texture, nullptr);
    EXPECT_EQ(target.texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc;
    target.texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
}

}  // namespace
