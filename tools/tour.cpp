#include "tools/tour.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/quoted.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/start_options.h"
#include "demo/scene_plumbing.h"
#include "platform/headless.h"
#include "platform/input/keycodes.h"
#include "tools/fault_steps.h"
#include "tools/output_files.h"

namespace tour {

namespace {

constexpr long long kMostCount = INT32_MAX;  // frames, cycles and monkey frames are int32

constexpr int32_t kScenes = demo::kSceneCount;
constexpr int32_t kDragFrames = 30;
constexpr int32_t kDragStep = 2;  // pixels a frame, up and to the right

// Where each scene's drag looks for a body: a place its layout fills; a row for every scene.
constexpr cpVect kDragPoints[] = {
    {284, 152},    // the top of the stacked pyramid
    {292.5, 145},  // the top of the domino pyramid
    {330, 375},    // among the tumbling boxes
    {300, 300},    // the middle of the tank's field
    {300, 500},    // the basin's middle steps
    {180, 180},    // Joints: the slide joint's ball
    {300, 370},    // Breakable Chain: the light weight
    {150, 570},    // One-way & Sensors: the balls on the floor
    {300, 300},    // Queries: the field's middle
    {300, 70},     // Planet: the top of the outer orbit
    {80, 160},     // Buoyancy: the lightest box
    {300, 70},     // Terrain: the falling balls
    {560, 550},    // Walker: the pebbles ahead of it
    {300, 300},    // Shapes: the pile's middle
    {300, 60},     // Stress Pile: the row being poured
    {565, 460},    // Vehicle: the spare crates
    {300, 250},    // Ragdoll: its head
    {160, 450},    // Slice: the block on the block
    {375, 417},    // Shatter: the hexagon on the block
    {300, 300},    // Sticky: the clump
    {300, 440},    // Conveyor: a box on the bottom belt
    {260, 430},    // Scale: the platform, pressed up and let go before the first load
    {300, 200},    // Growing Polygon: the balls falling onto it
    {600, 300},    // Cradle: the last ball
    {150, 300},    // Bridge: the plank at the left bank
    {80, 565},     // Platformer: the crates on the floor
    {190, 430},    // Pump: the left piston, which its crank holds to its stroke
    {300, 45},     // Big Pyramid: its apex
    {300, 580},    // Twenty Pyramids: the middle pyramid's base
    {300, 200},    // Rain: the drops on the upper shelf
    {300, 300},    // Joint Grid: the net's middle
    {300, 450},    // Drum: the pile at its bottom
    {300, 80},     // Beam Stack: the top box
};
static_assert(std::size(kDragPoints) == demo::kWholeListCount, "a drag point for every scene");

struct Nearest {
    cpVect point;
    cpBody* body = nullptr;
    double distance = 0;
};

void ConsiderBody(cpBody* body, void* data) {
    auto* nearest = static_cast<Nearest*>(data);
    if (cpwBodyGetType(body) != CP_BODY_TYPE_DYNAMIC) return;
    cpVect position;
    const double distance = cpwvdist(cpwBodyGetPosition(&position, body), &nearest->point);
    if (nearest->body == nullptr || distance < nearest->distance) {
        nearest->body = body;
        nearest->distance = distance;
    }
}

// The scene's dynamic body nearest to `point`, or null.
cpBody* NearestBody(cpVect point) {
    Nearest nearest{point};
    cpwSpaceEachBody(space, ConsiderBody, &nearest);
    return nearest.body;
}

void NoteMouseJoint(cpBody*, cpConstraint*, void* held) { *static_cast<bool*>(held) = true; }

// Whether the bridge's grab joint holds a body: it is the mouse body's only constraint. The
// body pressed on may be gone by then (a scene may break it up), so it is not asked.
bool MouseHoldsABody() {
    bool held = false;
    cpwBodyEachConstraint(mouseBody, NoteMouseJoint, &held);
    return held;
}

// The tour's three modes: the scripted visits, the monkey and the replay.
constexpr uint32_t kVisits = 1, kMonkey = 2, kReplay = 4;

// Every option but a flag takes a value, may be given once, and is read by some of the modes;
// one that a mode does not read is refused rather than ignored.
struct TourOption {
    std::string_view name;
    uint32_t modes;
    bool flag = false;  // takes no value
};
constexpr TourOption kTourOptions[] = {
    {"--out", kVisits | kReplay},     {"--fail", kVisits | kMonkey},  {"--monkey", kMonkey},
    {"--frames", kVisits},            {"--cycles", kVisits},          {"--seed", kVisits | kMonkey},
    {"--scene", kVisits | kMonkey},   {"--draw", kVisits | kMonkey},  {"--replay", kReplay},
    {"--gallery", kVisits, true},     {"--fingerprints", kReplay, true},
    {"--ui", kVisits | kMonkey, true},
};

// Plain decimal digits (no sign, no space) of a number in [minimum, maximum].
bool ParseNumber(std::string_view text, long long minimum, long long maximum, long long& value) {
    constexpr size_t kMostDigits = 10;  // every bound fits, and no value overflows
    if (text.empty() || text.size() > kMostDigits ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    value = 0;
    for (char digit : text) value = value * 10 + (digit - '0');
    return value >= minimum && value <= maximum;
}

// Plain decimal digits, or 0x and at most 16 hex digits (a record's header writes 0x and 16):
// any 64-bit seed.
bool ParseSeed(std::string_view text, uint64_t& seed) {
    const bool hex = text.substr(0, 2) == "0x";
    if (hex) text.remove_prefix(2);
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (text.empty() || (hex && text.size() > 16) ||
        text.find_first_not_of(digits) != std::string_view::npos)
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, seed, hex ? 16 : 10);
    return fault == std::errc() && stop == end;
}

// Reads one option's value into `options`; false for a bad value.
bool ApplyTourOption(std::string_view option, const char* value, TourOptions& options) {
    long long number = 0;
    if (option == "--gallery" || option == "--fingerprints" || option == "--ui") {
        (option == "--gallery" ? options.gallery
         : option == "--ui"    ? options.ui
                               : options.fingerprints) = true;
        return true;
    }
    if (option == "--out" || option == "--replay") {
        (option == "--out" ? options.outDir : options.replayFile) = value;
        return *value != '\0';
    }
    if (option == "--fail") {
        platform::FaultPlan plan;
        options.failStep = value;
        return InjectStartupFault(value, plan);
    }
    if (option == "--scene") return sandbox::ParseSceneChoice(value, options.scene);
    if (option == "--draw") return sandbox::ParseLayerList(value, options.layers);
    if (option == "--seed") {
        return ParseSeed(value, options.seed);
    }
    const long long least = option == "--frames" ? kMinimumFrames : 1;
    if (!ParseNumber(value, least, kMostCount, number)) return false;
    const auto count = static_cast<int32_t>(number);
    if (option == "--monkey") options.monkeyFrames = count;
    else if (option == "--frames") options.frames = count;
    else options.cycles = count;
    return true;
}

// One scripted pass over the current scene; returns whether the drag held a body.
class SceneVisit {
public:
    SceneVisit(platform::HeadlessBackend& input, int32_t frames, int32_t scene, bool armToggle)
        : input_(input), frames_(frames), scene_(scene), armToggle_(armToggle) {}

    bool Run() {
        const int32_t press = frames_ / 2;
        // The button is read at the end of a frame, so the grab comes one frame after the press
        // and the release one frame after the button goes up; both stay inside the visit.
        const int32_t release = press + std::min(kDragFrames, frames_ - press - 2);
        const int32_t outlinesOff = frames_ / 4;
        const int32_t outlinesOn = 3 * frames_ / 4;
        bool held = false;
        cpBody* target = nullptr;
        int32_t x = 0, y = 0;
        for (int32_t f = 0; f < frames_; ++f) {
            // The switch flips in every frame that D is held; debug drawing starts on while
            // the toggle starts at 0, so the very first press only arms it.
            const bool pressD = (armToggle_ && f == 0) || f == outlinesOff || f == outlinesOn;
            input_.SetKey(demo::kKeyD, pressD);
            if (f == press && (target = NearestBody(kDragPoints[scene_])) != nullptr) {
                cpVect centre;
                cpwBodyGetPosition(&centre, target);
                x = demo::RoundToInt(centre.x);
                y = demo::RoundToInt(centre.y);
                input_.SetCursor(x, y);
                input_.SetMouseButton(0, true);
            } else if (f > press + 1 && f <= release) {
                x += kDragStep;
                y -= kDragStep;
                input_.SetCursor(x, y);
            }
            if (f == release) input_.SetMouseButton(0, false);
            demo::RunFrame();
            if (f == press + 1 && target != nullptr) held = MouseHoldsABody();
        }
        input_.SetKey(demo::kKeyD, false);
        return held;
    }

private:
    platform::HeadlessBackend& input_;
    int32_t frames_;
    int32_t scene_;
    bool armToggle_;
};

bool IsOption(std::string_view text) {
    return text == "--help" || text == "--version" ||
           std::any_of(std::begin(kTourOptions), std::end(kTourOptions),
                       [&](const TourOption& o) { return o.name == text; });
}

}  // namespace

bool ParseTourOptions(int argc, const char* const* argv, TourOptions& options,
                      std::string& error) {
    std::vector<const TourOption*> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "--version") {
            (option == "--help" ? options.help : options.version) = true;
            continue;
        }
        const TourOption* row = std::find_if(std::begin(kTourOptions), std::end(kTourOptions),
                                             [&](const TourOption& o) { return o.name == option; });
        if (row == std::end(kTourOptions)) {
            error = "unknown option " + demo::Quoted(option);
            return false;
        }
        const std::string name(option);
        if (std::find(given.begin(), given.end(), row) != given.end()) {
            error = name + " given twice";
            return false;
        }
        given.push_back(row);
        if (row->flag) {
            ApplyTourOption(option, nullptr, options);
            continue;
        }
        // An option in a value's place means the value was left out.
        if (i + 1 >= argc || IsOption(argv[i + 1])) {
            error = "missing value for " + name;
            return false;
        }
        const char* value = argv[++i];
        if (!ApplyTourOption(option, value, options)) {
            error = (option == "--fail" ? "unknown start-up step for --fail: "
                                        : "bad value for " + name + ": ") +
                    demo::Quoted(value);
            return false;
        }
    }
    if (options.gallery && options.scene >= 0) {
        error = "--gallery takes no --scene";
        return false;
    }
    const bool replaying = !options.replayFile.empty();
    const uint32_t mode = replaying ? kReplay : options.monkeyFrames > 0 ? kMonkey : kVisits;
    for (const TourOption* row : given) {
        if ((row->modes & mode) != 0) continue;
        error = std::string(replaying ? "--replay" : "--monkey") + " does not read " +
                std::string(row->name);
        return false;
    }
    return true;
}

std::string PictureName(int32_t index, const std::string& sceneName) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d-", static_cast<int>(index));
    std::string name = number;
    for (unsigned char c : sceneName)
        if (std::isalnum(c)) name += static_cast<char>(c);
    return name + ".png";
}

TourReport RunTour(const TourOptions& options) {
    TourReport report;
    auto backend = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& input = *backend;
    if (!options.failStep.empty()) InjectStartupFault(options.failStep, backend->faults);
    platform::InstallBackend(std::move(backend));
    platform::SeedRandom(options.seed);

    sandbox::StartOptions start;
    start.scene = options.gallery ? demo::kSceneCount : std::max(options.scene, 0);
    start.layers = options.layers;
    start.ui = options.ui;
    // The monkey presses F9 too: its screenshots go to a folder of their own, gone afterwards.
    if (options.monkeyFrames > 0 &&
        (start.screenshots = MakeTemporaryFolder("quillon-monkey")).empty()) {
        report.outputMissing = true;
        return report;
    }
    sandbox::Configure(start);
    if (demo::StartDemo("quillon-tour") != 1) return report;
    report.started = true;
    if (options.monkeyFrames > 0) {
        report.monkey = RunMonkey(input, options.monkeyFrames, options.seed);
        demo::FinishDemo();
        if (!start.screenshots.empty()) std::filesystem::remove_all(start.screenshots);
        return report;
    }
    if (!MakeOutputDirectory(options.outDir)) {
        report.outputMissing = true;
        demo::FinishDemo();
        return report;
    }
    input.SetCursor(demo::RoundToInt(viewWidth / 2), demo::RoundToInt(viewHeight / 2));
    // One scene alone is visited again by restarting it, all five in turn by F12, which cycles
    // the part of the list it is pressed in, and the gallery with the Benchmark group after it
    // by Page Down, which goes along the whole list.
    const bool oneScene = options.scene >= 0;
    const int32_t firstScene = oneScene ? options.scene : options.gallery ? kScenes : 0;
    const int32_t lastScene =
        oneScene ? options.scene : options.gallery ? demo::kWholeListCount - 1 : kScenes - 1;
    const int32_t nextKey = oneScene ? (demo::InGallery(options.scene) ? platform::DIK_R
                                                                      : platform::DIK_1 + options.scene)
                            : options.gallery ? platform::DIK_NEXT
                                              : demo::kKeyF12;
    for (int32_t round = 0; round < options.cycles; ++round) {
        for (int32_t scene = firstScene; scene <= lastScene; ++scene) {
            SceneVisit visit(input, options.frames, scene, round == 0 && scene == firstScene);
            if (visit.Run()) ++report.drags;
            ++report.visits;
            const std::string name = PictureName(scene + 1, CurrentScene()->name);
            const std::filesystem::path picture = std::filesystem::path(options.outDir) / name;
            if (WritePicture(input, picture.string())) {
                ++report.pictures;
            } else {
                ++report.unwrittenPictures;
            }
            input.SetKey(nextKey, true);
            demo::RunFrame();
            input.SetKey(nextKey, false);
        }
    }
    input.QueueEvent(platform::kEventCloseRequested);
    while (demo::RunFrame()) {
    }
    demo::FinishDemo();
    return report;
}

}  // namespace tour
