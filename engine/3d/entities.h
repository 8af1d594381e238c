#pragma once
// Cameras, the frustum planes and their culling tests, the plain drawing of entities, the
// parent-chain world transform that entities and vertex objects share, and the effect
// parameters set by name.

#include <cstdint>

#include "engine/3d/records.h"

// Draws one entity: z-write, culling, world transform, then its effect, its surfaces or its
// material by its blend mode.
void DrawEntity(EngineEntity* entity);

// The world transform of a record with its own matrix under a parent chain: each parent's
// turn and position applied in turn, or only the parents' translation when positionOnly is set.
platform::D3DXMATRIX ChainedWorld(const platform::D3DXMATRIX& own, const EngineEntity* parent,
                                  bool positionOnly);

// A view matrix by the engine's handedness (leftHanded).
void BuildLookAt(platform::D3DXMATRIX* view, const platform::D3DXVECTOR3& eye,
                 const platform::D3DXVECTOR3& target, const platform::D3DXVECTOR3& up);

// Tests against the frustum planes last extracted. Touching a plane counts as outside.
bool SphereOutsideFrustum(const platform::D3DXVECTOR3& centre, float radius);
bool BoxOutsideFrustum(const platform::D3DXVECTOR3& centre,
                       const platform::D3DXVECTOR3& halfExtents);

// Effect parameters by name. The effect must be one of effectList's; for any other nothing is
// set and the answer is 0, else 1.
int32_t SetEffectFloat(platform::ID3DXEffect* effect, const char* name, float value);
int32_t SetEffectVector4(platform::ID3DXEffect* effect, const char* name,
                         const platform::D3DXVECTOR4& value);
int32_t SetEffectVector3(platform::ID3DXEffect* effect, const char* name,
                         const platform::D3DXVECTOR3& value);
int32_t SetEffectMatrix(platform::ID3DXEffect* effect, const char* name,
                        const platform::D3DXMATRIX& value);
int32_t SetEffectTechnique(platform::ID3DXEffect* effect, const char* technique);
int32_t SetEffectTexture(platform::ID3DXEffect* effect, const char* name,
                         platform::IDirect3DTexture9* texture);
