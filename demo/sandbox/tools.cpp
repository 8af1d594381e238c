/*
 * Runs the right button's tools from a table whose rows pair a name and a repeat rate with a
 * function. UseTool counts the frames the button is held and calls the row at bench.tool when it
 * is due; the string that comes back is a notice, empty when there is nothing to tell. What lasts
 * between calls lives in WorkbenchState, including the inspected body that DrawInspection reads.
 */
#include "demo/sandbox/tools.h"

#include <iterator>

#include "demo/demo_math.h"
#include "demo/sandbox/format.h"
#include "demo/sandbox/overlays.h"
#include "demo/sandbox/settings.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/step_load.h"

namespace sandbox {

namespace {

constexpr uint32_t kInspectColour = 0xFFFF60FF;
const char* const kCapNotice = "4000 spawned bodies: no more until some are gone";
const char* const kNoRoomNotice = "no room here: the spawn would overlap a shape";
const char* const kStaticNotice = "delete: static bodies stay";
const char* const kHeldNotice = "delete: the scene holds this body";

// Versions below kSparingWorkbenchSince spawn without the load budget or the fit test and act
// outside the window too, so a replayed record of that age keeps its own behaviour.
bool Sparing(const WorkbenchState& bench) {
    return bench.version >= replay::kSparingWorkbenchSince;
}

using ToolAct = std::string (*)(WorkbenchState& bench, cpSpace* space, cpVect at);

struct ToolEntry {
    const char* name;  // for --tool and on screen
    int32_t repeat;    // while held, it acts again every this many frames; 0: once a press
    ToolAct act;
};

// The step's load is read before each spawn, while the button is held, so a spawn waits
// until the load falls below the budget again.
template <Spawned (*spawn)(cpSpace*, cpVect, Placing, const ToolParameters&)>
std::string Spawn(WorkbenchState& bench, cpSpace* space, cpVect at) {
    const bool sparing = Sparing(bench);
    if (sparing) {
        // Sub-steps multiply the solver's passes: 100 rows at 10 iterations, 2 sub-steps and 50
        // bodies make 100 * 20 + 50 = 2050 units of work.
        const auto subSteps = static_cast<int32_t>(SettingInForce(bench, kSubStepsRow).x);
        const StepLoad load = MeasureStepLoad(space, subSteps);
        if (load.Work() >= kMostStepWork)
            return Format("the step's load is at its budget (%lld of %lld): no more spawns",
                          static_cast<long long>(load.Work()),
                          static_cast<long long>(kMostStepWork));
    }
    switch (spawn(space, at, sparing ? Placing::kWhereItFits : Placing::kAnywhere,
                  bench.parameters)) {
        case Spawned::kYes: return {};
        case Spawned::kCapReached: return kCapNotice;
        case Spawned::kNoRoom: return kNoRoomNotice;
    }
    return {};
}

std::string Delete(WorkbenchState&, cpSpace* space, cpVect at) {
    cpBody* body = BodyUnderCursor(space, at);
    if (body == nullptr || DeleteBody(space, body)) return {};
    // Reached only when a body was found and DeleteBody returned false, so the body's type can
    // still be read.
    return cpwBodyGetType(body) != CP_BODY_TYPE_DYNAMIC ? kStaticNotice : kHeldNotice;
}

std::string ExplodeAt(WorkbenchState& bench, cpSpace* space, cpVect at) {
    if (Explode(space, at, bench.parameters) > 0) return {};
    return Format("explode: no body within %g px", bench.parameters.explosionRadius);
}

// Replaced on each held frame, so the inspection follows the cursor and ends when no body is under
// it.
std::string Inspect(WorkbenchState& bench, cpSpace* space, cpVect at) {
    bench.inspected = BodyUnderCursor(space, at);
    return {};
}

// A row's place is the tool's number in bench.tool and in the start options, and the order in
// which T steps through them.
constexpr ToolEntry kTools[] = {
    {"spawn-box", kSpawnRepeatFrames, Spawn<SpawnBox>},
    {"spawn-ball", kSpawnRepeatFrames, Spawn<SpawnBall>},
    {"spawn-polygon", kSpawnRepeatFrames, Spawn<SpawnPolygon>},
    {"spawn-chain", kSpawnRepeatFrames, Spawn<SpawnChain>},
    {"delete", 0, Delete},
    {"explode", 0, ExplodeAt},
    {"inspect", 1, Inspect},
};

}  // namespace

int32_t ToolCount() { return static_cast<int32_t>(std::size(kTools)); }

// The index is not checked: it must lie from 0 to ToolCount() - 1.
const char* ToolName(int32_t tool) { return kTools[tool].name; }

// Matches exact case, unlike the scene names, and leaves `tool` alone on false.
bool ParseToolName(const std::string& text, int32_t& tool) {
    for (int32_t k = 0; k < ToolCount(); ++k) {
        if (text == kTools[k].name) {
            tool = k;
            return true;
        }
    }
    return false;
}

std::string ToolsUsage() {
    std::string usage = "   ";
    for (int32_t k = 0; k < ToolCount(); ++k)
        usage += std::string(" ") + kTools[k].name + (k + 1 < ToolCount() ? "," : "\n");
    return usage;
}

// Wraps from the last row to the first: (6 + 1) % 7 = 0. The held count is left running, so a
// once-a-press tool chosen while the button is down waits for the next press.
void ChooseNextTool(WorkbenchState& bench) {
    bench.tool = (bench.tool + 1) % ToolCount();
    bench.inspected = nullptr;
}

std::string UseTool(WorkbenchState& bench, cpSpace* space, cpVect cursor, bool buttonDown,
                    bool cursorInside) {
    // Outside the window the cursor's place is the last one inside: the button acts as up.
    if (!buttonDown || (Sparing(bench) && !cursorInside)) {
        // The next held frame raises this to 0, the count on which every tool acts first.
        bench.heldFrames = -1;
        bench.inspected = nullptr;
        return {};
    }
    const ToolEntry& tool = kTools[bench.tool];
    // Counts calls, so the repeat rates hold only with one call a frame.
    ++bench.heldFrames;
    // With a repeat of 6, say, a tool acts on held frames 0, 6 and 12; with 0, only on frame 0.
    const bool acts =
        tool.repeat == 0 ? bench.heldFrames == 0 : bench.heldFrames % tool.repeat == 0;
    return acts ? tool.act(bench, space, cursor) : std::string();
}

std::vector<std::string> ToolHelpLines(const WorkbenchState& bench) {
    constexpr int32_t kNamesALine = 2;
    std::vector<std::string> lines = {"right button  the tool (T: next)"};
    for (int32_t k = 0; k < ToolCount(); ++k) {
        // Rows 0, 2, 4 and 6 each open a line, so seven tools take four lines below the heading.
        if (k % kNamesALine == 0) lines.emplace_back(" ");
        const std::string name = kTools[k].name;
        lines.back() += " " + (k == bench.tool ? "[" + name + "]" : name) +
                        (k + 1 < ToolCount() ? "," : "");
    }
    return lines;
}

void OutlineInspected(const WorkbenchState& bench) { OutlineBody(bench.inspected, kInspectColour); }

void DrawInspection(const WorkbenchState& bench, cpVect cursor) {
    if (bench.inspected == nullptr) return;
    OutlineInspected(bench);
    DrawPanelBeside(demo::RoundToInt(cursor.x), demo::RoundToInt(cursor.y),
                    InspectionLines(bench.inspected));
}

}  // namespace sandbox
