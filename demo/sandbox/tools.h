#pragma once
// The right button's tools: one is chosen at a time (T cycles them, --tool NAME starts with
// one, spawn-box without it). The spawning tools live in spawn_tools.cpp, those that act on
// the bodies already there in body_tools.cpp; this table names them and says how often each
// acts while the button is held.

#include <cstdint>
#include <string>
#include <vector>

#include "demo/sandbox/workbench.h"
#include "quillon.h"

namespace sandbox {

constexpr int32_t kMostSpawnedBodies = 4000;  // existing at once, over every spawning tool
constexpr int32_t kSpawnRepeatFrames = 10;    // a held spawning tool spawns again this often

int32_t ToolCount();
const char* ToolName(int32_t tool);
// A tool's name as ToolName gives it; false for any other text.
bool ParseToolName(const std::string& text, int32_t& tool);
void ChooseNextTool(WorkbenchState& bench);
// The tools' names for the usage, on one indented line.
std::string ToolsUsage();

// The input stage, once the cursor is read: the chosen tool acts on the right button at
// `cursor`; from the sparing workbench's version, only while the cursor is inside the window,
// and a spawn waits while the step's load is at its budget (step_load.h) and goes only where
// it fits. What it has to say on screen (a cap or budget reached, no room, an act refused),
// or empty.
std::string UseTool(WorkbenchState& bench, cpSpace* space, cpVect cursor, bool buttonDown,
                    bool cursorInside);

// The help's lines for the tools, the chosen one in brackets.
std::vector<std::string> ToolHelpLines(const WorkbenchState& bench);
// The present stage: the inspected body's outline and its panel beside `cursor`.
void DrawInspection(const WorkbenchState& bench, cpVect cursor);
// The inspected body's outline alone, for the UI's inspect panel.
void OutlineInspected(const WorkbenchState& bench);

// The spawning tools (spawn_tools.cpp): each puts its bodies at `at`, at rest, marked as
// spawned, or spawns nothing when they would pass kMostSpawnedBodies or, placed where they
// fit, when a shape of theirs would overlap a solid shape they collide with.
enum class Spawned { kYes, kCapReached, kNoRoom };
enum class Placing { kAnywhere, kWhereItFits };
Spawned SpawnBox(cpSpace* space, cpVect at, Placing placing = Placing::kAnywhere,
                 const ToolParameters& with = {});
Spawned SpawnBall(cpSpace* space, cpVect at, Placing placing = Placing::kAnywhere,
                  const ToolParameters& with = {});
Spawned SpawnPolygon(cpSpace* space, cpVect at, Placing placing = Placing::kAnywhere,
                     const ToolParameters& with = {});
Spawned SpawnChain(cpSpace* space, cpVect at, Placing placing = Placing::kAnywhere,
                   const ToolParameters& with = {});
int32_t CountSpawnedBodies(cpSpace* space);
bool IsSpawned(cpBody* body);
// Whether `body` is one of the space's bodies (its own static body among them).
bool SpaceHolds(cpSpace* space, cpBody* body);
// The bounds of the tool panel's parameters.
constexpr double kLeastBoxSide = 4.0, kMostBoxSide = 120.0;
constexpr int32_t kLeastRadius = 2, kMostRadius = 60;
// A hull needs 3 points; the point list holds 8; the fewest stay at 6 or below, since 8 drawn
// points all on their hull come up too rarely to wait for.
constexpr int32_t kLeastCorners = 3, kMostCorners = 8, kMostFewestCorners = 6;
constexpr int32_t kLeastLinks = 1, kMostLinks = 40;
constexpr double kMostExplosionRadius = 600.0, kMostExplosionImpulse = 5000.0;

// The tools on the bodies there (body_tools.cpp).
// The body the grab would take at `at` (its point query and radius), or null.
cpBody* BodyUnderCursor(cpSpace* space, cpVect at);
// Removes a dynamic body the scene does not hold (scene_pictures.h), with its shapes and every
// constraint that joins it, letting go of a grab on it first; inside a step (the space locked) after it. False
// for a body it does not remove.
bool DeleteBody(cpSpace* space, cpBody* body);
// Removes, as DeleteBody does, every spawned body whose centre lies outside `world`; the
// number removed. The scenes' own bodies stay, so that a scene runs as it always has.
int32_t RemoveSpawnsOutside(cpSpace* space, const cpBB& world);
// The number of bodies it pushed.
int32_t Explode(cpSpace* space, cpVect at, const ToolParameters& with = {});
// The inspect panel's lines for `body`, as Chipmunk reports its figures.
std::vector<std::string> InspectionLines(cpBody* body);

}  // namespace sandbox
