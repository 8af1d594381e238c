// quillon-demo's command line: what each option sets, and what is refused with which words.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "demo/replay/record_writer.h"
#include "demo/sandbox/layers.h"
#include "demo/session/command_line.h"
#include "demo/session/session.h"
#include "demo/scene_count.h"

namespace {

using session::CommandLine;
using session::CommandLineAction;

// Puts a program name in front of the options, because the parser takes a main-style count and
// array whose first entry is not an option. The vector is taken by value, so the insert changes
// only this copy and a table row passed in stays as it was. No null pointer is appended: the count
// alone tells the parser where the arguments end.
CommandLine Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "quillon-demo");
    return session::ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(DemoCommandLine, NoArgumentsRunsTheDemoAsItAlwaysStarts) {
    // The empty list still reaches the parser as one argument, the program name, so this pins the
    // defaults: first scene, running, no debug layers.
    const CommandLine line = Parse({});
    EXPECT_EQ(line.action, CommandLineAction::kRun);
    EXPECT_EQ(line.start.scene, 0);
    EXPECT_FALSE(line.start.paused);
    EXPECT_EQ(line.start.layers, 0u);
}

// Numbers on the command line count from 1 while start.scene counts from 0, so "5" gives 4 and
// "15" gives 14. Names must match whole but in any case; the refusal table below shows that
// "Pyramid" alone is not taken for "PYRAMIDTOPPLE".
TEST(DemoCommandLine, ScenesByNumberOrByNameInAnyCase) {
    const struct {
        const char* value;
        int32_t scene;
    } cases[] = {{"1", 0}, {"5", 4}, {"tumble", 2}, {"PYRAMIDTOPPLE", 1},
                 {"gravity & bounce", 4}, {"Tank", 3},
                 // The gallery: by number, by title and by its short name.
                 {"6", 5}, {"15", 14}, {"Breakable Chain", 6}, {"one-way & SENSORS", 7},
                 {"stress", 14}, {"Joints", 5}};
    for (const auto& c : cases) {
        const CommandLine line = Parse({"--scene", c.value});
        // The value is streamed into the message because the rows share one loop, and a failure
        // would not otherwise say which row it came from.
        EXPECT_EQ(line.action, CommandLineAction::kRun) << c.value;
        EXPECT_EQ(line.start.scene, c.scene) << c.value;
    }
}

TEST(DemoCommandLine, PausedAndDrawListTogether) {
    // The options stand in a different order from the usage text, and the layer names in a
    // different order from their bits, to show that neither order matters to the result.
    const CommandLine line = Parse({"--draw", "joints,stats,bounds", "--paused", "--scene", "4"});
    EXPECT_EQ(line.action, CommandLineAction::kRun);
    EXPECT_TRUE(line.start.paused);
    EXPECT_EQ(line.start.layers, sandbox::kJoints | sandbox::kStats | sandbox::kBounds);
    EXPECT_EQ(line.start.scene, 3);
    // The six layer names together must fill the low six bits: 1+2+4+8+16+32 = 63. A new layer, or
    // a changed bit value, changes this sum.
    EXPECT_EQ(Parse({"--draw", "joints,contacts,sleep,bounds,stats,help"}).start.layers, 63u);
}

TEST(DemoCommandLine, RecordTakesAFileAndTheRecordKeepsTheOtherOptionsInTableOrder) {
    const CommandLine line =
        Parse({"--record", "session.rec", "--draw", "stats,joints", "--scene", "3", "--paused"});
    EXPECT_EQ(line.action, CommandLineAction::kRun);
    EXPECT_EQ(line.record, "session.rec");
    // RecordedOptions leaves out --record and --scene and puts the layer names back in table
    // order, so "stats,joints" comes out as "joints,stats". The scene is missing because the
    // record's header has a line of its own for it, as the header test below checks.
    EXPECT_EQ(session::RecordedOptions(line.start),
              (std::vector<std::string>{"--paused", "--draw", "joints,stats"}));
    EXPECT_TRUE(session::RecordedOptions(Parse({"--scene", "2"}).start).empty());
    // An empty string stands for "no --record given". That is unambiguous because an explicitly
    // empty file name is refused, as the table of refusals shows.
    EXPECT_EQ(Parse({"--paused"}).record, "");
}

// The playback's start is its record's; it may be recorded again.
TEST(DemoCommandLine, ReplayTakesARecordAndStandsOnlyBesideRecord) {
    const CommandLine line = Parse({"--record", "out.rec", "--replay", "in.rec"});
    EXPECT_EQ(line.action, CommandLineAction::kRun);
    EXPECT_EQ(line.replay, "in.rec");
    EXPECT_EQ(line.record, "out.rec");
    // --help is not among the options that clash with --replay, so the pair asks for the usage
    // text and is not refused.
    EXPECT_EQ(Parse({"--replay", "in.rec", "--help"}).action, CommandLineAction::kPrintUsage);
    EXPECT_EQ(Parse({"--scene", "2"}).replay, "");
}

TEST(DemoCommandLine, ToolAndSettingsAreKeptAndRecordedInTableOrder) {
    const CommandLine line =
        Parse({"--set", "sleep=off", "--tool", "explode", "--set", "gravity=0.5,-100",
               "--set", "iterations=7", "--set", "sub-steps=4", "--set", "time-scale=0.25",
               "--set", "damping=0.9", "--set", "collision-slop=0.1", "--set",
               "collision-bias=1e-3"});
    // Fatal on purpose: a refused line may hold no settings, and the dereference below would then
    // read an empty value. The parser's own words are printed to say which setting it turned down.
    ASSERT_EQ(line.action, CommandLineAction::kRun) << line.error;
    // The tool is kept as its place in the list that the usage text prints, counted from 0:
    // spawn-box is 0, so explode, the sixth, is 5.
    EXPECT_EQ(line.start.tool, 5);
    // Settings are indexed by row and stay empty unless given, so a row has to be tested before it
    // is dereferenced.
    ASSERT_TRUE(line.start.settings[sandbox::kGravityRow]);
    EXPECT_EQ(*line.start.settings[sandbox::kGravityRow], (sandbox::SettingValue{0.5, -100}));
    // The record writes each number so that it reads back.
    EXPECT_EQ(session::RecordedOptions(line.start),
              (std::vector<std::string>{"--tool", "explode", "--set", "gravity=0.5,-100",
                                        "--set", "iterations=7", "--set", "sub-steps=4",
                                        "--set", "time-scale=0.25", "--set", "sleep=off",
                                        "--set", "damping=0.9", "--set", "collision-slop=0.1",
                                        "--set", "collision-bias=0.001"}));
    // Without --tool the right button spawns boxes, and nothing of it is recorded.
    EXPECT_EQ(Parse({"--tool", "spawn-box"}).start.tool, 0);
    // Naming the default tool gives the same start as naming none, since both are index 0. The
    // record therefore cannot tell the two apart and writes nothing.
    EXPECT_TRUE(session::RecordedOptions(Parse({"--tool", "spawn-box"}).start).empty());
}

// A number too small for a double reads as the zero or subnormal it rounds to, as a compiler
// reads it, and so stays within its row's range; one too large does not.
TEST(DemoCommandLine, SettingsTakeNumbersThatUnderflow) {
    // The smallest positive double is about 4.9e-324. So 1e-400 rounds to 0, while 5e-324 and
    // 1e-320 survive as subnormals; a parser that treated underflow as an error would refuse such
    // rows.
    const struct {
        const char* set;
        double damping;
    } cases[] = {{"damping=1e-400", 0.0}, {"damping=5e-324", 5e-324}, {"damping=1e-320", 1e-320}};
    for (const auto& c : cases) {
        const CommandLine line = Parse({"--set", c.set});
        ASSERT_EQ(line.action, CommandLineAction::kRun) << c.set << ": " << line.error;
        // Compared exactly, not within a tolerance: next to values this small, a tolerance would
        // let a plain 0 pass for 1e-320.
        EXPECT_EQ(line.start.settings[sandbox::kDampingRow]->x, c.damping) << c.set;
    }
    // 1e400 lies beyond the largest double, about 1.8e308, so it overflows and cannot fall within
    // the 0 to 10 that collision-slop takes.
    EXPECT_EQ(Parse({"--set", "collision-slop=1e400"}).action, CommandLineAction::kRefuse);
}

// A range holds its own ends: the refusals below only reach past them.
TEST(DemoCommandLine, ASettingsBoundsThemselvesAreTaken) {
    // One accepted edge value. Rows that take a single number fill only the first part of the
    // SettingValue and leave the second at its default; gravity fills both.
    struct Bound {
        const char* set;
        sandbox::SettingRow row;
        sandbox::SettingValue value;
    };
    const Bound bounds[] = {
        {"iterations=100", sandbox::kIterationsRow, {100}},
        {"iterations=1", sandbox::kIterationsRow, {1}},
        {"damping=1", sandbox::kDampingRow, {1}},
        {"damping=0", sandbox::kDampingRow, {0}},
        {"gravity=-10000,10000", sandbox::kGravityRow, {-10000, 10000}},
    };
    for (const Bound& bound : bounds) {
        const CommandLine line = Parse({"--set", bound.set});
        ASSERT_EQ(line.action, CommandLineAction::kRun) << bound.set << ": " << line.error;
        // Checked before the dereference on the next line. Being fatal, it leaves the whole test,
        // so the rows after a failing one are not tried.
        ASSERT_TRUE(line.start.settings[bound.row]) << bound.set;
        EXPECT_EQ(*line.start.settings[bound.row], bound.value) << bound.set;
    }
}

// Flags may be repeated: a second --paused changes nothing.
TEST(DemoCommandLine, AFlagGivenTwiceIsTheFlagOnce) {
    // Repeating is allowed only for options without a value. Those that take one, such as --scene,
    // are refused with "given twice", because two values could disagree.
    const CommandLine line = Parse({"--paused", "--scene", "2", "--paused"});
    EXPECT_EQ(line.action, CommandLineAction::kRun);
    EXPECT_TRUE(line.start.paused);
    EXPECT_EQ(Parse({"--help", "--help"}).action, CommandLineAction::kPrintUsage);
}

// The header quillon-demo --record writes: the start scene on its line, the other options in
// the table's order, so that the replay starts as the run did.
TEST(DemoCommandLine, TheRecordsHeaderKeepsTheSceneAndEveryStartOption) {
    const CommandLine line =
        Parse({"--scene", "3", "--paused", "--draw", "stats,joints", "--record", "s.rec"});
    ASSERT_EQ(line.action, CommandLineAction::kRun);
    // The whole text is compared, so a change to the format, the line order or the spacing shows
    // up here. The scene is written as the user counts it: start.scene is 2 for the third scene,
    // and the line reads "scene 3". --record itself does not appear among the options.
    EXPECT_EQ(replay::HeaderLines(session::RecordHeaderFor(line.start)),
              "quillon-record 3\nseed 0x0000000000000000\nscene 3\n"
              "options --paused --draw joints,stats\nmaths portable\n");
}

// The parser cannot stop at --version, since a later --help still changes the action. A bad option
// outranks both: the table below has "--help --bogus" refused.
TEST(DemoCommandLine, HelpWinsOverVersionWhereverItStands) {
    EXPECT_EQ(Parse({"--version"}).action, CommandLineAction::kPrintVersion);
    EXPECT_EQ(Parse({"--help"}).action, CommandLineAction::kPrintUsage);
    EXPECT_EQ(Parse({"--help", "--version"}).action, CommandLineAction::kPrintUsage);
    EXPECT_EQ(Parse({"--version", "--help"}).action, CommandLineAction::kPrintUsage);
}

TEST(DemoCommandLine, RefusesWithWhatWasWrong) {
    // Long values are cut in the message. This list is 45 bytes, and the refusal quotes its first
    // 32, up to "sta", and then gives the full length.
    const std::string longList = "joints,contacts,sleep,bounds,stats,help,wires";
    // Scene numbers start at 1, so the count itself is the last valid number and count + 1 the
    // first refused. Both strings are named variables because rows below keep their c_str()
    // pointers, which must stay valid until the loop has run.
    const std::string beyond = std::to_string(demo::kWholeListCount + 1);  // one past the list
    // Some rules are visible only across rows. An argument that is itself an option is not taken
    // as a value, so "--record --paused" lacks its value. A clash with --replay is reported
    // whichever of the two comes first, naming the other option. Repeats of --set are judged by
    // setting name: sleep, damping, sleep is refused for sleep, while different settings may
    // follow one another.
    const struct {
        std::vector<const char*> arguments;
        std::string error;
    } cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"scene"}, "unknown option 'scene'"},
        {{""}, "unknown option ''"},
        {{"--scene"}, "missing value for --scene"},
        {{"--scene", "0"}, "bad value for --scene: '0'"},
        {{"--scene", beyond.c_str()}, "bad value for --scene: '" + beyond + "'"},
        {{"--scene", "06"}, "bad value for --scene: '06'"},
        {{"--scene", "100"}, "bad value for --scene: '100'"},
        {{"--scene", "1x"}, "bad value for --scene: '1x'"},
        {{"--scene", "Pyramid"}, "bad value for --scene: 'Pyramid'"},
        {{"--scene", ""}, "bad value for --scene: ''"},
        {{"--draw", "joints,wires"}, "bad value for --draw: 'joints,wires'"},
        {{"--draw", ""}, "bad value for --draw: ''"},
        {{"--draw", "joints,"}, "bad value for --draw: 'joints,'"},
        {{"--draw", ",joints"}, "bad value for --draw: ',joints'"},
        {{"--draw", "Joints"}, "bad value for --draw: 'Joints'"},
        {{"--draw", longList.c_str()},
         "bad value for --draw: 'joints,contacts,sleep,bounds,sta'... (45 bytes)"},
        {{"--paused", "--draw"}, "missing value for --draw"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--record"}, "missing value for --record"},
        {{"--record", ""}, "bad value for --record: ''"},
        {{"--record", "a.rec", "--paused", "--record", "b.rec"}, "--record given twice"},
        {{"--scene", "2", "--scene", "3"}, "--scene given twice"},
        {{"--draw", "joints", "--draw", "stats"}, "--draw given twice"},
        {{"--replay"}, "missing value for --replay"},
        {{"--replay", ""}, "bad value for --replay: ''"},
        {{"--replay", "a.rec", "--replay", "b.rec"}, "--replay given twice"},
        {{"--replay", "a.rec", "--scene", "2"},
         "--scene cannot stand beside --replay: the record holds the start"},
        {{"--draw", "joints", "--replay", "a.rec", "--paused"},
         "--draw cannot stand beside --replay: the record holds the start"},
        {{"--tool"}, "missing value for --tool"},
        {{"--tool", "hammer"}, "bad value for --tool: 'hammer'"},
        {{"--tool", "Spawn-Box"}, "bad value for --tool: 'Spawn-Box'"},
        {{"--tool", ""}, "bad value for --tool: ''"},
        {{"--set"}, "missing value for --set"},
        {{"--record", "--paused"}, "missing value for --record"},
        {{"--set", "--scene", "2"}, "missing value for --set"},
        {{"--set", "gravity"},
         "bad value for --set: 'gravity': gravity takes X,Y, each -10000 to 10000"},
        {{"--set", "wind=1"},
         "bad value for --set: 'wind=1': NAME=VALUE with NAME one of gravity, iterations, sub-steps, time-scale, sleep, damping, collision-slop, collision-bias"},
        {{"--set", "=1"},
         "bad value for --set: '=1': NAME=VALUE with NAME one of gravity, iterations, sub-steps, time-scale, sleep, damping, collision-slop, collision-bias"},
        {{"--set", "gravity=0"},
         "bad value for --set: 'gravity=0': gravity takes X,Y, each -10000 to 10000"},
        {{"--set", "gravity=0,"},
         "bad value for --set: 'gravity=0,': gravity takes X,Y, each -10000 to 10000"},
        {{"--set", "gravity=0,0,0"},
         "bad value for --set: 'gravity=0,0,0': gravity takes X,Y, each -10000 to 10000"},
        {{"--set", "gravity=0,20000"},
         "bad value for --set: 'gravity=0,20000': gravity takes X,Y, each -10000 to 10000"},
        {{"--set", "gravity=nan,0"},
         "bad value for --set: 'gravity=nan,0': gravity takes X,Y, each -10000 to 10000"},
        {{"--set", "iterations=0"},
         "bad value for --set: 'iterations=0': iterations takes a whole number 1 to 100"},
        {{"--set", "iterations=101"},
         "bad value for --set: 'iterations=101': iterations takes a whole number 1 to 100"},
        {{"--set", "iterations=2.5"},
         "bad value for --set: 'iterations=2.5': iterations takes a whole number 1 to 100"},
        {{"--set", "iterations= 5"},
         "bad value for --set: 'iterations= 5': iterations takes a whole number 1 to 100"},
        {{"--set", "sub-steps=3"},
         "bad value for --set: 'sub-steps=3': sub-steps takes one of 1|2|4|8"},
        {{"--set", "time-scale=0.3"},
         "bad value for --set: 'time-scale=0.3': time-scale takes one of 0.25|0.5|1|2"},
        {{"--set", "sleep=on"},
         "bad value for --set: 'sleep=on': sleep takes off"},
        {{"--set", "damping=1.5"},
         "bad value for --set: 'damping=1.5': damping takes 0 to 1"},
        {{"--set", "damping=-0.1"},
         "bad value for --set: 'damping=-0.1': damping takes 0 to 1"},
        {{"--set", "damping=inf"},
         "bad value for --set: 'damping=inf': damping takes 0 to 1"},
        {{"--set", "collision-slop=11"},
         "bad value for --set: 'collision-slop=11': collision-slop takes 0 to 10"},
        {{"--set", "collision-bias=2"},
         "bad value for --set: 'collision-bias=2': collision-bias takes 0 to 1"},
        {{"--set", "collision-bias=0.5x"},
         "bad value for --set: 'collision-bias=0.5x': collision-bias takes 0 to 1"},
        {{"--tool", "delete", "--tool", "explode"}, "--tool given twice"},
        {{"--set", "sleep=off", "--set", "damping=0.5", "--set", "sleep=off"},
         "--set sleep given twice"},
    };
    for (const auto& c : cases) {
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.action, CommandLineAction::kRefuse) << c.error;
        // The message is matched in full, so rewording a refusal or adding a setting to the list
        // of names means changing the rows above too.
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(DemoCommandLine, UsageNamesEveryOptionOnItsOwnLine) {
    const std::string usage = session::Usage("quillon-demo");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this line.
    EXPECT_EQ(usage.rfind("usage: quillon-demo [--scene N|NAME] [--paused] [--draw LIST] "
                          "[--tool NAME] [--set NAME=VALUE] [--ui] [--record FILE] "
                          "[--replay FILE] [--help] [--version]\n", 0), 0u);
    // The leading newline and two spaces tie the match to the start of a line, so the mention in
    // the synopsis does not count. The trailing space makes sure the option's name and value end
    // there.
    for (const char* line : {"\n  --scene N|NAME ", "\n  --paused ", "\n  --draw LIST ",
                             "\n  --tool NAME ", "\n  --set NAME=VALUE ", "\n  --ui ", "\n  --record FILE ",
                             "\n  --replay FILE ", "\n  --help ", "\n  --version "})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    // The order matters as well as the names: it is the order by which --tool values become
    // indices.
    EXPECT_NE(usage.find("\n    spawn-box, spawn-ball, spawn-polygon, spawn-chain, delete, "
                         "explode, inspect\n"),
              std::string::npos);
    // Under --set, a line for every setting with what it takes.
    for (const char* line : {"\n    gravity=X,Y\n", "\n    iterations=1-100\n",
                             "\n    sub-steps=1|2|4|8\n", "\n    time-scale=0.25|0.5|1|2\n",
                             "\n    sleep=off\n", "\n    damping=0-1\n",
                             "\n    collision-slop=0-10\n", "\n    collision-bias=0-1\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

// A write past the file-size limit must fail with EFBIG, to be said as a full disk is, rather
// than end the program: the program ignores SIGXFSZ before anything else.
TEST(DemoProgram, IgnoresTheFileSizeSignal) {
    // Sets the default handler first, so that an ignored signal found afterwards must come from
    // the command and not from the environment the tests were started in. The former handler is
    // kept for putting back.
    const auto before = std::signal(SIGXFSZ, SIG_DFL);
    const char* argv[] = {"quillon-demo", "--version"};
    // Keeps the version text out of the test's own output. The capture has to be ended by the
    // matching call below, which throws the text away.
    testing::internal::CaptureStdout();
    // --version lets the command return at once without running the demo. The check is not fatal,
    // because leaving here would skip both the end of the capture and the return of the signal
    // handler.
    EXPECT_EQ(session::RunDemoCommand("quillon-demo", 2, argv), 0);
    testing::internal::GetCapturedStdout();
    // One call does two jobs: it puts the former handler back and returns the one it replaced,
    // which must be SIG_IGN. The handler is restored even when the comparison fails.
    EXPECT_EQ(std::signal(SIGXFSZ, before), SIG_IGN);
}

}  // namespace
