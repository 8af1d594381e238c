// Shadow mapping: the entities are drawn from the first light into the shadow texture, then
// drawn again with the shadow effect reading it.

#include "engine/3d/entities.h"
#include "engine/3d/render_states.h"
#include "engine/3d/steps.h"
#include "engine/3d/vectors.h"
#include "engine/state.h"

using namespace platform;

namespace {

constexpr float kLightFieldOfView = 1.5707964f;  // a quarter turn
constexpr float kLightAspect = 1.0f;
constexpr float kLightNear = 1.0f;
constexpr float kLightFar = 100.0f;
constexpr uint32_t kShadowClearColour = 0xFFFFFFFF;

void ClearTarget(uint32_t colour) {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

// A perspective projection by the engine's handedness: the right-handed one mirrors z of the
// left-handed one.
void BuildPerspective(D3DXMATRIX* projection, float fieldOfView, float aspect, float zn, float zf) {
    D3DXMatrixPerspectiveFovLH(projection, fieldOfView, aspect, zn, zf);
    if (engine.leftHanded) return;
    D3DXMATRIX mirror;
    D3DXMatrixScaling(&mirror, 1.0f, 1.0f, -1.0f);
    *projection = Product(mirror, *projection);
}

D3DXVECTOR3 LightPosition(const EngineLight& light) {
    return {light.light.Position.x, light.light.Position.y, light.light.Position.z};
}

D3DXVECTOR4 ColourVector(const D3DCOLORVALUE& colour) {
    return {colour.r, colour.g, colour.b, colour.a};
}

// Draws the entity with the shadow effect in place of its own.
void DrawWithEffect(EngineEntity& entity, ID3DXEffect* effect) {
    ID3DXEffect* own = entity.effect;
    entity.effect = effect;
    DrawEntity(&entity);
    entity.effect = own;
}

void RenderShadowMap(ID3DXEffect* effect, EngineLight& light) {
    SetEffectTechnique(effect, "RenderShadow");
    ClearTarget(kShadowClearColour);
    Device()->BeginScene();
    BuildLookAt(&light.view, LightPosition(light), light.target, D3DXVECTOR3{0, -1, 0});
    BuildPerspective(&light.projection, kLightFieldOfView, kLightAspect, kLightNear, kLightFar);
    SetEffectMatrix(effect, "g_mProj", light.projection);
    for (EngineEntity& entity : engine.entityList) {
        SetEffectMatrix(effect, "g_mWorldView", Product(entity.world, light.view));
        DrawWithEffect(entity, effect);
    }
    Device()->EndScene();
}

void SetSurfaceParameters(ID3DXEffect* effect, const EngineEntity& entity) {
    const EntitySurface* surface = entity.currentSurface < entity.surfaces.size()
                                       ? &entity.surfaces[entity.currentSurface]
                                       : nullptr;
    const bool textured = surface && surface->texture;
    const D3DMATERIAL9& material = textured ? surface->material : entity.material;
    SetEffectTexture(effect, "g_txScene", textured ? surface->texture : engine.defaultSceneTexture);
    SetEffectVector4(effect, "g_vMaterial", ColourVector(material.Diffuse));
    SetEffectVector4(effect, "AmbientColor", ColourVector(material.Ambient));
    SetEffectVector4(effect, "SpecularColor", ColourVector(material.Specular));
}

void RenderLitPass(ID3DXEffect* effect, const EngineLight& light, const D3DXMATRIX& view,
                   const D3DXMATRIX& projection) {
    SetEffectTechnique(effect, "RenderScene");
    Device()->BeginScene();
    const D3DXVECTOR3 position = LightPosition(light);
    D3DXVECTOR4 lightPosition;
    D3DXVec3Transform(&lightPosition, &position, &light.view);
    SetEffectVector4(effect, "g_vLightPos", lightPosition);
    const D3DVECTOR& d = light.light.Direction;
    const D3DXVECTOR4 direction{d.x, d.y, d.z, 0.0f};
    D3DXVECTOR4 turned;
    D3DXVec4Transform(&turned, &direction, &light.view);
    const D3DXVECTOR3 turned3{turned.x, turned.y, turned.z};
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &turned3);
    SetEffectVector4(effect, "g_vLightDir", D3DXVECTOR4{unit.x, unit.y, unit.z, turned.w});
    D3DXMATRIX inverseView;
    if (D3DXMatrixInverse(&inverseView, nullptr, &view) == nullptr)
        D3DXMatrixIdentity(&inverseView);
    SetEffectMatrix(effect, "g_mViewToLightProj",
                    Product(Product(inverseView, light.view), light.projection));
    SetEffectTexture(effect, "g_txShadow", engine.shadowTexture);
    const EngineCamera* camera = engine.cameraList.Current();
    SetEffectVector3(effect, "vecEye", camera ? camera->eye : D3DXVECTOR3{});
    SetEffectFloat(effect, "Shadermode", engine.shadowMode == 1 ? 1.0f : 0.0f);
    // The count is that of the lit pass, as each entity is drawn once in each pass.
    engine.drawnEntityCount = 0;
    for (EngineEntity& entity : engine.entityList) {
        SetEffectMatrix(effect, "g_mWorldView", Product(entity.world, view));
        SetEffectMatrix(effect, "g_mProj", projection);
        SetSurfaceParameters(effect, entity);
        DrawWithEffect(entity, effect);
    }
    Device()->EndScene();
}

}  // namespace

// Runs inside the render pass's scene: that scene is ended for the two scenes of this step and
// begun again afterwards, so that the device never sees a scene begun inside another. Without
// a light, the shadow effect or the shadow texture the entities are drawn plainly.
void DrawEntitiesShadowed() {
    ID3DXEffect* effect = engine.shadowEffect;
    EngineLight* light = engine.lightList.Empty() ? nullptr : &*engine.lightList.begin();
    IDirect3DSurface9* shadowSurface = nullptr;
    if (effect == nullptr || light == nullptr || engine.shadowTexture == nullptr ||
        engine.shadowTexture->GetSurfaceLevel(0, &shadowSurface) != 0) {
        DrawEntities();
        return;
    }
    Device()->EndScene();
    SetEffectFloat(effect, "SHADOW_EPSILON", engine.shadowEpsilon);

    IDirect3DSurface9* savedDepth = nullptr;
    if (engine.shadowDepthSurface) {
        Device()->GetDepthStencilSurface(&savedDepth);
        Device()->SetDepthStencilSurface(engine.shadowDepthSurface);
    }
    D3DXMATRIX view, projection;
    Device()->GetTransform(D3DTS_VIEW, &view);
    Device()->GetTransform(D3DTS_PROJECTION, &projection);
    IDirect3DSurface9* savedTarget = nullptr;
    Device()->GetRenderTarget(0, &savedTarget);
    Device()->SetRenderTarget(0, shadowSurface);

    RenderShadowMap(effect, *light);

    if (engine.shadowDepthSurface) Device()->SetDepthStencilSurface(savedDepth);
    Device()->SetRenderTarget(0, savedTarget);
    for (IDirect3DSurface9* held : {savedDepth, savedTarget, shadowSurface})
        if (held) held->Release();
    ClearTarget(engine.clearColour);

    RenderLitPass(effect, *light, view, projection);
    Device()->BeginScene();
}
