/*
 * Reads the program's arguments into a CommandLine and starts the run they ask for. One table of
 * options drives both the parser and the usage text: ParseCommandLine finds a word's row and lets
 * its apply function change the line, and a failure on the way replaces the whole line with a
 * refusal. RunDemoCommand parses first, then prints, refuses, or picks a playback, a recorded run
 * or a plain one. RecordedOptions goes the other way, from start options back to option words for
 * a record's header.
 */
#include "demo/sandbox/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "demo/demo_loop.h"
#include "demo/quoted.h"
#include "demo/replay/recorded_demo.h"
#include "demo/replay/window_playback.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/settings.h"
#include "demo/sandbox/tools.h"
#include "demo/scene_plumbing.h"

namespace sandbox {

namespace {

// An option's effect on the command line read so far; false (with `line.error`) for a bad value.
using ApplyOption = bool (*)(const char* value, CommandLine& line);

// A row with a null `valueName` consumes no further word, and its `apply` is called with a null
// value that it must not read.
struct OptionRow {
    const char* name;
    const char* valueName;  // null for an option without a value
    const char* meaning;
    ApplyOption apply;
    std::string (*values)() = nullptr;  // the usage's lines of the values it takes, or null
    // For an option given once for each of several things (--set, once a setting): the thing
    // a value names. Null for an option given once.
    std::string (*names)(const char* value) = nullptr;
};

bool ApplyScene(const char* value, CommandLine& line) {
    return ParseSceneChoice(value, line.start.scene);
}

bool ApplyPaused(const char*, CommandLine& line) {
    line.start.paused = true;
    return true;
}

bool ApplyDraw(const char* value, CommandLine& line) {
    return ParseLayerList(value, line.start.layers);
}

bool ApplyTool(const char* value, CommandLine& line) {
    return ParseToolName(value, line.start.tool);
}

bool ApplySet(const char* value, CommandLine& line) {
    return ParseSettingChoice(value, line.start.settings);
}

bool ApplyUi(const char*, CommandLine& line) {
    line.start.ui = true;
    return true;
}

// An empty name is refused because an empty `record` later means that nothing is to be recorded.
bool ApplyRecord(const char* value, CommandLine& line) {
    line.record = value;
    return *value != '\0';
}

// As with --record, empty is kept to mean that the option was not given.
bool ApplyReplay(const char* value, CommandLine& line) {
    line.replay = value;
    return *value != '\0';
}

bool ApplyHelp(const char*, CommandLine& line) {
    line.action = CommandLineAction::kPrintUsage;
    return true;
}

// Usage wins over version in either order: --help overwrites the action, while --version sets it
// just when it is still kRun. Parsing goes on after both, so a bad option later in the line is
// still refused.
bool ApplyVersion(const char*, CommandLine& line) {
    if (line.action == CommandLineAction::kRun) line.action = CommandLineAction::kPrintVersion;
    return true;
}

constexpr OptionRow kOptions[] = {
    {"--scene", "N|NAME",
     "start in scene N (1-5, the gallery 6-15) or the scene of that name, in any case",
     ApplyScene},
    {"--paused", nullptr, "start paused", ApplyPaused},
    {"--draw", "LIST",
     "start with these shown, comma-separated: joints,contacts,sleep,bounds,stats,help",
     ApplyDraw},
    {"--tool", "NAME", "the right button's tool (spawn-box without it), one of:", ApplyTool,
     ToolsUsage},
    {"--set", "NAME=VALUE", "start with a setting changed (once a setting), one of:", ApplySet,
     SettingsUsage, [](const char* value) { return SettingNameOf(value); }},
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

// The whole word must match, case included. The pointer is into the static table and stays valid
// for the program's life.
const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : kOptions)
        if (name == row.name) return &row;
    return nullptr;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // tolower takes no negative value other than EOF, hence the casts for bytes above 127.
    for (size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// Starts from a fresh CommandLine, so nothing read before the error is left in the result.
CommandLine Refuse(std::string error) {
    CommandLine line;
    line.action = CommandLineAction::kRefuse;
    line.error = std::move(error);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // A second value would discard the first: of an option, or of a thing it names (--set's).
    std::vector<std::string> given;
    // True the first time it sees `what`, which it then remembers. Plain option names and the
    // longer keys made for --set share the one list.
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
        if (notBesideReplay.empty() &&
            std::find(std::begin(kBesideReplay), std::end(kBesideReplay), name) ==
                std::end(kBesideReplay))
            notBesideReplay = name;
        const char* value = nullptr;
        if (row->valueName != nullptr) {
            // Just options with a value are checked for repeats, so --paused twice is accepted.
            if (row->names == nullptr && !once(name)) return Refuse(name + " given twice");
            if (i + 1 >= argc) return Refuse("missing value for " + name);
            // The next word is the value whatever it looks like: after --record, "--ui" is a file
            // name.
            value = argv[++i];
            if (row->names != nullptr) {
                // `names` sees the value before `apply` has judged it. The key joins option and
                // thing, so two different settings pass and the same one again is refused, even
                // with an equal value.
                const std::string what = name + " " + row->names(value);
                if (!once(what)) return Refuse(what + " given twice");
            }
        }
        // The refusal quotes the value, which is null for an option without one. The apply
        // function of such an option must therefore return true, as those in the table do.
        if (!row->apply(value, line))
            return Refuse("bad value for " + name + ": " + demo::Quoted(value));
    }
    // Asked after the loop because --replay may come later in the line than the option it rules
    // out.
    if (!line.replay.empty() && !notBesideReplay.empty())
        return Refuse(notBesideReplay + " cannot stand beside --replay: the record holds the start");
    return line;
}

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
        // Pads the left column to 20 characters but keeps at least two spaces: "  --set
        // NAME=VALUE" has 18 and gets two, while a text of 25 would push its meaning to column 27.
        left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
        usage << left << row.meaning << '\n';
        if (row.values != nullptr) usage << row.values();
    }
    return usage.str();
}

bool ParseSceneChoice(const std::string& text, int32_t& index) {
    // Digits only, without a leading zero: "1" to the whole list's length.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // "12" is a number and gives index 11; "0", "01" and "123" are not, and go on to the search by
    // name. Two digits at most also means that stoi cannot overflow.
    const bool number = !text.empty() && text.size() <= 2 && text[0] != '0' &&
                        std::all_of(text.begin(), text.end(), digit);
    if (number) {
        const int32_t n = std::stoi(text);
        // A number past the list fails here and is not tried as a name.
        if (n > demo::kWholeListCount) return false;
        index = n - 1;
        return true;
    }
    for (int32_t k = 0; k < demo::kWholeListCount; ++k) {
        // A gallery scene answers to its name in the gallery's table as well as to SceneName.
        // InGallery is asked first so that the subscript is formed for gallery scenes alone; with
        // five scenes ahead of them, k 5 is entry 0. The first match in list order wins.
        const bool named =
            demo::InGallery(k) &&
            SameIgnoringCase(text, gallery::kGalleryScenes[k - demo::kSceneCount].name);
        if (named || SameIgnoringCase(text, demo::SceneName(k))) {
            index = k;
            return true;
        }
    }
    return false;
}

bool ParseLayerList(const std::string& text, uint32_t& layers) {
    // Gathered apart from `layers`, which keeps its old value when the list is refused.
    uint32_t chosen = 0;
    std::istringstream items(text);
    std::string item;
    // Also guards the back() below: empty text yields no item, and the test stops before reading a
    // last character that is not there.
    bool any = false;
    while (std::getline(items, item, ',')) {
        const LayerEntry* found = nullptr;
        for (const LayerEntry& entry : kLayers)
            if (item == entry.name) found = &entry;
        // Names must match in case, unlike a scene's. An empty item, as in "joints,,stats",
        // matches none and fails the list, while a repeated name sets the same bit again and
        // passes.
        if (found == nullptr) return false;
        chosen |= found->layer;
        any = true;
    }
    // A trailing comma leaves an empty last item that getline does not return.
    if (!any || text.back() == ',') return false;
    layers = chosen;
    return true;
}

// Writes what was switched on or changed, so a default start gives no words for pause, layers,
// tool or UI. The scene is not among them: RecordHeaderFor keeps it in a field of its own.
std::vector<std::string> RecordedOptions(const StartOptions& start) {
    std::vector<std::string> words;
    if (start.paused) words.emplace_back("--paused");
    std::string layers;
    for (const LayerEntry& entry : kLayers) {
        // Names come out in the table's order, so two lists that choose the same layers are
        // recorded alike however they were typed.
        if ((start.layers & entry.layer) == 0) continue;
        if (!layers.empty()) layers += ',';
        layers += entry.name;
    }
    if (!layers.empty()) {
        words.emplace_back("--draw");
        words.push_back(layers);
    }
    // Compared with a default-built StartOptions, so the default tool is named in one place.
    if (start.tool != StartOptions().tool) {
        words.emplace_back("--tool");
        words.emplace_back(ToolName(start.tool));
    }
    for (const std::string& choice : SettingChoiceWords(start.settings)) {
        words.emplace_back("--set");
        words.push_back(choice);
    }
    if (start.ui) words.emplace_back("--ui");
    return words;
}

replay::RecordHeader RecordHeaderFor(const StartOptions& start) {
    replay::RecordHeader header;
    // From the index counted from 0 to the number a user types: index 5 is recorded as scene 6.
    header.scene = start.scene + 1;
    header.options = RecordedOptions(start);
    return header;
}

// Returns the process's exit code: 0 after printing usage or version, 2 for a refused line,
// otherwise what the run returns.
int RunDemoCommand(const char* program, int argc, const char* const* argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
        case CommandLineAction::kPrintUsage:
            std::fputs(Usage(program).c_str(), stdout);
            return 0;
        case CommandLineAction::kPrintVersion:
            std::printf("%s %s\n", program, QUILLON_VERSION);
            return 0;
        case CommandLineAction::kRefuse:
            std::fprintf(stderr, "%s: %s\n%s", program, line.error.c_str(),
                         Usage(program).c_str());
            return 2;
        case CommandLineAction::kRun:
            break;
    }
    // Comes before Configure because a playback takes its start options from the record, not from
    // this line.
    if (!line.replay.empty()) return replay::RunWindowPlayback(program, line.replay, line.record);
    // Both runs below need the options in force before they start. The record's header is made
    // from the same `line.start`, so it describes the start that was configured.
    Configure(line.start);
    if (!line.record.empty())
        return replay::RunRecordedDemo(program, line.record, RecordHeaderFor(line.start));
    return demo::RunDemo(program);
}

}  // namespace sandbox
