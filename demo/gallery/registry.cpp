// The gallery's registry: one row a scene. The scene list's procedures for each row (init,
// after-step, draw, destroy) are made from the row by index, so adding a scene is adding its
// file and its row.

#include <utility>

#include "demo/gallery/gallery.h"
#include "demo/gallery/scenes.h"
#include "demo/scene_plumbing.h"

namespace gallery {

const GalleryScene kGalleryScenes[kGalleryCount] = {
    {"joints", "Joints",
     "Every joint: pin, slide, pivot, groove, springs, limit, ratchet, gear, motor.",
     SetUpJoints, nullptr, DrawJoints, nullptr},
    {"breakable", "Breakable Chain",
     "Joints break under too great an impulse: light weight held, heavy not.",
     SetUpBreakable, AfterBreakableStep, DrawBreakable, nullptr},
    {"oneway", "One-way & Sensors",
     "Balls jump up through one-way platforms; the sensor zone counts them.",
     SetUpOneWay, AfterOneWayStep, DrawOneWay, nullptr},
    {"queries", "Queries",
     "Move the cursor: segment hits, the nearest shape, a box query.",
     SetUpQueries, nullptr, DrawQueries, nullptr},
    {"planet", "Planet", "Inverse-square gravity towards the planet; the boxes start in orbit.",
     SetUpPlanet, nullptr, DrawPlanet, nullptr},
    {"buoyancy", "Buoyancy", "Boxes of different densities float at different depths.",
     SetUpBuoyancy, nullptr, DrawBuoyancy, nullptr},
    {"terrain", "Terrain", "Hills traced by marching squares from a random bitmap; balls roll.",
     SetUpTerrain, nullptr, DrawTerrain, TearDownTerrain},
    {"walker", "Walker", "A motor turns the crank; the linkage walks, turning at the walls.",
     SetUpWalker, AfterWalkerStep, DrawWalker, nullptr},
    {"shapes", "Shapes", "Rounded polygons, convex hulls of random points and thick segments.",
     SetUpShapes, nullptr, DrawShapes, nullptr},
    {"stress", "Stress Pile", "Over 2,000 bodies poured into a box.", SetUpStress,
     AfterStressStep, nullptr, nullptr},
};

namespace {

// Every gallery scene steps the frame's own length of time.
constexpr double kTimeStep = 1.0 / 60.0;

template <int32_t k>
intptr_t Init() {
    SetupSpace();
    CurrentScene()->message = kGalleryScenes[k].message;
    kGalleryScenes[k].setUp();
    return 0;
}

template <int32_t k>
intptr_t AfterStep() {
    kGalleryScenes[k].afterStep();
    return 0;
}

template <int32_t k>
intptr_t Draw() {
    kGalleryScenes[k].draw();
    return 0;
}

template <int32_t k>
intptr_t Destroy() {
    if (kGalleryScenes[k].tearDown != nullptr) kGalleryScenes[k].tearDown();
    return TeardownSpace();
}

template <int32_t k>
void AppendOne(SceneList& list) {
    Scene& scene = list.Add();
    scene.name = kGalleryScenes[k].title;
    scene.timeStep = kTimeStep;
    scene.init = Init<k>;
    scene.update = StepAndDraw;
    scene.afterStep = kGalleryScenes[k].afterStep != nullptr ? AfterStep<k> : nullptr;
    scene.draw = kGalleryScenes[k].draw != nullptr ? Draw<k> : nullptr;
    scene.destroy = Destroy<k>;
}

template <int32_t... k>
void AppendAll(SceneList& list, std::integer_sequence<int32_t, k...>) {
    (AppendOne<k>(list), ...);
}

}  // namespace

void AppendGalleryScenes(SceneList& list) {
    AppendAll(list, std::make_integer_sequence<int32_t, kGalleryCount>());
}

}  // namespace gallery
