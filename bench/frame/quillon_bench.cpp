// The cost of the demo's frames, stage by stage, judged in the same run against SDL2's software
// renderer, Chipmunk's own debug draw and a plain copy of the back buffer; the gallery's scenes
// stage by stage; how each stage grows with the number of shapes, and with the stress pile's
// bodies; and whether a scene's frame costs more after many scene switches.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/frame/debug_draw_peer.h"
#include "bench/frame/picture_difference.h"
#include "bench/frame/pixman_peer.h"
#include "bench/frame/scene_frames.h"
#include "bench/frame/sdl_peer.h"
#include "bench/support/bench_main.h"
#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/space_census.h"
#include "demo/scene_plumbing.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "engine/state.h"

using namespace bench;

namespace {

// Our picture and the SDL peer's: a pixel matches a pixel of the other within one pixel of its
// place and 64 of each channel; at most this share of the pixels may go without a match (the
// pixels of rotated sprites' edges and labels, which the two sample a little differently:
// 0.45 % at most in any scene's 600th frame).
constexpr PictureTolerance kPeerTolerance{1, 64};
constexpr double kPeerDifferingShare = 0.006;

benchmark::Counter PerFrame(double seconds, benchmark::State& state) {
    return benchmark::Counter(seconds / static_cast<double>(state.iterations()));
}

void ReportStages(benchmark::State& state, const StageTimes& total) {
    state.counters["step"] = PerFrame(total.step, state);
    state.counters["walk"] = PerFrame(total.walk, state);
    state.counters["render"] = PerFrame(total.render, state);
    state.counters["present"] = PerFrame(total.present, state);
}

// Runs the benchmark's frames, one an iteration, from a fresh visit of the scene; `extra`
// does the iteration's comparison work after the frame and answers false to end the run.
template <class Extra>
StageTimes RunVisit(benchmark::State& state, int scene, cpwProcedure init, Extra&& extra) {
    DemoSession& session = DemoSession::Get();
    session.Enter(scene, init);
    StageTimes total;
    for (auto _ : state) {
        total += session.RunFrame();
        if (!extra()) break;
    }
    return total;
}

void BM_Frame(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    ReportStages(state, RunVisit(state, scene, nullptr, [] { return true; }));
}

// The device's back buffer, locked for reading while this lives.
class LockedBackBuffer {
public:
    LockedBackBuffer() {
        using namespace platform;
        if (engine.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface_) != D3D_OK) {
            surface_ = nullptr;
            return;
        }
        D3DSURFACE_DESC desc;
        if (surface_->GetDesc(&desc) != D3D_OK) return;
        D3DLOCKED_RECT locked;
        if (surface_->LockRect(&locked, nullptr, 0) != D3D_OK) return;
        picture_ = {static_cast<const uint8_t*>(locked.pBits), locked.Pitch,
                    static_cast<int>(desc.Width), static_cast<int>(desc.Height)};
    }
    ~LockedBackBuffer() {
        if (surface_ == nullptr) return;
        if (picture_.bits != nullptr) surface_->UnlockRect();
        surface_->Release();
    }
    LockedBackBuffer(const LockedBackBuffer&) = delete;
    LockedBackBuffer& operator=(const LockedBackBuffer&) = delete;

    // Null bits when the buffer could not be had or locked.
    const PictureView& Picture() const { return picture_; }

private:
    platform::IDirect3DSurface9* surface_ = nullptr;
    PictureView picture_{nullptr, 0, 0, 0};
};

constexpr const char* kNoBackBuffer = "set-up: the back buffer cannot be locked";

// The verdict on our picture against a peer's: beyond kPeerDifferingShare the benchmark ends
// with `differs` and the count; within it, the difference is reported as PEER_differing_share
// and PEER_largest_difference.
bool PeerAgrees(benchmark::State& state, const PictureDifference& difference,
                const std::string& differs, const std::string& peer) {
    if (difference.DifferingShare() > kPeerDifferingShare) {
        const std::string why = differs + " in " + std::to_string(difference.differing) +
                                " of " + std::to_string(difference.pixels) + " pixels";
        state.SkipWithError(why.c_str());
        return false;
    }
    state.counters[peer + "_differing_share"] = difference.DifferingShare();
    state.counters[peer + "_largest_difference"] = difference.largest;
    return true;
}

// The back buffer's bytes, copied into `to` with one memcpy; answers the seconds of the copy,
// or nothing when the buffer could not be locked.
std::optional<double> CopyBackBuffer(std::vector<uint8_t>& to) {
    const LockedBackBuffer back;
    const PictureView& picture = back.Picture();
    if (picture.bits == nullptr) return std::nullopt;
    const size_t bytes = static_cast<size_t>(picture.pitch) * picture.height;
    to.resize(bytes);
    const double seconds = Seconds([&] { std::memcpy(to.data(), picture.bits, bytes); });
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return seconds;
}

void BM_Floor(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    std::vector<uint8_t> copy;
    double floor = 0;
    const StageTimes total = RunVisit(state, scene, nullptr, [&] {
        const std::optional<double> seconds = CopyBackBuffer(copy);
        if (!seconds) {
            state.SkipWithError(kNoBackBuffer);
            return false;
        }
        floor += *seconds;
        state.SetIterationTime(*seconds);
        return true;
    });
    ReportStages(state, total);
    state.counters["memcpy"] = PerFrame(floor, state);
    state.counters["render_over_floor"] = total.Drawing() / floor;
}

void BM_ChipmunkDebugDraw(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    DemoSession& session = DemoSession::Get();
    session.Enter(scene);
    double ours = 0, peer = 0;
    bool oursFirst = true;
    auto dropQueued = [] {
        engine.spriteDrawQueue.Clear();
        engine.primitiveQueue.Clear();
    };
    for (auto _ : state) {
        session.BeforeStep();
        demo::StepCurrentSpace();
        // The two take turns at going first, so neither gains from the other's warm caches.
        double seconds = 0;
        if (oursFirst) {
            ours += Seconds(demo::WalkCurrentSpace);
            dropQueued();
            seconds = Seconds([] { DebugDrawSpace(space); });
        } else {
            seconds = Seconds([] { DebugDrawSpace(space); });
            dropQueued();
            ours += Seconds(demo::WalkCurrentSpace);
        }
        oursFirst = !oursFirst;
        peer += seconds;
        state.SetIterationTime(seconds);
        RenderWorld();
        Flip();
    }
    state.counters["walk"] = PerFrame(ours, state);
    state.counters["peer_walk"] = PerFrame(peer, state);
    state.counters["walk_over_peer"] = ours / peer;
}

// The visit's last frame drawn by both, texts left out (the peer draws none), compared pixel by
// pixel. False, the benchmark ended with the reason, when a picture could not be made or more
// than kPeerDifferingShare of the pixels go without a match.
bool SamePictureAsPeer(benchmark::State& state, const std::vector<RecordedFrame>& frames,
                       SdlPeer& sdl) {
    const RecordedFrame& pictured = frames.back();
    QueueRecorded(pictured);
    engine.textQueue.Clear();
    RenderWorld();
    PictureDifference difference;
    {
        const LockedBackBuffer ours;
        if (ours.Picture().bits == nullptr) {
            state.SkipWithError(kNoBackBuffer);
            return false;
        }
        if (!sdl.Draw(pictured)) {
            state.SkipWithError(SDL_GetError());
            return false;
        }
        difference = ComparePictures(ours.Picture(), sdl.Picture(), kPeerTolerance);
    }
    Flip();
    return PeerAgrees(state, difference, "our picture differs from the SDL peer's", "peer");
}

void BM_SdlRender(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    DemoSession::Get().Enter(scene);
    const std::vector<RecordedFrame> frames = RecordFrames();
    SdlPeer sdl(frames);
    if (!sdl.Ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    if (!SamePictureAsPeer(state, frames, sdl)) return;
    double render = 0, present = 0, peer = 0;
    size_t next = 0;
    for (auto _ : state) {
        const RecordedFrame& frame = frames[next];
        next = (next + 1) % frames.size();
        QueueRecorded(frame);
        render += Seconds(RenderWorld);
        present += Seconds(Flip);
        bool drawn = false;
        const double seconds = Seconds([&] { drawn = sdl.Draw(frame); });
        if (!drawn) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        peer += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["render"] = PerFrame(render, state);
    state.counters["present"] = PerFrame(present, state);
    state.counters["peer"] = PerFrame(peer, state);
    state.counters["ours_over_peer"] = (render + present) / peer;
}

// --nudge-pixman PIXELS, a test option: the pixman peer draws every sprite that many pixels to
// the right, so its pictures must fail the comparison.
int pixmanNudge = 0;

// Our sprite pass alone over a frame's sprites, into the back buffer cleared beforehand:
// answers the seconds of the pass.
double DrawOurSprites(const RecordedFrame& frame) {
    engine.device->Clear(0, nullptr, platform::D3DCLEAR_TARGET, engine.clearColour, 1.0f, 0);
    QueueRecorded(frame);
    engine.primitiveQueue.Clear();
    engine.textQueue.Clear();
    return Seconds([] {
        engine.device->BeginScene();
        DrawSpriteQueue();
        engine.device->EndScene();
    });
}

// The visit's last frame's sprites drawn by both and compared as the SDL peer's pictures are.
// False, the benchmark ended with the reason, when a picture could not be made or they differ
// beyond the tolerance.
bool SameSpritesAsPixman(benchmark::State& state, const RecordedFrame& pictured,
                         PixmanPeer& pixman) {
    DrawOurSprites(pictured);
    pixman.Clear();
    if (!pixman.Draw(pictured)) {
        state.SkipWithError("pixman peer: a sprite's transform cannot be inverted");
        return false;
    }
    const LockedBackBuffer ours;
    if (ours.Picture().bits == nullptr) {
        state.SkipWithError(kNoBackBuffer);
        return false;
    }
    return PeerAgrees(state, ComparePictures(ours.Picture(), pixman.Picture(), kPeerTolerance),
                      "our sprites differ from the pixman peer's", "pixman");
}

// Our sprite pass against pixman's compositing of the very same draws, frame by frame, the two
// taking turns at going first.
void BM_PixmanSprites(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    DemoSession::Get().Enter(scene);
    const std::vector<RecordedFrame> frames = RecordFrames();
    PixmanPeer pixman(frames, pixmanNudge);
    if (!pixman.Failure().empty()) {
        state.SkipWithError(pixman.Failure().c_str());
        return;
    }
    if (!SameSpritesAsPixman(state, frames.back(), pixman)) return;
    double ours = 0, peer = 0;
    size_t next = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        const RecordedFrame& frame = frames[next];
        next = (next + 1) % frames.size();
        if (!oursFirst) ours += DrawOurSprites(frame);
        pixman.Clear();
        bool drawn = false;
        const double seconds = Seconds([&] { drawn = pixman.Draw(frame); });
        if (!drawn) {
            state.SkipWithError("pixman peer: a sprite's transform cannot be inverted");
            break;
        }
        if (oursFirst) ours += DrawOurSprites(frame);
        oursFirst = !oursFirst;
        peer += seconds;
        state.SetIterationTime(seconds);
    }
    Flip();
    state.counters["sprites"] = PerFrame(ours, state);
    state.counters["pixman"] = PerFrame(peer, state);
    state.counters["sprites_over_pixman"] = ours / peer;
}

// PyramidStack's recipe with any number of rows, scaled to stand in the same field.
int scalingRows = 15;

intptr_t InitScaledPyramid() {
    using demo::Vect;
    SetupSpace();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, 0), Vect(0, viewHeight));
    demo::AddWall(ground, Vect(0, viewHeight), Vect(viewWidth, viewHeight));
    demo::AddWall(ground, Vect(viewWidth, viewHeight), Vect(viewWidth, 0));
    const double scale = 15.0 / scalingRows;
    const double side = 30 * scale, pitch = 32 * scale;
    for (int i = 0; i < scalingRows; ++i) {
        for (int j = 0; j < scalingRows - i; ++j) {
            cpBody* body =
                cpwSpaceAddBody(space, cpwBodyNew(1.0, cpwMomentForBox(1.0, side, side)));
            const cpVect position = Vect(60 + pitch * j + pitch / 2 * i, viewHeight - pitch * i);
            cpwBodySetPosition(body, &position);
            cpShape* shape = cpwSpaceAddShape(space, cpwBoxShapeNew(body, side, side, 0.5));
            cpwShapeSetElasticity(shape, 0.0);
            cpwShapeSetFriction(shape, 0.8);
        }
    }
    const double radius = 20 * scale;
    cpBody* ball = cpwSpaceAddBody(
        space, cpwBodyNew(10.0, cpwMomentForCircle(10.0, 0, radius, &zeroVector)));
    const cpVect ballPosition = Vect(viewWidth / 2, viewHeight - radius);
    cpwBodySetPosition(ball, &ballPosition);
    cpShape* ballShape = cpwSpaceAddShape(space, cpwCircleShapeNew(ball, radius, &zeroVector));
    cpwShapeSetElasticity(ballShape, 0.0);
    cpwShapeSetFriction(ballShape, 0.9);
    return 0;
}

void CountShape(cpShape*, void* count) { ++*static_cast<int*>(count); }

void BM_Scaling(benchmark::State& state) {
    if (!DemoStarted(state)) return;
    scalingRows = static_cast<int>(state.range(0));
    const StageTimes total = RunVisit(state, kPyramidStack, InitScaledPyramid, [] { return true; });
    ReportStages(state, total);
    int shapes = 0;
    cpwSpaceEachShape(space, CountShape, &shapes);
    const double frames = static_cast<double>(state.iterations());
    state.counters["shapes"] = shapes;
    state.counters["step_per_shape"] = total.step / frames / shapes;
    state.counters["walk_per_shape"] = total.walk / frames / shapes;
    state.counters["render_per_shape"] = total.render / frames / shapes;
}

// The median of three visits' frame costs, each visit entered afresh.
double VisitCost(int scene) {
    std::vector<double> costs;
    for (int k = 0; k < 3; ++k) {
        DemoSession::Get().Enter(scene);
        double seconds = 0;
        for (int f = 0; f < framesPerVisit; ++f) seconds += DemoSession::Get().RunFrame().Frame();
        costs.push_back(seconds / framesPerVisit);
    }
    std::sort(costs.begin(), costs.end());
    return costs[1];
}

// One full F12 cycle through the demo's own switch: five presses, a few frames each.
void CycleScenes() {
    constexpr int kFramesPerScene = 3;
    platform::HeadlessBackend& input = DemoSession::Get().Input();
    for (size_t s = 0; s < std::size(kScenes); ++s) {
        input.SetKey(demo::kKeyF12, true);
        demo::RunFrame();
        input.SetKey(demo::kKeyF12, false);
        for (int f = 0; f < kFramesPerScene; ++f) demo::RunFrame();
    }
}

// The stress pile's frame as its bodies are poured in: each stage's cost a frame, in four
// bands of the bodies in the space (up to a quarter of them, a half, ...), and per body.
void BM_Growth(benchmark::State& state) {
    if (!DemoStarted(state)) return;
    DemoSession& session = DemoSession::Get();
    session.Enter(kStressPile);
    constexpr int kBands = 4;
    StageTimes bands[kBands];
    int frames[kBands] = {};
    double bodies[kBands] = {};
    const int total = gallery::StressBodiesTotal();
    for (auto _ : state) {
        const StageTimes times = session.RunFrame();
        const int poured = gallery::StressBodiesPoured();
        const int band = std::min(kBands - 1, (poured - 1) * kBands / total);
        bands[band] += times;
        ++frames[band];
        bodies[band] += poured;
    }
    // A band no frame reached (a short smoke run) reads 0.
    for (int b = 0; b < kBands; ++b) {
        const std::string suffix = "_" + std::to_string(b + 1) + "q";
        const double n = std::max(frames[b], 1);
        state.counters["bodies" + suffix] = bodies[b] / n;
        const std::pair<const char*, double> stages[] = {{"step", bands[b].step},
                                                          {"walk", bands[b].walk},
                                                          {"render", bands[b].render},
                                                          {"present", bands[b].present}};
        for (auto [name, seconds] : stages) {
            state.counters[name + suffix] = seconds / n;
            state.counters[name + std::string("_per_body") + suffix] =
                seconds / std::max(bodies[b], 1.0);
        }
    }
}

// A Benchmark group scene over its first frames: each stage a frame and a body, with the
// bodies in the space counted every frame (rain's change), and the physics' share of the frame.
void BM_BenchmarkScene(benchmark::State& state, int scene) {
    if (!DemoStarted(state)) return;
    double bodies = 0;
    const StageTimes total = RunVisit(state, scene, nullptr, [&bodies] {
        bodies += demo::CountBodies(space);
        return true;
    });
    ReportStages(state, total);
    const double frames = std::max<double>(state.iterations(), 1);
    const double meanBodies = std::max(bodies / frames, 1.0);
    state.counters["bodies"] = meanBodies;
    const std::pair<const char*, double> stages[] = {
        {"step", total.step}, {"walk", total.walk}, {"render", total.render}};
    for (auto [name, seconds] : stages)
        state.counters[name + std::string("_per_body")] = seconds / frames / meanBodies;
    state.counters["physics_share"] = total.step / std::max(total.Frame(), 1e-12);
}

void BM_Switch(benchmark::State& state) {
    if (!DemoStarted(state)) return;
    constexpr int kCycles = 50;
    for (auto _ : state) {
        const double first = VisitCost(kGravityBounce);
        for (int c = 0; c < kCycles; ++c) CycleScenes();
        const double after = VisitCost(kGravityBounce);
        state.counters["first_visit_frame"] = first;
        state.counters["frame_after_50_cycles"] = after;
        state.counters["frame_after_50_cycles_ratio"] = after / first;
    }
}

// One benchmark a scene over its first frames; `manual`: timed by the peer or floor alone.
void RegisterScene(const std::string& name, void (*bench)(benchmark::State&, int), int scene,
                   bool manual) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(name.c_str(), bench, scene)->Iterations(framesPerVisit);
    if (manual) b->UseManualTime();
    b->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
    for (const SceneName& s : kScenes) {
        const std::string name = s.name;
        RegisterScene("Frame/" + name, BM_Frame, s.index, false);
        RegisterScene("Peer/SDLRender/" + name, BM_SdlRender, s.index, true);
        RegisterScene("Peer/ChipmunkDebugDraw/" + name, BM_ChipmunkDebugDraw, s.index, true);
        RegisterScene("Floor/" + name, BM_Floor, s.index, true);
    }
    for (const SceneName& s : kScenes)
        if (s.index == kTumble || s.index == kGravityBounce)
            RegisterScene(std::string("Peer/Pixman/") + s.name, BM_PixmanSprites, s.index, true);
    for (const SceneName& s : kGalleryScenes)
        RegisterScene(std::string("Frame/") + s.name, BM_Frame, s.index, false);
    for (int32_t k = 0; k < gallery::kBenchmarkCount; ++k)
        RegisterScene(std::string("Benchmark/") + gallery::kBenchmarkScenes[k].name,
                      BM_BenchmarkScene, demo::kGalleryEnd + k, false);
    benchmark::RegisterBenchmark("Growth/StressPile", BM_Growth)
        ->Iterations(framesPerVisit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Scaling/PyramidStack", BM_Scaling)
        ->Arg(15)
        ->Arg(30)
        ->Arg(60)
        ->Iterations(framesPerVisit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Switch/GravityBounce", BM_Switch)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

// Besides the common options, --frames N: frames per scene visit instead of 600, for a short
// smoke run, and the test option --nudge-pixman PIXELS.
int main(int argc, char** argv) {
    if (!TakeFramesOption(argc, argv)) return 2;
    if (const std::optional<std::string> nudge = TakeOption(argc, argv, "nudge-pixman"))
        pixmanNudge = std::atoi(nudge->c_str());
    RegisterAll();
    const int result = RunBenchmarks(argc, argv);
    DemoSession::Finish();
    return result;
}
