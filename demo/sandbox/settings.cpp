/*
 * Holds one table of the space's settings and the code that parses, steps, applies and prints them
 * from it. A row's value in force is the chosen one in the workbench if set, else the scene's own,
 * which TakeSceneSettings has to read from a freshly built space before any other call here relies
 * on it. Changes are recorded in the workbench and, where the row has a setter, passed to the
 * space at once. Sub-steps and time scale have no setter, so StepWithSettings looks them up on
 * each frame.
 */
#include "demo/sandbox/settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <vector>

#include "demo/sandbox/number_text.h"

namespace sandbox {

namespace {

using Kind = SettingKind;

// The kind decides which other fields count: low and high are left at 0 for kListed and kOff, and
// kOff has an empty ladder.
struct SettingEntry {
    SettingRow row;
    const char* name;
    Kind kind;
    double low, high;               // the range of a number (kPair, kWhole, kNumber)
    // Must ascend, since Climb relies on the order. The rungs must also satisfy the row's own
    // range, and be whole for kWhole, because StepSettingValue stores a rung without passing it
    // through Allowed.
    std::span<const double> ladder; // the values the keys step through
    SettingValue (*own)(cpSpace*);  // the scene's own value, read from its space
    // Callers test this for null before calling; StepWithSettings picks up the null rows from the
    // workbench.
    void (*apply)(cpSpace*, SettingValue);  // null for the rows the step reads
};

constexpr double kGravityLadder[] = {-400, -200, -100, 0, 50, 100, 200, 400};
constexpr double kIterationLadder[] = {1, 2, 5, 10, 20, 30, 50, 100};
constexpr double kSubStepLadder[] = {1, 2, 4, 8};
constexpr double kTimeScaleLadder[] = {0.25, 0.5, 1, 2};
constexpr double kDampingLadder[] = {0, 0.25, 0.5, 0.75, 0.9, 0.99, 1};
constexpr double kSlopLadder[] = {0, 0.1, 0.25, 0.5, 1, 2, 5};
constexpr double kBiasLadder[] = {0, 0.0001, 0.001, 0.01, 0.1, 0.5, 1};

// The own value of the rows a space has no property for: one sub-step at normal speed, whatever
// the scene.
SettingValue One(cpSpace*) { return {1.0}; }

void KeepSleepingBody(cpBody* body, void* sleeping) {
    if (cpwBodyIsSleeping(body)) static_cast<std::vector<cpBody*>*>(sleeping)->push_back(body);
}

// With sleep off Chipmunk neither wakes a sleeping body that is touched nor keeps its contact
// graph, so every sleeper wakes first (collected, as the iteration locks the space).
void SetSleepThreshold(cpSpace* space, SettingValue value) {
    // Only the switch to off needs the waking; a finite threshold leaves sleepers as they are.
    if (value.x == kSettingOff) {
        std::vector<cpBody*> sleeping;
        cpwSpaceEachBody(space, KeepSleepingBody, &sleeping);
        for (cpBody* body : sleeping) cpwBodyActivate(body);
    }
    cpwSpaceSetSleepTimeThreshold(space, value.x);
}

// Entry indexes this table by position, so each line must stand at the index its row constant has.
// The same order shows in the usage, the panel and the --set words.
const SettingEntry kSettings[] = {
    {kGravityRow, "gravity", Kind::kPair, -10000, 10000, kGravityLadder,
     [](cpSpace* space) {
         cpVect g;
         cpwSpaceGetGravity(&g, space);
         return SettingValue{g.x, g.y};
     },
     [](cpSpace* space, SettingValue v) {
         const cpVect g{v.x, v.y};
         cpwSpaceSetGravity(space, &g);
     }},
    {kIterationsRow, "iterations", Kind::kWhole, 1, 100, kIterationLadder,
     [](cpSpace* space) { return SettingValue{double(cpwSpaceGetIterations(space))}; },
     [](cpSpace* space, SettingValue v) { cpwSpaceSetIterations(space, int(v.x)); }},
    {kSubStepsRow, "sub-steps", Kind::kListed, 0, 0, kSubStepLadder, One, nullptr},
    {kTimeScaleRow, "time-scale", Kind::kListed, 0, 0, kTimeScaleLadder, One,
     nullptr},
    {kSleepRow, "sleep", Kind::kOff, 0, 0, {},
     [](cpSpace* space) { return SettingValue{cpwSpaceGetSleepTimeThreshold(space)}; },
     SetSleepThreshold},
    {kDampingRow, "damping", Kind::kNumber, 0, 1, kDampingLadder,
     [](cpSpace* space) { return SettingValue{cpwSpaceGetDamping(space)}; },
     [](cpSpace* space, SettingValue v) { cpwSpaceSetDamping(space, v.x); }},
    {kCollisionSlopRow, "collision-slop", Kind::kNumber, 0, 10, kSlopLadder,
     [](cpSpace* space) { return SettingValue{cpwSpaceGetCollisionSlop(space)}; },
     [](cpSpace* space, SettingValue v) { cpwSpaceSetCollisionSlop(space, v.x); }},
    {kCollisionBiasRow, "collision-bias", Kind::kNumber, 0, 1, kBiasLadder,
     [](cpSpace* space) { return SettingValue{cpwSpaceGetCollisionBias(space)}; },
     [](cpSpace* space, SettingValue v) { cpwSpaceSetCollisionBias(space, v.x); }},
};
// Checks the count only, not that the lines are in the order of their row constants.
static_assert(std::size(kSettings) == kSettingCount, "a table row for every setting");

const SettingEntry& Entry(int row) { return kSettings[row]; }

// The whole text as one finite number, in C's syntax without a sign of "+". A number too small
// for a double is the zero (or the least subnormal) it rounds to, as a compiler reads it.
bool ParseNumber(std::string_view text, double& number) {
    return ReadNumberText(text, number) && std::isfinite(number);
}

bool Within(const SettingEntry& entry, double number) {
    return number >= entry.low && number <= entry.high;
}

// The check for values that arrive as numbers, from ChooseSetting; ParseValue applies the same
// rules to text. NaN fails every case, as its comparisons are false.
bool Allowed(const SettingEntry& entry, SettingValue value) {
    switch (entry.kind) {
        case Kind::kPair: return Within(entry, value.x) && Within(entry, value.y);
        case Kind::kWhole: return Within(entry, value.x) && value.x == std::floor(value.x);
        case Kind::kNumber: return Within(entry, value.x);
        case Kind::kListed:
            // Exact comparison works because the ladder values are what the text or the control is
            // meant to give: 0.5 matches, 0.3 is refused rather than rounded to a rung.
            for (double listed : entry.ladder)
                if (value.x == listed) return true;
            return false;
        case Kind::kOff: return value.x == kSettingOff;
    }
    return false;
}

// May leave `value` partly written when it returns false, so the caller parses into a local and
// stores it only on success.
bool ParseValue(const SettingEntry& entry, std::string_view text, SettingValue& value) {
    switch (entry.kind) {
        case Kind::kPair: {
            // Splits at the first comma: "0,100" gives X 0 and Y 100, while "1,2,3" hands "2,3" to
            // ParseNumber as Y. The npos test has to come first, as npos + 1 would wrap round to
            // 0.
            const size_t comma = text.find(',');
            return comma != std::string_view::npos &&
                   ParseNumber(text.substr(0, comma), value.x) &&
                   ParseNumber(text.substr(comma + 1), value.y) && Within(entry, value.x) &&
                   Within(entry, value.y);
        }
        case Kind::kWhole:
            return ParseNumber(text, value.x) && Within(entry, value.x) &&
                   value.x == std::floor(value.x);
        case Kind::kNumber: return ParseNumber(text, value.x) && Within(entry, value.x);
        case Kind::kListed:
            if (!ParseNumber(text, value.x)) return false;
            for (double listed : entry.ladder)
                if (value.x == listed) return true;
            return false;
        case Kind::kOff:
            value.x = kSettingOff;
            return text == "off";
    }
    return false;
}

// The shortest text that reads back to the very same number.
std::string Number(double number) {
    return ShortestNumberText(number);
}

// As --set takes it back (`number` Number), or for reading on screen (six digits at most).
std::string Format(const SettingEntry& entry, SettingValue value,
                   std::string (*number)(double) = Number) {
    if (entry.kind == Kind::kPair) return number(value.x) + "," + number(value.y);
    // Infinity stands for off inside the program, so it is turned back into the word before any
    // number is formatted.
    if (value.x == kSettingOff) return "off";
    return number(value.x);
}

std::string Shown(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// Passing Shown by name picks the overload that takes a double, since Format's parameter type
// fixes which one fits.
std::string Shown(const SettingEntry& entry, SettingValue value) {
    return Format(entry, value, Shown);
}

// The next ladder value above `value` (direction > 0) or below it; `value` itself at an end.
double Climb(std::span<const double> ladder, double value, int direction) {
    // `value` need not be a rung. From 150 on the gravity ladder, up returns 200, the first rung
    // above; down keeps overwriting `next` with lower rungs until the last one below, 100. From
    // 400, up finds nothing and returns 400.
    double next = value;
    for (double rung : ladder) {
        if (direction > 0 && rung > value) return rung;
        if (direction < 0 && rung < value) next = rung;
    }
    return next;
}

// Works out the new value without storing it. A pair keeps its X, and a kOff row has two positions
// only, off below and the scene's own above.
SettingValue Stepped(const SettingEntry& entry, SettingValue value, SettingValue own,
                     int direction) {
    switch (entry.kind) {
        case Kind::kOff: return direction < 0 ? SettingValue{kSettingOff} : own;
        case Kind::kPair: value.y = Climb(entry.ladder, value.y, direction); return value;
        default: value.x = Climb(entry.ladder, value.x, direction); return value;
    }
}

// What --set takes for the row, as the usage shows it.
std::string Takes(const SettingEntry& entry) {
    switch (entry.kind) {
        case Kind::kPair: return "X,Y";
        case Kind::kOff: return "off";
        // Joins the rungs with bars, so sub-steps reads "1|2|4|8"; the default case gives damping
        // as "0-1".
        case Kind::kListed: {
            std::string listed;
            for (double value : entry.ladder)
                listed += (listed.empty() ? "" : "|") + Number(value);
            return listed;
        }
        default: return Number(entry.low) + "-" + Number(entry.high);
    }
}

// What a refusal says the row takes, its range in words.
std::string TakesInWords(const SettingEntry& entry) {
    const std::string range = Number(entry.low) + " to " + Number(entry.high);
    switch (entry.kind) {
        case Kind::kPair: return "X,Y, each " + range;
        case Kind::kWhole: return "a whole number " + range;
        case Kind::kNumber: return range;
        case Kind::kListed: return "one of " + Takes(entry);
        case Kind::kOff: return "off";
    }
    return {};
}

}  // namespace

std::string SettingNameOf(std::string_view text) {
    // Without '=' find returns npos, which substr takes as the rest of the text.
    return std::string(text.substr(0, text.find('=')));
}

// Touches `choices` only on success. Naming a setting again replaces its earlier value.
bool ParseSettingChoice(std::string_view text, SettingChoices& choices) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return false;
    for (const SettingEntry& entry : kSettings) {
        if (text.substr(0, equals) != entry.name) continue;
        SettingValue value;
        if (!ParseValue(entry, text.substr(equals + 1), value)) return false;
        choices[entry.row] = value;
        return true;
    }
    return false;
}

// Falls back to the list of names when no row matches exactly, so "speed=3" is answered with the
// settings there are.
std::string SettingTakes(std::string_view text) {
    const std::string name = SettingNameOf(text);
    for (const SettingEntry& entry : kSettings)
        if (name == entry.name) return name + " takes " + TakesInWords(entry);
    std::string names;
    for (const SettingEntry& entry : kSettings)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return "NAME=VALUE with NAME one of " + names;
}

std::vector<std::string> SettingChoiceWords(const SettingChoices& choices) {
    std::vector<std::string> words;
    // Rows without a choice are left out, so the scene's own values stay free to differ from scene
    // to scene.
    for (const SettingEntry& entry : kSettings)
        if (choices[entry.row])
            words.push_back(entry.name + ("=" + Format(entry, *choices[entry.row])));
    return words;
}

std::string SettingsUsage() {
    std::string usage;
    for (const SettingEntry& entry : kSettings)
        usage += std::string("    ") + entry.name + "=" + Takes(entry) + "\n";
    return usage;
}

void TakeSceneSettings(WorkbenchState& bench, cpSpace* space) {
    for (const SettingEntry& entry : kSettings) {
        // Own is read before the chosen value is applied; the other way round the chosen value
        // would be recorded as the scene's, and putting the row back would change nothing. For the
        // same reason a second call on the same space would lose the scene's values.
        bench.own[entry.row] = entry.own(space);
        if (bench.chosen[entry.row] && entry.apply) entry.apply(space, *bench.chosen[entry.row]);
    }
}

SettingValue SettingInForce(const WorkbenchState& bench, int row) {
    return bench.chosen[row].value_or(bench.own[row]);
}

// With a step of 1/60, time scale 2 and 4 sub-steps, the space takes 4 steps of 1/120 each, 1/30
// in all. The sub-steps come from One or the ladder, so the divisor is at least 1 once the scene's
// values are taken.
void StepWithSettings(const WorkbenchState& bench, cpSpace* space, double timeStep) {
    const int subSteps = static_cast<int>(SettingInForce(bench, kSubStepsRow).x);
    // Exact for the defaults: times 1 and over 1 leave the step as it is.
    const double length = timeStep * SettingInForce(bench, kTimeScaleRow).x / subSteps;
    for (int k = 0; k < subSteps; ++k) cpwSpaceStep(space, length);
}

void ChooseSettingRow(WorkbenchState& bench, int direction) {
    // Adding the count keeps the left side of % from going negative: from row 0 upwards, (0 - 1 +
    // 8) % 8 is 7, the last row.
    bench.settingsRow = (bench.settingsRow + direction + kSettingCount) % kSettingCount;
}

void StepSettingValue(WorkbenchState& bench, cpSpace* space, int direction) {
    const SettingEntry& entry = Entry(bench.settingsRow);
    const SettingValue value = SettingInForce(bench, entry.row);
    const SettingValue next = Stepped(entry, value, bench.own[entry.row], direction);
    // At the end of a ladder nothing is stored, so a row still following the scene does not become
    // a chosen one by a key press that has no effect.
    if (next == value) return;
    // Stays chosen even if the step lands on the scene's own value, and so holds in the next scene
    // too.
    bench.chosen[entry.row] = next;
    if (entry.apply) entry.apply(space, next);
}

SettingDescription DescribeSetting(int row) {
    const SettingEntry& entry = Entry(row);
    return {entry.name, entry.kind, entry.low, entry.high, entry.ladder};
}

// Unlike the keys, this may set values between the rungs, such as damping 0.6, and it marks the
// row as chosen even when the value is already in force.
bool ChooseSetting(WorkbenchState& bench, cpSpace* space, int row, SettingValue value) {
    const SettingEntry& entry = Entry(row);
    if (!Allowed(entry, value)) return false;
    bench.chosen[row] = value;
    if (entry.apply) entry.apply(space, value);
    return true;
}

// The space still holds the chosen value after the reset, so the own value recorded at the scene's
// start is written back to it.
void PutSettingBack(WorkbenchState& bench, cpSpace* space, int row) {
    const SettingEntry& entry = Entry(row);
    bench.chosen[row].reset();
    if (entry.apply) entry.apply(space, bench.own[row]);
}

void PutSettingsBack(WorkbenchState& bench, cpSpace* space) {
    for (const SettingEntry& entry : kSettings) {
        bench.chosen[entry.row].reset();
        if (entry.apply) entry.apply(space, bench.own[entry.row]);
    }
}

std::vector<std::string> SettingsPanelLines(const WorkbenchState& bench) {
    std::vector<std::string> lines = {"settings  (Up / Down, - / =, Backspace)"};
    for (const SettingEntry& entry : kSettings) {
        const SettingValue value = SettingInForce(bench, entry.row);
        const SettingValue own = bench.own[entry.row];
        std::string line = entry.row == bench.settingsRow ? "> " : "   ";
        line += std::string(entry.name) + "  " + Shown(entry, value);
        // Compares values, not whether a choice exists: a choice equal to the scene's own is also
        // marked as the scene's.
        line += value == own ? "  (scene's)" : "  (scene's " + Shown(entry, own) + ")";
        lines.push_back(line);
    }
    return lines;
}

// Lists rows by difference in value, so a choice that matches the scene adds no line, and with
// nothing changed the result is empty.
std::vector<std::string> ChangedSettingLines(const WorkbenchState& bench) {
    std::vector<std::string> lines;
    for (const SettingEntry& entry : kSettings) {
        const SettingValue value = SettingInForce(bench, entry.row);
        const SettingValue own = bench.own[entry.row];
        if (value != own)
            lines.push_back(std::string(entry.name) + " " + Shown(entry, value) + " (scene's " +
                            Shown(entry, own) + ")");
    }
    return lines;
}

}  // namespace sandbox
