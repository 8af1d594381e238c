#pragma once
// The space's live settings: gravity, iterations, sub-steps, time scale, sleep, damping,
// collision slop and bias. Each row is the scene's own value (read from the space once the
// scene is built) or one chosen by `--set NAME=VALUE` or on the settings panel; a chosen value
// holds across scene changes until every row is put back. One table gives each row's name,
// range, keys' steps and the Chipmunk setter it reaches.

#include <cmath>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "demo/sandbox/workbench.h"
#include "quillon.h"

namespace sandbox {

// What a row's value is, and so how it reads, prints, steps and shows on the UI.
enum class SettingKind {
    kPair,    // two numbers "X,Y", each within the range; the keys step Y
    kWhole,   // a whole number within the range
    kNumber,  // a number within the range
    kListed,  // one of the ladder's values
    kOff,     // the word "off"; the keys switch between off and the scene's own
};

inline constexpr double kSettingOff = INFINITY;  // a sleep threshold never reached: nothing sleeps

struct SettingDescription {
    const char* name;
    SettingKind kind;
    double low, high;                // the range of a number (kPair, kWhole, kNumber)
    std::span<const double> ladder;  // the values the keys step through
};

// "NAME=VALUE" as --set takes it; false for an unknown name, a malformed value or one out of
// its row's range.
bool ParseSettingChoice(std::string_view text, SettingChoices& choices);
// The setting a --set value names: its text before '=' (all of it without one).
std::string SettingNameOf(std::string_view text);
// What --set takes for the setting `text` names, for a refusal: "damping takes 0 to 1", or the
// names of the settings when it names none.
std::string SettingTakes(std::string_view text);
// The chosen rows as --set values ("gravity=0,0"), in the table's order.
std::vector<std::string> SettingChoiceWords(const SettingChoices& choices);
// One line a row for the usage: its name and what it takes.
std::string SettingsUsage();

// After a scene's init: the rows' own values from its space, then every chosen row applied.
void TakeSceneSettings(WorkbenchState& bench, cpSpace* space);
// The row's value in force: the chosen one, or the scene's own.
SettingValue SettingInForce(const WorkbenchState& bench, int row);

// One frame's step of `space`: its fixed step times the time scale, taken as that many equal
// sub-steps. With neither changed, one cpSpaceStep of exactly `timeStep`.
void StepWithSettings(const WorkbenchState& bench, cpSpace* space, double timeStep);

// The panel's keys: choose the row above or below (wrapping), step the chosen row's value
// down or up (applied to `space` at once, so from the next step), every row back.
void ChooseSettingRow(WorkbenchState& bench, int direction);
void StepSettingValue(WorkbenchState& bench, cpSpace* space, int direction);
void PutSettingsBack(WorkbenchState& bench, cpSpace* space);

// The UI's controls: a row's table entry; a value chosen for a row (applied to `space` at
// once), false and nothing changed for one its row does not take; one row put back.
SettingDescription DescribeSetting(int row);
bool ChooseSetting(WorkbenchState& bench, cpSpace* space, int row, SettingValue value);
void PutSettingBack(WorkbenchState& bench, cpSpace* space, int row);

// The panel's lines: every row with its value, and whether it is the scene's own.
std::vector<std::string> SettingsPanelLines(const WorkbenchState& bench);
// The rows in force that differ from the scene's own, for the statistics.
std::vector<std::string> ChangedSettingLines(const WorkbenchState& bench);

}  // namespace sandbox
