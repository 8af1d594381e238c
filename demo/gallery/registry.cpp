// The gallery's registry: one row a scene. The scene list's procedures for each row of this
// registry and the Benchmark group's (init, update, after-step, draw, destroy) are made from
// the row by index, so adding a scene is adding its file and its row.

#include <array>
#include <utility>

#include "demo/gallery/gallery.h"
#include "demo/gallery/scenes.h"
#include "demo/scene_plumbing.h"
#include "engine/engine.h"
#include "platform/input/keycodes.h"

namespace gallery {

// A row more or less than kGalleryCount does not compile.
const std::array<GalleryScene, kGalleryCount> kGalleryScenes = std::to_array<GalleryScene>({
    {"joints", "Joints",
     "Every joint: pin, slide, pivot, groove, springs, limit, ratchet, gear, motor.",
     SetUpJoints, nullptr, DrawJoints, nullptr, nullptr},
    {"breakable", "Breakable Chain",
     "Joints break under too great an impulse: light weight held, heavy not.",
     SetUpBreakable, AfterBreakableStep, DrawBreakable, nullptr, nullptr},
    {"oneway", "One-way & Sensors",
     "Balls jump up through one-way platforms; the sensor zone counts them.",
     SetUpOneWay, AfterOneWayStep, DrawOneWay, nullptr, nullptr},
    {"queries", "Queries",
     "Move the cursor: segment hits, the nearest shape, a box query.",
     SetUpQueries, nullptr, DrawQueries, nullptr, nullptr},
    {"planet", "Planet", "Inverse-square gravity towards the planet; the boxes start in orbit.",
     SetUpPlanet, nullptr, DrawPlanet, nullptr, nullptr},
    {"buoyancy", "Buoyancy", "Boxes of different densities float at different depths.",
     SetUpBuoyancy, nullptr, DrawBuoyancy, nullptr, nullptr},
    {"terrain", "Terrain", "Hills traced by marching squares from a random bitmap; balls roll.",
     SetUpTerrain, nullptr, DrawTerrain, TearDownTerrain, nullptr},
    {"walker", "Walker", "A motor turns the crank; the linkage walks, turning at the walls.",
     SetUpWalker, AfterWalkerStep, DrawWalker, nullptr, nullptr},
    {"shapes", "Shapes", "Rounded polygons, convex hulls of random points and thick segments.",
     SetUpShapes, nullptr, DrawShapes, nullptr, nullptr},
    {"stress", "Stress Pile", "Over 2,000 bodies poured into a box.", SetUpStress,
     AfterStressStep, nullptr, nullptr, nullptr},
    {"vehicle", "Vehicle",
     "Q drives back, E forward (a motor on the rear wheel); springs on grooves.",
     SetUpVehicle, AfterVehicleStep, DrawVehicle, nullptr, DriveVehicle},
    {"ragdoll", "Ragdoll", "Drag to throw it: ten bodies on pivots, each within a rotary limit.",
     SetUpRagdoll, nullptr, DrawRagdoll, nullptr, nullptr},
    {"slice", "Slice", "Drag from empty space across the blocks to cut them in two.",
     SetUpSlice, AfterSliceStep, DrawSlice, TearDownSlice, nullptr},
    {"shatter", "Shatter", "Click a polygon to break it into Voronoi cells; drag the pieces.",
     SetUpShatter, AfterShatterStep, DrawShatter, TearDownShatter, nullptr},
    {"sticky", "Sticky", "Balls stick where they touch; a pin breaks above its force. Drag some.",
     SetUpSticky, AfterStickyStep, DrawSticky, nullptr, nullptr},
    {"conveyor", "Conveyor", "Belts move the boxes by surface velocity; the bottom one reverses.",
     SetUpConveyor, AfterConveyorStep, DrawConveyor, nullptr, nullptr},
    {"scale", "Scale", "The weight on the platform, summed from its contacts' impulses.",
     SetUpScale, AfterScaleStep, DrawScale, nullptr, nullptr},
    {"growing", "Growing Polygon", "Hold E to grow the polygon's corners, Q to shrink them.",
     SetUpGrowingPolygon, nullptr, DrawGrowingPolygon, nullptr, GrowingPolygonKeys},
    {"cradle", "Cradle", "Five elastic balls on pins: the swing passes through the row.",
     SetUpCradle, AfterCradleStep, DrawCradle, nullptr, nullptr},
    {"bridge", "Bridge", "Planks on pivots between two banks hold the loads dropped on them.",
     SetUpPlankBridge, AfterPlankBridgeStep, DrawPlankBridge, nullptr, nullptr},
    {"platformer", "Platformer", "Q / E run left / right, W jumps; the platforms move.",
     SetUpPlatformer, AfterPlatformerStep, DrawPlatformer, nullptr, PlatformerKeys},
    {"pump", "Pump", "A motor turns the cranks; the pistons lift balls up the pipes.", SetUpPump,
     AfterPumpStep, DrawPump, nullptr, nullptr},
});

namespace {

// Every gallery scene steps the frame's own length of time.
constexpr double kTimeStep = 1.0 / 60.0;

// The index is a template argument because the scene's procedures take none: Init<0> and Init<1>
// are separate functions, each tied to its own row. The same holds for the other templates below.
template <int32_t k>
intptr_t Init() {
    // The space has to exist before setUp runs: the set-ups add their bodies, walls and
    // constraints straight to the global space.
    SetupSpace();
    CurrentScene()->message = RowOf(k).message;
    RowOf(k).setUp();
    return 0;
}

// A scene with keys of its own is handed them before its step; paused, it is not stepped and
// not handed them either.
template <int32_t k>
intptr_t KeyedUpdate() {
    // The keys are read afresh on each update as plain held or not held, so a hook sees true for
    // as long as a key is down, not just on the press.
    SceneKeys held;
    held.q = KeyDown(platform::DIK_Q) != 0;
    held.w = KeyDown(platform::DIK_W) != 0;
    held.e = KeyDown(platform::DIK_E) != 0;
    // No null test is needed: AppendOne installs this function only for rows that have a keys
    // hook.
    RowOf(k).keys(held);
    return StepAndDraw();
}

// Calls the hook without a null test, since AppendOne leaves scene.afterStep null for rows that
// have none; Draw relies on the same rule.
template <int32_t k>
intptr_t AfterStep() {
    RowOf(k).afterStep();
    return 0;
}

template <int32_t k>
intptr_t Draw() {
    RowOf(k).draw();
    return 0;
}

// Installed for every row, whether or not it has a tearDown, because the space must be taken down
// in either case; hence the null test here and not in AppendOne.
template <int32_t k>
intptr_t Destroy() {
    // The scene's own clean-up comes first, while the space and its bodies still exist;
    // TearDownShatter, for one, frees its retired pieces here.
    if (RowOf(k).tearDown != nullptr) RowOf(k).tearDown();
    return TeardownSpace();
}

// Turns row k into one entry of the list. Optional hooks are tested here once, so a missing one
// becomes a null procedure or the plain default instead of a wrapper that would call null.
template <int32_t k>
void AppendOne(SceneList& list) {
    Scene& scene = list.Add();
    scene.name = RowOf(k).title;
    scene.timeStep = kTimeStep;
    scene.init = Init<k>;
    // Row 10, the vehicle, has a keys hook and gets KeyedUpdate<10>; row 0, the joints, has none
    // and uses StepAndDraw directly.
    scene.update = RowOf(k).keys != nullptr ? KeyedUpdate<k> : StepAndDraw;
    scene.afterStep = RowOf(k).afterStep != nullptr ? AfterStep<k> : nullptr;
    // The stress pile's row has no draw hook, so its scene.draw stays null.
    scene.draw = RowOf(k).draw != nullptr ? Draw<k> : nullptr;
    scene.destroy = Destroy<k>;
}

// The fold over the comma operator runs from left to right, so scenes enter the list in row order:
// 0, 1, 2 and so on.
template <int32_t... k>
void AppendAll(SceneList& list, std::integer_sequence<int32_t, k...>) {
    (AppendOne<k>(list), ...);
}

}  // namespace

// One numbering covers both tables: the gallery's rows first, then the Benchmark group's. With the
// 22 gallery rows above, row 21 is the pump and row 22 is kBenchmarkScenes[0]. The index is not
// checked, so it must lie from 0 to kRowCount - 1.
const GalleryScene& RowOf(int32_t row) {
    return row < kGalleryCount ? kGalleryScenes[row] : kBenchmarkScenes[row - kGalleryCount];
}

// kRowCount must be a compile-time constant, as the sequence makes the compiler generate a set of
// procedures for each row. The scenes go in through list.Add, one call a row.
void AppendGalleryScenes(SceneList& list) {
    AppendAll(list, std::make_integer_sequence<int32_t, kRowCount>());
}

}  // namespace gallery
