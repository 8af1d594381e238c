// Vertex objects, animated meshes, and the render pass with every 3D list empty.

#include "engine/3d/meshes.h"
#include "engine/3d/steps.h"
#include "fakes3d.h"

using namespace platform;

namespace {

// Lends one 400-byte vertex buffer to every object a test builds. The buffer comes from
// engine.device, so it is created after the base SetUp and released before the base TearDown.
class VertexObjectTest : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        engine.device->CreateVertexBuffer(400, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
    }
    void TearDown() override {
        buffer->Release();
        Engine3DTest::TearDown();
    }
    // The fixture owns this single reference. Tests hand the same pointer to several objects, so
    // neither an object nor a draw may release it.
    IDirect3DVertexBuffer9* buffer = nullptr;
};

// The stride must match the vertex layout: 98 is position, point size and diffuse colour, 12 + 4 +
// 4 = 20 bytes; 66 is position and diffuse colour, 12 + 4 = 16 bytes.
TEST_F(VertexObjectTest, StrideAndFormatFollowTheFvf) {
    struct Case {
        uint32_t fvf, stride, drawnFvf;
    };
    const Case cases[] = {
        {98, 20, 98},
        {66, 16, 66},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 16, 66},  // any other format: 16 and 66
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fvf " << c.fvf);
        // Without this, the second case would find two recorded draws and fail the size check
        // below.
        engine.device->ClearRecordedDraws();
        EngineVertexObject object;
        object.vertexBuffer = buffer;
        object.fvf = c.fvf;
        object.primitiveType = D3DPT_LINESTRIP;
        object.primitiveCount = 3;
        DrawVertexObject(&object);
        // ASSERT stops the test here, because indexing an empty record below would be undefined.
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].stride, c.stride);
        EXPECT_EQ(Draws()[0].fvf, c.drawnFvf);
        EXPECT_EQ(Draws()[0].primitive, D3DPT_LINESTRIP);
        EXPECT_EQ(Draws()[0].startOrBase, 0u);
        EXPECT_EQ(Draws()[0].primitiveCount, 3u);
    }
}

// A program that draws in 3D every frame keeps the device's record at one frame's draws.
TEST_F(VertexObjectTest, AThousandFramesKeepOneFramesRecord) {
    // Two visible objects with a buffer give exactly two draws a frame, the number checked after
    // every Flip.
    for (int i = 0; i < 2; ++i) {
        EngineVertexObject& object = engine.vertexObjectList.Add();
        object.vertexBuffer = buffer;
        object.fvf = 98;
        object.primitiveType = D3DPT_TRIANGLELIST;
        object.primitiveCount = 1;
    }
    for (int frame = 0; frame < 1000; ++frame) {
        // The count is read after Flip, so a finished frame's record must survive Flip and be
        // dropped before the next frame's draws are added. A record that only grew would hold 4
        // draws at frame 1.
        RenderWorld();
        Flip();
        ASSERT_EQ(Draws().size(), 2u) << "frame " << frame;
    }
}

TEST_F(VertexObjectTest, BlendsWorldAndPointSpriteComeFromTheObject) {
    EngineEntity& parent = engine.entityList.Add();
    parent.world = Translation(0, 0, 7);
    IDirect3DTexture9* sprite = NewTexture();
    EngineVertexObject& object = engine.vertexObjectList.Add();
    object.vertexBuffer = buffer;
    object.fvf = 98;
    object.primitiveCount = 2;
    object.srcBlend = D3DBLEND_SRCALPHA;
    object.destBlend = D3DBLEND_ONE;
    object.world = Translation(1, 0, 0);
    object.parent = &parent;
    object.pointSpriteTexture = sprite;
    // It has a buffer and a primitive, so the hidden flag alone keeps it out of the record.
    EngineVertexObject& hidden = engine.vertexObjectList.Add();
    hidden.vertexBuffer = buffer;
    hidden.hidden = 1;
    hidden.primitiveCount = 1;

    DrawVertexObjects();

    ASSERT_EQ(Draws().size(), 1u);
    const RecordedDraw& draw = Draws()[0];
    EXPECT_EQ(draw.srcBlend, static_cast<uint32_t>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.destBlend, static_cast<uint32_t>(D3DBLEND_ONE));
    EXPECT_EQ(draw.zWriteEnable, 0u);
    EXPECT_EQ(draw.pointSpriteEnable, 1u);
    EXPECT_EQ(draw.texture0, sprite);
    EXPECT_EQ(draw.lighting, 0u);
    EXPECT_EQ(draw.alphaBlendEnable, 1u);
    // The object's own (1, 0, 0) and the parent's (0, 0, 7) add up to (1, 0, 7).
    ExpectMatrixNear(draw.world, Translation(1, 0, 7), 0);
    sprite->Release();
}

// The world matrix is set even when there is no buffer, so a caller can see a changed D3DTS_WORLD
// after a call that drew nothing.
TEST_F(Engine3DTest, ObjectWithoutABufferSetsItsWorldButDrawsNothing) {
    EngineVertexObject object;
    object.world = Translation(4, 0, 0);
    DrawVertexObject(&object);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(Transform(D3DTS_WORLD)._41, 4.0f);
}

// ---- animated meshes -----------------------------------------------------------------------

class AnimatedMeshTest : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        // Root: scale 2 and up by 10; child: along x by 1, drawn at both.
        D3DXMatrixScaling(&root.transformation, 2, 2, 2);
        // Set after D3DXMatrixScaling, which writes the whole matrix and would reset this
        // translation to 0.
        root.transformation._42 = 10;
        root.hasMeshContainer = true;
        child.transformation = Translation(1, 0, 0);
        child.hasMeshContainer = true;
        root.firstChild = &child;
        textures[0] = NewTexture();
        textures[1] = NewTexture();
        M = &engine.animatedMeshList.Add();
        M->root = &root;
        M->controller = &controller;
        M->speed = 2;
        M->mesh = &mesh;
        M->world = Translation(0, 0, 5);
        // One material stands for one subset: two here mean two draws for each frame that has a
        // mesh container.
        M->materials.resize(2);
        M->materials[1].Power = 9;
        M->textures.assign(textures, textures + 2);
        // With speed 2 the controller advances by 0.5 / 2 = 0.25, so a larger speed value means a
        // slower animation.
        engine.frameTime = 0.5f;
    }
    void TearDown() override {
        for (IDirect3DTexture9* t : textures) t->Release();
        Engine3DTest::TearDown();
    }

    // The child's combined matrix: its own transformation times the root's.
    static D3DXMATRIX ChildCombined() {
        D3DXMATRIX expected;
        D3DXMatrixScaling(&expected, 2, 2, 2);
        // The child's x offset of 1 is doubled by the root's scale. The root's own y offset of 10
        // is not scaled.
        expected._41 = 2;
        expected._42 = 10;
        return expected;
    }

    // Declared before mesh, whose initialiser takes its address; members are constructed in
    // declaration order.
    Log3D log;
    AnimationFrame root, child;
    FakeController controller;
    FakeMesh mesh{&log, "Mesh"};
    IDirect3DTexture9* textures[2] = {};
    EngineAnimatedMesh* M = nullptr;
};

TEST_F(AnimatedMeshTest, TwoFrameHierarchyCombinesChildTimesParentAndDrawsEverySubset) {
    // Starts with z-writes on, the opposite of the mesh's own setting, so that both the change and
    // the restoring show.
    engine.device->SetRenderState(D3DRS_ZWRITEENABLE, 1);

    DrawAnimatedMeshes();

    EXPECT_EQ(controller.steps, std::vector<double>{0.25});  // frameTime / speed
    EXPECT_DOUBLE_EQ(M->frameCounter, 0.25);
    ExpectMatrixNear(root.combined, root.transformation, 0);
    ExpectMatrixNear(child.combined, ChildCombined(), 0);

    // Both frames draw the same mesh with both subsets, the root's pair first: 2 frames times 2
    // materials are 4 draws.
    EXPECT_EQ(log, (Log3D{"Mesh.Draw:0", "Mesh.Draw:1", "Mesh.Draw:0", "Mesh.Draw:1"}));
    ASSERT_EQ(Draws().size(), 4u);
    D3DXMATRIX rootWorld = root.transformation;
    // The mesh's world is applied after the frame's matrix, so its z of 5 stays 5; applied before,
    // the root's scale would make it 10.
    rootWorld._43 = 5;
    ExpectMatrixNear(Draws()[0].world, rootWorld, 0);
    D3DXMATRIX childWorld = ChildCombined();
    childWorld._43 = 5;
    ExpectMatrixNear(Draws()[2].world, childWorld, 0);
    EXPECT_EQ(Draws()[0].texture0, textures[0]);
    EXPECT_EQ(Draws()[1].texture0, textures[1]);
    EXPECT_EQ(Draws()[0].zWriteEnable, 0u);  // the mesh's own z-write byte
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 1u);  // and back afterwards
}

// Skinning runs once per animated mesh, however many frames draw it: it reads the vertices of
// mesh, writes those of skinnedMesh, and every container then draws the skinned one.
TEST_F(AnimatedMeshTest, SkinnedMeshGetsOffsetTimesCombinedBonesAndIsTheOneDrawn) {
    FakeMesh skinned(&log, "Skinned");
    FakeSkinInfo skin(2);
    M->skinInfo = &skin;
    M->skinnedMesh = &skinned;
    M->boneOffsets = {Translation(0, 0, 1), Translation(0, 0, 2)};
    // These point at the combined matrices rather than copying them, so the hierarchy must be
    // updated before the bones are computed, or the bones would lag behind the animation.
    M->boneFrames = {&root.combined, &child.combined};

    DrawAnimatedMeshes();

    ASSERT_EQ(skin.boneMatrices.size(), 2u);
    D3DXMATRIX expected;
    const D3DXMATRIX offset = Translation(0, 0, 2), combined = ChildCombined();
    // The offset comes first, so its z of 2 is scaled by the root to 4, while x 2 and y 10 come
    // from the combined matrix.
    D3DXMatrixMultiply(&expected, &offset, &combined);
    ExpectMatrixNear(skin.boneMatrices[1], expected, 0);
    EXPECT_EQ(skin.boneMatrices[0]._43, 2.0f);  // (0, 0, 1) scaled by the root
    EXPECT_EQ(skin.source, mesh.vertices);
    EXPECT_EQ(skin.destination, skinned.vertices);
    // Both buffers are unlocked before the first draw reads the skinned one.
    EXPECT_EQ(log, (Log3D{"Mesh.Lock", "Skinned.Lock", "Mesh.Unlock", "Skinned.Unlock",
                          "Skinned.Draw:0", "Skinned.Draw:1", "Skinned.Draw:0", "Skinned.Draw:1"}));
}

TEST_F(AnimatedMeshTest, WalkVisitsAFrameThenItsSiblingThenItsChild) {
    AnimationFrame sibling;
    sibling.transformation = Translation(0, 3, 0);
    sibling.hasMeshContainer = true;
    root.sibling = &sibling;
    // A single material gives one draw per frame, so the index of a draw is the position of its
    // frame in the walk.
    M->materials.resize(1);
    child.hasMeshContainer = true;

    DrawAnimatedMeshes();

    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(Draws()[0].world._42, 10.0f);  // root
    // Had the root's matrix been applied to its sibling, y would be 3 * 2 + 10 = 16.
    EXPECT_EQ(Draws()[1].world._42, 3.0f);   // sibling, a root-level frame of its own
    EXPECT_EQ(Draws()[2].world._41, 2.0f);   // child
}

// A speed of 0 must not reach the division. The controller is still called once, with a step of 0.
TEST_F(AnimatedMeshTest, ZeroSpeedHoldsTheAnimation) {
    M->speed = 0;
    DrawAnimatedMeshes();
    EXPECT_EQ(controller.steps, std::vector<double>{0.0});
    EXPECT_EQ(M->frameCounter, 0.0);
}

// ---- the render pass with every 3D list empty ------------------------------------------------

TEST_F(Engine3DTest, EmptyListsLeaveTheStatesOfTheMeshStepsAndDrawOnlyThe2DQueues) {
    struct StateValue {
        D3DRENDERSTATETYPE state;
        uint32_t before, after;
    };
    // Where the pass sets a state, the value before differs from the one after, so a step that was
    // left out shows up as a failure.
    const StateValue states[] = {
        {D3DRS_ZENABLE, 0, 1},
        {D3DRS_ZFUNC, D3DCMP_ALWAYS, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHATESTENABLE, 1, 0},
        {D3DRS_COLORVERTEX, 0, 1},
        {D3DRS_POINTSPRITEENABLE, 1, 0},
        {D3DRS_POINTSCALEENABLE, 1, 0},
        {D3DRS_ALPHABLENDENABLE, 1, 0},
        {D3DRS_LIGHTING, 0, 1},
        // Blend factors and z-writes come through unchanged.
        {D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR, D3DBLEND_INVDESTCOLOR},
        {D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR, D3DBLEND_SRCCOLOR},
        {D3DRS_ZWRITEENABLE, 0, 0},
    };
    for (const StateValue& s : states) engine.device->SetRenderState(s.state, s.before);
    const D3DXMATRIX world = Translation(1, 2, 3);
    engine.device->SetTransform(D3DTS_WORLD, &world);
    // The pass has to draw this line although every 3D list is empty; it shows in the back buffer
    // and not among the recorded draws.
    DrawLine(10, 20, 100, 20, 0xFFFFFFFF);

    RenderWorld();

    for (const StateValue& s : states) EXPECT_EQ(State(s.state), s.after) << "state " << s.state;
    ExpectMatrixNear(Transform(D3DTS_WORLD), world, 0);
    EXPECT_TRUE(Draws().empty());
    // The mask drops the top byte, which holds no colour. x 50 lies within the line's 10 to 100,
    // and the row below it must stay black.
    EXPECT_EQ(BackBufferPixel(50, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(BackBufferPixel(50, 21) & 0xFFFFFF, 0u);
    EXPECT_EQ(engine.drawnEntityCount, 0);
}

}  // namespace
