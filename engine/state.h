#pragma once
// The engine's one global record and the records its lists hold. Every field starts at zero;
// InitEngine gives the start-up values. Records are zero-filled by their list when added, and
// own nothing that the list would release: whoever deletes a record releases its objects.

#include <cstdint>
#include <string>

#include "engine/3d/records.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"
#include "platform/input/dinput.h"
#include "platform/runtime/list.h"

struct EngineFont {
    platform::ID3DXFont* font = nullptr;
    platform::ID3DXSprite* sprite = nullptr;  // batches this font's texts
    platform::D3DXFONT_DESCW description{};
};

struct TextItem {
    int32_t x = 0;       // left edge after alignment
    int32_t y = 0;       // top edge
    int32_t pivotX = 0;  // rotation centre, from the left edge; its y is 0
    float scaleX = 0, scaleY = 0;
    float rotation = 0;  // radians
    float depth = 0;     // z translation of the transform
    uint32_t format = 0; // DT_LEFT, DT_CENTER or DT_RIGHT
    uint32_t colour = 0; // 0xAARRGGBB
    std::string text;
    EngineFont* font = nullptr;
};

struct EngineTexture {
    platform::IDirect3DTexture9* texture = nullptr;  // owned
    platform::D3DMATERIAL9 material{};
    int32_t stage = 0;
    int32_t renderTarget = 0;  // set: re-created by the device reset
    platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
    int32_t height = 0;
    int32_t width = 0;
};

struct EngineSprite {
    platform::ID3DXSprite* d3dxSprite = nullptr;  // owned
    EngineTexture* texture = nullptr;             // shown, not owned
    platform::D3DXVECTOR2 position{};             // centre where last drawn
    platform::D3DXVECTOR3 centre{};
    platform::D3DXVECTOR2 scale{};
    uint32_t beginFlags = 0;
    int32_t height = 0;
    int32_t width = 0;
    float rotation = 0;  // radians
    float depth = 0;
    uint32_t srcBlend = 0;
    uint32_t destBlend = 0;
};

enum PrimitiveKind : int32_t { kPrimitiveLine = 1, kPrimitiveCircle = 2 };

// A line (a, b)-(c, d), or a circle outline about (a, b) with radius c.
struct PrimitiveItem {
    int32_t a = 0, b = 0, c = 0, d = 0;
    int32_t kind = 0;
    uint32_t colour = 0;
};

struct ShadeItem {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t colour = 0;
};

struct SpriteDrawItem {
    EngineSprite* sprite = nullptr;
    float x = 0, y = 0;  // requested top-left
    float rotation = 0;  // radians, copied when queued
    float scaleX = 0, scaleY = 0;
    float depth = 0;
    int32_t alpha = 0;
    uint32_t srcBlend = 0, destBlend = 0;
};

struct EngineViewport {
    EngineCamera* camera = nullptr;
    platform::D3DVIEWPORT9 viewport{};
    uint32_t clearColour = 0;
};

// Called before each viewport is rendered; its result is ignored.
using ViewportCallback = int32_t (*)(EngineCamera* camera, platform::D3DVIEWPORT9* viewport);

struct EngineState {
    // Device and window.
    platform::IDirect3D9* direct3d = nullptr;
    platform::IDirect3DDevice9* device = nullptr;
    platform::D3DPRESENT_PARAMETERS presentParams{};
    platform::HWND windowHandle = 0;  // non-zero: the engine is open
    int32_t screenWidth = 0, screenHeight = 0;
    platform::HRESULT deviceLost = 0;  // result of the last Present or Reset

    // Timing.
    float frameTime = 0;         // seconds
    int64_t lastFrameTick = 0;   // 100-ns units
    float fpsAccumulator = 0;    // seconds
    int32_t fpsFrameCount = 0;
    int32_t fpsValue = 0;

    // Input.
    platform::IDirectInput8W* directInput = nullptr;
    platform::IDirectInputDevice8W* keyboard = nullptr;
    platform::IDirectInputDevice8W* mouse = nullptr;
    uint8_t keyState[256] = {};
    uint8_t keyPrevState[256] = {};
    uint8_t keyPresses[256] = {};  // this frame's, read by its first KeyHit
    bool keyPressesRead = false;   // since the last Flip
    platform::DIMOUSESTATE mouseState{};

    // Text.
    float textScaleX = 0, textScaleY = 0;
    float textDepth = 0;
    platform::RuntimeList<EngineFont> fontList;  // element 0 is the default font
    platform::RuntimeList<TextItem> textQueue;

    // 2D drawing.
    platform::RuntimeList<EngineTexture> textureList;
    platform::RuntimeList<EngineSprite> spriteList;  // layering order
    platform::RuntimeList<SpriteDrawItem> spriteDrawQueue;
    platform::RuntimeList<PrimitiveItem> primitiveQueue;
    platform::RuntimeList<ShadeItem> shadeQueue;

    // Render pass.
    platform::RuntimeList<EngineViewport> viewportList;
    uint32_t clearColour = 0;
    int32_t frustumCulling = 0;
    int32_t shadowMode = 0;
    ViewportCallback viewportCallback = nullptr;
    platform::D3DVIEWPORT9 screenViewport{};

    // 3D pass.
    platform::RuntimeList<EngineCamera> cameraList;
    platform::RuntimeList<EngineEntity> entityList;
    platform::RuntimeList<EngineEffect> effectList;
    platform::RuntimeList<SurfaceOverlay> overlayList;
    platform::RuntimeList<ParticleEmitter> emitterList;
    platform::RuntimeList<EngineLight> lightList;
    platform::RuntimeList<EngineVertexObject> vertexObjectList;
    platform::RuntimeList<EngineAnimatedMesh> animatedMeshList;
    int32_t leftHanded = 0;
    platform::D3DXPLANE frustumPlanes[6] = {};
    platform::D3DXVECTOR3 bumpLightDirection{};
    int32_t drawnEntityCount = 0;
    platform::ID3DXEffect* currentEffect = nullptr;
    Skybox skybox{};
    platform::ID3DXEffect* shadowEffect = nullptr;
    float shadowEpsilon = 0;
    platform::IDirect3DTexture9* shadowTexture = nullptr;
    platform::IDirect3DSurface9* shadowDepthSurface = nullptr;
    platform::IDirect3DTexture9* defaultSceneTexture = nullptr;
};

extern EngineState engine;

// Empties every list of the state. Records' objects are not released.
void ClearEngineLists();

// Releases every object the state holds, closes the window and returns the state to its
// program-start zero. The runtime's shutdown runs it once the engine has been opened, so a
// process ends with nothing of the engine's left behind; tests run it to open the engine afresh.
void ReleaseEngine();
