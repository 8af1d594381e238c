// The render pass: the 3D steps, then the sprites, the shades, the text and the lines and circles, in one
// frame cleared to the clear colour.

#include "engine/3d/steps.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "engine/state.h"
#include "engine/text.h"

using namespace platform;

namespace {

void Clear(uint32_t colour) {
    engine.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

void Draw2DQueues() {
    DrawSpriteQueue();
    DrawShadeQueue();
    DrawTextQueue();
    DrawPrimitiveQueue();
}

void RenderSingleView() {
    Clear(engine.clearColour);
    // Before the camera is applied: the planes come from the previous frame's transforms.
    if (engine.frustumCulling) ExtractFrustumPlanes();
    engine.device->BeginScene();
    ApplyActiveCamera();
    DrawSkybox();
    DrawSurfaceOverlays();
    DrawParticleEmitters();
    if (engine.shadowMode) DrawEntitiesShadowed();
    else DrawEntities();
    DrawVertexObjects();
    DrawAnimatedMeshes();
    Draw2DQueues();
    engine.device->EndScene();
}

void RenderViewports() {
    Clear(engine.clearColour);
    for (EngineViewport& view : engine.viewportList) {
        if (engine.viewportCallback) engine.viewportCallback(view.camera, &view.viewport);
        engine.device->SetViewport(&view.viewport);
        ApplyViewportCamera(view.camera);
        if (engine.frustumCulling) ExtractFrustumPlanes();
        engine.device->BeginScene();
        Clear(view.clearColour);  // the viewport's rectangle only
        DrawSkybox();
        DrawSurfaceOverlays();
        DrawParticleEmitters();
        DrawEntities();
        DrawVertexObjects();
        DrawAnimatedMeshes();
        engine.device->EndScene();
    }
    engine.device->BeginScene();
    engine.device->SetViewport(&engine.screenViewport);
    Draw2DQueues();
    engine.device->EndScene();
}

}  // namespace

int32_t RenderWorld() {
    UpdateParticleEmitters();
    // No device yet (the window never opened) draws nothing either.
    if (engine.deviceLost != 0 || engine.device == nullptr) return 0;
    if (engine.viewportList.Empty()) RenderSingleView();
    else RenderViewports();
    return 0;
}
