#pragma once
// The gallery: scenes beyond the five, each showing one family of what the physics does, and
// the Benchmark group: heavy scenes that show what the physics costs at scale. Every scene is
// one file and one row of a registry (registry.cpp, benchmark_group.cpp); the scene list holds
// the five, then the gallery, then the Benchmark group, each in its registry's order.

#include <array>
#include <cstdint>

#include "demo/globals.h"
#include "demo/scene_count.h"

namespace gallery {

// The current scene's own keys as read in a frame: Q, W and E, whatever each scene makes of
// them (its message says).
struct SceneKeys {
    bool q = false, w = false, e = false;
};

// One gallery scene. Its space is set up as the five's are (SetupSpace) before `setUp`, and
// torn down after `tearDown`; a hook a scene does not need is null.
struct GalleryScene {
    const char* name;     // short, for --scene: "joints"
    const char* title;    // the window's title, as the five have theirs
    const char* message;  // the help line at the top left
    void (*setUp)();      // builds the scene in the fresh space
    void (*afterStep)();  // after every step of the space (not while paused)
    void (*draw)();       // every frame after the shapes' walk, paused or not
    void (*tearDown)();   // frees what the scene made beside the space's own objects
    void (*keys)(SceneKeys held);  // before every step (not while paused): Q, W, E as held
};

extern const std::array<GalleryScene, kGalleryCount> kGalleryScenes;
extern const std::array<GalleryScene, kBenchmarkCount> kBenchmarkScenes;

// A row of either registry by its place after the five: the gallery's first.
const GalleryScene& RowOf(int32_t row);

// Appends every row's scene to `list`, after the five.
void AppendGalleryScenes(SceneList& list);

}  // namespace gallery
