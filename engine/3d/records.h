#pragma once
// Records of the 3D pass. They hold what the device reset and the render pass read today; the
// 3D pass adds the fields its own steps read (parents, angles, surfaces, particles ...).

#include <cstdint>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"

struct EngineCamera {
    platform::D3DXMATRIX view{};
    platform::D3DXMATRIX projection{};
    float fieldOfView = 0;  // degrees
    float nearPlane = 0;
    float farPlane = 0;
    platform::D3DXVECTOR3 eye{};
    platform::D3DXVECTOR3 target{};
    platform::D3DXVECTOR3 up{};
    uint8_t active = 0;  // 1 = active
};

struct EngineLight {
    platform::D3DLIGHT9 light{};
    uint32_t index = 0;  // the light's index on the device
};

struct EngineEffect {
    platform::ID3DXEffect* effect = nullptr;
};

struct EngineEntity {
    platform::ID3DXMesh* mesh = nullptr;
    platform::D3DXMATRIX world{};
};

struct SurfaceOverlay {
    platform::IDirect3DSurface9* surface = nullptr;
    uint8_t active = 0;
};

struct ParticleEmitter {
    platform::IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    platform::D3DXMATRIX world{};
};

struct EngineVertexObject {
    platform::IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    platform::D3DXMATRIX world{};
};

struct EngineAnimatedMesh {
    platform::ID3DXAnimationController* controller = nullptr;
    platform::D3DXMATRIX world{};
};

// The sky around the active camera: 24 vertices (6 faces x 4) and a texture per face.
struct Skybox {
    platform::IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    platform::IDirect3DTexture9* faces[6] = {};
};
