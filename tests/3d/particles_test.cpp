// The sky, surface overlays and particle emitters.

#include <algorithm>
#include <cmath>

#include "engine/3d/particles.h"
#include "engine/3d/steps.h"
#include "fakes3d.h"
#include "platform/runtime/runtime.h"

using namespace platform;

namespace {

// Tests build emitters in engine.emitterList, set engine.frameTime and call UpdateParticleEmitters
// or DrawParticleEmitters directly, so each call is one step of a known length.
class ParticleTest : public Engine3DTest {
protected:
    // An emitter that spawns nothing by itself.
    ParticleEmitter& AddEmitter() {
        ParticleEmitter& emitter = engine.emitterList.Add();
        // No clock in these tests gets near this interval, so the particles present are those the
        // test added. Tests of spawning set a shorter one.
        emitter.spawnInterval = 1e9f;
        emitter.maxParticles = 16;
        return emitter;
    }

    static Particle& AddParticle(ParticleEmitter& emitter, double life, uint32_t colour = 0) {
        Particle& particle = emitter.particles.emplace_back();
        particle.life = life;
        // Fading recomputes colour from baseColour, so both start equal. The birth time keeps its
        // default of 0, which makes a particle's age equal to the emitter's clock.
        particle.baseColour = particle.colour = colour;
        return particle;
    }

    static uint32_t Rgb(int r, int g, int b) {
        // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7, with alpha 0: (200, 100,
        // 50) becomes 0xC86432.
        return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
               static_cast<uint32_t>(b);
    }
};

// The comparison includes equality: at age 0.5 the particle lives, and at exactly 1.0 it is gone.
// liveCount has to follow the container in the same update.
TEST_F(ParticleTest, ParticleDiesInTheUpdateWhereItsAgeReachesItsLife) {
    ParticleEmitter& emitter = AddEmitter();
    AddParticle(emitter, 1.0);
    engine.frameTime = 0.5f;

    UpdateParticleEmitters();
    EXPECT_EQ(emitter.particles.size(), 1u);
    EXPECT_EQ(emitter.liveCount, 1);

    UpdateParticleEmitters();  // age 1.0 = life
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_EQ(emitter.liveCount, 0);
    EXPECT_EQ(engine.emitterList.Size(), 1u);  // an unlimited budget keeps the emitter
}

TEST_F(ParticleTest, EmitterWhoseBudgetReachesZeroIsRemovedWithItsParticles) {
    bool spentReleased = false, keptReleased = false;
    ParticleEmitter& spent = AddEmitter();
    // The first particle dies at age 1 and takes the budget from 1 to 0. That removes the whole
    // emitter, including the second particle, which had 9 more units to live.
    spent.budget = 1;
    // The flag tells whether the buffer was released, which removing the emitter has to do.
    spent.vertexBuffer = new TrackedVertexBuffer(&spentReleased);
    AddParticle(spent, 0.5);
    AddParticle(spent, 10.0);
    ParticleEmitter& kept = AddEmitter();
    // One death lowers this budget from 2 to 1, which is not yet zero, so the emitter and its
    // buffer stay.
    kept.budget = 2;
    auto* keptBuffer = new TrackedVertexBuffer(&keptReleased);
    kept.vertexBuffer = keptBuffer;
    AddParticle(kept, 0.5);
    engine.frameTime = 1.0f;

    UpdateParticleEmitters();

    ASSERT_EQ(engine.emitterList.Size(), 1u);
    EXPECT_TRUE(spentReleased);
    const ParticleEmitter& left = *engine.emitterList.begin();
    EXPECT_EQ(left.vertexBuffer, keptBuffer);
    EXPECT_EQ(left.budget, 1);
    EXPECT_FALSE(keptReleased);
    // The surviving emitter still held this buffer, so the test gives up the reference itself.
    keptBuffer->Release();
}

// With a frame time of 1 and birth 0, life L gives t = 1 - 1 / L.
struct FadeCase {
    int32_t mode;
    // Chosen to reach a wanted t after one update: a life of 4 gives 1 - 1 / 4 = 0.75.
    double life;
    // base and expected are packed as Rgb() does, with red in the high byte; end has red in the
    // low byte.
    uint32_t base, end, expected;
};

TEST_F(ParticleTest, FadeModesScaleTheBaseColourWhileTheirConditionHolds) {
    const uint32_t base = Rgb(200, 100, 50);
    // Channels are cut down, not rounded. Mode 2 at t = 0.75 scales by 0.9375, so 200, 100 and 50
    // give 187.5, 93.75 and 46.875, stored as 187, 93 and 46. Mode 6 at t = 0.5 takes half of each
    // colour. Mode 10 at t = 0.5 scales by about 5 / 3, which turns 20 into 33 and would take 200
    // past 255.
    const FadeCase cases[] = {
        {1, 2.0, base, 0, Rgb(100, 50, 25)},
        // Mode 2: the base colour from t = 0.8 upwards, scaled by 1.25 t below it.
        {2, 10.0, base, 0, base},                 // t = 0.9
        {2, 5.0, base, 0, base},                  // t = 0.8
        {2, 4.0, base, 0, Rgb(187, 93, 46)},      // t = 0.75
        {2, 1.0 / 0.2001, base, 0, Rgb(199, 99, 49)},  // just below 0.8: continuous
        // Mode 6 blends towards the end colour, given as red + 256 green + 65536 blue.
        {6, 2.0, Rgb(200, 0, 0), 200u << 16, Rgb(100, 0, 100)},
        // Mode 10 is active below 0.6, not only below 0.3.
        {10, 4.0, Rgb(60, 20, 10), 60u | 20u << 8 | 10u << 16, Rgb(60, 20, 10)},  // t = 0.75
        {10, 2.5, Rgb(60, 20, 10), 60u | 20u << 8 | 10u << 16, Rgb(60, 20, 10)},  // t = 0.6
        {10, 2.0, Rgb(60, 20, 10), 60u | 20u << 8 | 10u << 16, Rgb(99, 33, 16)},  // t = 0.5
        // A scaled channel above 255 saturates.
        {10, 2.0, Rgb(200, 0, 0), 200u, Rgb(255, 0, 0)},
        // Modes above 11 store the base channels without alpha.
        {12, 2.0, 0xFF000000u | base, 0, base},
    };
    engine.frameTime = 1.0f;
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", life " << c.life);
        // A fresh emitter restarts the clock at 0, so every case sees age 1 after its update, and
        // front() is the particle of this case.
        engine.emitterList.Clear();
        ParticleEmitter& emitter = AddEmitter();
        emitter.fadeMode = c.mode;
        emitter.endColour = c.end;
        AddParticle(emitter, c.life, c.base);
        UpdateParticleEmitters();
        ASSERT_EQ(emitter.particles.size(), 1u);
        EXPECT_EQ(emitter.particles.front().colour, c.expected);
    }
}

TEST_F(ParticleTest, FadeModeZeroLeavesTheColour) {
    ParticleEmitter& emitter = AddEmitter();
    Particle& particle = AddParticle(emitter, 2.0, 0xFF102030);
    // Differs from the base colour in every part, so any recomputation from the base would show.
    particle.colour = 0xAA000001;
    engine.frameTime = 1.0f;
    UpdateParticleEmitters();
    EXPECT_EQ(particle.colour, 0xAA000001u);
}

TEST_F(ParticleTest, LivingParticleGrowsFallsIsDrawnTowardsItsTargetAndMoves) {
    ParticleEmitter& emitter = AddEmitter();
    emitter.sizeFactor = 3;
    // A particle grows from its start size towards three times that size as t falls from 1 to 0.
    emitter.useGravity = 1;
    emitter.gravity = {0, -10, 0};
    emitter.attract = 1;
    emitter.targetVelocity = {4, 0, 0};
    Particle& particle = AddParticle(emitter, 4.0);
    particle.startSize = 2;
    particle.velocity = {0, 0, 2};
    engine.frameTime = 0.5f;

    UpdateParticleEmitters();  // t = 0.875

    // At t = 0.875 the factor is 0.875 + 0.125 * 3 = 1.25, so the start size of 2 becomes 2.5.
    EXPECT_FLOAT_EQ(particle.size, 2 * (0.875f + 0.125f * 3));
    // Gravity: (0, -5, 2); then halfway towards (4, 0, 0): (2, -2.5, 1).
    EXPECT_FLOAT_EQ(particle.velocity.x, 2);
    EXPECT_FLOAT_EQ(particle.velocity.y, -2.5f);
    EXPECT_FLOAT_EQ(particle.velocity.z, 1);
    // The particle moves with the velocity just computed: 2 * 0.5 = 1 in x and -2.5 * 0.5 = -1.25
    // in y. The old velocity would have left x at 0.
    EXPECT_FLOAT_EQ(particle.position.x, 1);
    EXPECT_FLOAT_EQ(particle.position.y, -1.25f);
}

TEST_F(ParticleTest, TextureFramesAdvanceAndWrap) {
    ParticleEmitter& emitter = AddEmitter();
    emitter.frameSpeed = 60;  // a frame whenever the timer passes 1
    // This is the highest frame number, not the number of frames: 0 and 1 are both shown.
    emitter.frameCount = 1;
    Particle& particle = AddParticle(emitter, 100.0);
    // 60 / 30 = 2, which is past 1, so every update moves on by one frame.
    engine.frameTime = 1.0f / 30.0f;  // the timer grows by 2 a frame
    std::vector<int32_t> frames;
    for (int i = 0; i < 3; ++i) {
        UpdateParticleEmitters();
        frames.push_back(particle.frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 0, 1}));  // frame 2 is above the count: 0
}

TEST_F(ParticleTest, SpawnsABurstUpToTheMaximumWithFieldsInTheirRanges) {
    // A fixed seed makes the random fields repeat from run to run.
    SeedRandom(7);
    ParticleEmitter& emitter = AddEmitter();
    emitter.spawnInterval = 0.25f;
    // The burst asks for 5, but the maximum of 3 living particles cuts it short.
    emitter.burstCount = 5;
    emitter.maxParticles = 3;
    emitter.position = {1, 2, 3};
    emitter.startVelocity = {0, 10, 0};
    emitter.spread = 2;
    emitter.lifeMin = 1;
    emitter.lifeMax = 2;
    emitter.sizeMin = 4;
    emitter.sizeMax = 8;
    // Each channel is picked between its two ends whichever is larger: blue runs from 200 down to
    // 100, and green, with equal ends, must be exactly 100.
    emitter.colourA = {10, 100, 200};
    emitter.colourB = {20, 100, 100};
    engine.frameTime = 0.2f;

    UpdateParticleEmitters();  // clock 0.2: not yet past the interval
    EXPECT_TRUE(emitter.particles.empty());
    UpdateParticleEmitters();  // clock 0.4

    ASSERT_EQ(emitter.particles.size(), 3u);
    EXPECT_EQ(emitter.liveCount, 3);
    // The next interval is counted from this burst.
    EXPECT_FLOAT_EQ(emitter.lastSpawn, emitter.clock);
    for (const Particle& p : emitter.particles) {
        // The spread gives particles a sideways velocity, so an exact x and z mean that a new
        // particle is not moved in the update that spawns it.
        EXPECT_EQ(p.position.x, 1);
        EXPECT_EQ(p.position.z, 3);
        EXPECT_DOUBLE_EQ(p.birth, emitter.clock);
        EXPECT_GE(p.life, 1);
        EXPECT_LE(p.life, 2);
        EXPECT_GE(p.startSize, 4);
        EXPECT_LE(p.startSize, 8);
        // Taking off the start velocity of (0, 10, 0) leaves the random part, a unit vector times
        // the spread, whose length must be 2.
        const float dx = p.velocity.x, dy = p.velocity.y - 10, dz = p.velocity.z;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 2, 1e-4);
        const uint32_t red = p.colour >> 16 & 0xFF, green = p.colour >> 8 & 0xFF;
        const uint32_t blue = p.colour & 0xFF;
        EXPECT_GE(red, 10u);
        EXPECT_LE(red, 20u);
        EXPECT_EQ(green, 100u);
        EXPECT_GE(blue, 100u);
        EXPECT_LE(blue, 200u);
        EXPECT_EQ(p.colour >> 24, 0u);
        // The base colour is stored at birth, since later fading starts from it.
        EXPECT_EQ(p.baseColour, p.colour);
    }
}

TEST_F(ParticleTest, SpawningStopsAtTheBudgetAndWaitsForTheStartTime) {
    ParticleEmitter& emitter = AddEmitter();
    // With no interval to wait for, only the start time can hold back the first burst.
    emitter.spawnInterval = 0;
    emitter.burstCount = 5;
    // Smaller than both the burst of 5 and the maximum of 16, so the budget is the limit that
    // takes effect.
    emitter.budget = 2;
    // Equal ends fix the life at 100, so no death uses up the budget during the test.
    emitter.lifeMin = emitter.lifeMax = 100;
    emitter.startTime = 1.5f;
    engine.frameTime = 1.0f;

    UpdateParticleEmitters();  // clock 1 is below the start time
    EXPECT_TRUE(emitter.particles.empty());
    // Clock 2 is past the start time of 1.5.
    UpdateParticleEmitters();
    EXPECT_EQ(emitter.particles.size(), 2u);
}

// Directions spread evenly over a sphere have an evenly spread z. Scaling random points of a cube
// to length one would not pass, because they crowd towards the corners.
TEST_F(ParticleTest, RandomUnitVectorHasLengthOneAndZSpreadEvenly) {
    SeedRandom(12345);
    constexpr int kSamples = 4000;
    int bins[4] = {};
    float lowest = 1, highest = -1;
    for (int i = 0; i < kSamples; ++i) {
        const D3DXVECTOR3 v = RandomUnitVector();
        ASSERT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0f, 1e-5f);
        ASSERT_GE(v.z, -1.0f);
        ASSERT_LE(v.z, 1.0f);
        lowest = std::min(lowest, v.z);
        highest = std::max(highest, v.z);
        // Maps z from -1..1 onto 0..4, so -0.3 gives 1.4 and bin 1. A z of exactly 1 gives 4,
        // which min brings back to the last bin.
        ++bins[std::min(3, static_cast<int>((v.z + 1.0f) * 2.0f))];
    }
    // About 20 of the 4000 samples are expected beyond 0.99 at each end, so the poles must be
    // reached.
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 0.99f);
    for (int count : bins) {
        // Each bin should get about 1000. The standard deviation is near 27, so 150 leaves wide
        // room for chance but not for a skewed distribution.
        EXPECT_GT(count, kSamples / 4 - 150);
        EXPECT_LT(count, kSamples / 4 + 150);
    }
}

// ---- drawing the emitters ------------------------------------------------------------------

struct PointVertex {
    // Mirrors the vertices in the emitter's buffer: 12 bytes of position, 4 of size and 4 of
    // colour make the stride of 20 for format 98.
    float x, y, z, size;
    uint32_t colour;
};

TEST_F(ParticleTest, EmitterIsDrawnAsOnePointListAndTheStatesComeBack) {
    ParticleEmitter& emitter = AddEmitter();
    emitter.maxParticles = 4;
    // Room for maxParticles vertices of 20 bytes, the most the emitter can write.
    ASSERT_EQ(engine.device->CreateVertexBuffer(4 * 20, 0, 98, D3DPOOL_DEFAULT,
                                                &emitter.vertexBuffer, nullptr),
              0);
    IDirect3DTexture9* texture = NewTexture();
    emitter.textures = {texture};
    emitter.srcBlend = D3DBLEND_SRCALPHA;
    emitter.destBlend = D3DBLEND_ONE;
    emitter.zWrite = 0;
    emitter.world = Translation(0, 0, 5);
    Particle& a = AddParticle(emitter, 1, 0x112233);
    a.position = {1, 2, 3};
    a.startSize = 6;
    // Differs from the start size so that the vertex shows which of the two was used.
    a.size = 9;
    AddParticle(emitter, 1, 0x445566).startSize = 7;
    // These three differ from the emitter's own settings, so the checks after the draw can tell
    // restored values from leftover ones.
    engine.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
    engine.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
    engine.device->SetRenderState(D3DRS_ZWRITEENABLE, 1);

    DrawParticleEmitters();

    ASSERT_EQ(Draws().size(), 1u);
    const RecordedDraw& draw = Draws()[0];
    EXPECT_EQ(draw.primitive, D3DPT_POINTLIST);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.stride, 20u);
    EXPECT_EQ(draw.fvf, 98u);
    EXPECT_EQ(draw.texture0, texture);
    EXPECT_EQ(draw.world._43, 5.0f);
    EXPECT_EQ(draw.srcBlend, static_cast<uint32_t>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.destBlend, static_cast<uint32_t>(D3DBLEND_ONE));
    EXPECT_EQ(draw.zWriteEnable, 0u);
    EXPECT_EQ(draw.pointSpriteEnable, 1u);
    EXPECT_EQ(draw.alphaBlendEnable, 1u);
    EXPECT_EQ(draw.lighting, 0u);

    void* data = nullptr;
    // The two vertices written by the draw take 2 * 20 = 40 bytes.
    ASSERT_EQ(emitter.vertexBuffer->Lock(0, 40, &data, 0), 0);
    const auto* vertices = static_cast<const PointVertex*>(data);
    EXPECT_EQ(vertices[0].x, 1.0f);
    EXPECT_EQ(vertices[0].z, 3.0f);
    EXPECT_EQ(vertices[0].size, 6.0f);  // no size factor: the start size
    EXPECT_EQ(vertices[0].colour, 0x112233u);
    EXPECT_EQ(vertices[1].size, 7.0f);
    emitter.vertexBuffer->Unlock();

    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<uint32_t>(D3DBLEND_INVDESTCOLOR));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_SRCCOLOR));
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 1u);
    // Unlike the blend factors and z-writes, the test gave these no earlier value; the draw has to
    // leave them like this for the steps that follow.
    EXPECT_EQ(State(D3DRS_POINTSPRITEENABLE), 0u);
    EXPECT_EQ(State(D3DRS_POINTSCALEENABLE), 0u);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(State(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(State(D3DRS_POINTSCALE_C), 0x3F800000u);  // 1.0
    emitter.vertexBuffer->Release();
    texture->Release();
}

TEST_F(ParticleTest, AnimatedEmitterDrawsEachParticleWithItsFrameTexture) {
    ParticleEmitter& emitter = AddEmitter();
    emitter.maxParticles = 4;
    // A non-zero frame speed switches from one draw per emitter to one per particle, since each
    // may need another texture.
    emitter.frameSpeed = 1;
    emitter.sizeFactor = 1;
    engine.device->CreateVertexBuffer(4 * 20, 0, 98, D3DPOOL_DEFAULT, &emitter.vertexBuffer,
                                      nullptr);
    IDirect3DTexture9* frames[3] = {NewTexture(), NewTexture(), NewTexture()};
    emitter.textures.assign(frames, frames + 3);
    AddParticle(emitter, 1).frame = 1;
    AddParticle(emitter, 1).frame = 0;
    // A frame beyond the textures binds none rather than reading past them.
    AddParticle(emitter, 1).frame = 5;

    DrawParticleEmitters();

    ASSERT_EQ(Draws().size(), 3u);
    // The texture index is the frame plus one: frame 1 binds frames[2] and frame 0 binds
    // frames[1]. Frame 5 would need index 6 of 3, so nothing is bound.
    EXPECT_EQ(Draws()[0].texture0, frames[2]);
    EXPECT_EQ(Draws()[1].texture0, frames[1]);
    EXPECT_EQ(Draws()[2].texture0, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        // The particles share one buffer, so each draw starts at its own vertex.
        EXPECT_EQ(Draws()[i].startOrBase, i);
        EXPECT_EQ(Draws()[i].primitiveCount, 1u);
    }
    emitter.vertexBuffer->Release();
    for (IDirect3DTexture9* t : frames) t->Release();
}

TEST_F(ParticleTest, EmitterWhoseBufferCannotBeLockedIsSkipped) {
    bool released = false;
    ParticleEmitter& broken = AddEmitter();
    // Locking this buffer fails, and that must end the work on this emitter only, not on the ones
    // after it in the list.
    broken.vertexBuffer = new TrackedVertexBuffer(&released);
    AddParticle(broken, 1);
    ParticleEmitter& fine = AddEmitter();
    engine.device->CreateVertexBuffer(16 * 20, 0, 98, D3DPOOL_DEFAULT, &fine.vertexBuffer, nullptr);
    AddParticle(fine, 1);

    DrawParticleEmitters();

    ASSERT_EQ(Draws().size(), 1u);
    // The bound stream shows which emitter was drawn.
    EXPECT_EQ(Draws()[0].stream0, fine.vertexBuffer);
    broken.vertexBuffer->Release();
    fine.vertexBuffer->Release();
}

// ---- sky and overlays --------------------------------------------------------------------------

class SkyTest : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        // Six faces of 4 vertices, each 36 bytes: position 12, normal 12, diffuse colour 4 and
        // texture coordinates 8.
        engine.device->CreateVertexBuffer(24 * 36, 0, 0, D3DPOOL_DEFAULT,
                                          &engine.skybox.vertexBuffer, nullptr);
        // Taken by reference to a pointer so that the new texture lands in the skybox. Six
        // different textures let the test match each draw to its face.
        for (IDirect3DTexture9*& face : engine.skybox.faces) face = NewTexture();
    }
    void TearDown() override {
        engine.skybox.vertexBuffer->Release();
        for (IDirect3DTexture9* face : engine.skybox.faces) face->Release();
        Engine3DTest::TearDown();
    }
};

TEST_F(SkyTest, NoSkyWithoutACamera) {
    // A sky that is drawn ends with z-testing on, so a 0 afterwards shows that the function
    // returned before setting any state.
    engine.device->SetRenderState(D3DRS_ZENABLE, 0);
    DrawSkybox();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(State(D3DRS_ZENABLE), 0u);  // not touched either
}

TEST_F(SkyTest, SixFacesAroundTheFirstActiveCamera) {
    // The first camera is inactive and the third is the list's current one, so neither being first
    // nor being current may decide the choice.
    EngineCamera& first = engine.cameraList.Add();
    first.eye = {1, 1, 1};
    EngineCamera& active = engine.cameraList.Add();
    active.active = 1;
    active.eye = {4, 5, 6};
    engine.cameraList.Add().eye = {9, 9, 9};  // current, inactive

    DrawSkybox();

    ASSERT_EQ(Draws().size(), 6u);
    for (uint32_t face = 0; face < 6; ++face) {
        const RecordedDraw& draw = Draws()[face];
        EXPECT_EQ(draw.primitive, D3DPT_TRIANGLESTRIP);
        // Each face is a strip of 4 vertices, which makes 2 triangles; the last face starts at
        // vertex 20.
        EXPECT_EQ(draw.startOrBase, 4 * face);
        EXPECT_EQ(draw.primitiveCount, 2u);
        EXPECT_EQ(draw.stride, 36u);
        EXPECT_EQ(draw.fvf, static_cast<uint32_t>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE |
                                                   D3DFVF_TEX1));
        EXPECT_EQ(draw.texture0, engine.skybox.faces[face]);
        // Without depth tests or writes, the sky cannot hide anything drawn after it, however
        // small the box is.
        EXPECT_EQ(draw.zEnable, 0u);
        EXPECT_EQ(draw.zWriteEnable, 0u);
        EXPECT_EQ(draw.lighting, 0u);
        // The box is moved to the camera's eye, so the viewer stays at its centre and never gets
        // nearer to a face.
        ExpectMatrixNear(draw.world, Translation(4, 5, 6), 0);
    }
    uint32_t address = 0;
    engine.device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, static_cast<uint32_t>(D3DTADDRESS_WRAP));
    EXPECT_EQ(State(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(State(D3DRS_LIGHTING), 1u);
}

TEST_F(SkyTest, WithoutAnActiveCameraTheLastOneIsUsed) {
    engine.cameraList.Add().eye = {1, 1, 1};
    engine.cameraList.Add().eye = {2, 2, 2};
    // Moves the list's current position off the last camera, so the fallback has to find the end
    // of the list rather than take the current entry.
    engine.cameraList.First();
    DrawSkybox();
    ASSERT_EQ(Draws().size(), 6u);
    EXPECT_EQ(Draws()[0].world._41, 2.0f);
}

TEST_F(Engine3DTest, ActiveOverlayIsStretchedOntoTheBackBuffer) {
    IDirect3DTexture9* target = nullptr;
    // Direct3D 9 lets ColorFill write to a texture's surface only if the texture is a render
    // target in the default pool.
    ASSERT_EQ(engine.device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                           D3DPOOL_DEFAULT, &target, nullptr),
              0);
    IDirect3DSurface9* surface = nullptr;
    // GetSurfaceLevel adds a reference, so the surface is released separately from its texture.
    target->GetSurfaceLevel(0, &surface);
    engine.device->ColorFill(surface, nullptr, 0xFF00FF00);
    FillBackBuffer(0xFF000000);
    SurfaceOverlay& overlay = engine.overlayList.Add();
    overlay.surface = surface;
    overlay.active = 1;
    overlay.source = {0, 0, 8, 8};
    // 16 pixels wide and high against a source of 8, so the copy has to stretch by two.
    overlay.destination = {10, 10, 26, 26};
    // Has a surface and valid rectangles, so only its unset active flag keeps it off the screen.
    SurfaceOverlay& idle = engine.overlayList.Add();
    idle.surface = surface;
    idle.source = {0, 0, 8, 8};
    idle.destination = {100, 100, 108, 108};

    DrawSurfaceOverlays();

    EXPECT_EQ(BackBufferPixel(10, 10) & 0xFFFFFF, 0x00FF00u);
    // Right and bottom edges are exclusive: 25 is the last pixel covered, and 26 keeps the black
    // fill.
    EXPECT_EQ(BackBufferPixel(25, 25) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(BackBufferPixel(26, 26) & 0xFFFFFF, 0u);
    EXPECT_EQ(BackBufferPixel(100, 100) & 0xFFFFFF, 0u);
    surface->Release();
    target->Release();
}

}  // namespace
