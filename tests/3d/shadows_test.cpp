// Shadow mapping inside the render pass's single view.

#include <cmath>

#include "engine/3d/steps.h"
#include "fakes3d.h"

using namespace platform;

namespace {

// Renders frames with shadows switched on and checks what reaches the effect, the mesh and the
// device. The fixture sets up one light, one camera, one entity and a single recording effect that
// is both in the effect list and used as the shadow effect. Effect and mesh write into the same
// log, so a test can compare the two passes as one ordered sequence, while the effect's values,
// matrices and textures are looked up by parameter name. Render targets and scene counts come from
// Draws() and Calls() instead.
class ShadowTest : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        ASSERT_EQ(D3DXCreateTexture(engine.device, 64, 64, 1, D3DUSAGE_RENDERTARGET,
                                    D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &engine.shadowTexture),
                  0);
        effect = new RecordingEffect(&log, 1);
        engine.effectList.Add().effect = effect;
        engine.shadowEffect = effect;
        engine.shadowEpsilon = 0.25f;
        engine.shadowMode = 1;
        EngineLight& light = engine.lightList.Add();
        // From (0, 10, -10) along (0, -1, 1) the ray goes 10 down and 10 forward to the origin,
        // which is why the light-view test can take (0, 0, 0) as its target.
        light.light.Position = {0, 10, -10};
        light.light.Direction = {0, -1, 1};
        EngineCamera& camera = engine.cameraList.Add();
        camera.eye = {5, 6, 7};
        entity = &engine.entityList.Add();
        entity->mesh = &mesh;
        entity->world = Translation(1, 2, 3);
        entity->material.Diffuse = {0.5f, 0.25f, 0.125f, 1.0f};
        defaultScene = NewTexture();
        engine.defaultSceneTexture = defaultScene;
        view = Translation(0, 0, 10);
        engine.device->SetTransform(D3DTS_VIEW, &view);
        // These values differ from the 1.5707964, 1, 1 and 100 expected of the light, so a pass
        // that uses the wrong projection fails the comparison.
        D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.5f, 2.0f, 50.0f);
        engine.device->SetTransform(D3DTS_PROJECTION, &projection);
        // Cleared last, so that the device calls made above do not enter the counts the tests
        // compare.
        Calls().Clear();
    }
    void TearDown() override {
        engine.shadowTexture->Release();
        defaultScene->Release();
        Engine3DTest::TearDown();
    }

    EngineLight& Light() { return *engine.lightList.begin(); }

    Log3D log;
    RecordingEffect* effect = nullptr;
    FakeMesh mesh{&log};
    EngineEntity* entity = nullptr;
    IDirect3DTexture9* defaultScene = nullptr;
    D3DXMATRIX view, projection;
};

TEST_F(ShadowTest, ShadowMapThenLitPassWithTheNamedParameters) {
    RenderWorld();

    // The number after the slash is a size in bytes: 4 for one float, 12 for the three of the eye,
    // 16 for four. g_mProj and g_mWorldView are set in both passes, so the matrix checks below see
    // those of the lit pass, which comes later.
    EXPECT_EQ(log, (Log3D{
                       "SetValue:SHADOW_EPSILON/4",
                       "SetTechnique:RenderShadow",
                       "SetMatrix:g_mProj",
                       "SetMatrix:g_mWorldView",
                       "Begin", "BeginPass:0", "Mesh.Draw:0", "EndPass", "End",
                       "SetTechnique:RenderScene",
                       "SetValue:g_vLightPos/16",
                       "SetValue:g_vLightDir/16",
                       "SetMatrix:g_mViewToLightProj",
                       "SetTexture:g_txShadow",
                       "SetValue:vecEye/12",
                       "SetValue:Shadermode/4",
                       "SetMatrix:g_mWorldView",
                       "SetMatrix:g_mProj",
                       "SetTexture:g_txScene",
                       "SetValue:g_vMaterial/16",
                       "SetValue:AmbientColor/16",
                       "SetValue:SpecularColor/16",
                       "Begin", "BeginPass:0", "Mesh.Draw:0", "EndPass", "End",
                   }));
    EXPECT_EQ(effect->values["SHADOW_EPSILON"], std::vector<float>{0.25f});
    EXPECT_EQ(effect->values["Shadermode"], std::vector<float>{1.0f});
    EXPECT_EQ(effect->values["vecEye"], (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(effect->values["g_vMaterial"], (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(effect->textures["g_txShadow"], engine.shadowTexture);
    EXPECT_EQ(effect->textures["g_txScene"], defaultScene);  // the entity has no surfaces
    // The lit pass works in the camera's saved view and projection.
    ExpectMatrixNear(effect->matrices["g_mWorldView"], Translation(1, 2, 13));
    ExpectMatrixNear(effect->matrices["g_mProj"], projection);
    // Undoes the view's shift of 10 in z. With row vectors the product reads left to right: camera
    // space to world, then the light's view, then its projection.
    const D3DXMATRIX inverseView = Translation(0, 0, -10);
    D3DXMATRIX toLight;
    D3DXMatrixMultiply(&toLight, &inverseView, &Light().view);
    D3DXMatrixMultiply(&toLight, &toLight, &Light().projection);
    ExpectMatrixNear(effect->matrices["g_mViewToLightProj"], toLight);
    // The light direction is normalised.
    const std::vector<float>& direction = effect->values["g_vLightDir"];
    // The fixture's direction (0, -1, 1) has a squared length of 2, so passing it on unscaled
    // would fail here. The fourth component is left out of the sum.
    EXPECT_NEAR(direction[0] * direction[0] + direction[1] * direction[1] +
                    direction[2] * direction[2], 1.0f, 1e-5f);
    EXPECT_EQ(entity->effect, nullptr);  // its own effect is given back
}

TEST_F(ShadowTest, LightViewAndProjectionLookFromTheLightWithAQuarterTurnField) {
    RenderWorld();
    const EngineLight& light = Light();
    const D3DXVECTOR3 position{0, 10, -10}, target{0, 0, 0};
    D3DXVECTOR3 seen;
    D3DXVec3TransformCoord(&seen, &position, &light.view);
    EXPECT_NEAR(seen.x, 0, 1e-4);
    EXPECT_NEAR(seen.y, 0, 1e-4);
    EXPECT_NEAR(seen.z, 0, 1e-4);
    D3DXVec3TransformCoord(&seen, &target, &light.view);
    EXPECT_NEAR(seen.z, std::sqrt(200.0f), 1e-3);  // straight ahead of the light
    D3DXMATRIX expected;
    D3DXMatrixPerspectiveFovLH(&expected, 1.5707964f, 1.0f, 1.0f, 100.0f);
    ExpectMatrixNear(light.projection, expected, 0);
    ExpectMatrixNear(effect->matrices["g_mProj"], projection);

    // Right-handed: the same projection with z mirrored.
    engine.leftHanded = 0;
    RenderWorld();
    // With near 1 and far 100, _33 goes from about 1.0101 to -1.0101 and _34 from 1 to -1, while
    // _43 is about -1.0101 in both conventions.
    EXPECT_EQ(Light().projection._34, -1.0f);
    EXPECT_NEAR(Light().projection._33, -expected._33, 1e-6);
    EXPECT_NEAR(Light().projection._43, expected._43, 1e-6);
}

TEST_F(ShadowTest, ShadowMapGoesToTheShadowTextureAndTheLitPassToTheSavedTarget) {
    EngineVertexObject& after = engine.vertexObjectList.Add();
    engine.device->CreateVertexBuffer(48, 0, 66, D3DPOOL_DEFAULT, &after.vertexBuffer, nullptr);
    after.primitiveType = D3DPT_TRIANGLELIST;
    after.primitiveCount = 1;
    IDirect3DSurface9* shadowSurface = nullptr;
    engine.shadowTexture->GetSurfaceLevel(0, &shadowSurface);
    IDirect3DSurface9* backBuffer = nullptr;
    engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);

    RenderWorld();

    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(Draws()[0].renderTarget, shadowSurface);
    EXPECT_EQ(Draws()[1].renderTarget, backBuffer);
    EXPECT_EQ(Draws()[2].renderTarget, backBuffer);  // the vertex object, after the step
    for (const RecordedDraw& draw : Draws()) EXPECT_TRUE(draw.inScene);
    // The render pass's scene is closed for the step's two and opened again, never nested:
    // its own, the shadow map's, the lit pass's and the reopened one.
    EXPECT_EQ(Calls()["BeginScene"], 4);
    EXPECT_EQ(Calls()["EndScene"], 4);
    IDirect3DSurface9* target = nullptr;
    engine.device->GetRenderTarget(0, &target);
    EXPECT_EQ(target, backBuffer);
    // Each getter above added a reference, so the back buffer, held through both target and
    // backBuffer, is released twice.
    for (IDirect3DSurface9* s : {target, backBuffer, shadowSurface}) s->Release();
    after.vertexBuffer->Release();
}

TEST_F(ShadowTest, DrawnEntitiesAreCountedForTheLitPassOfEachFrame) {
    RenderWorld();
    RenderWorld();
    // Two frames of two passes draw the one entity four times. A count of 1 shows that the shadow
    // pass is left out and that counting starts again with each frame.
    EXPECT_EQ(engine.drawnEntityCount, 1);
}

TEST_F(ShadowTest, TexturedSurfaceGivesTheSceneTextureAndItsMaterial) {
    IDirect3DTexture9* texture = NewTexture();
    EntitySurface surface;
    surface.texture = texture;
    surface.material.Ambient = {0.1f, 0.2f, 0.3f, 0.4f};
    entity->surfaces.push_back(surface);

    RenderWorld();

    EXPECT_EQ(effect->textures["g_txScene"], texture);
    EXPECT_EQ(effect->values["AmbientColor"], (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    texture->Release();
}

TEST_F(ShadowTest, WithoutALightTheEntitiesAreDrawnPlainly) {
    engine.lightList.Clear();
    RenderWorld();
    // The mesh is still drawn, but the effect receives nothing and the pass keeps its one scene
    // instead of splitting it.
    EXPECT_EQ(log, Log3D{"Mesh.Draw:0"});
    EXPECT_EQ(Calls()["BeginScene"], 1);
}

}  // namespace
