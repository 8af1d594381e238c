#pragma once
// Vertex objects and animated meshes.

#include "engine/3d/records.h"

// Draws one vertex object with its blends, world transform, format and point sprite.
void DrawVertexObject(EngineVertexObject* object);
