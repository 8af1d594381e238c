#pragma once
// The demo's own loop on the headless backend, one frame at a time, with each stage timed
// apart: the step, the walk (and the queueing it causes), RenderWorld and Flip.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "platform/headless.h"
#include "quillon.h"

namespace bench {

// Frames measured per benchmark: the first ones after the scene's init (600; fewer for a
// smoke run, through quillon-bench's --frames).
extern int framesPerVisit;

// Takes --frames N from the arguments into framesPerVisit; false, said on standard error, for a
// count below 1.
bool TakeFramesOption(int& argc, char** argv);

enum SceneIndex : int {
    kPyramidStack, kPyramidTopple, kTumble, kTank, kGravityBounce,
    // The gallery, after the five.
    kJoints, kBreakableChain, kOneWay, kQueries, kPlanet, kBuoyancy, kTerrain, kWalker, kShapes,
    kStressPile,
};

// The scenes by index, with the names the benchmarks are registered under.
struct SceneName {
    int index;
    const char* name;
};

constexpr SceneName kScenes[] = {
    {kPyramidStack, "PyramidStack"}, {kPyramidTopple, "PyramidTopple"}, {kTumble, "Tumble"},
    {kTank, "Tank"},                 {kGravityBounce, "GravityBounce"},
};
// The gallery's scenes, timed by stage like the five (without the five's peers and floor).
constexpr SceneName kGalleryScenes[] = {
    {kJoints, "Joints"},   {kBreakableChain, "BreakableChain"}, {kOneWay, "OnewaySensors"},
    {kQueries, "Queries"}, {kPlanet, "Planet"},                 {kBuoyancy, "Buoyancy"},
    {kTerrain, "Terrain"}, {kWalker, "Walker"},                 {kShapes, "Shapes"},
    {kStressPile, "StressPile"},
};

// Seconds spent in each stage.
struct StageTimes {
    double step = 0, walk = 0, render = 0, present = 0, other = 0;

    double Drawing() const { return render + present; }
    double Frame() const { return step + walk + render + present + other; }
    StageTimes& operator+=(const StageTimes& t);
};

template <class F>
double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The demo started once for the whole process on a headless backend, cursor in the middle.
class DemoSession {
public:
    static DemoSession& Get();

    // Makes scene `index` current and builds it afresh, from the same random numbers every
    // time, so that every visit runs the very same frames. `init` replaces the scene's own.
    void Enter(int index, cpwProcedure init = nullptr);

    // The frame's stages up to the step: the window event, the head-up text, the keys, the
    // cursor and the grab, and the Tank's steering.
    void BeforeStep();
    // A whole frame of the real loop, stage by stage.
    StageTimes RunFrame();

    platform::HeadlessBackend& Input() { return *input_; }

    // Ends the demo, if a benchmark started it, as quillon-demo's end does: called once the
    // benchmarks have run (not at exit, when the demo's own statics may be gone), so that a
    // leak check sees everything it made freed.
    static void Finish();

    // What StartDemo answered: 1 when the demo runs, and only then may a frame be run.
    int32_t StartResult() const { return startResult_; }

private:
    DemoSession();
    platform::HeadlessBackend* input_ = nullptr;
    int32_t startResult_ = 0;
};

// False, the benchmark ended with the reason, when the demo did not start: no frame can run.
bool DemoStarted(benchmark::State& state);

}  // namespace bench
