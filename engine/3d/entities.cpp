// Cameras, frustum culling and the plain drawing of entities.

#include "engine/3d/entities.h"

#include <algorithm>
#include <cmath>

#include "engine/3d/render_states.h"
#include "engine/3d/steps.h"
#include "engine/3d/vectors.h"
#include "engine/state.h"
#include "engine/units.h"

using namespace platform;

namespace {

// D3DX takes yaw, pitch and roll in that order, so x turns about the Y axis, y about the X axis
// and z about the Z axis. The roll is applied first and the yaw last.
D3DXMATRIX YawPitchRoll(const D3DXVECTOR3& degrees) {
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, degrees.x * kDegreesToRadians,
                                   degrees.y * kDegreesToRadians, degrees.z * kDegreesToRadians);
    return m;
}

// The view of a camera riding on its parent entity: the camera's and the parent's angles turn
// the forward and up directions and the eye offset, which then sits on the parent's position.
void ApplyAttachedView(const EngineCamera& camera) {
    const EngineEntity& parent = *camera.parent;
    // The angles are summed before one matrix is built, whereas ChainedWorld multiplies a matrix
    // for each set of angles; the two can differ once more than one axis is turned.
    const D3DXMATRIX turn =
        YawPitchRoll(Add(Add(camera.angles, parent.angles), parent.extraAngles));
    const D3DXVECTOR3 forward{0, 0, 1}, upright{0, 1, 0};
    D3DXVECTOR3 direction, up, offset;
    D3DXVec3TransformCoord(&direction, &forward, &turn);
    D3DXVec3TransformCoord(&up, &upright, &turn);
    D3DXVec3TransformCoord(&offset, &camera.eye, &turn);
    // Only the translation of the direct parent's matrix is used, so its scale does not reach the
    // camera and its own parents are not consulted. With all angles 0, an eye offset of (0, 2, -5)
    // and a parent at (10, 0, 0) put the eye at (10, 2, -5) and the target at (10, 2, -4).
    const D3DXVECTOR3 eye = Add(offset, Position(parent.world));
    const D3DXVECTOR3 target = Add(eye, direction);
    D3DXMATRIX view;
    BuildLookAt(&view, eye, target, up);
    Device()->SetTransform(D3DTS_VIEW, &view);
}

// ---- drawing by blend mode ------------------------------------------------------------------

void DrawSubset(const EngineEntity& entity, uint32_t subset) { entity.mesh->DrawSubset(subset); }

// With clockwise front faces the first pass draws the back faces and the second the front faces
// over them, so the far side of a convex mesh is blended before the near side. Culling is left at
// D3DCULL_CCW.
void DrawTwoSided(const EngineEntity& entity, uint32_t subset) {
    SetState(D3DRS_CULLMODE, D3DCULL_CW);
    DrawSubset(entity, subset);
    SetState(D3DRS_CULLMODE, D3DCULL_CCW);
    DrawSubset(entity, subset);
}

// Blending itself stays enabled: ONE and ZERO make it write the source colour unchanged, so later
// draws come out opaque. The alpha test is cleared for DrawMaterial's mode 4, which turns it on.
void ResetBlending() {
    SetState(D3DRS_ALPHATESTENABLE, 0);
    SetState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
}

// An alpha-blended draw: the blends, the subset once or from both sides, then the reset.
struct BlendedDraw {
    uint32_t srcBlend, destBlend;
    bool blendFactor;    // the entity's blend factor is set first
    bool twoSided;
    bool cullNoneAfter;  // culling is switched off after drawing
};

void DrawBlended(const EngineEntity& entity, const BlendedDraw& row, uint32_t subset) {
    SetState(D3DRS_ALPHABLENDENABLE, 1);
    if (row.blendFactor) SetState(D3DRS_BLENDFACTOR, entity.blendFactor);
    SetState(D3DRS_SRCBLEND, row.srcBlend);
    SetState(D3DRS_DESTBLEND, row.destBlend);
    if (row.twoSided) DrawTwoSided(entity, subset);
    else DrawSubset(entity, subset);
    // This comes after DrawTwoSided, which would otherwise leave culling at D3DCULL_CCW. The
    // setting outlasts the call and holds for later draws until something sets the cull mode
    // again.
    if (row.cullNoneAfter) SetState(D3DRS_CULLMODE, D3DCULL_NONE);
    ResetBlending();
}

struct SurfaceBlend {
    BlendedDraw draw;
    bool endsEntity;  // false: a second draw follows and the next surface comes
};

// Surface path, modes 1 to 4.
constexpr SurfaceBlend kSurfaceBlends[] = {
    {{D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, true, false}, true},
    {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, true, true}, true},
    {{D3DBLEND_BLENDFACTOR, D3DBLEND_ONE, true, true, true}, true},
    {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, false}, false},
};

// Path without surfaces, modes 1 to 3.
constexpr BlendedDraw kMaterialBlends[] = {
    {D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, true, false},
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, true, true},
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, false},
};

// A direction component in [-1, 1] as a colour channel, 128 for 0.
uint32_t DirectionChannel(float component) {
    // Maps -1 to 1, 0 to 128 and 1 to 255. The clamp catches directions longer than a unit: 1.5
    // gives 319 and is cut to 255 instead of spilling into the neighbouring channel.
    const long channel = std::lround(component * 127.0f + 128.0f);
    return static_cast<uint32_t>(std::clamp(channel, 0L, 255L));
}

// DOT3 bump mapping: the bump texture's normals dotted with the light direction, held in the
// texture factor, modulate the surface's texture.
void DrawBumpMapped(const EngineEntity& entity, const EntitySurface& surface) {
    const D3DXVECTOR3& light = engine.bumpLightDirection;
    SetState(D3DRS_TEXTUREFACTOR, 0xFF000000u | DirectionChannel(light.x) << 16 |
                                      DirectionChannel(light.y) << 8 | DirectionChannel(light.z));
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3);
    Device()->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device()->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // Both stages read the first set of texture coordinates, so the bump normals and the surface's
    // texture line up; by default stage 1 would read the second set.
    Device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    Device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device()->SetTexture(0, entity.bumpTexture);
    Device()->SetTexture(1, surface.texture);
    DrawSubset(entity, 0);
    Device()->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Device()->SetTexture(1, nullptr);
}

// Every surface counts as a subset; an entity without surfaces is one subset all the same.
uint32_t SubsetCount(const EngineEntity& entity) {
    return static_cast<uint32_t>(std::max<size_t>(entity.surfaces.size(), 1));
}

void DrawWithEffect(const EngineEntity& entity) {
    ID3DXEffect* effect = entity.effect;
    engine.currentEffect = effect;
    Device()->SetTexture(0, nullptr);
    uint32_t passes = 0;
    // Flags of 0 make D3DX save the device state here and restore it in End. If Begin fails,
    // passes keeps its 0 and nothing is drawn.
    effect->Begin(&passes, 0);
    for (uint32_t subset = 0; subset < SubsetCount(entity); ++subset)
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            DrawSubset(entity, subset);
            effect->EndPass();
        }
    effect->End();
}

// Surfaces serve both as mesh subsets and as texture layers, since each binds its texture to its
// own stage. Modes 1 to 3 and bump mapping stop after the first surface; the other modes go
// through the whole list. With two textured surfaces on stages 0 and 1 in mode 0, the second round
// draws subset 0 with both textures bound.
void DrawSurfaces(const EngineEntity& entity) {
    const auto count = static_cast<uint32_t>(entity.surfaces.size());
    for (uint32_t i = 0; i < count; ++i) {
        const EntitySurface& surface = entity.surfaces[i];
        SetState(D3DRS_SPECULARENABLE, surface.material.Power != 0.0f ? 1 : 0);
        // Stage 1 gets its colour operation only once a second surface is reached; a
        // stage1ColourOp of 0 disables the stage.
        if (i == 1)
            Device()->SetTextureStageState(
                1, D3DTSS_COLOROP, entity.stage1ColourOp ? entity.stage1ColourOp : D3DTOP_DISABLE);
        Device()->SetTexture(static_cast<uint32_t>(surface.stage), surface.texture);
        Device()->SetMaterial(&surface.material);
        const uint32_t repeated = surface.texture ? 0 : i;
        const int32_t mode = entity.blendMode;
        if (mode >= 1 && mode <= 4) {
            const SurfaceBlend& blend = kSurfaceBlends[mode - 1];
            DrawBlended(entity, blend.draw, i);
            if (blend.endsEntity) break;
        } else if (entity.bumpTexture) {
            DrawBumpMapped(entity, surface);
            break;
        } else {
            DrawSubset(entity, 0);
        }
        // Modes 0 and 4 draw once more: subset 0 for a textured surface, else its own.
        DrawSubset(entity, repeated);
    }
    // The breaks above also lead here, so the modes that stop early unbind their textures too.
    for (uint32_t stage = 0; stage < count; ++stage) Device()->SetTexture(stage, nullptr);
}

void DrawMaterial(const EngineEntity& entity) {
    SetState(D3DRS_SPECULARENABLE, entity.specular);
    Device()->SetTexture(0, nullptr);
    Device()->SetMaterial(&entity.material);
    // The mode numbers differ from those of the surface path: mode 3 is single-sided alpha
    // blending here but uses the blend factor there, and mode 4 is an alpha test here.
    const int32_t mode = entity.blendMode;
    if (mode >= 1 && mode <= 3) {
        DrawBlended(entity, kMaterialBlends[mode - 1], 0);
    } else if (mode == 4) {
        SetState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        SetState(D3DRS_ALPHATESTENABLE, 1);
        // With the depth test off Direct3D writes no depth either, whatever the entity's zWrite
        // says.
        SetState(D3DRS_ZENABLE, 0);
        SetState(D3DRS_CULLMODE, D3DCULL_CW);
        DrawSubset(entity, 0);
        ResetBlending();
    } else {
        // Mode 4 leaves the depth test off, so a plain draw has to switch it on again.
        SetState(D3DRS_ZENABLE, 1);
        DrawSubset(entity, 0);
    }
}

// The sphere or box offset is added to the position in world axes and does not turn with the
// entity, so a box has to enclose the mesh in its turned state. Entities with another cull mode
// are drawn without a test.
bool Culled(const EngineEntity& entity) {
    if (!engine.frustumCulling) return false;
    const D3DXVECTOR3 position = Position(entity.world);
    switch (entity.cullMode) {
        case kCullSphere:
            return SphereOutsideFrustum(Add(position, entity.sphereOffset), entity.sphereRadius);
        case kCullBox:
            return BoxOutsideFrustum(Add(position, entity.boxOffset), entity.boxHalfExtents);
        default:
            return false;
    }
}

// The pointer is only compared, not followed, so a handle that has left effectList is turned away
// without being touched.
ID3DXEffect* EffectListed(ID3DXEffect* effect) {
    if (effect == nullptr) return nullptr;
    for (const EngineEffect& record : engine.effectList)
        if (record.effect == effect) return effect;
    return nullptr;
}

// Hands `call` the effect when it is listed.
template <class Call>
int32_t WithListedEffect(ID3DXEffect* effect, Call call) {
    // The answer of 1 means that the effect was listed and the call was made. The call's own
    // result is dropped, so a parameter name the effect does not know still gives 1.
    ID3DXEffect* listed = EffectListed(effect);
    if (listed == nullptr) return 0;
    call(listed);
    return 1;
}

}  // namespace

// ---- cameras and frustum ---------------------------------------------------------------------

void BuildLookAt(D3DXMATRIX* view, const D3DXVECTOR3& eye, const D3DXVECTOR3& target,
                 const D3DXVECTOR3& up) {
    if (engine.leftHanded) D3DXMatrixLookAtLH(view, &eye, &target, &up);
    else D3DXMatrixLookAtRH(view, &eye, &target, &up);
}

void ApplyViewportCamera(EngineCamera* camera) {
    if (camera == nullptr) return;
    // An attached camera's view is rebuilt at each call because its parent may have moved; a free
    // camera's stored matrix is used as it is.
    if (camera->parent) ApplyAttachedView(*camera);
    else Device()->SetTransform(D3DTS_VIEW, &camera->view);
    Device()->SetTransform(D3DTS_PROJECTION, &camera->projection);
}

// Only the view is set; the projection stays as it was. Free cameras are passed over, and if
// several attached cameras are active the last in the list wins.
void ApplyActiveCamera() {
    for (const EngineCamera& camera : engine.cameraList)
        if (camera.active == 1 && camera.parent) ApplyAttachedView(camera);
}

// Reads the transforms from the device, so it has to run after the camera has been applied, and
// again whenever the camera changes, before anything is culled.
void ExtractFrustumPlanes() {
    D3DXMATRIX view, projection;
    Device()->GetTransform(D3DTS_VIEW, &view);
    Device()->GetTransform(D3DTS_PROJECTION, &projection);
    const D3DXMATRIX c = Product(view, projection);
    // Each plane is c4 + sign * column (or the column alone), in this order.
    struct PlaneRecipe {
        int column;
        float sign;
        bool withFourth;
    };
    // A row vector times c gives clip coordinates, and a point is inside while -w <= x <= w, -w <=
    // y <= w and 0 <= z <= w. The rows are therefore right, left, bottom, top, far and near, with
    // normals pointing inwards. The near plane takes the z column alone because Direct3D's depth
    // starts at 0.
    constexpr PlaneRecipe kRecipes[6] = {{0, -1, true}, {0, 1, true},  {1, 1, true},
                                         {1, -1, true}, {2, -1, true}, {2, 1, false}};
    for (int i = 0; i < 6; ++i) {
        const PlaneRecipe& r = kRecipes[i];
        const float base = r.withFourth ? 1.0f : 0.0f;
        const D3DXPLANE plane{base * c.m[0][3] + r.sign * c.m[0][r.column],
                              base * c.m[1][3] + r.sign * c.m[1][r.column],
                              base * c.m[2][3] + r.sign * c.m[2][r.column],
                              base * c.m[3][3] + r.sign * c.m[3][r.column]};
        // Normalising makes the plane's dot product a distance in world units, which the sphere
        // test needs to compare it with a radius.
        D3DXPlaneNormalize(&engine.frustumPlanes[i], &plane);
    }
}

bool SphereOutsideFrustum(const D3DXVECTOR3& centre, float radius) {
    // At a distance of -2 a sphere of radius 1.5 gives -0.5 and is outside; at -1 it gives 0.5 and
    // passes this plane.
    for (const D3DXPLANE& plane : engine.frustumPlanes)
        if (D3DXPlaneDotCoord(&plane, &centre) + radius <= 0.0f) return true;
    return false;
}

// The box is rejected only when all eight corners lie behind the same plane. A box beyond a corner
// of the frustum may be split by each plane and still pass, which costs a needless draw but loses
// nothing visible.
bool BoxOutsideFrustum(const D3DXVECTOR3& centre, const D3DXVECTOR3& halfExtents) {
    for (const D3DXPLANE& plane : engine.frustumPlanes) {
        bool allBehind = true;
        for (int corner = 0; corner < 8 && allBehind; ++corner) {
            // The bits of the corner number choose the signs: corner 5 is binary 101 and gives +x,
            // -y, +z.
            const D3DXVECTOR3 point{centre.x + (corner & 1 ? halfExtents.x : -halfExtents.x),
                                    centre.y + (corner & 2 ? halfExtents.y : -halfExtents.y),
                                    centre.z + (corner & 4 ? halfExtents.z : -halfExtents.z)};
            allBehind = D3DXPlaneDotCoord(&plane, &point) <= 0.0f;
        }
        if (allBehind) return true;
    }
    return false;
}

// ---- entities ----------------------------------------------------------------------------------

D3DXMATRIX ChainedWorld(const D3DXMATRIX& own, const EngineEntity* parent, bool positionOnly) {
    D3DXMATRIX world = own;
    // Vectors are rows, so the child's matrix stands on the left and each parent is applied after
    // it. The turn is rebuilt from the parent's angles, so scale in its world matrix is not
    // inherited. A child at (1, 0, 0) under a parent at (10, 0, 0) with angles.x of 90 lands at
    // (10, 0, -1). The chain must end in a null parent, or the loop would not finish.
    for (const EngineEntity* p = parent; p; p = p->parent) {
        D3DXMATRIX turn = Product(YawPitchRoll(p->extraAngles), YawPitchRoll(p->angles));
        turn._41 = p->world._41;
        turn._42 = p->world._42;
        turn._43 = p->world._43;
        world = Product(world, turn);
    }
    if (!positionOnly) return world;
    // The record keeps its own rotation and scale, but its place still swings round with the
    // parents: the child in the example above also lands at (10, 0, -1).
    D3DXMATRIX placed = own;
    placed._41 = world._41;
    placed._42 = world._42;
    placed._43 = world._43;
    return placed;
}

void DrawEntity(EngineEntity* entity) {
    // Set before the early returns, so even a hidden entity changes this state; DrawEntities puts
    // the old value back after its loop.
    SetState(D3DRS_ZWRITEENABLE, entity->zWrite);
    if (entity->mesh == nullptr || entity->hidden) return;
    if (Culled(*entity)) return;
    ++engine.drawnEntityCount;
    SetState(D3DRS_COLORVERTEX, entity->vertexColourOff ? 0 : 1);
    const D3DXMATRIX world = ChainedWorld(entity->world, entity->parent, entity->positionOnly);
    Device()->SetTransform(D3DTS_WORLD, &world);
    if (entity->effect) {
        DrawWithEffect(*entity);
        return;
    }
    // The texture of the current surface alone chooses the path, though DrawSurfaces then starts
    // from the first surface. The index is checked first because the list may be empty.
    const bool textured = entity->currentSurface < entity->surfaces.size() &&
                          entity->surfaces[entity->currentSurface].texture;
    if (textured) DrawSurfaces(*entity);
    else DrawMaterial(*entity);
}

void DrawEntities() {
    engine.drawnEntityCount = 0;
    uint32_t zWrite = 0;
    D3DXMATRIX world;
    Device()->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    Device()->GetTransform(D3DTS_WORLD, &world);
    // Entities are drawn in list order without sorting by depth, so the list's order decides how
    // blended ones overlap. Only z-write and the world transform are restored afterwards; cull
    // mode and blend states stay as the last draw left them.
    for (EngineEntity& entity : engine.entityList) DrawEntity(&entity);
    SetState(D3DRS_ZWRITEENABLE, zWrite);
    Device()->SetTransform(D3DTS_WORLD, &world);
}

// ---- effect parameters ---------------------------------------------------------------------

int32_t SetEffectFloat(ID3DXEffect* effect, const char* name, float value) {
    // SetValue takes a size in bytes: 4 for one float, and below 16 for four and 12 for three.
    return WithListedEffect(effect, [&](ID3DXEffect* e) { e->SetValue(name, &value, 4); });
}

int32_t SetEffectVector4(ID3DXEffect* effect, const char* name, const D3DXVECTOR4& value) {
    return WithListedEffect(effect, [&](ID3DXEffect* e) { e->SetValue(name, &value, 16); });
}

int32_t SetEffectVector3(ID3DXEffect* effect, const char* name, const D3DXVECTOR3& value) {
    return WithListedEffect(effect, [&](ID3DXEffect* e) { e->SetValue(name, &value, 12); });
}

int32_t SetEffectMatrix(ID3DXEffect* effect, const char* name, const D3DXMATRIX& value) {
    return WithListedEffect(effect, [&](ID3DXEffect* e) { e->SetMatrix(name, &value); });
}

// DrawWithEffect begins whichever technique is current, so the choice must be made before the
// entity is drawn.
int32_t SetEffectTechnique(ID3DXEffect* effect, const char* technique) {
    return WithListedEffect(effect, [&](ID3DXEffect* e) { e->SetTechnique(technique); });
}

int32_t SetEffectTexture(ID3DXEffect* effect, const char* name, IDirect3DTexture9* texture) {
    return WithListedEffect(effect, [&](ID3DXEffect* e) { e->SetTexture(name, texture); });
}
