// The headless tour: its options, its picture names, and a short run in this process.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/state.h"
#include "demo/gallery/gallery.h"
#include "demo/scene_plumbing.h"
#include "platform/present/png_file.h"
#include "tools/tour.h"

namespace {

// Checks the headless tour from its command line to its files: argument arrays go through
// ParseTourOptions into a TourOptions, RunTour plays those options in this process, and the
// TourReport is compared with the pictures found on disk. Some runs parse their options, others
// set the fields directly. The engine's state outlives a run, so each RunTour here is followed by
// ReleaseEngine before another begins. Tests that write pictures use a directory of their own,
// named with the process id, cleared before the run and removed at the end.
TEST(TourOptions, DefaultsAndValues) {
    tour::TourOptions defaults;
    std::string error;
    const char* none[] = {"quillon-tour"};
    // The count includes the program's name, so 1 means no options at all. The arrays have no null
    // at their end, so the parser has to stop by the count.
    ASSERT_TRUE(tour::ParseTourOptions(1, none, defaults, error));
    EXPECT_EQ(defaults.frames, 240);
    EXPECT_EQ(defaults.cycles, 1);
    EXPECT_EQ(defaults.seed, 1u);

    tour::TourOptions options;
    const char* all[] = {"quillon-tour", "--frames", "16", "--cycles", "3",
                         "--out", "pictures", "--seed", "42"};
    // Nine is the program's name and four pairs of option and value. The count is written by hand
    // and must follow any change to the array.
    ASSERT_TRUE(tour::ParseTourOptions(9, all, options, error)) << error;
    EXPECT_EQ(options.frames, 16);
    EXPECT_EQ(options.cycles, 3);
    EXPECT_EQ(options.outDir, "pictures");
    EXPECT_EQ(options.seed, 42u);
    // Options that were not given keep their defaults: 0 monkey frames means an ordinary tour, and
    // an empty step means no failure was asked for.
    EXPECT_EQ(options.monkeyFrames, 0);
    EXPECT_EQ(options.failStep, "");

    tour::TourOptions monkey;
    const char* random[] = {"quillon-tour", "--monkey", "20000", "--seed", "5",
                            "--fail", "mouse-acquire"};
    ASSERT_TRUE(tour::ParseTourOptions(7, random, monkey, error)) << error;
    EXPECT_EQ(monkey.monkeyFrames, 20000);
    EXPECT_EQ(monkey.seed, 5u);
    EXPECT_EQ(monkey.failStep, "mouse-acquire");

    tour::TourOptions replaying;
    // A replay may be combined with --out; the table of refusals below holds options it may not be
    // combined with.
    const char* replay[] = {"quillon-tour", "--out", "replayed", "--replay", "session.rec"};
    ASSERT_TRUE(tour::ParseTourOptions(5, replay, replaying, error)) << error;
    EXPECT_EQ(replaying.replayFile, "session.rec");
    EXPECT_EQ(replaying.outDir, "replayed");
    EXPECT_EQ(defaults.replayFile, "");
}

TEST(TourOptions, OneSceneLayersAndHelp) {
    tour::TourOptions options;
    std::string error;
    // The title is a single argument, spaces and ampersand included, and is matched whatever its
    // case.
    const char* args[] = {"quillon-tour", "--scene", "gravity & bounce", "--draw",
                          "contacts,sleep", "--help"};
    ASSERT_TRUE(tour::ParseTourOptions(6, args, options, error)) << error;
    // The option holds an index from 0, while picture names count from 1: index 4 is the scene
    // whose picture is 05-GravityBounce.png.
    EXPECT_EQ(options.scene, 4);
    // Each layer is one bit and the comma list is their union, here 2 | 4 = 6. Bit 1, the joints,
    // stays clear.
    EXPECT_EQ(options.layers, 2u | 4u);
    EXPECT_TRUE(options.help);
    tour::TourOptions defaults;
    // Index 0 is a real scene, so "no scene chosen" needs a value outside the list.
    EXPECT_EQ(defaults.scene, -1);
    EXPECT_EQ(defaults.layers, 0u);
    EXPECT_FALSE(defaults.help);
}

// The pixels of `path` in the joints layer's yellow.
int JointPixels(const std::filesystem::path& path) {
    // The comparison is exact over all 32 bits: a yellow blended with what lies behind it is not
    // counted, nor is a pixel with anything in its top byte.
    constexpr uint32_t kJointYellow = 0xFFFF00;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
    // result. After a failed read the count still runs, over whatever the vector then holds.
    EXPECT_TRUE(platform::ReadPngFile(path.string(), pixels, width, height)) << path;
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), kJointYellow));
}

TEST(TourRun, OneSceneWithLayersWritesOnlyItsPictureEachCycle) {
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) /
        ("tour_one_scene_test-" + std::to_string(getpid()));
    // A run that stopped at a fatal assertion never reaches its own clean-up, and a later process
    // can get the same id. Leftover files would upset the counts below.
    std::filesystem::remove_all(root);
    tour::TourOptions options;
    options.frames = 16;
    options.cycles = 2;
    options.scene = 3;
    options.layers = 1u;  // joints
    options.outDir = (root / "joints").string();
    const tour::TourReport report = tour::RunTour(options);
    ReleaseEngine();
    EXPECT_EQ(report.visits, 2);
    // The report counts pictures written, not files: both cycles write the same name, so two
    // pictures leave one file in the directory.
    EXPECT_EQ(report.pictures, 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "joints"),
                            std::filesystem::directory_iterator()),
              1);
    // Tank's 101 boxes each hang on a pivot to the ground's origin: the layer draws them.
    EXPECT_GT(JointPixels(root / "joints" / "04-Tank.png"), 20000);  // 35,309 when written
    // The same scene and frames again with the layer off. No yellow at all here shows that the
    // pixels counted above came from the layer and not from the scene's own colours.
    options.layers = 0;
    options.outDir = (root / "plain").string();
    tour::RunTour(options);
    ReleaseEngine();
    EXPECT_EQ(JointPixels(root / "plain" / "04-Tank.png"), 0);
    std::filesystem::remove_all(root);
}

TEST(TourRun, TheGalleryWritesOnePictureOfEachOfItsScenes) {
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) /
        ("tour_gallery_test-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const char* args[] = {"quillon-tour", "--gallery", "--frames", "16"};
    tour::TourOptions options;
    std::string error;
    ASSERT_TRUE(tour::ParseTourOptions(4, args, options, error)) << error;
    EXPECT_TRUE(options.gallery);
    options.outDir = root.string();
    const tour::TourReport report = tour::RunTour(options);
    ReleaseEngine();
    // One visit per row, because --cycles was not given and its default is 1.
    EXPECT_EQ(report.visits, gallery::kRowCount);
    EXPECT_EQ(report.pictures, gallery::kRowCount);
    EXPECT_EQ(report.drags, gallery::kRowCount);
    for (int32_t k = 0; k < gallery::kRowCount; ++k) {
        // Gallery scenes are numbered on from the demo's own. With five of those, row 0 gets 5 + 0
        // + 1 = 6, the 06-Joints.png checked below.
        const std::string name =
            tour::PictureName(demo::kSceneCount + k + 1, gallery::RowOf(k).title);
        EXPECT_TRUE(std::filesystem::exists(root / name)) << name;
    }
    // Names written out in full pin the numbering itself; the loop above would follow a change in
    // PictureName or in the scene count without failing.
    EXPECT_TRUE(std::filesystem::exists(root / "06-Joints.png"));
    EXPECT_TRUE(std::filesystem::exists(root / "15-StressPile.png"));
    EXPECT_TRUE(std::filesystem::exists(
        root / tour::PictureName(demo::kWholeListCount, gallery::kBenchmarkScenes.back().title)));
    // With each row's picture already found, an equal count means nothing else was written, such
    // as pictures of the demo's own scenes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root),
                            std::filesystem::directory_iterator()),
              gallery::kRowCount);
    std::filesystem::remove_all(root);
}

TEST(TourRun, OneGallerySceneIsVisitedAgainByItsRestart) {
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) /
        ("tour_gallery_scene_test-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const char* args[] = {"quillon-tour", "--scene", "queries", "--frames", "16", "--cycles", "2"};
    tour::TourOptions options;
    std::string error;
    ASSERT_TRUE(tour::ParseTourOptions(7, args, options, error)) << error;
    // Index 5 + 3 = 8, hence number 09 in the picture's name. Naming a gallery scene needs no
    // --gallery; the two together are refused.
    EXPECT_EQ(options.scene, demo::kSceneCount + 3);
    options.outDir = root.string();
    const tour::TourReport report = tour::RunTour(options);
    ReleaseEngine();
    EXPECT_EQ(report.visits, 2);
    EXPECT_EQ(report.pictures, 2);
    EXPECT_TRUE(std::filesystem::exists(root / "09-Queries.png"));
    std::filesystem::remove_all(root);
}

// Every seed a record's header can carry, in decimal or as the header writes it.
TEST(TourOptions, SeedsTakeAllSixtyFourBits) {
    // 4294967296 is 2^32, which a 32-bit parse would cut to 0. The hexadecimal cases cover leading
    // zeros and both letter cases, and 0 is a valid seed although it is refused as a count of
    // cycles.
    const struct {
        const char* text;
        uint64_t seed;
    } cases[] = {{"4294967296", 1ull << 32},
                 {"18446744073709551615", UINT64_MAX},
                 {"0x00000000deadbeef", 0xdeadbeefull},
                 {"0xFFFFFFFFFFFFFFFF", UINT64_MAX},
                 {"0", 0}};
    for (const auto& c : cases) {
        const char* argv[] = {"quillon-tour", "--seed", c.text};
        // Fresh options for each case: the default seed is 1, which no case expects, so a parser
        // that left the seed alone would fail them all.
        tour::TourOptions options;
        std::string error;
        ASSERT_TRUE(tour::ParseTourOptions(3, argv, options, error)) << c.text << ": " << error;
        EXPECT_EQ(options.seed, c.seed) << c.text;
    }
}

TEST(TourOptions, RejectsWhatItCannotRunSayingWhy) {
    struct Case {
        // Pointers only, without the program's name. Text that is not a literal must outlive the
        // table, which is why longList and beyond are declared before it.
        std::vector<const char*> args;
        std::string error;
    };
    const std::string longList(40, 'j');
    const std::string beyond = std::to_string(demo::kWholeListCount + 1);  // one past the list
    // Several rows sit just past a limit: 18446744073709551616 is one more than 64 bits hold, and
    // 4294967295 would become -1 in 32 bits. Others fix which complaint wins: with --monkey and
    // --replay together, the replay is the one that objects. A long value is quoted by its first
    // 32 bytes and its full length.
    const std::vector<Case> bad = {
        {{"--frames"}, "missing value for --frames"},
        {{"--frames", "7"}, "bad value for --frames: '7'"},
        {{"--frames", "12x"}, "bad value for --frames: '12x'"},
        {{"--frames", " 8"}, "bad value for --frames: ' 8'"},
        {{"--frames", "+8"}, "bad value for --frames: '+8'"},
        {{"--cycles", "-1"}, "bad value for --cycles: '-1'"},
        {{"--cycles", "0"}, "bad value for --cycles: '0'"},
        {{"--cycles", ""}, "bad value for --cycles: ''"},
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{""}, "unknown option ''"},
        {{"--seed", "1", "--bogus"}, "unknown option '--bogus'"},
        {{"--monkey", "0"}, "bad value for --monkey: '0'"},
        {{"--monkey", "many"}, "bad value for --monkey: 'many'"},
        {{"--fail", "everything"}, "unknown start-up step for --fail: 'everything'"},
        {{"--fail"}, "missing value for --fail"},
        {{"--frames", "3000000000"}, "bad value for --frames: '3000000000'"},
        {{"--cycles", "4294967295"}, "bad value for --cycles: '4294967295'"},
        {{"--seed", "18446744073709551616"}, "bad value for --seed: '18446744073709551616'"},
        {{"--seed", "0x10000000000000000"}, "bad value for --seed: '0x10000000000000000'"},
        {{"--seed", "0x"}, "bad value for --seed: '0x'"},
        {{"--seed", "0x-1"}, "bad value for --seed: '0x-1'"},
        {{"--seed", "--scene", "2"}, "missing value for --seed"},
        {{"--out", "--gallery"}, "missing value for --out"},
        {{"--seed", " +7"}, "bad value for --seed: ' +7'"},
        {{"--seed", ""}, "bad value for --seed: ''"},
        {{"--seed", "7e3"}, "bad value for --seed: '7e3'"},
        {{"--frames", "16", "--frames", "24"}, "--frames given twice"},
        {{"--out", "a", "--scene", "2", "--out", "b"}, "--out given twice"},
        {{"--out", ""}, "bad value for --out: ''"},
        {{"--replay", ""}, "bad value for --replay: ''"},
        {{"--replay"}, "missing value for --replay"},
        {{"--replay", "a.rec", "--seed", "2"}, "--replay does not read --seed"},
        {{"--scene", "3", "--replay", "a.rec"}, "--replay does not read --scene"},
        {{"--replay", "a.rec", "--fail", "caps"}, "--replay does not read --fail"},
        {{"--monkey", "300", "--out", "D"}, "--monkey does not read --out"},
        {{"--frames", "100", "--monkey", "300"}, "--monkey does not read --frames"},
        {{"--monkey", "300", "--cycles", "3"}, "--monkey does not read --cycles"},
        {{"--monkey", "300", "--replay", "a.rec"}, "--replay does not read --monkey"},
        {{"--scene", beyond.c_str()}, "bad value for --scene: '" + beyond + "'"},
        {{"--gallery", "--scene", "2"}, "--gallery takes no --scene"},
        {{"--gallery", "--gallery"}, "--gallery given twice"},
        {{"--gallery", "--replay", "a.rec"}, "--replay does not read --gallery"},
        {{"--monkey", "300", "--gallery"}, "--monkey does not read --gallery"},
        {{"--scene", "Tanks"}, "bad value for --scene: 'Tanks'"},
        {{"--draw", "joints,wires"}, "bad value for --draw: 'joints,wires'"},
        {{"--draw", longList.c_str()},
         "bad value for --draw: '" + std::string(32, 'j') + "'... (40 bytes)"},
        {{"--draw"}, "missing value for --draw"},
    };
    for (const Case& c : bad) {
        // The parser expects the program's name first, so it is put in front of the case's own
        // arguments.
        std::vector<const char*> argv = {"quillon-tour"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        tour::TourOptions options;
        std::string error;
        EXPECT_FALSE(tour::ParseTourOptions(static_cast<int>(argv.size()), argv.data(), options,
                                            error))
            << c.error;
        // The whole message is compared, so rewording one in the parser means changing its row
        // here.
        EXPECT_EQ(error, c.error);
    }
}

TEST(TourPictures, NamesKeepOnlyLettersAndDigits) {
    // The number is padded to two digits; in the second name both spaces and the ampersand are
    // dropped.
    EXPECT_EQ(tour::PictureName(1, "PyramidStack"), "01-PyramidStack.png");
    EXPECT_EQ(tour::PictureName(5, "Gravity & Bounce"), "05-GravityBounce.png");
}

std::string Contents(const std::filesystem::path& file) {
    // Binary, so the bytes are compared as they are on disk. A file that cannot be opened gives an
    // empty string, which is why the caller asserts that the picture exists first: two missing
    // files would otherwise compare equal.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TourRun, DragsInEverySceneWritesFivePicturesAndRepeatsExactly) {
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) /
        ("tour_run_test-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const char* names[] = {"01-PyramidStack.png", "02-PyramidTopple.png", "03-Tumble.png",
                           "04-Tank.png", "05-GravityBounce.png"};
    std::vector<std::string> first;
    // Two complete tours with equal options, into separate directories so that the second cannot
    // overwrite what it is compared with.
    for (const char* run : {"a", "b"}) {
        tour::TourOptions options;
        options.frames = 24;
        options.cycles = 2;
        options.outDir = (root / run).string();
        const tour::TourReport report = tour::RunTour(options);
        ReleaseEngine();
        EXPECT_TRUE(report.started);
        // Five scenes in two cycles make ten visits, with one drag and one picture each; the
        // second cycle overwrites the first's files, leaving five.
        EXPECT_EQ(report.visits, 10);
        EXPECT_EQ(report.drags, 10);
        EXPECT_EQ(report.pictures, 10);
        std::vector<std::string> pictures;
        for (const char* name : names) {
            ASSERT_TRUE(std::filesystem::exists(root / run / name)) << name;
            pictures.push_back(Contents(root / run / name));
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / run),
                                std::filesystem::directory_iterator()),
                  5);
        // Empty only on the first pass, which stores its five pictures; the second pass compares
        // its own with them byte for byte.
        if (first.empty()) first = pictures;
        else EXPECT_EQ(pictures, first);
    }
    std::filesystem::remove_all(root);
}

TEST(TourMonkey, RepeatsExactlyForASeedAndDiffersForAnother) {
    auto run = [](uint32_t seed) {
        tour::TourOptions options;
        options.monkeyFrames = 1500;
        options.seed = seed;
        const tour::TourReport report = tour::RunTour(options);
        ReleaseEngine();
        EXPECT_TRUE(report.started);
        // A monkey run does not tour: it reports no visits and writes no pictures, and its figures
        // are in the report's monkey part.
        EXPECT_EQ(report.visits, 0);
        EXPECT_EQ(report.pictures, 0);
        return report.monkey;
    };
    // The declarators are initialised from left to right, so the runs follow one another, each
    // releasing the engine before the next starts.
    const tour::MonkeyReport first = run(3), again = run(3), other = run(4);
    EXPECT_EQ(first.frames, 1501);  // and the close request's frame
    // These checks keep the comparison below from passing on runs in which nothing happened.
    EXPECT_GT(first.keyPresses, 0);
    EXPECT_GT(first.sceneSwitches, 0);
    EXPECT_GT(first.drags, 0);
    EXPECT_GT(first.framesOutside, 0);
    // The frame count is left out, so two seeds have to differ in what their runs did, not in
    // their length. One differing figure is enough.
    auto figures = [](const tour::MonkeyReport& m) {
        return std::vector<int32_t>{m.keyPresses, m.sceneSwitches, m.switchesWhileDragging,
                                    m.drags, m.framesOutside};
    };
    EXPECT_EQ(figures(again), figures(first));
    EXPECT_NE(figures(other), figures(first));
}

}  // namespace
