// The gallery's scenes through the demo's own loop on the headless backend: what each shows,
// checked on its bodies and joints frame by frame, and that every visit leaves nothing behind.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_loop.h"
#include "demo/gallery/gallery.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/sandbox/command_line.h"
#include "demo/sandbox/sandbox.h"
#include "demo/scene_pictures.h"
#include "demo/scene_plumbing.h"
#include "demo/space_census.h"
#include "engine/state.h"
#include "platform/headless.h"
#include "platform/input/keycodes.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The demo started in one gallery scene, by its short name.
class Gallery : public ::testing::Test {
protected:
    void Start(const char* name) {
        sandbox::StartOptions start;
        ASSERT_TRUE(sandbox::ParseSceneChoice(name, start.scene)) << name;
        auto backend = std::make_unique<platform::HeadlessBackend>();
        input = backend.get();
        platform::InstallBackend(std::move(backend));
        platform::SeedRandom(7);
        sandbox::Configure(start);
        ASSERT_EQ(demo::StartDemo("gallery-test"), 1);
        started = true;
    }
    void TearDown() override {
        if (started) demo::FinishDemo();
        ReleaseEngine();
    }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) demo::RunFrame();
    }
    void Press(int key) {
        input->SetKey(key, true);
        demo::RunFrame();
        input->SetKey(key, false);
        demo::RunFrame();
    }

    platform::HeadlessBackend* input = nullptr;
    bool started = false;
};

cpVect Position(cpBody* body) {
    cpVect p;
    return *cpwBodyGetPosition(&p, body);
}

double Speed(cpBody* body) {
    cpVect v;
    cpwBodyGetVelocity(&v, body);
    return std::hypot(v.x, v.y);
}

cpShape* OnlyShape(cpBody* body) {
    cpShape* shape = nullptr;
    cpwBodyEachShape(
        body, [](cpBody*, cpShape* s, void* out) { *static_cast<cpShape**>(out) = s; }, &shape);
    return shape;
}

cpVect Anchor(cpBody* body, cpVect local) {
    cpVect world;
    return *cpwBodyLocalToWorld(&world, body, &local);
}

double Distance(cpVect a, cpVect b) { return std::hypot(a.x - b.x, a.y - b.y); }

// ---- Navigation -------------------------------------------------------------------------

using GalleryNavigation = Gallery;

TEST_F(GalleryNavigation, PageDownAndUpWalkTheWholeListWrappingRoundF12CyclesItsPart) {
    Start("1");
    std::vector<std::string> seen;
    for (int k = 0; k < demo::kWholeListCount; ++k) {
        seen.push_back(CurrentScene()->name);
        EXPECT_EQ(platform::WindowTitle(), CurrentScene()->name);
        Press(platform::DIK_NEXT);
    }
    EXPECT_EQ(CurrentScene()->name, "PyramidStack");  // round again
    EXPECT_EQ(seen[5], "Joints");
    EXPECT_EQ(seen.back(), "Stress Pile");
    Press(platform::DIK_PRIOR);
    EXPECT_EQ(CurrentScene()->name, "Stress Pile");
    // F12 in the gallery: the next gallery scene, and after the last the gallery's first.
    Press(demo::kKeyF12);
    EXPECT_EQ(CurrentScene()->name, "Joints");
    Press(demo::kKeyF12);
    EXPECT_EQ(CurrentScene()->name, "Breakable Chain");
    // Among the five F12 stays among the five.
    Press(platform::DIK_5);
    Press(demo::kKeyF12);
    EXPECT_EQ(CurrentScene()->name, "PyramidStack");
    Press(platform::DIK_PRIOR);
    EXPECT_EQ(CurrentScene()->name, "Stress Pile");
}

TEST_F(GalleryNavigation, EveryRowNamesItsSceneAndItsMessageShows) {
    Start("joints");
    for (int32_t k = 0; k < gallery::kGalleryCount; ++k) {
        const gallery::GalleryScene& row = gallery::kGalleryScenes[k];
        SCOPED_TRACE(row.title);
        EXPECT_EQ(CurrentScene()->name, row.title);
        EXPECT_EQ(CurrentScene()->message, row.message);
        EXPECT_STREQ(demo::SceneName(demo::kSceneCount + k), row.title);
        int32_t byName = -1, byTitle = -1;
        EXPECT_TRUE(sandbox::ParseSceneChoice(row.name, byName));
        EXPECT_TRUE(sandbox::ParseSceneChoice(row.title, byTitle));
        EXPECT_EQ(byName, demo::kSceneCount + k);
        EXPECT_EQ(byTitle, demo::kSceneCount + k);
        Press(demo::kKeyF12);
    }
}

// Fifty visits of each scene by its restart: what the space, the pictures and the heap hold
// after the last is what they held after the first.
TEST_F(GalleryNavigation, FiftyVisitsOfEverySceneLeaveMemoryFlat) {
    Start("joints");
    for (int32_t k = 0; k < gallery::kGalleryCount; ++k) {
        SCOPED_TRACE(gallery::kGalleryScenes[k].title);
        struct Census {
            int shapes, bodies, constraints;
            size_t pictures, sprites;
            bool operator==(const Census&) const = default;
        };
        auto census = [] {
            return Census{demo::CountShapes(space), demo::CountBodies(space),
                          demo::CountConstraints(space), demo::ScenePictures().size(),
                          engine.spriteList.Size()};
        };
        // The same random numbers every visit, so that every visit builds the same layout.
        auto visit = [this] {
            platform::SeedRandom(7);
            Press(platform::DIK_R);
        };
        visit();
        const Census first = census();
        const size_t heap = mallinfo2().uordblks;
        for (int again = 1; again < 50; ++again) {
            visit();
            ASSERT_EQ(census(), first) << "visit " << again;
        }
        // The allocator may keep a little more in its own bins; a leak of a visit's worth
        // would be many times this.
        EXPECT_LE(mallinfo2().uordblks, heap + 64 * 1024);
        Press(demo::kKeyF12);
    }
}

// ---- Joints -----------------------------------------------------------------------------

using JointsScene = Gallery;

double AngleOf(cpConstraint* joint) { return cpwBodyGetAngle(cpwConstraintGetBodyB(joint)); }

TEST_F(JointsScene, EachJointKeepsWhatItPromisesFrameByFrame) {
    Start("joints");
    const gallery::JointExhibits& j = gallery::Joints();
    cpBody* gearSmall = cpwConstraintGetBodyA(j.gear);
    cpBody* gearLarge = cpwConstraintGetBodyB(j.gear);
    const double startSmall = cpwBodyGetAngle(gearSmall);
    double limitLow = 0, limitHigh = 0, ratchetBest = 0, slideShort = 1e9, slideLong = 0;
    const cpVect zero = {0, 0};
    for (int f = 0; f < 400; ++f) {
        demo::RunFrame();
        SCOPED_TRACE(f);
        // Rotary limit: within its angles, and it meets both of them.
        const double limited = AngleOf(j.rotaryLimit);
        EXPECT_GE(limited, -kPi / 4 - 0.05);
        EXPECT_LE(limited, kPi / 4 + 0.05);
        limitLow = std::min(limitLow, limited);
        limitHigh = std::max(limitHigh, limited);
        // Slide: within its distances.
        const double slide = Distance(Anchor(cpwConstraintGetBodyA(j.slide), zero),
                                      Position(cpwConstraintGetBodyB(j.slide)));
        EXPECT_GE(slide, 30 - 2.0);
        EXPECT_LE(slide, 90 + 2.0);
        slideShort = std::min(slideShort, slide);
        slideLong = std::max(slideLong, slide);
        // Ratchet: it turns one way, never back by more than one click.
        const double ratchet = AngleOf(j.ratchet);
        EXPECT_GE(ratchet, ratchetBest - kPi / 8 - 0.03);
        ratchetBest = std::max(ratchetBest, ratchet);
        // Gear: the small wheel's turn is twice the large one's, the other way.
        EXPECT_NEAR(cpwBodyGetAngle(gearSmall) - startSmall, -2.0 * cpwBodyGetAngle(gearLarge),
                    0.02);
        // Motor: its wheel turns at the motor's rate.
        EXPECT_NEAR(std::abs(cpwBodyGetAngularVelocity(cpwConstraintGetBodyB(j.motor))), 2.0,
                    1e-3);
        // Pin: the box keeps its distance from the mount.
        EXPECT_NEAR(Distance(Anchor(cpwConstraintGetBodyA(j.pin), zero),
                             Position(cpwConstraintGetBodyB(j.pin))),
                    cpwPinJointGetDist(j.pin), 0.5);
    }
    EXPECT_LT(limitLow, -kPi / 4 + 0.05);
    EXPECT_GT(limitHigh, kPi / 4 - 0.05);
    EXPECT_LT(slideShort, 35);
    EXPECT_GT(slideLong, 85);
    EXPECT_GT(ratchetBest, kPi / 2);
    EXPECT_GT(std::abs(cpwBodyGetAngle(gearSmall) - startSmall), 3.0);
}

TEST_F(JointsScene, SpringsSettleAtTheirRest) {
    Start("joints");
    const gallery::JointExhibits& j = gallery::Joints();
    Frames(900);
    const cpVect zero = {0, 0};
    // The damped spring hangs a little below its rest length under the box's weight.
    const double length = Distance(Anchor(cpwConstraintGetBodyA(j.spring), zero),
                                   Position(cpwConstraintGetBodyB(j.spring)));
    EXPECT_NEAR(length, 60 + 100.0 / 40, 1.0);
    EXPECT_NEAR(AngleOf(j.rotarySpring), 0.0, 0.05);  // from 2 radians
}

// ---- Breakable chain ---------------------------------------------------------------------

using BreakableScene = Gallery;

TEST_F(BreakableScene, TheChainHoldsTheLightWeightAndBreaksUnderTheHeavyOne) {
    Start("breakable");
    const int32_t joints = gallery::ChainJointsMade();
    EXPECT_EQ(joints, 15);  // 14 links between two posts
    Frames(gallery::HeavyWeightStep() - 1);
    EXPECT_EQ(gallery::ChainJointsHolding(), joints);
    EXPECT_EQ(demo::CountConstraints(space), joints);
    // The light weight rests on the chain, between the posts and above the floor.
    const cpVect light = Position(gallery::LightWeight());
    EXPECT_LT(light.y, 400);
    EXPECT_LT(Speed(gallery::LightWeight()), 5);
    ASSERT_EQ(gallery::HeavyWeight(), nullptr);
    Frames(200);
    ASSERT_NE(gallery::HeavyWeight(), nullptr);
    EXPECT_LT(gallery::ChainJointsHolding(), joints);
    // Broken joints are gone from the space, and the heavy weight went through, far below the posts.
    EXPECT_EQ(demo::CountConstraints(space), gallery::ChainJointsHolding());
    EXPECT_GT(Position(gallery::HeavyWeight()).y, 450);
}

}  // namespace
