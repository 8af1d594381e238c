#pragma once
// What every scene shares: setting its space up, stepping and drawing it once a frame, tearing
// it down; and the SceneList: the five, then the gallery's scenes.

#include <cstdint>

#include "demo/gallery/gallery.h"
#include "demo/scene_count.h"
#include "quillon.h"

intptr_t SetupSpace();
intptr_t StepAndDraw();
intptr_t TeardownSpace();

namespace demo {

// The two halves of StepAndDraw, public so that a benchmark can time them apart: one fixed
// step of the current scene's space, and the walk that queues its drawing.
void StepCurrentSpace();
void WalkCurrentSpace();

// Empties sceneList and appends the five scenes in their order, then the gallery's; the last
// one is current.
void BuildSceneList();

// The scenes' names in list order, as their window titles show them; known before start-up.
const char* SceneName(int32_t index);
// Whether `index` is one of the scenes after the five (the gallery's or the Benchmark group's).
constexpr bool InGallery(int32_t index) { return index >= kSceneCount; }
constexpr bool InBenchmarkGroup(int32_t index) { return index >= kGalleryEnd; }

// The part of the list a scene is in, as F12 cycles it: the five, the gallery or the Benchmark
// group; `first` and `end` bound it as list indices.
struct SceneGroup {
    int32_t first;
    int32_t end;
};
constexpr SceneGroup GroupOf(int32_t index) {
    if (InBenchmarkGroup(index)) return {kGalleryEnd, kWholeListCount};
    if (InGallery(index)) return {kSceneCount, kGalleryEnd};
    return {0, kSceneCount};
}

// A segment of thickness 0 on `body` (static or kinematic), elasticity 1.0, friction 1.0:
// the walls, floors and containers of the scenes.
cpShape* AddWall(cpBody* body, cpVect a, cpVect b);

}  // namespace demo
