#pragma once
// Records of the 3D pass: just the fields its steps read. Angles are float degrees. A record
// holds objects, it does not own them: whoever removes a record releases what it points to
// (the one removal the pass makes itself, an emitter whose budget ran out, releases its
// vertex buffer).

#include <cstdint>
#include <list>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"

struct EngineEntity;

struct EngineCamera {
    platform::D3DXMATRIX view{};
    platform::D3DXVECTOR3 angles{};   // added to the parent's angles for an attached view
    EngineEntity* parent = nullptr;   // none: the view matrix is used as it is
    platform::D3DXMATRIX projection{};
    float fieldOfView = 0;  // degrees
    float nearPlane = 0;
    float farPlane = 0;
    platform::D3DXVECTOR3 eye{};  // with a parent, an offset from the parent
    platform::D3DXVECTOR3 target{};
    platform::D3DXVECTOR3 up{};
    uint8_t active = 0;  // 1 = active
};

struct EngineLight {
    platform::D3DLIGHT9 light{};  // Position and Direction are the light's
    uint32_t index = 0;           // the light's index on the device
    platform::D3DXMATRIX view{};        // filled by the shadowed entity step
    platform::D3DXMATRIX projection{};  // likewise
    platform::D3DXVECTOR3 target{};
};

struct EngineEffect {
    platform::ID3DXEffect* effect = nullptr;
};

// One surface of an entity, laid out as a texture record: the texture bound at `stage`
// with its material.
struct EntitySurface {
    platform::IDirect3DTexture9* texture = nullptr;
    platform::D3DMATERIAL9 material{};
    int32_t stage = 0;
};

enum EntityCullMode : int32_t { kCullNone = 0, kCullSphere = 1, kCullBox = 2 };

struct EngineEntity {
    platform::ID3DXMesh* mesh = nullptr;
    platform::D3DXMATRIX world{};  // its translation row is the entity's position
    // Two angle triples; down a parent chain the second turns before the first.
    platform::D3DXVECTOR3 angles{};
    platform::D3DXVECTOR3 extraAngles{};
    EngineEntity* parent = nullptr;
    uint8_t positionOnly = 0;  // set: only the parents' translation is taken
    uint8_t hidden = 0;        // 1 = hidden
    uint8_t zWrite = 0;
    platform::D3DMATERIAL9 material{};
    uint8_t specular = 0;
    uint8_t vertexColourOff = 0;
    uint32_t blendFactor = 0;
    int32_t cullMode = kCullNone;
    platform::D3DXVECTOR3 sphereOffset{};
    float sphereRadius = 0;
    platform::D3DXVECTOR3 boxOffset{};
    platform::D3DXVECTOR3 boxHalfExtents{};
    std::vector<EntitySurface> surfaces;
    size_t currentSurface = 0;  // the surface list's current element
    uint32_t stage1ColourOp = 0;  // 0: stage 1 is disabled
    int32_t blendMode = 0;        // 0 to 4
    platform::IDirect3DTexture9* bumpTexture = nullptr;
    platform::ID3DXEffect* effect = nullptr;
};

struct SurfaceOverlay {
    platform::IDirect3DSurface9* surface = nullptr;
    uint8_t active = 0;  // 1 = copy
    platform::RECT destination{};
    platform::RECT source{};
};

struct Particle {
    platform::D3DXVECTOR3 position{};
    platform::D3DXVECTOR3 velocity{};
    float startSize = 0;
    float size = 0;
    uint32_t baseColour = 0;  // 0xAARRGGBB
    uint32_t colour = 0;
    double birth = 0;  // seconds of the emitter's clock
    double life = 0;
    int32_t frame = 0;
    double frameTimer = 0;
};

// Three bytes: red, green, blue.
struct SpawnColour {
    uint8_t red = 0, green = 0, blue = 0;
};

struct ParticleEmitter {
    int32_t liveCount = 0;
    platform::D3DXMATRIX world{};
    std::list<Particle> particles;
    uint8_t zWrite = 0;
    int32_t budget = 0;  // particles still to die before the emitter goes; 0 = unlimited
    float clock = 0;     // seconds
    float lastSpawn = 0;
    float startTime = 0;
    platform::IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    // Element 0 is the emitter's texture, element k + 1 that of frame k.
    std::vector<platform::IDirect3DTexture9*> textures;
    float frameSpeed = 0;
    int32_t frameCount = 0;
    uint32_t srcBlend = 0, destBlend = 0;
    int32_t maxParticles = 0;
    int32_t burstCount = 0;
    float spawnInterval = 0;
    float lifeMin = 0, lifeMax = 0;
    float sizeMin = 0, sizeMax = 0;
    float sizeFactor = 0;
    int32_t fadeMode = 0;
    SpawnColour colourA{}, colourB{};
    uint32_t endColour = 0;  // red + 256 * green + 65536 * blue
    platform::D3DXVECTOR3 position{};
    platform::D3DXVECTOR3 startVelocity{};
    platform::D3DXVECTOR3 gravity{};
    platform::D3DXVECTOR3 targetVelocity{};
    uint8_t attract = 0;
    uint8_t useGravity = 0;
    float spread = 0;
    float damping = 0;
};

struct EngineVertexObject {
    platform::IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    platform::D3DXMATRIX world{};
    uint8_t hidden = 0;
    EngineEntity* parent = nullptr;
    uint8_t positionOnly = 0;
    uint32_t fvf = 0;  // 98 (position, point size, colour) or any other: position and colour
    platform::D3DPRIMITIVETYPE primitiveType = platform::D3DPT_POINTLIST;
    uint32_t primitiveCount = 0;
    uint32_t srcBlend = 0, destBlend = 0;
    uint8_t zWrite = 0;
    platform::IDirect3DTexture9* pointSpriteTexture = nullptr;
};

// A frame of an animated mesh's hierarchy.
struct AnimationFrame {
    platform::D3DXMATRIX transformation{};
    platform::D3DXMATRIX combined{};  // transformation x the parent's combined
    AnimationFrame* sibling = nullptr;
    AnimationFrame* firstChild = nullptr;
    bool hasMeshContainer = false;  // the mesh is drawn at this frame
};

struct EngineAnimatedMesh {
    platform::ID3DXAnimationController* controller = nullptr;
    platform::D3DXMATRIX world{};
    uint8_t zWrite = 0;
    AnimationFrame* root = nullptr;
    float speed = 0;  // the controller advances by frameTime / speed
    double frameCounter = 0;
    platform::ID3DXSkinInfo* skinInfo = nullptr;  // none: not skinned
    std::vector<platform::D3DXMATRIX> boneOffsets;
    std::vector<const platform::D3DXMATRIX*> boneFrames;  // each bone's frame's combined matrix
    std::vector<platform::D3DXMATRIX> boneMatrices;       // offset x combined, for skinning
    platform::ID3DXMesh* mesh = nullptr;         // the source mesh
    platform::ID3DXMesh* skinnedMesh = nullptr;
    std::vector<platform::D3DMATERIAL9> materials;      // one per subset
    std::vector<platform::IDirect3DTexture9*> textures;  // one per subset
};

// The sky around the active camera: 24 vertices (6 faces x 4) and a texture per face.
struct Skybox {
    platform::IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    platform::IDirect3DTexture9* faces[6] = {};
};
