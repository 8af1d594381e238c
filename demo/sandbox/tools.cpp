#include "demo/sandbox/tools.h"

#include <iterator>

#include "demo/demo_math.h"
#include "demo/sandbox/overlays.h"
#include "demo/sandbox/space_layers.h"

namespace sandbox {

namespace {

constexpr uint32_t kInspectColour = 0xFFFF60FF;
const char* const kCapNotice = "4000 spawned bodies: no more until some are gone";

using ToolAct = std::string (*)(WorkbenchState& bench, cpSpace* space, cpVect at);

struct ToolEntry {
    const char* name;  // for --tool and on screen
    int32_t repeat;    // while held, it acts again every this many frames; 0: once a press
    ToolAct act;
};

template <bool (*spawn)(cpSpace*, cpVect, const ToolParameters&)>
std::string Spawn(WorkbenchState& bench, cpSpace* space, cpVect at) {
    return spawn(space, at, bench.parameters) ? std::string() : kCapNotice;
}

std::string Delete(WorkbenchState&, cpSpace* space, cpVect at) {
    if (cpBody* body = BodyUnderCursor(space, at)) DeleteBody(space, body);
    return {};
}

std::string ExplodeAt(WorkbenchState& bench, cpSpace* space, cpVect at) {
    Explode(space, at, bench.parameters);
    return {};
}

std::string Inspect(WorkbenchState& bench, cpSpace* space, cpVect at) {
    bench.inspected = BodyUnderCursor(space, at);
    return {};
}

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

const char* ToolName(int32_t tool) { return kTools[tool].name; }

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

void ChooseNextTool(WorkbenchState& bench) {
    bench.tool = (bench.tool + 1) % ToolCount();
    bench.inspected = nullptr;
}

std::string UseTool(WorkbenchState& bench, cpSpace* space, cpVect cursor, bool buttonDown) {
    if (!buttonDown) {
        bench.heldFrames = -1;
        bench.inspected = nullptr;
        return {};
    }
    const ToolEntry& tool = kTools[bench.tool];
    ++bench.heldFrames;
    const bool acts =
        tool.repeat == 0 ? bench.heldFrames == 0 : bench.heldFrames % tool.repeat == 0;
    return acts ? tool.act(bench, space, cursor) : std::string();
}

std::vector<std::string> ToolHelpLines(const WorkbenchState& bench) {
    constexpr int32_t kNamesALine = 2;
    std::vector<std::string> lines = {"right button  the tool (T: next)"};
    for (int32_t k = 0; k < ToolCount(); ++k) {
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
