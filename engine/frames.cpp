// Ending a frame: mouse poll, frame time, present, and the device reset that keeps the device
// usable; the frame counter and the vertical-retrace switch.

#include "engine/frames.h"

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/backend.h"
#include "platform/gfx/d3dx9.h"

using namespace platform;

namespace {

// Flip closes a frame: it polls the mouse, measures the time since the previous Flip and presents,
// and a failed present leads straight into ResetDevice. SetVSync reaches the same function to
// change the presentation interval. A reset works in a fixed order around Direct3D's Reset: let go
// of device resources, reset, then restore camera, lights, device objects, render targets and
// default states. FrameRate builds on the frame time Flip stored, and engine.deviceLost keeps the
// result of the latest present or reset, 0 meaning success.
constexpr float kTicksToSeconds = 1e-7f;
constexpr int kResetWaitMilliseconds = 100;

// Whether the device already presents with the interval the mode asks for and is usable, so
// that there is nothing to reset.
bool IntervalAlreadyInForce(uint32_t interval) {
    // Both conditions count: a lost device fails TestCooperativeLevel, so it is reset even when
    // the interval already matches.
    return engine.presentParams.PresentationInterval == interval &&
           engine.device->TestCooperativeLevel() == 0;
}

// Calls `step` on every object that holds device resources of its own: the fonts and their
// sprite objects, the sprites' sprite objects and the effects, in that order.
template <class Step>
void ForEachDeviceObject(Step step) {
    for (EngineFont& font : engine.fontList) {
        if (font.font) step(font.font);
        if (font.sprite) step(font.sprite);
    }
    for (EngineSprite& sprite : engine.spriteList)
        if (sprite.d3dxSprite) step(sprite.d3dxSprite);
    for (EngineEffect& effect : engine.effectList)
        if (effect.effect) step(effect.effect);
}

void LoseDeviceObjects() {
    // The generic lambda is compiled once for each object type; fonts, sprite objects and effects
    // share no base with these methods, only their names.
    ForEachDeviceObject([](auto* object) { object->OnLostDevice(); });
    for (EngineTexture& texture : engine.textureList)
        if (texture.renderTarget && texture.texture) {
            // Render targets live in the default pool, and Reset fails while any such resource is
            // alive. The record stays listed with a null texture, so handles to it remain valid.
            texture.texture->Release();
            texture.texture = nullptr;
        }
}

// Only the first active camera is restored.
void RestoreActiveCamera() {
    for (EngineCamera& camera : engine.cameraList) {
        if (camera.active != 1) continue;
        const D3DVIEWPORT9& viewport = engine.screenViewport;
        engine.device->SetViewport(&viewport);
        engine.screenWidth = static_cast<int32_t>(viewport.Width - viewport.X);
        engine.screenHeight = static_cast<int32_t>(viewport.Height - viewport.Y);
        // Cast before dividing, since integer division would turn 800 by 600 into 1 instead of
        // 1.333.
        const float aspect =
            static_cast<float>(engine.screenWidth) / static_cast<float>(engine.screenHeight);
        D3DXMatrixPerspectiveFovLH(&camera.projection, camera.fieldOfView * kDegreesToRadians,
                                   aspect, camera.nearPlane, camera.farPlane);
        engine.device->SetTransform(D3DTS_PROJECTION, &camera.projection);
        D3DXMatrixLookAtLH(&camera.view, &camera.eye, &camera.target, &camera.up);
        engine.device->SetTransform(D3DTS_VIEW, &camera.view);
        return;
    }
}

void RestoreLights() {
    const D3DXVECTOR3 diagonal{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &diagonal);
    for (EngineLight& light : engine.lightList) {
        light.light.Direction = {direction.x, direction.y, direction.z};
        engine.device->SetLight(light.index, &light.light);
        engine.device->LightEnable(light.index, 1);
    }
}

void RecreateRenderTargets() {
    for (EngineTexture& texture : engine.textureList) {
        if (!texture.renderTarget) continue;
        // Creates a new texture in the same record, from its stored size and format; what had been
        // drawn into the old one is gone. A failure leaves null, which LoseDeviceObjects skips at
        // the next reset.
        if (D3DXCreateTexture(engine.device, static_cast<uint32_t>(texture.width),
                              static_cast<uint32_t>(texture.height), 1, D3DUSAGE_RENDERTARGET,
                              texture.format, D3DPOOL_DEFAULT, &texture.texture) != 0)
            texture.texture = nullptr;
    }
}

}  // namespace

// The two interval modes return early when nothing would change. The failed-present mode keeps the
// current interval, and any other value resets with the parameters as they are.
void ResetDevice(int32_t mode) {
    // Nothing to reset before the device exists.
    if (engine.device == nullptr) return;
    switch (mode) {
        case kResetWaitForRetrace:
            if (IntervalAlreadyInForce(D3DPRESENT_INTERVAL_DEFAULT)) return;
            engine.presentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
            break;
        case kResetNoWait:
            if (IntervalAlreadyInForce(D3DPRESENT_INTERVAL_IMMEDIATE)) return;
            engine.presentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
            break;
        case kResetAfterFailedPresent:
            engine.presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
            engine.presentParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
            break;
        default:
            break;
    }
    // Has to come before Reset, and OnResetDevice after it, or the D3DX objects would hold
    // resources across the reset.
    LoseDeviceObjects();
    // Every reset that gets this far blocks the caller for this wait, which is why the early
    // returns above matter.
    CurrentBackend().Time().SleepMilliseconds(kResetWaitMilliseconds);
    engine.deviceLost = engine.device->Reset(&engine.presentParams);
    // Reset drops the device's transforms, lights and states, so they are set again from the
    // engine's records.
    RestoreActiveCamera();
    RestoreLights();
    ForEachDeviceObject([](auto* object) { object->OnResetDevice(); });
    RecreateRenderTargets();
    ApplyDefaultRenderStates();
}

int32_t Flip() {
    if (engine.mouse) engine.mouse->GetDeviceState(sizeof engine.mouseState, &engine.mouseState);
    // Makes the next KeyHit fetch a new span of presses; without it the old ones would be reported
    // in every later frame.
    engine.keyPressesRead = false;
    const int64_t now = ReadInterruptTime();
    const int64_t elapsed = now - engine.lastFrameTick;
    // Ticks are 100 ns, so 166667 of them give about 0.0167 seconds. The time runs from Flip to
    // Flip and so includes the previous Present.
    engine.frameTime =
        static_cast<float>(static_cast<double>(elapsed) * static_cast<double>(kTicksToSeconds));
    engine.lastFrameTick = now;
    // Comes after the input and timing work, so these stay current even without a device.
    if (engine.device == nullptr) return 0;
    engine.deviceLost = engine.device->Present(nullptr, nullptr, 0, nullptr);
    if (engine.deviceLost != 0) ResetDevice(kResetAfterFailedPresent);
    return 0;
}

int64_t FlipWaitTicks() { return CurrentBackend().Display().LastWaitTicks(); }

// Counts its own calls as frames, so it should be called once per Flip. With 0.03-second frames
// the sum first passes 0.5 at the 17th call, and the value becomes 34; between such updates the
// last value is repeated.
int32_t FrameRate() {
    engine.fpsAccumulator += engine.frameTime;
    engine.fpsFrameCount += 1;
    if (engine.fpsAccumulator > 0.5f) {
        engine.fpsValue = 2 * engine.fpsFrameCount;
        engine.fpsAccumulator = 0;
        engine.fpsFrameCount = 0;
    }
    return engine.fpsValue;
}

int32_t SetVSync(int32_t mode) {
    // Modes 0 and 2 present at once, 1 and 3 wait for the retrace; other values leave the device
    // alone and only renew the timer resolution.
    if (mode == 0 || mode == 2) ResetDevice(kResetNoWait);
    else if (mode == 1 || mode == 3) ResetDevice(kResetWaitForRetrace);
    SetTimerResolution(kOneMillisecond);
    return 0;
}
