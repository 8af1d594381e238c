// The sky around the active camera, surface overlays copied onto the back buffer, and the
// particle emitters: their update on every frame and their drawing as point sprites.

#include <algorithm>
#include <cmath>

#include "engine/3d/particles.h"
#include "engine/3d/render_states.h"
#include "engine/3d/steps.h"
#include "engine/3d/vectors.h"
#include "engine/state.h"
#include "platform/runtime/runtime.h"

using namespace platform;

namespace {

// Draws the sky, copies overlays to the back buffer, and runs the particle emitters in two
// separate steps. The update advances each emitter's clock, ages and moves its particles, removes
// emitters whose budget is spent, and then spawns new particles. The drawing step changes no
// particle: it copies them into the emitter's vertex buffer and draws them as point sprites. The
// emitter's live count ties ageing to spawning: it is cleared, counted up again from the
// survivors, and then limits how many may be born.
constexpr int32_t kRandomRange = 100000;

// The division is done in double, so a draw of 25000 gives 0.25 instead of being cut to 0.
double RandomFraction() { return Random(kRandomRange) / static_cast<double>(kRandomRange); }

// ---- sky -----------------------------------------------------------------------------------

constexpr uint32_t kSkyFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Position and normal take 12 bytes each, the colour 4 and one pair of texture coordinates 8,
// which makes 36.
constexpr uint32_t kSkyStride = 36;

// The current camera when active; else the first active one, or the last when none is.
EngineCamera* SkyCamera() {
    // The list must hold at least one camera, as the loop condition reads the first one at once;
    // DrawSkybox checks this before calling.
    EngineCamera* camera = engine.cameraList.Current();
    if (camera && camera->active == 1) return camera;
    for (camera = engine.cameraList.First(); camera->active != 1;) {
        EngineCamera* next = engine.cameraList.Next();
        if (next == nullptr) break;
        camera = next;
    }
    return camera;
}

// Called with 0 before the sky and 1 after it. Without depth testing or writing the sky covers
// what was drawn earlier and leaves no depth to hide what follows. Clamped addressing keeps
// filtering at a face's edge from mixing in texels of the opposite edge.
void SetSkyDeviceStates(uint32_t address, uint32_t enable) {
    Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    SetState(D3DRS_ZENABLE, enable);
    SetState(D3DRS_ZWRITEENABLE, enable);
    SetState(D3DRS_LIGHTING, enable);
}

// ---- particle update -------------------------------------------------------------------------

struct Channels {
    // Signed and wider than a byte, so that blending can be worked out before the result is packed
    // again.
    int32_t red, green, blue;
};

// 0x00FF8040 gives 255, 128 and 64; the alpha byte is dropped.
Channels FromArgb(uint32_t colour) {
    return {static_cast<int32_t>(colour >> 16 & 0xFF), static_cast<int32_t>(colour >> 8 & 0xFF),
            static_cast<int32_t>(colour & 0xFF)};
}

Channels FromRgbValue(uint32_t colour) {  // red + 256 * green + 65536 * blue
    return {static_cast<int32_t>(colour & 0xFF), static_cast<int32_t>(colour >> 8 & 0xFF),
            static_cast<int32_t>(colour >> 16 & 0xFF)};
}

// Each channel is cut to its low 8 bits, so a caller must bring values into 0 to 255 first or they
// wrap.
uint32_t ToRgb(const Channels& c) {
    return static_cast<uint32_t>(c.red & 0xFF) << 16 | static_cast<uint32_t>(c.green & 0xFF) << 8 |
           static_cast<uint32_t>(c.blue & 0xFF);
}

// How a fade mode scales a channel: from the base channel or its blend towards the end
// colour, times t or not, times a factor, while t is below a limit.
struct FadeRule {
    bool towardsEnd;
    bool timesT;
    // Mode 3 uses factor 2 below 0.5: at t = 0.25 a channel is scaled by 0.25 * 2, half its base
    // value, while from t = 0.5 upwards the base colour stands unchanged.
    double factor;
    double below;  // 2: always, as t never reaches it
};

// Fade modes 1 to 11.
constexpr FadeRule kFadeRules[] = {
    {false, true, 1.0, 2.0},  {false, true, 1.25, 0.8}, {false, true, 2.0, 0.5},
    {false, true, 3.3, 0.3},  {false, true, 10.0, 0.1}, {true, false, 1.0, 2.0},
    {true, true, 1.0, 2.0},   {true, true, 1.25, 0.8},  {true, true, 2.0, 0.5},
    {true, true, 3.3, 0.6},   {true, true, 10.0, 0.1},
};

// A scaled channel saturates at 255 instead of wrapping round.
int32_t FadedChannel(const FadeRule& rule, int32_t base, int32_t end, double t) {
    // As t falls from 1 to 0 the blend moves from base to end. With base 200, end 100 and t = 0.25
    // it is 50 + 75 = 125, and a rule that also multiplies by t with factor 1 brings it to 31.
    double value = rule.towardsEnd ? base * t + (1.0 - t) * end : base;
    if (rule.timesT) value *= t;
    value *= rule.factor;
    return static_cast<int32_t>(std::clamp(value, 0.0, 255.0));
}

// The colour for remaining-life fraction t, alpha 0.
uint32_t FadedColour(const ParticleEmitter& emitter, uint32_t base, double t) {
    const Channels c = FromArgb(base);
    const int32_t mode = emitter.fadeMode;
    // The mode is checked before it indexes the table, whose first entry belongs to mode 1. Other
    // modes keep the base colour.
    if (mode < 1 || mode > 11 || !(t < kFadeRules[mode - 1].below)) return ToRgb(c);
    const FadeRule& rule = kFadeRules[mode - 1];
    const Channels e = FromRgbValue(emitter.endColour);
    return ToRgb({FadedChannel(rule, c.red, e.red, t), FadedChannel(rule, c.green, e.green, t),
                  FadedChannel(rule, c.blue, e.blue, t)});
}

void AdvanceFrame(const ParticleEmitter& emitter, Particle& particle, float frameTime) {
    // The timer counts sixtieths of a second. At a frame speed of 30 the limit is 2, so with a
    // frame time of 0.016 it gains 0.96 a call and the third call, at 2.88, moves on. The surplus
    // is dropped, and one call moves at most one frame.
    particle.frameTimer += frameTime * 60.0;
    if (particle.frameTimer > 60.0 / emitter.frameSpeed) {
        ++particle.frame;
        particle.frameTimer = 0;
    }
    // The frame wraps in both directions within 0 to frameCount, both ends included.
    if (particle.frame > emitter.frameCount) particle.frame = 0;
    else if (particle.frame < 0) particle.frame = emitter.frameCount;
}

// A particle with remaining-life fraction t lives on for one more frame.
void LiveOn(ParticleEmitter& emitter, Particle& particle, double t, float frameTime) {
    // Colour and size are worked out from their values at birth, not from the current ones, so the
    // fade follows t and does not compound from call to call.
    if (emitter.fadeMode != 0) particle.colour = FadedColour(emitter, particle.baseColour, t);
    // The factor is the share of the starting size reached at the end of life: a start of 2 with
    // factor 3 gives 4 at t = 0.5. A factor of 0 means no change of size.
    if (emitter.sizeFactor != 0)
        particle.size =
            static_cast<float>(particle.startSize * (t + (1.0 - t) * emitter.sizeFactor));
    D3DXVECTOR3& velocity = particle.velocity;
    if (emitter.useGravity) velocity = Add(velocity, Scale(emitter.gravity, frameTime));
    // Velocity closes the fraction frameTime of its gap to the target velocity, so it approaches
    // it gradually.
    if (emitter.attract)
        velocity = Add(velocity, Scale(Subtract(emitter.targetVelocity, velocity), frameTime));
    // The sign of the damping matters: -0.5 with a frame time of 0.1 leaves 95 percent of the
    // velocity, while a positive value speeds the particle up.
    if (emitter.damping != 0)
        velocity = Add(velocity, Scale(velocity, emitter.damping * frameTime));
    particle.position = Add(particle.position, Scale(velocity, frameTime));
    // Counts the survivors for Spawn; UpdateParticleEmitters has set the count to 0 beforehand.
    ++emitter.liveCount;
    if (emitter.frameSpeed != 0) AdvanceFrame(emitter, particle, frameTime);
}

// Ages every particle; true when the emitter's budget ran out, which empties it.
bool AgeParticles(ParticleEmitter& emitter, float frameTime) {
    for (auto it = emitter.particles.begin(); it != emitter.particles.end();) {
        const double age = static_cast<double>(emitter.clock) - it->birth;
        // A particle with a life of 0 fails this test, so the division below never sees a zero
        // life.
        if (age < it->life) {
            LiveOn(emitter, *it, 1.0 - age / it->life, frameTime);
            ++it;
            continue;
        }
        it = emitter.particles.erase(it);
        // A budget of 0 means unlimited, so the emitter has to go at the very death that brings
        // the count down to 0; carrying on would make it endless. Deaths are counted here, not
        // births.
        if (emitter.budget != 0 && --emitter.budget == 0) {
            emitter.particles.clear();
            // The caller deletes the record right after a true result, so this is the last chance
            // to release the buffer.
            if (emitter.vertexBuffer) emitter.vertexBuffer->Release();
            emitter.vertexBuffer = nullptr;
            return true;
        }
    }
    return false;
}

int32_t SpawnChannel(uint8_t a, uint8_t b) {
    // Multiplying before dividing keeps the integer precision, and 255 * 100000 fits in 32 bits.
    // The difference may be negative: from 200 to 100 a draw of 50000 gives 150.
    return a + (b - a) * Random(kRandomRange) / kRandomRange;
}

Particle NewParticle(const ParticleEmitter& emitter) {
    Particle particle;
    particle.velocity = emitter.startVelocity;
    // The spread is the length of a random vector added to the start velocity, so it varies both
    // speed and direction.
    if (emitter.spread != 0)
        particle.velocity = Add(particle.velocity, Scale(RandomUnitVector(), emitter.spread));
    particle.birth = emitter.clock;
    particle.life = emitter.lifeMin + (emitter.lifeMax - emitter.lifeMin) * RandomFraction();
    particle.position = emitter.position;
    const double sizeRange = emitter.sizeMax - emitter.sizeMin;
    // A maximum of 0 turns the random range off and makes the minimum the fixed size.
    particle.startSize = emitter.sizeMax != 0
                             ? static_cast<float>(emitter.sizeMin + sizeRange * RandomFraction())
                             : emitter.sizeMin;
    particle.size = particle.startSize;
    const SpawnColour& a = emitter.colourA;
    const SpawnColour& b = emitter.colourB;
    const Channels colour{SpawnChannel(a.red, b.red), SpawnChannel(a.green, b.green),
                          SpawnChannel(a.blue, b.blue)};
    particle.baseColour = particle.colour = ToRgb(colour);
    return particle;
}

void Spawn(ParticleEmitter& emitter) {
    // A start time of 0 means no delay.
    if (emitter.startTime != 0 && emitter.clock < emitter.startTime) return;
    if (!(emitter.clock - emitter.lastSpawn > emitter.spawnInterval)) return;
    // The clock itself is stored, not the previous time plus the interval, so a long frame yields
    // one burst and missed ones are not made up.
    emitter.lastSpawn = emitter.clock;
    for (int32_t n = 0; n < emitter.burstCount; ++n) {
        // Once the living particles are enough to use up the budget by dying, no more are born.
        // With 10 left in the budget and 10 alive, the emitter just waits for those to die.
        if (emitter.budget != 0 && emitter.budget <= emitter.liveCount) return;
        if (emitter.liveCount >= emitter.maxParticles) continue;
        emitter.particles.push_back(NewParticle(emitter));
        ++emitter.liveCount;
    }
}

// ---- particle drawing --------------------------------------------------------------------------

// The point-sprite vertex, FVF 98: position, point size, colour.
struct PointVertex {
    float x, y, z;
    float size;
    uint32_t colour;
};
// The size doubles as the stride given to the device, and the field order has to follow the vertex
// format, so padding or a reordered field would garble the points.
static_assert(sizeof(PointVertex) == 20);
constexpr uint32_t kPointFvf = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

// A frame beyond the emitter's textures binds none.
IDirect3DTexture9* EmitterTexture(const ParticleEmitter& emitter, int32_t index) {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= emitter.textures.size()) return nullptr;
    return emitter.textures[static_cast<size_t>(index)];
}

void SetPointSpriteStates() {
    SetState(D3DRS_POINTSPRITEENABLE, 1);
    SetState(D3DRS_POINTSCALEENABLE, 1);
    SetFloatState(D3DRS_POINTSIZE, 1.0f);
    SetFloatState(D3DRS_POINTSIZE_MIN, 1.0f);
    // With only the third factor set, the size on screen is viewport height * size / distance: a
    // size of 1 at distance 10 in a viewport 600 high covers 60 pixels. The minimum set above
    // keeps far points from shrinking below one pixel.
    SetFloatState(D3DRS_POINTSCALE_A, 0.0f);
    SetFloatState(D3DRS_POINTSCALE_B, 0.0f);
    SetFloatState(D3DRS_POINTSCALE_C, 1.0f);
}

// Fills the vertex buffer; the number of vertices written, or -1 when it cannot be locked.
// No more than the buffer's maximum of particles is written.
int32_t FillPoints(const ParticleEmitter& emitter) {
    if (emitter.vertexBuffer == nullptr || emitter.maxParticles <= 0) return -1;
    const auto capacity = static_cast<uint32_t>(emitter.maxParticles);
    void* data = nullptr;
    // Discarding gives up the old contents, so all points are written anew on each call.
    if (emitter.vertexBuffer->Lock(0, capacity * sizeof(PointVertex), &data, D3DLOCK_DISCARD) != 0)
        return -1;
    auto* vertex = static_cast<PointVertex*>(data);
    int32_t written = 0;
    for (const Particle& p : emitter.particles) {
        if (static_cast<uint32_t>(written) == capacity) break;
        // Particles of an emitter without a size factor keep their size from birth.
        const float size = emitter.sizeFactor != 0 ? p.size : p.startSize;
        vertex[written++] = {p.position.x, p.position.y, p.position.z, size, p.colour};
    }
    emitter.vertexBuffer->Unlock();
    return written;
}

void DrawEmitter(const ParticleEmitter& emitter) {
    SetState(D3DRS_SRCBLEND, emitter.srcBlend);
    SetState(D3DRS_DESTBLEND, emitter.destBlend);
    SetState(D3DRS_ZWRITEENABLE, emitter.zWrite);
    SetPointSpriteStates();
    const int32_t count = FillPoints(emitter);
    if (count < 0) return;
    Device()->SetStreamSource(0, emitter.vertexBuffer, 0, sizeof(PointVertex));
    Device()->SetFVF(kPointFvf);
    // Each particle may show a different frame and so needs its own texture and draw call. The
    // list is walked in the same order as in FillPoints, so index names the vertex of p.
    if (emitter.frameSpeed != 0) {
        int32_t index = 0;
        for (const Particle& p : emitter.particles) {
            if (index == count) break;
            Device()->SetTexture(0, EmitterTexture(emitter, p.frame + 1));
            Device()->SetTransform(D3DTS_WORLD, &emitter.world);
            Device()->DrawPrimitive(D3DPT_POINTLIST, static_cast<uint32_t>(index++), 1);
        }
        return;
    }
    Device()->SetTexture(0, EmitterTexture(emitter, 0));
    Device()->SetTransform(D3DTS_WORLD, &emitter.world);
    // With no frame animation one call draws all the points; an empty emitter issues none.
    if (count > 0) Device()->DrawPrimitive(D3DPT_POINTLIST, 0, static_cast<uint32_t>(count));
}

}  // namespace

D3DXVECTOR3 RandomUnitVector() {
    // A uniform z spreads directions evenly over the sphere, because slices of equal height have
    // equal area. A draw of 75000 gives z = 0.5 and a circle radius of about 0.866.
    const float z = Random(kRandomRange) * 2.0f / kRandomRange - 1.0f;
    const float angle = Random(kRandomRange) * 6.2831854f / kRandomRange - 3.1415927f;
    const float r = std::sqrt(1.0f - z * z);
    return {r * std::cos(angle), r * std::sin(angle), z};
}

void DrawSkybox() {
    const Skybox& sky = engine.skybox;
    if (sky.vertexBuffer == nullptr || engine.cameraList.Empty()) return;
    SetSkyDeviceStates(D3DTADDRESS_CLAMP, 0);
    const EngineCamera* camera = SkyCamera();
    D3DXMATRIX world;
    // The cube is centred on the eye, so moving the camera never brings it closer to a face.
    D3DXMatrixTranslation(&world, camera->eye.x, camera->eye.y, camera->eye.z);
    Device()->SetTransform(D3DTS_WORLD, &world);
    Device()->SetStreamSource(0, sky.vertexBuffer, 0, kSkyStride);
    Device()->SetFVF(kSkyFvf);
    for (uint32_t face = 0; face < 6; ++face) {
        Device()->SetTexture(0, sky.faces[face]);
        // Four vertices of a strip make two triangles, so face 2 starts at vertex 8.
        Device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4 * face, 2);
    }
    SetSkyDeviceStates(D3DTADDRESS_WRAP, 1);
}

void DrawSurfaceOverlays() {
    for (SurfaceOverlay& overlay : engine.overlayList) {
        if (overlay.active != 1) continue;
        IDirect3DSurface9* backBuffer = nullptr;
        if (Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) != 0) continue;
        // The rectangles count only for the stretched copy, which runs when the plain transfer
        // fails.
        if (Device()->GetRenderTargetData(overlay.surface, backBuffer) != 0)
            Device()->StretchRect(overlay.surface, &overlay.source, backBuffer,
                                  &overlay.destination, D3DTEXF_NONE);
        // Getting the back buffer adds a reference on each turn, which has to be given back.
        backBuffer->Release();
    }
}

void UpdateParticleEmitters() {
    const float frameTime = engine.frameTime;
    RuntimeList<ParticleEmitter>& emitters = engine.emitterList;
    for (ParticleEmitter& emitter : emitters) {
        emitter.clock += frameTime;
        emitter.liveCount = 0;
    }
    // Walked with the list's own cursor, because deletion works on the current element. The
    // pointer is replaced straight after and not read again.
    for (ParticleEmitter* emitter = emitters.First(); emitter;) {
        if (AgeParticles(*emitter, frameTime)) emitters.DeleteCurrent();
        emitter = emitters.Next();
    }
    // Spawning comes last, so places freed by deaths can be filled in the same call. A new
    // particle is first drawn at its birth position and moves from the next update on.
    for (ParticleEmitter& emitter : emitters) Spawn(emitter);
}

void DrawParticleEmitters() {
    if (engine.emitterList.Empty()) return;
    SetState(D3DRS_LIGHTING, 0);
    SetState(D3DRS_ALPHABLENDENABLE, 1);
    // DrawEmitter overwrites these three for each emitter, so they are read once before the loop
    // and restored after it.
    const uint32_t zWrite = GetState(D3DRS_ZWRITEENABLE);
    const uint32_t srcBlend = GetState(D3DRS_SRCBLEND);
    const uint32_t destBlend = GetState(D3DRS_DESTBLEND);
    for (const ParticleEmitter& emitter : engine.emitterList) DrawEmitter(emitter);
    SetState(D3DRS_ZWRITEENABLE, zWrite);
    SetState(D3DRS_SRCBLEND, srcBlend);
    SetState(D3DRS_DESTBLEND, destBlend);
    SetState(D3DRS_POINTSPRITEENABLE, 0);
    SetState(D3DRS_POINTSCALEENABLE, 0);
    SetState(D3DRS_ALPHABLENDENABLE, 0);
    SetState(D3DRS_LIGHTING, 1);
}
