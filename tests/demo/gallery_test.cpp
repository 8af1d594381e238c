// The gallery's scenes through the demo's own loop on the headless backend: what each shows,
// checked on its bodies and joints frame by frame, and that every visit leaves nothing behind.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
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
#include "demo/sandbox/overlays.h"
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

TEST_F(GalleryNavigation, TheHelpListsEverySceneWithTheNumberThatChoosesIt) {
    Start("joints");
    engine.textQueue.Clear();
    sandbox::DrawHelp(0, false, {});
    ASSERT_EQ(engine.textQueue.Size(), 1u);
    const std::string help = engine.textQueue.begin()->text;
    EXPECT_NE(help.find("PgUp / PgDn  previous / next scene"), std::string::npos) << help;
    for (int32_t k = 0; k < demo::kWholeListCount; ++k) {
        const std::string entry = std::to_string(k + 1) + " " + demo::SceneName(k);
        EXPECT_NE(help.find(entry), std::string::npos) << entry;
        int32_t chosen = -1;
        EXPECT_TRUE(sandbox::ParseSceneChoice(std::to_string(k + 1), chosen));
        EXPECT_EQ(chosen, k);
    }
}

// Paused, a gallery scene's space and its hook after the step stand still while its own drawing
// goes on; each single step runs the hook once.
TEST_F(GalleryNavigation, PauseHoldsTheSceneAndItsHookAndASingleStepRunsThemOnce) {
    Start("stress");
    Frames(4);
    Press(platform::DIK_P);
    const int32_t poured = gallery::StressBodiesPoured();
    Frames(10);
    EXPECT_EQ(gallery::StressBodiesPoured(), poured);
    Press(platform::DIK_O);
    Press(platform::DIK_O);  // two steps: one more row
    EXPECT_EQ(gallery::StressBodiesPoured(), poured + 40);
    Press(platform::DIK_NEXT);  // round to PyramidStack, still paused
    Press(platform::DIK_PRIOR);
    ASSERT_EQ(CurrentScene()->name, "Stress Pile");
    EXPECT_EQ(gallery::StressBodiesPoured(), 40);  // built afresh, its first row only

    for (int k = 0; k < 6; ++k) Press(platform::DIK_PRIOR);
    ASSERT_EQ(CurrentScene()->name, "Queries");
    input->SetCursor(300, 300);
    demo::RunFrame();
    // The queries' lines are queued for the paused frame too, on top of the shapes' outlines.
    engine.primitiveQueue.Clear();
    demo::UpdateCurrentScene();
    const size_t paused = engine.primitiveQueue.Size();
    engine.primitiveQueue.Clear();
    cpwSpaceEachShape(space, cpwGetDrawShapeFunc(), nullptr);
    EXPECT_GT(paused, engine.primitiveQueue.Size() + 5);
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
    // The light weight lies on the chain, far above the floor it would fall to.
    EXPECT_LT(Position(gallery::LightWeight()).y, 450);
    ASSERT_EQ(gallery::HeavyWeight(), nullptr);
    Frames(200);
    ASSERT_NE(gallery::HeavyWeight(), nullptr);
    EXPECT_LT(gallery::ChainJointsHolding(), joints);
    // Broken joints are gone from the space; the heavy weight went through, far below the posts.
    EXPECT_EQ(demo::CountConstraints(space), gallery::ChainJointsHolding());
    EXPECT_GT(Position(gallery::HeavyWeight()).y, 450);
}

// ---- One-way platforms and sensors ------------------------------------------------------

using OneWayScene = Gallery;

TEST_F(OneWayScene, AThrownBallPassesUpThroughThePlatformAndComesToRestOnIt) {
    Start("oneway");
    cpBody* ball = gallery::Jumpers()[0];
    cpVect a, b;
    cpwSegmentShapeGetA(&a, gallery::LowerPlatform());
    cpwSegmentShapeGetB(&b, gallery::LowerPlatform());
    const double platform = a.y;
    ASSERT_EQ(platform, b.y);
    ASSERT_GT(Position(ball).y, platform);  // on the floor below it
    bool above = false;
    int f = 0;
    for (; f < 400 && !above; ++f) {
        demo::RunFrame();
        above = Position(ball).y < platform - 10;  // its whole radius past the platform
    }
    ASSERT_TRUE(above);
    // Up, down onto the platform and still, before the next throw.
    Frames(150);
    EXPECT_NEAR(Position(ball).y, platform - 10, 1.0);
    EXPECT_LT(Speed(ball), 0.5);
}

void CountOverlap(cpShape*, cpContactPointSet*, void* count) { ++*static_cast<int*>(count); }

TEST_F(OneWayScene, TheSensorCountsTheBodiesOverlappingItFrameByFrame) {
    Start("oneway");
    int most = 0, changes = 0, last = 0;
    for (int f = 0; f < 1000; ++f) {
        demo::RunFrame();
        int overlapping = 0;
        cpwSpaceShapeQuery(space, gallery::SensorZone(), CountOverlap, &overlapping);
        ASSERT_EQ(gallery::SensorCount(), overlapping) << "frame " << f;
        most = std::max(most, overlapping);
        changes += overlapping != last;
        last = overlapping;
    }
    EXPECT_GE(most, 3);
    EXPECT_GE(changes, 4);
}

TEST_F(OneWayScene, FilteredGroupsPassThroughEachOtherButNotThroughTheFloor) {
    Start("oneway");
    Frames(400);
    int crossings = 0;
    for (cpBody* first : gallery::FilteredBoxes(0)) {
        for (cpBody* second : gallery::FilteredBoxes(1)) {
            cpContactPointSet contact;
            crossings += cpwShapesCollide(&contact, OnlyShape(first), OnlyShape(second))->count > 0;
        }
    }
    EXPECT_GE(crossings, 4);
    for (int g = 0; g < 2; ++g) {
        // Each group stands in a stack of five on the floor.
        double lowest = 0;
        for (cpBody* box : gallery::FilteredBoxes(g)) lowest = std::max(lowest, Position(box).y);
        EXPECT_NEAR(lowest, 580 - 14, 1.5) << g;
    }
}

// ---- Queries ----------------------------------------------------------------------------

using QueriesScene = Gallery;

struct Everything {
    std::vector<cpShape*> shapes;
};

void KeepShape(cpShape* shape, void* all) {
    static_cast<Everything*>(all)->shapes.push_back(shape);
}

TEST_F(QueriesScene, EachQueryAnswersWhatEveryShapeSaysOfItself) {
    Start("queries");
    Everything all;
    cpwSpaceEachShape(space, KeepShape, &all);
    ASSERT_GT(all.shapes.size(), 20u);
    const cpVect from = gallery::QueryOrigin();
    int firstHits = 0, nearestFound = 0, misses = 0;
    for (int x = 30; x < 600; x += 45) {
        for (int y = 60; y < 600; y += 45) {
            const cpVect cursor = {double(x), double(y)};
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const gallery::QueryResults r = gallery::RunQueries(from, cursor);
            // The first hit is the hit nearest the start along the segment.
            if (r.hits.empty()) {
                // Nothing on it: the whole segment is drawn in the first hit's colour.
                EXPECT_EQ(r.first.shape, nullptr);
                EXPECT_EQ(r.first.alpha, 1.0);
                ++misses;
            } else {
                const auto nearer = [](const gallery::SegmentHit& a, const gallery::SegmentHit& b) {
                    return a.alpha < b.alpha;
                };
                const auto nearest = std::min_element(r.hits.begin(), r.hits.end(), nearer);
                EXPECT_EQ(r.first.shape, nearest->shape);
                EXPECT_DOUBLE_EQ(r.first.alpha, nearest->alpha);
                ++firstHits;
            }
            // Every shape's own segment query and point query agree.
            std::set<cpShape*> hit;
            for (const gallery::SegmentHit& h : r.hits) hit.insert(h.shape);
            double closest = 80;
            cpShape* closestShape = nullptr;
            std::set<cpShape*> inBox(r.inBox.begin(), r.inBox.end()), boxed;
            cpBB box;
            cpwBBNewForExtents(&box, &cursor, 60, 60);
            for (cpShape* shape : all.shapes) {
                cpSegmentQueryInfo info;
                EXPECT_EQ(cpwShapeSegmentQuery(shape, &from, &cursor, 0, &info) != 0,
                          hit.count(shape) == 1);
                cpPointQueryInfo point;
                const double d = cpwShapePointQuery(shape, &cursor, &point);
                if (d < closest) {
                    closest = d;
                    closestShape = shape;
                }
                cpBB bounds;
                if (cpwBBIntersects(cpwShapeGetBB(&bounds, shape), &box)) boxed.insert(shape);
            }
            EXPECT_EQ(r.nearest, closestShape);
            nearestFound += closestShape != nullptr;
            EXPECT_EQ(inBox, boxed);
        }
    }
    EXPECT_GT(firstHits, 50);
    EXPECT_GT(misses, 0);
    EXPECT_GT(nearestFound, 50);
}

// ---- Planet -----------------------------------------------------------------------------

using PlanetScene = Gallery;

TEST_F(PlanetScene, AnOrbitKeepsItsRadiusOverOneRevolution) {
    Start("planet");
    const cpVect centre = gallery::PlanetCentre();
    cpBody* outer = gallery::Orbiters().back();
    cpBody* inner = gallery::Orbiters().front();
    const double outerRadius = Distance(Position(outer), centre);
    const double innerRadius = Distance(Position(inner), centre);
    const int frames = static_cast<int>(std::lround(gallery::OrbitPeriod(outerRadius) * 60));
    double swept = 0;
    double previous = std::atan2(Position(outer).y - centre.y, Position(outer).x - centre.x);
    for (int f = 0; f < frames; ++f) {
        demo::RunFrame();
        for (auto [body, radius] : {std::pair{outer, outerRadius}, std::pair{inner, innerRadius}})
            ASSERT_NEAR(Distance(Position(body), centre), radius, 0.03 * radius) << "frame " << f;
        const double angle = std::atan2(Position(outer).y - centre.y, Position(outer).x - centre.x);
        swept += std::remainder(angle - previous, 2 * kPi);
        previous = angle;
    }
    EXPECT_NEAR(swept, 2 * kPi, 0.1);
}

// ---- Buoyancy ---------------------------------------------------------------------------

using BuoyancyScene = Gallery;

TEST_F(BuoyancyScene, BoxesFloatInTheOrderOfTheirDensitiesAtTheirDepths) {
    Start("buoyancy");
    Frames(900);
    const double level = gallery::WaterLevel();
    double previous = 0;
    for (const gallery::FloatingBox& box : gallery::FloatingBoxes()) {
        SCOPED_TRACE(box.density);
        const double y = Position(box.body).y;
        EXPECT_GT(y, previous);
        previous = y;
        if (box.density < 1) {
            // Afloat, level and still: the part under water is its density's share of it.
            EXPECT_NEAR(y, level + (box.density - 0.5) * 30, 1.5);
            EXPECT_LT(Speed(box.body), 1.0);
        } else {
            EXPECT_GT(y, level + 30);  // under water, on its way down
        }
    }
}

// ---- Terrain ----------------------------------------------------------------------------

using TerrainScene = Gallery;

TEST_F(TerrainScene, NoBallFallsThroughTheTerrainInAThousandFrames) {
    Start("terrain");
    EXPECT_GT(gallery::TerrainSegments(), 40);
    const std::vector<cpBody*>& balls = gallery::TerrainBalls();
    ASSERT_EQ(balls.size(), 30u);
    std::vector<cpVect> start;
    for (cpBody* ball : balls) start.push_back(Position(ball));
    for (int f = 0; f < 1000; ++f) {
        demo::RunFrame();
        for (cpBody* ball : balls) {
            const cpVect p = Position(ball);
            ASSERT_LT(gallery::TerrainDensity(p), 0.5)
                << "frame " << f << " at " << p.x << "," << p.y;
            ASSERT_LT(p.y, 600) << "frame " << f;
        }
    }
    // They came down onto the hills and rolled.
    int moved = 0;
    for (size_t k = 0; k < balls.size(); ++k) moved += Distance(Position(balls[k]), start[k]) > 100;
    EXPECT_GE(moved, 20);
}

// ---- Walker -----------------------------------------------------------------------------

using WalkerScene = Gallery;

TEST_F(WalkerScene, TheMotorTurnsTheCrankAndTheWalkerMovesForwards) {
    Start("walker");
    cpBody* chassis = gallery::WalkerChassis();
    cpBody* crank = cpwConstraintGetBodyB(gallery::WalkerMotor());
    const double rate = cpwSimpleMotorGetRate(gallery::WalkerMotor());
    // Each half turn of the crank is a step of one pair of legs.
    const int halfTurn = static_cast<int>(std::lround(kPi / std::abs(rate) * 60));
    const double start = Position(chassis).x;
    double previous = start;
    for (int step = 0; step < 4; ++step) {
        for (int f = 0; f < halfTurn; ++f) {
            demo::RunFrame();
            ASSERT_LT(std::abs(cpwBodyGetAngle(chassis)), 0.3) << "frame " << f;  // upright
        }
        const double x = Position(chassis).x;
        EXPECT_GT(x, previous + 20) << "step " << step;
        previous = x;
    }
    // The crank kept turning against the chassis, the motor's way.
    const double turned = cpwBodyGetAngle(crank) - cpwBodyGetAngle(chassis);
    EXPECT_NEAR(turned, -4 * kPi * (rate > 0 ? 1 : -1), 1.0);
}

// ---- Shapes -----------------------------------------------------------------------------

using ShapesScene = Gallery;

double Lowest(std::vector<cpVect> points) {
    double lowest = -1e9;
    for (const cpVect& p : points) lowest = std::max(lowest, p.y);
    return lowest;
}

std::vector<cpVect> WorldVertices(cpShape* shape) {
    std::vector<cpVect> vertices;
    for (int k = 0; k < cpwPolyShapeGetCount(shape); ++k) {
        cpVect local;
        cpwPolyShapeGetVert(&local, shape, k);
        vertices.push_back(Anchor(cpwShapeGetBody(shape), local));
    }
    return vertices;
}

TEST_F(ShapesScene, RadiiCountInTheCollisionsAndHullsAreConvex) {
    Start("shapes");
    Frames(600);
    const double floor = gallery::ShapesFloor();
    const gallery::ShapePile& pile = gallery::PileShapes();
    auto resting = [floor](cpShape* shape) {
        cpBB bounds;
        cpwShapeGetBB(&bounds, shape);
        EXPECT_LT(bounds.t, floor + 1.0);  // nothing sinks into the floor, radius and all
        return bounds.t > floor - 1.0;
    };
    // A rounded box on the floor rests on its radius: its polygon stays that far above.
    int rested = 0;
    for (cpShape* shape : pile.rounded) {
        EXPECT_EQ(cpwPolyShapeGetRadius(shape), 5.0);
        if (!resting(shape)) continue;
        EXPECT_NEAR(Lowest(WorldVertices(shape)), floor - 5.0, 1.0);
        ++rested;
    }
    for (cpShape* shape : pile.thick) {
        if (!resting(shape)) continue;
        cpVect a, b;
        cpwSegmentShapeGetA(&a, shape);
        cpwSegmentShapeGetB(&b, shape);
        EXPECT_NEAR(Lowest({Anchor(cpwShapeGetBody(shape), a), Anchor(cpwShapeGetBody(shape), b)}),
                    floor - 6.0, 1.0);
        ++rested;
    }
    EXPECT_GE(rested, 4);
    // Each hull turns the same way at every vertex.
    for (cpShape* shape : pile.hulls) {
        resting(shape);
        const std::vector<cpVect> v = WorldVertices(shape);
        ASSERT_GE(v.size(), 3u);
        EXPECT_LE(v.size(), 8u);
        for (size_t k = 0; k < v.size(); ++k) {
            const cpVect a = v[k], b = v[(k + 1) % v.size()], c = v[(k + 2) % v.size()];
            EXPECT_GT((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), 0);
        }
    }
}

// ---- Stress pile ------------------------------------------------------------------------

using StressScene = Gallery;

void NoteEscape(cpBody* body, void* escaped) {
    const cpBB box = gallery::StressBox();
    cpVect p;
    cpwBodyGetPosition(&p, body);
    if (cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC && (p.x < box.l || p.x > box.r || p.y > box.t))
        ++*static_cast<int*>(escaped);
}

TEST_F(StressScene, OverTwoThousandBodiesArePouredAndStayInTheBox) {
    Start("stress");
    Frames(gallery::StressPourSteps() + 10);
    EXPECT_GE(gallery::StressBodiesTotal(), 2000);
    EXPECT_EQ(gallery::StressBodiesPoured(), gallery::StressBodiesTotal());
    EXPECT_EQ(demo::CountBodies(space), gallery::StressBodiesTotal());
    int escaped = 0;
    cpwSpaceEachBody(space, NoteEscape, &escaped);
    EXPECT_EQ(escaped, 0);
}

}  // namespace
