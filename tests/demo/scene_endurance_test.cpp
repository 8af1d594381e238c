// Every scene for five minutes of frames (18,000; the Benchmark group's for one) through the
// demo's own loop, headless and untouched: no body strays far from the window, and each gallery scene still shows what it
// is there to show at the end. One test a scene, so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "tests/demo/demo_run.h"

namespace {

using namespace demo_test;

constexpr int kFrames = 18'000;
// The Benchmark group's scenes are there to be heavy (a frame of some costs 5 ms, a hundred
// times a gallery scene's): they are run for a minute of frames instead.
constexpr int kBenchmarkGroupFrames = 3'600;
constexpr int kLastStretch = 1'800;  // the last half minute, where the subject must still show
constexpr double kMargin = 100.0;    // around the 600 by 600 window

enum Scene { kPyramidStack, kBreakable = 6, kOneWay = 7, kWalker = 12 };

void KeepBodyPointer(cpBody* body, void* bodies) {
    static_cast<std::vector<cpBody*>*>(bodies)->push_back(body);
}

std::vector<cpBody*> DynamicBodies() {
    std::vector<cpBody*> all, dynamic;
    cpwSpaceEachBody(space, KeepBodyPointer, &all);
    for (cpBody* body : all)
        if (cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) dynamic.push_back(body);
    return dynamic;
}

cpVect Position(cpBody* body) {
    cpVect p;
    return *cpwBodyGetPosition(&p, body);
}

bool Strayed(cpBody* body) {
    const cpVect p = Position(body);
    return p.x < -kMargin || p.x > viewWidth + kMargin || p.y < -kMargin ||
           p.y > viewHeight + kMargin;
}

// What the last stretch of a scene saw of its subject.
struct Watch {
    double walked = 0;         // the Walker's chassis, along the floor either way
    double walkerX = 0;
    double tilt = 0;           // the Walker's chassis, its largest angle either way
    int sensorChanges = 0;     // One-way: the sensor's count going up or down
    int lastSensor = 0;
    std::vector<double> highest;  // One-way: each ball's smallest height
    std::vector<bool> sensed;     // One-way: each ball's centre inside the sensor zone
};

void WatchFrame(int scene, Watch& watch) {
    if (scene == kWalker) {
        const double x = Position(gallery::WalkerChassis()).x;
        watch.walked += std::abs(x - watch.walkerX);
        watch.walkerX = x;
        watch.tilt = std::max(watch.tilt, std::abs(cpwBodyGetAngle(gallery::WalkerChassis())));
    } else if (scene == kOneWay) {
        watch.sensorChanges += gallery::SensorCount() != watch.lastSensor;
        watch.lastSensor = gallery::SensorCount();
        const std::vector<cpBody*>& balls = gallery::Jumpers();
        watch.highest.resize(balls.size(), 1e9);
        watch.sensed.resize(balls.size(), false);
        cpBB zone;
        cpwShapeGetBB(&zone, gallery::SensorZone());
        for (size_t k = 0; k < balls.size(); ++k) {
            const cpVect p = Position(balls[k]);
            watch.highest[k] = std::min(watch.highest[k], p.y);
            if (p.x > zone.l && p.x < zone.r && p.y > zone.b && p.y < zone.t)
                watch.sensed[k] = true;
        }
    }
}

void ExpectSubjectShown(int scene, const Watch& watch) {
    switch (scene) {
        case kWalker:
            EXPECT_GT(watch.walked, 150.0) << "the walker stopped walking";
            EXPECT_LT(watch.tilt, 0.3) << "the walker is not upright";
            break;
        case kOneWay:
            EXPECT_GE(watch.sensorChanges, 6) << "the balls no longer pass the sensor";
            // Every ball still passes through the sensor, and one reaches the upper platform.
            for (size_t k = 0; k < watch.sensed.size(); ++k)
                EXPECT_TRUE(watch.sensed[k]) << "ball " << k << " no longer passes the sensor";
            EXPECT_LT(*std::min_element(watch.highest.begin(), watch.highest.end()), 290.0 - 10);
            break;
        case kBreakable:
            // Broken by the heavy weight, which lies on the floor between the posts.
            EXPECT_LT(gallery::ChainJointsHolding(), gallery::ChainJointsMade());
            // Its bottom on the floor, or on a link lying there.
            EXPECT_NEAR(Position(gallery::HeavyWeight()).y, 580 - 25 - 3, 4.0);
            break;
        default: break;
    }
}

class SceneEndurance : public ::testing::TestWithParam<int> {};

TEST_P(SceneEndurance, NoBodyStraysAndTheSubjectStillShows) {
    const int scene = GetParam();
    sandbox::StartOptions start;
    start.scene = scene;
    DemoRun run(start);
    // The five stay as they always were, and some of their bodies leave: PyramidStack's
    // bottom row starts on the floor's line and falls through it, dominoes fall off
    // PyramidTopple's floor, and Gravity & Bounce drops its balls from high above the window.
    // No more than these; the gallery's scenes keep every body.
    constexpr size_t kFiveStray[demo::kSceneCount] = {8, 26, 0, 0, 60};
    const size_t mayStray = scene < demo::kSceneCount ? kFiveStray[scene] : 0;
    std::vector<cpBody*> strayed;
    Watch watch;
    const int frames = demo::InBenchmarkGroup(scene) ? kBenchmarkGroupFrames : kFrames;
    for (int f = 0; f < frames; ++f) {
        run.Frames(1);
        if (f == frames - kLastStretch) {
            watch = Watch();
            if (scene == kWalker) watch.walkerX = Position(gallery::WalkerChassis()).x;
        }
        if (f >= frames - kLastStretch) WatchFrame(scene, watch);
        for (cpBody* body : DynamicBodies())
            if (Strayed(body) && std::find(strayed.begin(), strayed.end(), body) == strayed.end())
                strayed.push_back(body);
        ASSERT_LE(strayed.size(), mayStray)
            << "frame " << f << ": a body at " << Position(strayed.back()).x << ", "
            << Position(strayed.back()).y;
    }
    ExpectSubjectShown(scene, watch);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneEndurance,
                         ::testing::Range(0, demo::kWholeListCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name;
                             for (char c : std::string(demo::SceneName(info.param)))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return std::to_string(info.param + 1) + "_" + name;
                         });

}  // namespace
