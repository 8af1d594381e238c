// The headless tour: its options, its picture names, and a short run in this process.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/state.h"
#include "tools/tour.h"

namespace {

TEST(TourOptions, DefaultsAndValues) {
    tour::TourOptions defaults;
    std::string error;
    const char* none[] = {"quillon-tour"};
    ASSERT_TRUE(tour::ParseTourOptions(1, none, defaults, error));
    EXPECT_EQ(defaults.frames, 240);
    EXPECT_EQ(defaults.cycles, 1);
    EXPECT_EQ(defaults.seed, 1u);

    tour::TourOptions options;
    const char* all[] = {"quillon-tour", "--frames", "16", "--cycles", "3",
                         "--out", "pictures", "--seed", "42"};
    ASSERT_TRUE(tour::ParseTourOptions(9, all, options, error)) << error;
    EXPECT_EQ(options.frames, 16);
    EXPECT_EQ(options.cycles, 3);
    EXPECT_EQ(options.outDir, "pictures");
    EXPECT_EQ(options.seed, 42u);
}

TEST(TourOptions, RejectsWhatItCannotRun) {
    const std::vector<std::vector<const char*>> bad = {
        {"quillon-tour", "--frames"},        {"quillon-tour", "--frames", "7"},
        {"quillon-tour", "--frames", "12x"}, {"quillon-tour", "--cycles", "-1"},
        {"quillon-tour", "--colour", "red"},
    };
    for (const auto& args : bad) {
        tour::TourOptions options;
        std::string error;
        EXPECT_FALSE(tour::ParseTourOptions(static_cast<int>(args.size()), args.data(), options,
                                            error))
            << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(TourPictures, NamesKeepOnlyLettersAndDigits) {
    EXPECT_EQ(tour::PictureName(1, "PyramidStack"), "01-PyramidStack.png");
    EXPECT_EQ(tour::PictureName(5, "Gravity & Bounce"), "05-GravityBounce.png");
}

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TourRun, DragsInEverySceneWritesFivePicturesAndRepeatsExactly) {
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / "tour_run_test";
    std::filesystem::remove_all(root);
    const char* names[] = {"01-PyramidStack.png", "02-PyramidTopple.png", "03-Tumble.png",
                           "04-Tank.png", "05-GravityBounce.png"};
    std::vector<std::string> first;
    for (const char* run : {"a", "b"}) {
        tour::TourOptions options;
        options.frames = 24;
        options.cycles = 2;
        options.outDir = (root / run).string();
        const tour::TourReport report = tour::RunTour(options);
        ResetEngineForTests();
        EXPECT_TRUE(report.started);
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
        if (first.empty()) first = pictures;
        else EXPECT_EQ(pictures, first);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
