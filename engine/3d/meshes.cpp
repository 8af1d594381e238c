// Vertex objects, drawn with their own primitive type and blending, and animated meshes:
// frame hierarchies advanced by their controller, skinned and drawn subset by subset.

#include "engine/3d/meshes.h"

#include <algorithm>

#include "engine/3d/entities.h"
#include "engine/3d/render_states.h"
#include "engine/3d/steps.h"
#include "engine/3d/vectors.h"
#include "engine/state.h"

using namespace platform;

namespace {

// Draws the engine's vertex objects and animated meshes straight to the shared device, saving the
// states that single objects overwrite and putting them back after the loop. An animated mesh goes
// through a fixed order: its controller is advanced, CombineFrames rebuilds the combined matrices,
// Skin reads those through the bone pointers, and DrawFrames draws at the frames that hold a mesh.
// Skinning or drawing before the matrices are combined would show the pose of the previous call.
constexpr uint32_t kPointSpriteFvf = 98;  // position, point size, colour
constexpr uint32_t kPointSpriteStride = 20;
constexpr uint32_t kColouredFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr uint32_t kColouredStride = 16;

// Every frame's combined matrix from its parent's, down from the root level.
void CombineFrames(AnimationFrame* frame, const D3DXMATRIX* parentCombined) {
    // Siblings share one parent matrix, so they are walked in a loop, and recursion goes only as
    // deep as the hierarchy. A frame's own matrix must be complete before its children are
    // visited, because they multiply by it.
    for (; frame; frame = frame->sibling) {
        frame->combined = parentCombined ? Product(frame->transformation, *parentCombined)
                                         : frame->transformation;
        CombineFrames(frame->firstChild, &frame->combined);
    }
}

void Skin(EngineAnimatedMesh& mesh) {
    // The smallest of the three counts is used, so neither the offsets nor the frame pointers are
    // read past their ends.
    const size_t bones = std::min({static_cast<size_t>(mesh.skinInfo->GetNumBones()),
                                   mesh.boneOffsets.size(), mesh.boneFrames.size()});
    mesh.boneMatrices.resize(bones);
    // The offset comes first in the product: a vertex is taken into the bone's space, then placed
    // by the bone's current frame.
    for (size_t i = 0; i < bones; ++i)
        mesh.boneMatrices[i] = Product(mesh.boneOffsets[i], *mesh.boneFrames[i]);
    void* source = nullptr;
    void* destination = nullptr;
    // The source mesh is only read, so each call skins from the unchanged vertices and
    // deformations do not pile up.
    mesh.mesh->LockVertexBuffer(0, &source);
    mesh.skinnedMesh->LockVertexBuffer(0, &destination);
    mesh.skinInfo->UpdateSkinnedMesh(mesh.boneMatrices.data(), nullptr, source, destination);
    mesh.mesh->UnlockVertexBuffer();
    mesh.skinnedMesh->UnlockVertexBuffer();
}

bool Skinned(const EngineAnimatedMesh& mesh) {
    return mesh.skinInfo && mesh.mesh && mesh.skinnedMesh;
}

void DrawSubsets(const EngineAnimatedMesh& mesh, const AnimationFrame& frame) {
    // Without all three skinning parts the source mesh is drawn as it is.
    ID3DXMesh* drawn = Skinned(mesh) ? mesh.skinnedMesh : mesh.mesh;
    if (drawn == nullptr) return;
    const D3DXMATRIX world = Product(frame.combined, mesh.world);
    Device()->SetTransform(D3DTS_WORLD, &world);
    // The material count decides how many subsets are drawn. A subset without a texture entry gets
    // null, so it does not inherit the texture of the one before.
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        Device()->SetMaterial(&mesh.materials[i]);
        Device()->SetTexture(0, i < mesh.textures.size() ? mesh.textures[i] : nullptr);
        drawn->DrawSubset(static_cast<uint32_t>(i));
    }
}

// Each frame, then its sibling, then its first child.
void DrawFrames(const EngineAnimatedMesh& mesh, const AnimationFrame* frame) {
    if (frame == nullptr) return;
    if (frame->hasMeshContainer) DrawSubsets(mesh, *frame);
    DrawFrames(mesh, frame->sibling);
    DrawFrames(mesh, frame->firstChild);
}

void DrawAnimatedMesh(EngineAnimatedMesh& mesh) {
    SetState(D3DRS_ZWRITEENABLE, mesh.zWrite);
    // A speed of 0 holds the animation still instead of stepping by an infinite time.
    const double step = mesh.speed != 0 ? engine.frameTime / mesh.speed : 0.0;
    if (mesh.controller) mesh.controller->AdvanceTime(step, nullptr);
    mesh.frameCounter += step;
    CombineFrames(mesh.root, nullptr);
    if (Skinned(mesh)) Skin(mesh);
    DrawFrames(mesh, mesh.root);
}

}  // namespace

void DrawVertexObject(EngineVertexObject* object) {
    if (object->hidden) return;
    SetState(D3DRS_SRCBLEND, object->srcBlend);
    SetState(D3DRS_DESTBLEND, object->destBlend);
    SetState(D3DRS_ZWRITEENABLE, object->zWrite);
    const D3DXMATRIX world = ChainedWorld(object->world, object->parent, object->positionOnly);
    Device()->SetTransform(D3DTS_WORLD, &world);
    if (object->vertexBuffer == nullptr) return;
    // The format picks the stride too: 12 bytes of position and 4 of colour make 16, and a point
    // size adds 4 to make 20.
    const bool points = object->fvf == kPointSpriteFvf;
    Device()->SetStreamSource(0, object->vertexBuffer, 0,
                              points ? kPointSpriteStride : kColouredStride);
    Device()->SetFVF(points ? kPointSpriteFvf : kColouredFvf);
    if (object->pointSpriteTexture) {
        SetState(D3DRS_POINTSPRITEENABLE, 1);
        SetState(D3DRS_POINTSCALEENABLE, 1);
        Device()->SetTexture(0, object->pointSpriteTexture);
    }
    Device()->DrawPrimitive(object->primitiveType, 0, object->primitiveCount);
}

void DrawVertexObjects() {
    SetState(D3DRS_LIGHTING, 0);
    SetState(D3DRS_ALPHABLENDENABLE, 1);
    // These three are read before anything below changes them, since each visible object sets its
    // own values.
    const uint32_t zWrite = GetState(D3DRS_ZWRITEENABLE);
    const uint32_t srcBlend = GetState(D3DRS_SRCBLEND);
    const uint32_t destBlend = GetState(D3DRS_DESTBLEND);
    SetState(D3DRS_ZENABLE, 1);
    SetState(D3DRS_ZWRITEENABLE, 1);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetState(D3DRS_ALPHABLENDENABLE, 1);
    SetState(D3DRS_ALPHATESTENABLE, 0);
    SetState(D3DRS_COLORVERTEX, 1);
    for (EngineVertexObject& object : engine.vertexObjectList) DrawVertexObject(&object);
    SetState(D3DRS_SRCBLEND, srcBlend);
    SetState(D3DRS_DESTBLEND, destBlend);
    SetState(D3DRS_ZWRITEENABLE, zWrite);
    SetState(D3DRS_POINTSPRITEENABLE, 0);
    SetState(D3DRS_POINTSCALEENABLE, 0);
    SetState(D3DRS_ALPHABLENDENABLE, 0);
    SetState(D3DRS_LIGHTING, 1);
}

void DrawAnimatedMeshes() {
    // Each mesh sets its own depth writing, so the caller's value is kept across the whole loop.
    const uint32_t zWrite = GetState(D3DRS_ZWRITEENABLE);
    for (EngineAnimatedMesh& mesh : engine.animatedMeshList) DrawAnimatedMesh(mesh);
    SetState(D3DRS_ZWRITEENABLE, zWrite);
}
