#pragma once
// The render pass's 3D steps. Each walks one list or setting of the engine state; with the
// lists empty, the entity, vertex-object and animated-mesh steps still set render states.

struct EngineCamera;

void ExtractFrustumPlanes();
void ApplyActiveCamera();
void ApplyViewportCamera(EngineCamera* camera);
void DrawEntities();
void DrawEntitiesShadowed();
void UpdateParticleEmitters();
void DrawSkybox();
void DrawSurfaceOverlays();
void DrawParticleEmitters();
void DrawVertexObjects();
void DrawAnimatedMeshes();
