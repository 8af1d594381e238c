/*
 * Defines the engine's one state record and its teardown, which releases objects while the lists
 * still point to them, then rebuilds the record.
 */
#include "engine/state.h"

#include <new>

#include "platform/backend.h"

EngineState engine;

namespace {

// Takes the pointer by reference to null it, so releasing the same field twice does nothing.
template <class T>
void Release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

void ClearEngineLists() {
    engine.fontList.Clear();
    engine.textQueue.Clear();
    engine.textureList.Clear();
    engine.spriteList.Clear();
    engine.spriteDrawQueue.Clear();
    engine.primitiveQueue.Clear();
    engine.viewportList.Clear();
    engine.cameraList.Clear();
    engine.entityList.Clear();
    engine.effectList.Clear();
    engine.overlayList.Clear();
    engine.emitterList.Clear();
    engine.lightList.Clear();
    engine.vertexObjectList.Clear();
    engine.animatedMeshList.Clear();
}

void ReleaseEngine() {
    for (EngineSprite& sprite : engine.spriteList) Release(sprite.d3dxSprite);
    for (EngineTexture& texture : engine.textureList) Release(texture.texture);
    for (EngineFont& font : engine.fontList) {
        Release(font.font);
        Release(font.sprite);
    }
    for (EngineEffect& effect : engine.effectList) Release(effect.effect);
    Release(engine.keyboard);
    Release(engine.mouse);
    Release(engine.directInput);
    Release(engine.device);
    Release(engine.direct3d);
    // Without this test, CurrentBackend could start the SDL2 backend merely to close a window that
    // was never opened.
    if (engine.windowHandle) platform::CurrentBackend().Windows().Close(0);
    // Destroyed and rebuilt in place: the global keeps its address, but pointers to its old
    // records become invalid.
    engine.~EngineState();
    new (&engine) EngineState();
}

