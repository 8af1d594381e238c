// Cameras, frustum planes and culling, the parent chain, and the entity blend modes.

#include <cmath>

#include "engine/3d/entities.h"
#include "engine/3d/steps.h"
#include "fakes3d.h"

using namespace platform;

namespace {

// The sine and cosine of 45 degrees. The side planes of a 90-degree frustum lean by half that
// angle, so their unit normals have this value in two components.
constexpr float kHalfRoot2 = 0.70710678f;

// Sets up a known frustum whose planes can be worked out by hand. Each test calls Extract first,
// which leaves the planes in engine.frustumPlanes for the culling functions to read.
class FrustumTest : public Engine3DTest {
protected:
    // A quarter-turn square projection from z = 1 to z = 100, seen from (0, 0, -viewZ).
    void Extract(float viewZ) {
        D3DXMATRIX view = Translation(0, 0, viewZ), projection;
        D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
        // ExtractFrustumPlanes takes no arguments and works from the device's transforms, so both
        // must be set before it runs.
        engine.device->SetTransform(D3DTS_VIEW, &view);
        engine.device->SetTransform(D3DTS_PROJECTION, &projection);
        ExtractFrustumPlanes();
    }
};

// The expected order is right, left, bottom, top, far, near, with normals pointing inwards, so a
// point inside gives a positive value on each plane. At view z 0 the point (0, 0, 50) gives -50 +
// 100 = 50 on the far plane and 50 - 1 = 49 on the near one.
TEST_F(FrustumTest, SixNormalisedPlanesInOrderFromViewTimesProjection) {
    struct Case {
        float viewZ;
        D3DXPLANE planes[6];
    };
    // With view z 10 a world z becomes z + 10 in view space. The far limit z + 10 <= 100 gives d =
    // 90, the near limit z + 10 >= 1 gives d = 9, and each side plane gains 10 times its z
    // component.
    const Case cases[] = {
        {0,
         {{-kHalfRoot2, 0, kHalfRoot2, 0},
          {kHalfRoot2, 0, kHalfRoot2, 0},
          {0, kHalfRoot2, kHalfRoot2, 0},
          {0, -kHalfRoot2, kHalfRoot2, 0},
          {0, 0, -1, 100},
          {0, 0, 1, -1}}},
        // Moving the eye back by 10 moves every plane with it.
        {10,
         {{-kHalfRoot2, 0, kHalfRoot2, 10 * kHalfRoot2},
          {kHalfRoot2, 0, kHalfRoot2, 10 * kHalfRoot2},
          {0, kHalfRoot2, kHalfRoot2, 10 * kHalfRoot2},
          {0, -kHalfRoot2, kHalfRoot2, 10 * kHalfRoot2},
          {0, 0, -1, 90},
          {0, 0, 1, 9}}},
    };
    for (const Case& c : cases) {
        Extract(c.viewZ);
        for (int i = 0; i < 6; ++i) {
            const D3DXPLANE& p = engine.frustumPlanes[i];
            // Names the row and the plane in a failure, since the four checks below look alike for
            // each of the twelve planes.
            SCOPED_TRACE(testing::Message() << "view z " << c.viewZ << ", plane " << i);
            EXPECT_NEAR(p.a, c.planes[i].a, 1e-5);
            EXPECT_NEAR(p.b, c.planes[i].b, 1e-5);
            EXPECT_NEAR(p.c, c.planes[i].c, 1e-5);
            // The distance reaches 100 while the normal's components stay within 1, so rounding
            // shows more here and the tolerance is wider.
            EXPECT_NEAR(p.d, c.planes[i].d, 1e-3);
        }
    }
}

TEST_F(FrustumTest, SphereTouchingAPlaneIsOutside) {
    Extract(0);
    EXPECT_TRUE(SphereOutsideFrustum({0, 0, 0}, 1.0f));  // touches the near plane z = 1
    EXPECT_FALSE(SphereOutsideFrustum({0, 0, 0}, 1.01f));
    EXPECT_FALSE(SphereOutsideFrustum({0, 0, 50}, 1.0f));
    // Beyond the far plane by exactly its radius.
    const D3DXVECTOR3 far{0, 0, 150};
    // Plane 4 is the far plane, and z = 150 lies about 50 beyond it. Taking the gap from the
    // extracted plane, instead of writing 50, keeps rounding from upsetting the test of exact
    // contact.
    const float gap = -D3DXPlaneDotCoord(&engine.frustumPlanes[4], &far);
    EXPECT_TRUE(SphereOutsideFrustum(far, gap));
    EXPECT_FALSE(SphereOutsideFrustum(far, gap * 1.001f));
    // On the left plane the centre gives (-60 + 50) * 0.7071, about -7.07, which is further out
    // than the radius of 5.
    EXPECT_TRUE(SphereOutsideFrustum({-60, 0, 50}, 5.0f));
}

// The second argument holds half extents, so each box is two units wide, and a corner exactly on a
// plane counts as behind it. For the last box x + z runs from -11 + 9 = -2 to -9 + 11 = 2, so the
// left plane cuts through it. For the one at x = -50 the largest sum is -49 + 11 = -38, so the
// whole box is behind.
TEST_F(FrustumTest, BoxIsOutsideOnlyWithAllCornersBehindOnePlane) {
    Extract(0);
    EXPECT_TRUE(BoxOutsideFrustum({0, 0, -5}, {1, 1, 1}));
    EXPECT_TRUE(BoxOutsideFrustum({0, 0, 0}, {1, 1, 1}));  // its front face lies on z = 1
    // The front face now reaches z = 1.5, half a unit past the near plane, which is enough to keep
    // the box.
    EXPECT_FALSE(BoxOutsideFrustum({0, 0, 0.5f}, {1, 1, 1}));
    // Far to the side: every corner behind the left plane, though in front of the near one.
    EXPECT_TRUE(BoxOutsideFrustum({-50, 0, 10}, {1, 1, 1}));
    // Straddling the left plane: some corners in front of it.
    EXPECT_FALSE(BoxOutsideFrustum({-10, 0, 10}, {1, 1, 1}));
}

TEST_F(FrustumTest, CulledEntitiesAreNotDrawnOrCounted) {
    Extract(0);
    // Culling is off after opening, so without this the entities behind the eye would be drawn
    // too.
    engine.frustumCulling = 1;
    FakeMesh mesh;
    struct Case {
        int32_t cullMode;
        D3DXVECTOR3 position;
        bool drawn;
    };
    // The last row lies behind the eye like the culled ones, but its cull mode asks for no test,
    // so it is drawn and counted. That makes three of the five.
    const Case cases[] = {
        {kCullSphere, {0, 0, 50}, true}, {kCullSphere, {0, 0, -50}, false},
        {kCullBox, {0, 0, 50}, true},    {kCullBox, {0, 0, -50}, false},
        {kCullNone, {0, 0, -50}, true},
    };
    for (const Case& c : cases) {
        EngineEntity& entity = engine.entityList.Add();
        entity.mesh = &mesh;
        entity.world = Translation(c.position.x, c.position.y, c.position.z);
        entity.cullMode = c.cullMode;
        // Each entity gets both a radius and half extents, so the cull mode alone decides which
        // shape is tested.
        entity.sphereRadius = 1;
        entity.boxHalfExtents = {1, 1, 1};
    }
    DrawEntities();
    EXPECT_EQ(engine.drawnEntityCount, 3);
    // Stops the test here on a wrong count, because the loop below indexes the recorded draws.
    ASSERT_EQ(Draws().size(), 3u);
    // Advances only for rows that are drawn, which pairs each recorded draw with its row as long
    // as entities are drawn in list order.
    size_t draw = 0;
    for (const Case& c : cases)
        if (c.drawn) {
            // _43 is the z translation of the world matrix, so it tells which entity a draw
            // belongs to.
            EXPECT_EQ(Draws()[draw++].world._43, c.position.z);
        }
}

// The handedness and the bump light's direction are checked with the engine's other start
// values (EngineTest.StateRightAfterOpening).
TEST_F(Engine3DTest, OpeningGivesThe3DSettingsTheirStartValues) {
    // SetUp has just opened the engine and nothing has been drawn or extracted yet, so these are
    // the values that opening leaves behind.
    for (const D3DXPLANE& p : engine.frustumPlanes) EXPECT_EQ(p.a + p.b + p.c + p.d, 0.0f);
    EXPECT_EQ(engine.drawnEntityCount, 0);
    EXPECT_EQ(engine.currentEffect, nullptr);
    EXPECT_EQ(engine.skybox.vertexBuffer, nullptr);
    EXPECT_EQ(engine.shadowEffect, nullptr);
    EXPECT_EQ(engine.shadowEpsilon, 0.0f);
    EXPECT_EQ(engine.shadowTexture, nullptr);
    EXPECT_EQ(engine.shadowDepthSurface, nullptr);
    EXPECT_EQ(engine.defaultSceneTexture, nullptr);
    EXPECT_EQ(engine.frustumCulling, 0);
    EXPECT_EQ(engine.shadowMode, 0);
}

// ---- cameras ---------------------------------------------------------------------------------

TEST_F(Engine3DTest, AttachedCameraLooksAlongItsParentsTurn) {
    EngineEntity& carrier = engine.entityList.Add();
    carrier.world = Translation(10, 0, 0);
    carrier.angles = {60, 0, 0};
    carrier.extraAngles = {20, 0, 0};
    EngineCamera& camera = engine.cameraList.Add();
    camera.parent = &carrier;
    camera.angles = {10, 0, 0};  // with the carrier's, a quarter turn of yaw
    camera.eye = {0, 0, -5};
    camera.active = 1;

    ApplyActiveCamera();

    // Forward (0, 0, 1) turned a quarter is +x; the offset (0, 0, -5) lands at x = -5.
    const D3DXMATRIX view = Transform(D3DTS_VIEW);
    // A view matrix takes the eye to the origin and looks along +z. So the eye must land at zero,
    // and a point one unit ahead of it in the world must land at z = 1.
    const D3DXVECTOR3 eye{5, 0, 0}, ahead{6, 0, 0};
    D3DXVECTOR3 seen;
    D3DXVec3TransformCoord(&seen, &eye, &view);
    EXPECT_NEAR(seen.x, 0, 1e-3);
    EXPECT_NEAR(seen.y, 0, 1e-3);
    EXPECT_NEAR(seen.z, 0, 1e-3);
    D3DXVec3TransformCoord(&seen, &ahead, &view);
    EXPECT_NEAR(seen.x, 0, 1e-3);
    EXPECT_NEAR(seen.z, 1, 1e-3);
}

// Each camera lacks one of the two things ApplyActiveCamera needs: the first has a parent but is
// not active, the second is active but has no parent.
TEST_F(Engine3DTest, CamerasWithoutParentOrInactiveLeaveTheViewAlone) {
    EngineEntity& carrier = engine.entityList.Add();
    EngineCamera& inactive = engine.cameraList.Add();
    inactive.parent = &carrier;
    inactive.eye = {0, 0, -5};
    EngineCamera& loose = engine.cameraList.Add();
    loose.active = 1;
    loose.view = Translation(1, 2, 3);
    // A view that neither camera holds, so that a write by either of them would show.
    const D3DXMATRIX before = Translation(7, 7, 7);
    engine.device->SetTransform(D3DTS_VIEW, &before);

    ApplyActiveCamera();
    // Tolerance 0 asks for the very same numbers, which a view set anew would not give.
    ExpectMatrixNear(Transform(D3DTS_VIEW), before, 0);

    // A viewport's camera without a parent sets its own view and projection.
    loose.projection = Translation(0, 0, 9);
    // The camera is passed in directly here, so the outcome does not depend on a search through
    // the camera list.
    ApplyViewportCamera(&loose);
    ExpectMatrixNear(Transform(D3DTS_VIEW), loose.view, 0);
    ExpectMatrixNear(Transform(D3DTS_PROJECTION), loose.projection, 0);
}

// ---- world transform -------------------------------------------------------------------------

TEST_F(Engine3DTest, TwoLevelParentChainTurnsAndMovesTheEntity) {
    // The parent pointers below point into entityList, so the chain relies on Add leaving earlier
    // entities where they are.
    EngineEntity& grandparent = engine.entityList.Add();
    grandparent.world = Translation(10, 0, 0);
    grandparent.angles = {90, 0, 0};  // a quarter turn of yaw
    EngineEntity& parent = engine.entityList.Add();
    parent.world = Translation(0, 5, 0);
    parent.parent = &grandparent;
    EngineEntity& child = engine.entityList.Add();
    child.world = Translation(1, 0, 0);
    child.parent = &parent;

    // (1, 0, 0) moves by the parent to (1, 5, 0); the quarter turn takes +x to -z, and the
    // grandparent's position adds (10, 0, 0).
    D3DXMATRIX expected = Translation(10, 5, -1);
    // D3DX multiplies row vectors from the left, so the rows show where the axes go: +x to (0, 0,
    // -1) in the first row and +z to (1, 0, 0) in the third.
    expected._11 = 0, expected._13 = -1, expected._31 = 1, expected._33 = 0;
    // With false as the last argument, the ancestors' turns apply to the child's orientation as
    // well as to its place.
    ExpectMatrixNear(ChainedWorld(child.world, child.parent, false), expected, 1e-3f);

    // Position only: the same place, the child's own orientation.
    ExpectMatrixNear(ChainedWorld(child.world, child.parent, true), Translation(10, 5, -1), 1e-3f);

    // DrawEntity sets it as the world transform.
    FakeMesh mesh;
    // An entity without a mesh is not drawn, and then there would be no recorded world transform
    // to check.
    child.mesh = &mesh;
    DrawEntity(&child);
    ASSERT_EQ(Draws().size(), 1u);
    ExpectMatrixNear(Draws()[0].world, expected, 1e-3f);
}

// The result tells the two orders apart. Yaw first would leave +y where it is, and the pitch would
// then end at (0, 0, 1) instead of (1, 0, 0).
TEST_F(Engine3DTest, SecondAngleTripleTurnsBeforeTheFirst) {
    EngineEntity& parent = engine.entityList.Add();
    parent.angles = {90, 0, 0};       // yaw
    parent.extraAngles = {0, 90, 0};  // pitch
    const D3DXMATRIX world = ChainedWorld(Translation(0, 1, 0), &parent, false);
    // Pitch first takes +y to +z, then yaw takes +z to +x.
    EXPECT_NEAR(world._41, 1, 1e-3);
    // The translation row of the result is the child's place after both turns, as the parent
    // itself stands at the origin.
    EXPECT_NEAR(world._42, 0, 1e-3);
    EXPECT_NEAR(world._43, 0, 1e-3);
}

// ---- entity drawing ----------------------------------------------------------------------------

TEST_F(Engine3DTest, DrawEntitiesRestoresZWriteAndWorldAndSkipsHiddenOnes) {
    FakeMesh mesh;
    EngineEntity& hidden = engine.entityList.Add();
    hidden.mesh = &mesh;
    hidden.hidden = 1;
    EngineEntity& meshless = engine.entityList.Add();
    // Gives an entity that draws nothing a z-write value of its own, which must not survive the
    // pass either.
    meshless.zWrite = 1;
    EngineEntity& shown = engine.entityList.Add();
    shown.mesh = &mesh;
    // Turns the vertex colours off for this entity, which the mesh sees as a colour-vertex state
    // of 0 when it is drawn.
    shown.vertexColourOff = 1;
    // 7 is neither on nor off, so finding it after the pass means the old value was put back and
    // not merely set by some entity.
    engine.device->SetRenderState(D3DRS_ZWRITEENABLE, 7);
    const D3DXMATRIX world = Translation(3, 3, 3);
    engine.device->SetTransform(D3DTS_WORLD, &world);

    DrawEntities();

    // Only entities that reach a draw are counted, so the hidden one and the one without a mesh
    // add nothing.
    EXPECT_EQ(engine.drawnEntityCount, 1);
    ASSERT_EQ(mesh.draws.size(), 1u);
    EXPECT_EQ(mesh.draws[0].colourVertex, 0u);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 7u);
    ExpectMatrixNear(Transform(D3DTS_WORLD), world, 0);
}

// The z-write byte is set even for an entity that is not drawn.
TEST_F(Engine3DTest, ZWriteIsSetBeforeTheHiddenTest) {
    EngineEntity entity;
    entity.zWrite = 0;
    entity.hidden = 1;
    engine.device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    // Called on its own for this hidden entity, DrawEntity leaves the z-write state as the entity
    // set it. Putting the old value back is the work of DrawEntities.
    DrawEntity(&entity);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 0u);
}

// Draws one entity directly, outside the engine's list, and checks the render states the mesh saw
// at each draw as well as those left on the device afterwards. Both matter, because blended paths
// change states and then reset them.
class EntityBlendTest : public Engine3DTest {
protected:
    void SetUp() override {
        // The base class opens the engine, and NewTexture needs its device.
        Engine3DTest::SetUp();
        textures[0] = NewTexture();
        textures[1] = NewTexture();
        bump = NewTexture();
        entity.mesh = &mesh;
        // Four different bytes, so a swapped or lost channel would show in the recorded blend
        // factor.
        entity.blendFactor = 0x80402010;
        // Gives the tests that do not call StartRow the same culling to start from.
        engine.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    void TearDown() override {
        // The fixture owns the references NewTexture handed out and gives them back before the
        // base class tears down. The surfaces hold bare pointers to two of these textures, so
        // nothing may draw the entity after this.
        for (IDirect3DTexture9* t : {textures[0], textures[1], bump}) t->Release();
        Engine3DTest::TearDown();
    }

    // Appends two surfaces and does not replace those already there, so a caller that loops must
    // clear the list first. The first material has a specular power and the second has none, which
    // lets a test see specular switched per surface.
    void AddSurfaces() {
        for (int i = 0; i < 2; ++i) {
            EntitySurface surface;
            surface.texture = textures[i];
            surface.material.Power = i == 0 ? 5.0f : 0.0f;
            entity.surfaces.push_back(surface);
        }
    }

    // The states a row starts from: culling off, unblended, and the alpha test as given.
    void StartRow(uint32_t alphaTest) {
        // Both records are emptied, the mesh's and the device's, so that index 0 is the first draw
        // of the current row in each.
        mesh.draws.clear();
        engine.device->ClearRecordedDraws();
        engine.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // One and zero give source * 1 + destination * 0, the same as no blending.
        engine.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        engine.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        engine.device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest);
        engine.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        // Mode 4 without surfaces draws with the z test off, and the rows after it expect it on.
        engine.device->SetRenderState(D3DRS_ZENABLE, 1);
    }

    // A plain list can be compared with a row in one check, which covers the number of draws and
    // their order together.
    std::vector<uint32_t> Subsets() const {
        std::vector<uint32_t> subsets;
        for (const SubsetDraw& d : mesh.draws) subsets.push_back(d.subset);
        return subsets;
    }
    std::vector<uint32_t> Culls() const {
        std::vector<uint32_t> culls;
        for (const SubsetDraw& d : mesh.draws) culls.push_back(d.cullMode);
        return culls;
    }

    FakeMesh mesh;
    EngineEntity entity;
    IDirect3DTexture9* textures[2] = {};
    IDirect3DTexture9* bump = nullptr;
};

// Short names keep each row of the tables below on a line or two.
constexpr uint32_t kNone = D3DCULL_NONE, kCw = D3DCULL_CW, kCcw = D3DCULL_CCW;

// Holds what one blend mode should do. The subset and cull lists run in parallel, with one entry
// for each draw.
struct BlendRow {
    int32_t mode;
    std::vector<uint32_t> subsets;  // drawn, in order
    std::vector<uint32_t> culls;    // cull mode at each draw
    uint32_t srcBlend, destBlend;   // at the first draw
    uint32_t cullAfter;
};

// Modes 1 to 3 stop after the first surface, while modes 0 and 4 go through both. Mode 1 is the
// one that leaves culling at counter-clockwise; the others end with it off, as the row started.
TEST_F(EntityBlendTest, SurfacePathByBlendMode) {
    const BlendRow rows[] = {
        // Modes 1 to 3 draw the first surface from both sides and end the entity.
        {1, {0, 0}, {kCw, kCcw}, D3DBLEND_SRCALPHA, D3DBLEND_ONE, kCcw},
        {2, {0, 0}, {kCw, kCcw}, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, kNone},
        {3, {0, 0}, {kCw, kCcw}, D3DBLEND_BLENDFACTOR, D3DBLEND_ONE, kNone},
        // Mode 4: subset i blended, then subset 0 again (the surface has a texture), per surface.
        {4, {0, 0, 1, 0}, {kNone, kNone, kNone, kNone}, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
         kNone},
        // Mode 0: subset 0 twice per surface, unblended.
        {0, {0, 0, 0, 0}, {kNone, kNone, kNone, kNone}, D3DBLEND_ONE, D3DBLEND_ZERO, kNone},
    };
    for (const BlendRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode);
        StartRow(1);  // the reset after a blended draw turns the alpha test off
        // AddSurfaces appends, so without this the second row would draw four surfaces.
        entity.surfaces.clear();
        AddSurfaces();
        entity.blendMode = row.mode;

        DrawEntity(&entity);

        EXPECT_EQ(Subsets(), row.subsets);
        EXPECT_EQ(Culls(), row.culls);
        // The checks below read the first draw, so the test must stop here when there is none.
        ASSERT_FALSE(mesh.draws.empty());
        EXPECT_EQ(mesh.draws[0].srcBlend, row.srcBlend);
        EXPECT_EQ(mesh.draws[0].destBlend, row.destBlend);
        EXPECT_EQ(mesh.draws[0].specular, 1u);  // the first surface's material has a power
        // The constant blend factor matters only to mode 3, whose source blend refers to it.
        if (row.mode == 3) {
            EXPECT_EQ(mesh.draws[0].blendFactor, 0x80402010u);
        }
        // Mode 0 draws unblended, so neither alpha blending nor the reset is expected of it.
        if (row.mode >= 1) {
            EXPECT_EQ(mesh.draws[0].alphaBlend, 1u);
            // The reset after each blended draw.
            EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), 0u);
            EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
            EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_ZERO));
        }
        EXPECT_EQ(State(D3DRS_CULLMODE), row.cullAfter);
        // The surfaces' textures are cleared when the entity ends.
        IDirect3DTexture9* bound = textures[0];
        // The pointer starts out non-null, so a null afterwards must have come from the device.
        engine.device->GetTexture(0, &bound);
        EXPECT_EQ(bound, nullptr);
    }
}

TEST_F(EntityBlendTest, SecondSurfaceSetsStageOneOperation) {
    AddSurfaces();
    // The test needs a mode that goes on to the second surface, as modes 1 to 3 end at the first
    // and would not reach stage one.
    entity.blendMode = 4;
    entity.stage1ColourOp = D3DTOP_ADD;
    DrawEntity(&entity);
    uint32_t op = 0;
    engine.device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, static_cast<uint32_t>(D3DTOP_ADD));
    ASSERT_EQ(mesh.draws.size(), 4u);
    // Mode 4 draws twice per surface, so index 2 is the first draw of the second surface.
    EXPECT_EQ(mesh.draws[2].specular, 0u);  // the second surface's material has no power

    // An operation of 0 means none was chosen, and the second surface then switches stage one off.
    // The second draw also shows that the earlier ADD does not linger.
    entity.stage1ColourOp = 0;
    DrawEntity(&entity);
    engine.device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, static_cast<uint32_t>(D3DTOP_DISABLE));
}

// The surface's texture moves to stage 1 while the bump texture takes stage 0, and the light
// direction travels in the texture factor. Stage 0 must be put back afterwards, or the next entity
// would be drawn with the bump settings.
TEST_F(EntityBlendTest, BumpMappingPacksTheLightDirectionAndRestoresStageZero) {
    AddSurfaces();
    entity.bumpTexture = bump;
    ASSERT_EQ(engine.bumpLightDirection.x, -1.0f);  // the start value (-1, 0, 1)

    DrawEntity(&entity);

    ASSERT_EQ(Draws().size(), 1u);  // the entity ends after the bump-mapped draw
    // Each component c is packed as c * 127 + 128: -1 gives 0x01, 0 gives 0x80 and 1 gives 0xFF,
    // for red, green and blue in turn under a full alpha. The direction is used as it stands,
    // since scaling it to unit length first would give other bytes.
    EXPECT_EQ(Draws()[0].textureFactor, 0xFF0180FFu);
    EXPECT_EQ(Draws()[0].texture0, bump);
    EXPECT_EQ(Draws()[0].texture1, textures[0]);
    EXPECT_EQ(Draws()[0].startOrBase, 0u);
    struct StageState {
        uint32_t stage, type, value;
    };
    const StageState after[] = {
        {0, D3DTSS_TEXCOORDINDEX, 0},          {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},  {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {1, D3DTSS_TEXCOORDINDEX, 0},          {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
    };
    for (const StageState& s : after) {
        // 99 matches none of the expected values, so a state that was not read cannot pass.
        uint32_t value = 99;
        engine.device->GetTextureStageState(s.stage, s.type, &value);
        EXPECT_EQ(value, s.value) << "stage " << s.stage << " state " << s.type;
    }
    uint32_t filter = 0;
    engine.device->GetSamplerState(1, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, static_cast<uint32_t>(D3DTEXF_LINEAR));
    // Starts as a texture so that the null checked below has to come from the device.
    IDirect3DTexture9* bound = bump;
    engine.device->GetTexture(1, &bound);
    EXPECT_EQ(bound, nullptr);
}

// Without surfaces the modes behave differently from the surface path. Mode 3 draws once with
// ordinary alpha blending and ignores the blend factor, and mode 4 draws unblended with the alpha
// test on and z off. Mode 7 has no path of its own and draws like mode 0.
TEST_F(EntityBlendTest, PathWithoutSurfacesByBlendMode) {
    struct Row {
        int32_t mode;
        std::vector<uint32_t> culls;
        uint32_t srcBlend, destBlend, alphaBlend, alphaTest, zEnable;  // at the first draw
        uint32_t cullAfter;
    };
    const Row rows[] = {
        {1, {kCw, kCcw}, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 0, 1, kCcw},
        {2, {kCw, kCcw}, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0, 1, kNone},
        {3, {kNone}, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0, 1, kNone},
        {4, {kCw}, D3DBLEND_ONE, D3DBLEND_ZERO, 0, 1, 0, kCw},
        {0, {kNone}, D3DBLEND_ONE, D3DBLEND_ZERO, 0, 0, 1, kNone},
        {7, {kNone}, D3DBLEND_ONE, D3DBLEND_ZERO, 0, 0, 1, kNone},
    };
    // There are no surfaces to supply a material, so the entity's own is set here, and the end of
    // the test looks for it on the device.
    entity.specular = 1;
    entity.material.Power = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode);
        // The alpha test starts off, so the 1 expected for mode 4 has to come from DrawEntity
        // itself.
        StartRow(0);
        // Leaves a texture bound from outside, which must be gone by the time the mesh is drawn.
        engine.device->SetTexture(0, textures[0]);
        entity.blendMode = row.mode;

        DrawEntity(&entity);

        // Each draw on this path uses subset 0, so the expected list is as many zeros as there are
        // cull entries.
        EXPECT_EQ(Subsets(), std::vector<uint32_t>(row.culls.size(), 0));
        EXPECT_EQ(Culls(), row.culls);
        ASSERT_FALSE(mesh.draws.empty());
        const SubsetDraw& first = mesh.draws[0];
        EXPECT_EQ(first.srcBlend, row.srcBlend);
        EXPECT_EQ(first.destBlend, row.destBlend);
        EXPECT_EQ(first.alphaBlend, row.alphaBlend);
        EXPECT_EQ(first.alphaTest, row.alphaTest);
        EXPECT_EQ(first.zEnable, row.zEnable);
        EXPECT_EQ(first.specular, 1u);
        EXPECT_EQ(Draws()[0].texture0, nullptr);
        EXPECT_EQ(State(D3DRS_CULLMODE), row.cullAfter);
        // Modes 0 and 7 do not blend or test alpha, so no reset is expected of them.
        if (row.mode >= 1 && row.mode <= 4) {
            EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), 0u);
            EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
            EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_ZERO));
        }
        // The reset turns the alpha test off but leaves its comparison function as mode 4 set it.
        if (row.mode == 4) {
            EXPECT_EQ(State(D3DRS_ALPHAFUNC), static_cast<uint32_t>(D3DCMP_GREATER));
        }
    }
    D3DMATERIAL9 material;
    engine.device->GetMaterial(&material);
    EXPECT_EQ(material.Power, 3.0f);
}

TEST_F(EntityBlendTest, UntexturedCurrentSurfaceTakesThePathWithoutSurfaces) {
    AddSurfaces();
    entity.surfaces[1].texture = nullptr;
    entity.currentSurface = 1;
    // Mode 3 tells the two paths apart: with surfaces it draws twice, clockwise and then
    // counter-clockwise, and without them once with culling off.
    entity.blendMode = 3;
    DrawEntity(&entity);
    EXPECT_EQ(Culls(), std::vector<uint32_t>{kNone});  // drawn once, as without surfaces
}

// The mesh and the effect share one log, so the check covers how their calls interleave and not
// just how many there are.
TEST_F(EntityBlendTest, EffectDrawsEverySurfaceInEveryPass) {
    Log3D log;
    // The test does not release the effect after putting it in the list. Its second argument gives
    // two passes.
    auto* effect = new RecordingEffect(&log, 2);
    engine.effectList.Add().effect = effect;
    FakeMesh logged(&log);
    entity.mesh = &logged;
    entity.effect = effect;
    AddSurfaces();
    engine.device->SetTexture(0, textures[0]);

    DrawEntity(&entity);

    // One Begin and End enclose the whole entity. Inside, surfaces are the outer loop and passes
    // the inner one, which makes 2 * 2 = 4 draws with the surface's index as the subset.
    EXPECT_EQ(log, (Log3D{"Begin", "BeginPass:0", "Mesh.Draw:0", "EndPass", "BeginPass:1",
                          "Mesh.Draw:0", "EndPass", "BeginPass:0", "Mesh.Draw:1", "EndPass",
                          "BeginPass:1", "Mesh.Draw:1", "EndPass", "End"}));
    EXPECT_EQ(engine.currentEffect, effect);
    EXPECT_EQ(Draws()[0].texture0, nullptr);
}

TEST_F(Engine3DTest, EffectParametersGoOnlyToListedEffects) {
    Log3D log;
    auto* listed = new RecordingEffect(&log, 1);
    engine.effectList.Add().effect = listed;
    // Has a working log but is not in effectList, so an empty log shows that the setter refused it
    // before calling it.
    RecordingEffect stray(&log, 1);

    // The setters return 0 when they refuse an effect and 1 when they pass the value on.
    EXPECT_EQ(SetEffectFloat(&stray, "x", 1.0f), 0);
    EXPECT_EQ(SetEffectTechnique(nullptr, "t"), 0);
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(SetEffectFloat(listed, "f", 2.0f), 1);
    EXPECT_EQ(SetEffectVector3(listed, "v3", {1, 2, 3}), 1);
    EXPECT_EQ(SetEffectVector4(listed, "v4", {1, 2, 3, 4}), 1);
    EXPECT_EQ(SetEffectMatrix(listed, "m", Translation(1, 2, 3)), 1);
    EXPECT_EQ(SetEffectTechnique(listed, "T"), 1);
    EXPECT_EQ(SetEffectTexture(listed, "tx", nullptr), 1);
    // The number after the slash is the size in bytes: a three-part vector is sent as 3 * 4 = 12
    // and is not padded to 16.
    EXPECT_EQ(log, (Log3D{"SetValue:f/4", "SetValue:v3/12", "SetValue:v4/16", "SetMatrix:m",
                          "SetTechnique:T", "SetTexture:tx"}));
    EXPECT_EQ(listed->values["v3"], (std::vector<float>{1, 2, 3}));
    // _42 is the y translation, so the matrix arrived without being transposed.
    EXPECT_EQ(listed->matrices["m"]._42, 2.0f);
}

}  // namespace
