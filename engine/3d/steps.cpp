// The 3D steps as the render pass calls them. Nothing in this system adds to the lists they
// walk, so for now each finds nothing to do; the 3D pass gives them their bodies.

#include "engine/3d/steps.h"

void ExtractFrustumPlanes() {}
void ApplyActiveCamera() {}
void ApplyViewportCamera(EngineCamera*) {}
void DrawEntities() {}
void DrawEntitiesShadowed() {}
void UpdateParticleEmitters() {}
void DrawSkybox() {}
void DrawSurfaceOverlays() {}
void DrawParticleEmitters() {}
void DrawVertexObjects() {}
void DrawAnimatedMeshes() {}
