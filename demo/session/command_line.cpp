/*
 * Turns the program's arguments into a CommandLine by looking each one up in a single table, whose
 * rows hold both the function that applies an option and the text that explains it, so parsing and
 * usage share one list. ParseCommandLine walks the arguments once and stops at the first one it
 * must refuse. RecordedOptions goes the other way: it spells start options as command-line words,
 * which RecordHeaderFor puts into a record's header.
 */
#include "demo/session/command_line.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "demo/quoted.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/settings.h"
#include "demo/sandbox/tools.h"

namespace session {

namespace {

// An option's effect on the command line read so far; false (with `line.error`) for a bad value.
using ApplyOption = bool (*)(const char* value, CommandLine& line);

// A null `valueName` also tells the parser not to consume the next argument, and `apply` then
// receives a null value, which its function must ignore.
struct OptionRow {
    const char* name;
    const char* valueName;  // null for an option without a value
    const char* meaning;
    ApplyOption apply;
    std::string (*values)() = nullptr;  // the usage's lines of the values it takes, or null
    // For an option given once for each of several things (--set, once a setting): the thing
    // a value names. Null for an option given once.
    std::string (*names)(const char* value) = nullptr;
    // What the option takes, said with a refusal of `value`; null when the usage says it all.
    std::string (*takes)(const char* value) = nullptr;
};

bool ApplyScene(const char* value, CommandLine& line) {
    return sandbox::ParseSceneChoice(value, line.start.scene);
}

bool ApplyPaused(const char*, CommandLine& line) {
    line.start.paused = true;
    return true;
}

bool ApplyDraw(const char* value, CommandLine& line) {
    return sandbox::ParseLayerList(value, line.start.layers);
}

bool ApplyTool(const char* value, CommandLine& line) {
    return sandbox::ParseToolName(value, line.start.tool);
}

bool ApplySet(const char* value, CommandLine& line) {
    return sandbox::ParseSettingChoice(value, line.start.settings);
}

bool ApplyUi(const char*, CommandLine& line) {
    line.start.ui = true;
    return true;
}

bool ApplyRecord(const char* value, CommandLine& line) {
    line.record = value;
    return *value != '\0';
}

bool ApplyReplay(const char* value, CommandLine& line) {
    line.replay = value;
    // An empty name is refused because ParseCommandLine takes an empty `replay` to mean that no
    // playback was asked for.
    return *value != '\0';
}

bool ApplyHelp(const char*, CommandLine& line) {
    line.action = CommandLineAction::kPrintUsage;
    return true;
}

bool ApplyVersion(const char*, CommandLine& line) {
    // --help wins in either order: it overwrites the action, while this changes it only if nothing
    // else has been chosen.
    if (line.action == CommandLineAction::kRun) line.action = CommandLineAction::kPrintVersion;
    return true;
}

constexpr OptionRow kOptions[] = {
    {"--scene", "N|NAME",
     "start in scene N (1-5, the gallery from 6 on) or the scene of that name, in any case",
     ApplyScene},
    {"--paused", nullptr, "start paused", ApplyPaused},
    {"--draw", "LIST",
     "start with these shown, comma-separated: joints,contacts,sleep,bounds,stats,help",
     ApplyDraw},
    {"--tool", "NAME", "the right button's tool (spawn-box without it), one of:", ApplyTool,
     sandbox::ToolsUsage},
    {"--set", "NAME=VALUE", "start with a setting changed (once a setting), one of:", ApplySet,
     sandbox::SettingsUsage, [](const char* value) { return sandbox::SettingNameOf(value); },
     [](const char* value) { return sandbox::SettingTakes(value); }},
    {"--ui", nullptr, "start with the UI's panels shown (U shows and hides them)", ApplyUi},
    {"--record", "FILE", "record the input into FILE, and the end state into FILE.state",
     ApplyRecord},
    {"--replay", "FILE",
     "play the record FILE in the window from its own start, then hand over (Return: now)",
     ApplyReplay},
    {"--help", nullptr, "print this and exit", ApplyHelp},
    {"--version", nullptr, "print the version and exit", ApplyVersion},
};

// A playback starts as its record did, so beside --replay only these may stand.
constexpr std::string_view kBesideReplay[] = {"--replay", "--record", "--help", "--version"};

// Matches the whole name in exact case, so "--scene=3" is not found; the value has to be the next
// argument.
const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : kOptions)
        if (name == row.name) return &row;
    return nullptr;
}

// Starts from a fresh CommandLine, so nothing applied before the error reaches the caller.
CommandLine Refuse(std::string error) {
    CommandLine line;
    line.action = CommandLineAction::kRefuse;
    line.error = std::move(error);
    return line;
}

}  // namespace

// Parsing goes on after --help and --version, so a bad option behind them still ends in a refusal.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // A second value would discard the first: of an option, or of a thing it names (--set's).
    std::vector<std::string> given;
    // Keys are an option's name or, for one with `names`, the name plus the thing, so --set may
    // come again for another setting. Options without a value never get here, and repeating them
    // changes nothing.
    auto once = [&given](const std::string& what) {
        if (std::find(given.begin(), given.end(), what) != given.end()) return false;
        given.push_back(what);
        return true;
    };
    std::string notBesideReplay;  // the first option given that a playback cannot take
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const OptionRow* row = FindOption(name);
        if (row == nullptr) return Refuse("unknown option " + demo::Quoted(name));
        // Only remembered for now, since --replay may still follow: "--paused --replay FILE" is
        // refused after the loop, naming --paused.
        if (notBesideReplay.empty() &&
            std::find(std::begin(kBesideReplay), std::end(kBesideReplay), name) ==
                std::end(kBesideReplay))
            notBesideReplay = name;
        const char* value = nullptr;
        if (row->valueName != nullptr) {
            // An option with `names` can't be checked yet, because its key depends on the value
            // read below.
            if (row->names == nullptr && !once(name)) return Refuse(name + " given twice");
            // An option in a value's place means the value was left out.
            if (i + 1 >= argc || FindOption(argv[i + 1]) != nullptr)
                return Refuse("missing value for " + name);
            // Moves past the value, so that the loop doesn't look it up as an option next.
            value = argv[++i];
            if (row->names != nullptr) {
                const std::string what = name + " " + row->names(value);
                if (!once(what)) return Refuse(what + " given twice");
            }
        }
        // Only options with a value can fail: the functions that get null return true, so the
        // message has a value to quote.
        if (!row->apply(value, line))
            return Refuse("bad value for " + name + ": " + demo::Quoted(value) +
                          (row->takes != nullptr ? ": " + row->takes(value) : ""));
    }
    if (!line.replay.empty() && !notBesideReplay.empty())
        return Refuse(notBesideReplay + " cannot stand beside --replay: the record holds the start");
    return line;
}

// Gives one line with every option in brackets, then a line for each with its meaning, followed by
// the values it takes where the row can list them.
std::string Usage(const std::string& program) {
    std::ostringstream usage;
    usage << "usage: " << program;
    for (const OptionRow& row : kOptions) {
        usage << " [" << row.name;
        if (row.valueName != nullptr) usage << ' ' << row.valueName;
        usage << ']';
    }
    usage << '\n';
    for (const OptionRow& row : kOptions) {
        std::string left = std::string("  ") + row.name;
        if (row.valueName != nullptr) left += std::string(" ") + row.valueName;
        // Meanings start at column 20, or two spaces after a longer left side: "  --paused" is 10
        // characters and gets 10 spaces, while one of 19 would be widened to 21.
        left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
        usage << left << row.meaning << '\n';
        if (row.values != nullptr) usage << row.values();
    }
    return usage.str();
}

// Writes only what is switched on or differs from the defaults, with each value as a word of its
// own, as ParseCommandLine expects. The scene is left out because the header has its own field for
// it.
std::vector<std::string> RecordedOptions(const sandbox::StartOptions& start) {
    std::vector<std::string> words;
    if (start.paused) words.emplace_back("--paused");
    std::string layers;
    // Layers come out in the table's order, whatever order they were given in, so equal choices
    // give equal text.
    for (const sandbox::LayerEntry& entry : sandbox::kLayers) {
        if ((start.layers & entry.layer) == 0) continue;
        if (!layers.empty()) layers += ',';
        layers += entry.name;
    }
    if (!layers.empty()) {
        words.emplace_back("--draw");
        words.push_back(layers);
    }
    // The default tool is not written, even when it was asked for by name.
    if (start.tool != sandbox::StartOptions().tool) {
        words.emplace_back("--tool");
        words.emplace_back(sandbox::ToolName(start.tool));
    }
    for (const std::string& choice : sandbox::SettingChoiceWords(start.settings)) {
        words.emplace_back("--set");
        words.push_back(choice);
    }
    if (start.ui) words.emplace_back("--ui");
    return words;
}

replay::RecordHeader RecordHeaderFor(const sandbox::StartOptions& start) {
    replay::RecordHeader header;
    // The header counts scenes from one higher than StartOptions does: scene 0 is stored as 1.
    header.scene = start.scene + 1;
    header.options = RecordedOptions(start);
    return header;
}

}  // namespace session
