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
#include "demo/demo_math.h"
#include "demo/gallery/benchmark_group.h"
#include "demo/gallery/gallery.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/sandbox/overlays.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/start_options.h"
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

// Whether the grab holds a body: its joint is the mouse body's only one.
bool HeldByMouse() {
    bool any = false;
    cpwBodyEachConstraint(
        mouseBody, [](cpBody*, cpConstraint*, void* out) { *static_cast<bool*>(out) = true; },
        &any);
    return any;
}

std::vector<cpBody*> DynamicBodies() {
    std::vector<cpBody*> bodies;
    cpwSpaceEachBody(
        space,
        [](cpBody* body, void* out) {
            if (cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC)
                static_cast<std::vector<cpBody*>*>(out)->push_back(body);
        },
        &bodies);
    return bodies;
}

// ---- Navigation -------------------------------------------------------------------------

using GalleryNavigation = Gallery;

TEST_F(GalleryNavigation, PageDownAndUpWalkTheWholeListWrappingRoundF12CyclesItsPart) {
    Start("1");
    const std::string lastOfGallery = gallery::kGalleryScenes.back().title;
    const std::string firstOfGroup = gallery::kBenchmarkScenes.front().title;
    const std::string last = gallery::kBenchmarkScenes.back().title;
    std::vector<std::string> seen;
    for (int k = 0; k < demo::kWholeListCount; ++k) {
        seen.push_back(CurrentScene()->name);
        EXPECT_EQ(platform::WindowTitle(), CurrentScene()->name);
        Press(platform::DIK_NEXT);
    }
    EXPECT_EQ(CurrentScene()->name, "PyramidStack");  // round again
    EXPECT_EQ(seen[5], "Joints");
    EXPECT_EQ(seen[15], "Vehicle");  // the gallery's second wing after the first
    EXPECT_EQ(seen[demo::kGalleryEnd - 1], lastOfGallery);
    EXPECT_EQ(seen[demo::kGalleryEnd], firstOfGroup);
    EXPECT_EQ(seen.back(), last);
    Press(platform::DIK_PRIOR);
    EXPECT_EQ(CurrentScene()->name, last);
    // F12 in the Benchmark group: after its last, its first.
    Press(demo::kKeyF12);
    EXPECT_EQ(CurrentScene()->name, firstOfGroup);
    // F12 in the gallery: the next gallery scene, and after the last the gallery's first.
    Press(platform::DIK_PRIOR);
    ASSERT_EQ(CurrentScene()->name, lastOfGallery);
    Press(demo::kKeyF12);
    EXPECT_EQ(CurrentScene()->name, "Joints");
    Press(demo::kKeyF12);
    EXPECT_EQ(CurrentScene()->name, "Breakable Chain");
    // Among the five F12 stays among the five.
    Press(platform::DIK_5);
    Press(demo::kKeyF12);
    EXPECT_EQ(CurrentScene()->name, "PyramidStack");
    Press(platform::DIK_PRIOR);
    EXPECT_EQ(CurrentScene()->name, last);
}

TEST_F(GalleryNavigation, EveryRowNamesItsSceneAndItsMessageShows) {
    Start("joints");
    for (int32_t k = 0; k < gallery::kRowCount; ++k) {
        const gallery::GalleryScene& row = gallery::RowOf(k);
        SCOPED_TRACE(row.title);
        EXPECT_EQ(CurrentScene()->name, row.title);
        EXPECT_EQ(CurrentScene()->message, row.message);
        EXPECT_STREQ(demo::SceneName(demo::kSceneCount + k), row.title);
        int32_t byName = -1, byTitle = -1;
        EXPECT_TRUE(sandbox::ParseSceneChoice(row.name, byName));
        EXPECT_TRUE(sandbox::ParseSceneChoice(row.title, byTitle));
        EXPECT_EQ(byName, demo::kSceneCount + k);
        EXPECT_EQ(byTitle, demo::kSceneCount + k);
        Press(platform::DIK_NEXT);
    }
}

TEST_F(GalleryNavigation, TheHelpListsEverySceneWithTheNumberThatChoosesIt) {
    Start("joints");
    engine.textQueue.Clear();
    sandbox::DrawHelp(0, false, {});
    ASSERT_EQ(engine.textQueue.Size(), 2u);  // the keys, and the scenes beside them
    std::string help;
    for (const auto& text : engine.textQueue) help += text.text + "\n";
    EXPECT_NE(help.find("PgUp / PgDn  previous / next scene"), std::string::npos) << help;
    EXPECT_NE(help.find("Q / W / E  the scene's own keys"), std::string::npos) << help;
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
    for (int32_t k = 0; k < gallery::kRowCount; ++k) {
        SCOPED_TRACE(gallery::RowOf(k).title);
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
        Press(platform::DIK_NEXT);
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

// ---- Vehicle ----------------------------------------------------------------------------

using VehicleScene = Gallery;

TEST_F(VehicleScene, ItClimbsTheBumpsForwardsOnEAndBackwardsOnQ) {
    Start("vehicle");
    const gallery::VehicleParts& car = gallery::Vehicle();
    Frames(320);  // the crate has come to rest on it
    ASSERT_NE(car.load, nullptr);
    const double start = Position(car.chassis).x;
    ASSERT_LT(start, 120);
    // Over every bump to the far flat ground, then all the way back, upright all along.
    struct Leg {
        int key;
        double goal;
    };
    for (const Leg leg : {Leg{platform::DIK_E, 500}, Leg{platform::DIK_Q, 100}}) {
        SCOPED_TRACE(leg.goal);
        input->SetKey(leg.key, true);
        bool reached = false;
        for (int f = 0; f < 900 && !reached; ++f) {
            demo::RunFrame();
            ASSERT_LT(std::abs(cpwBodyGetAngle(car.chassis)), 0.4) << "frame " << f;
            const double x = Position(car.chassis).x;
            reached = leg.goal > start ? x > leg.goal : x < leg.goal;
        }
        input->SetKey(leg.key, false);
        EXPECT_TRUE(reached) << "at " << Position(car.chassis).x;
    }
    // Without a key the motor brakes.
    Frames(120);
    EXPECT_LT(Speed(car.chassis), 2.0);
}

TEST_F(VehicleScene, TheSpringsCompressUnderTheDroppedLoadByItsWeight) {
    Start("vehicle");
    const gallery::VehicleParts& car = gallery::Vehicle();
    Frames(gallery::VehicleLoadStep() - 1);
    ASSERT_EQ(car.load, nullptr);
    const double rear = gallery::VehicleSpringLength(car.rear);
    const double front = gallery::VehicleSpringLength(car.front);
    Frames(240);
    ASSERT_NE(car.load, nullptr);
    EXPECT_LT(Position(car.load).y, Position(car.chassis).y);  // it lies on the car
    const double rearNow = gallery::VehicleSpringLength(car.rear);
    const double frontNow = gallery::VehicleSpringLength(car.front);
    EXPECT_LT(rearNow, rear - 2);
    EXPECT_LT(frontNow, front - 2);
    // Together the springs carry the crate's weight: its mass times gravity over stiffness.
    const double stiffness = cpwDampedSpringGetStiffness(car.rear.spring);
    const double weight = cpwBodyGetMass(car.load) * 100.0;
    EXPECT_NEAR((rear - rearNow) + (front - frontNow), weight / stiffness,
                0.15 * weight / stiffness);
}

// ---- Ragdoll ----------------------------------------------------------------------------

using RagdollScene = Gallery;

TEST_F(RagdollScene, NoJointPassesItsLimitWhenThrownAndItComesToRest) {
    Start("ragdoll");
    const std::vector<gallery::RagdollJoint>& joints = gallery::RagdollJoints();
    ASSERT_EQ(gallery::RagdollLimbs().size(), 10u);
    ASSERT_EQ(joints.size(), 9u);
    constexpr double kTolerance = 0.1;
    double worst = 0;
    for (int f = 0; f < 1000; ++f) {
        // A throw by the head: grabbed, swung up and to the right, let go.
        if (f == 150) {
            const cpVect head = Position(gallery::RagdollLimbs()[0]);
            input->SetCursor(demo::RoundToInt(head.x), demo::RoundToInt(head.y));
            input->SetMouseButton(0, true);
        } else if (f > 151 && f < 170) {
            const cpVect head = Position(gallery::RagdollLimbs()[0]);
            input->SetCursor(demo::RoundToInt(head.x) + 4, demo::RoundToInt(head.y) - 10);
        } else if (f == 170) {
            input->SetMouseButton(0, false);
        }
        demo::RunFrame();
        for (const gallery::RagdollJoint& joint : joints) {
            const double angle = gallery::RagdollJointAngle(joint);
            const double below = cpwRotaryLimitJointGetMin(joint.limit) - angle;
            const double above = angle - cpwRotaryLimitJointGetMax(joint.limit);
            worst = std::max({worst, below, above});
            ASSERT_LT(std::max(below, above), kTolerance) << "frame " << f;
        }
        if (f == 160) {
            ASSERT_TRUE(HeldByMouse());
        }
    }
    RecordProperty("worst_excess", std::to_string(worst));
    for (cpBody* limb : gallery::RagdollLimbs()) {
        EXPECT_LT(Speed(limb), 1.0);
        EXPECT_LT(std::abs(cpwBodyGetAngularVelocity(limb)), 0.05);
    }
}

// ---- Slice ------------------------------------------------------------------------------

using SliceScene = Gallery;

double Area(const std::vector<cpVect>& outline) {
    return std::abs(cpwAreaForPoly(static_cast<int>(outline.size()), outline.data(), 0));
}

// Cuts across moving, turning polygons: each pair of halves has the whole's area and mass, its
// mass centre, and its momentum at the cut; each half is as heavy as its own area.
TEST_F(SliceScene, TheHalvesKeepTheWholesAreaMassCentreAndMomentum) {
    Start("slice");
    Frames(30);
    int k = 0;
    for (cpBody* body : DynamicBodies()) {
        const cpVect velocity = {12.0 + k, -7.0 * k};
        cpwBodySetVelocity(body, &velocity);
        cpwBodySetAngularVelocity(body, 0.4 * (k++ % 3) - 0.3);
    }
    struct Cut {
        cpVect from, to;
    };
    int cuts = 0;
    const double density = gallery::SliceDensity();
    for (const Cut& line : {Cut{{10, 540}, {590, 535}}, Cut{{250, 300}, {251, 590}},
                            Cut{{20, 380}, {590, 590}}}) {
        const int before = demo::CountBodies(space);
        const gallery::SliceResult result = gallery::SliceAlong(line.from, line.to);
        EXPECT_EQ(demo::CountBodies(space), before + static_cast<int>(result.cuts.size()));
        for (const gallery::SliceResult::Cut& cut : result.cuts) {
            SCOPED_TRACE(cuts);
            double area = 0, mass = 0;
            cpVect moment = {0, 0}, momentum = {0, 0};
            for (cpBody* half : cut.halves) {
                const double m = cpwBodyGetMass(half);
                EXPECT_NEAR(m, density * cpwShapeGetArea(OnlyShape(half)), 1e-9 * m);
                area += cpwShapeGetArea(OnlyShape(half));
                mass += m;
                const cpVect c = Position(half);
                cpVect v;
                cpwBodyGetVelocity(&v, half);
                moment = {moment.x + m * c.x, moment.y + m * c.y};
                momentum = {momentum.x + m * v.x, momentum.y + m * v.y};
            }
            EXPECT_NEAR(area, cut.area, 1e-9 * cut.area);
            EXPECT_NEAR(mass, cut.mass, 1e-9 * cut.mass);
            EXPECT_NEAR(moment.x / mass, cut.centre.x, 1e-6);
            EXPECT_NEAR(moment.y / mass, cut.centre.y, 1e-6);
            EXPECT_NEAR(momentum.x, mass * cut.velocity.x, 1e-6 * mass);
            EXPECT_NEAR(momentum.y, mass * cut.velocity.y, 1e-6 * mass);
            ++cuts;
        }
    }
    EXPECT_GE(cuts, 5);
    Frames(60);  // the halves go on as bodies of their own
}

TEST_F(SliceScene, ADragFromEmptySpaceCutsAndADragFromABlockGrabsIt) {
    Start("slice");
    Frames(30);
    auto drag = [this](cpVect from, cpVect to) {
        input->SetCursor(demo::RoundToInt(from.x), demo::RoundToInt(from.y));
        input->SetMouseButton(0, true);
        Frames(2);
        const bool held = HeldByMouse();
        for (int f = 1; f <= 10; ++f) {
            input->SetCursor(demo::RoundToInt(from.x + (to.x - from.x) * f / 10),
                             demo::RoundToInt(from.y + (to.y - from.y) * f / 10));
            demo::RunFrame();
        }
        input->SetMouseButton(0, false);
        Frames(2);
        return held;
    };
    const int bodies = demo::CountBodies(space);
    EXPECT_FALSE(drag({200, 420}, {300, 430}));  // across the standing pillar
    EXPECT_EQ(demo::CountBodies(space), bodies + 1);
    EXPECT_EQ(demo::CountBodies(space), static_cast<int>(DynamicBodies().size()));
    // From inside the block on the floor: a grab, no cut.
    EXPECT_TRUE(drag({360, 520}, {590, 500}));
    EXPECT_EQ(demo::CountBodies(space), bodies + 1);
}

// ---- Shatter ----------------------------------------------------------------------------

using ShatterScene = Gallery;

TEST_F(ShatterScene, TheCellsCoverEachPolygonAndItsPiecesAreGrabbable) {
    Start("shatter");
    Frames(10);
    const std::vector<cpBody*> wholes = DynamicBodies();
    ASSERT_EQ(wholes.size(), 5u);
    for (cpBody* body : wholes) {
        cpShape* whole = OnlyShape(body);
        const cpVect at = Position(body);
        ASSERT_EQ(gallery::WholePolygonAt(at), whole);
        const int before = demo::CountBodies(space);
        const gallery::ShatterResult result = gallery::ShatterAt(whole, at);
        ASSERT_GE(result.cells.size(), 4u);
        EXPECT_EQ(demo::CountBodies(space), before - 1 + static_cast<int>(result.cells.size()));
        double area = 0;
        for (const std::vector<cpVect>& cell : result.cells) {
            area += Area(cell);
            // Each cell is convex.
            for (size_t k = 0; k < cell.size(); ++k) {
                const cpVect a = cell[k], b = cell[(k + 1) % cell.size()],
                             c = cell[(k + 2) % cell.size()];
                EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), -1e-6);
            }
        }
        EXPECT_NEAR(area, result.area, 1e-6 * result.area);
    }
    Frames(120);
    EXPECT_EQ(gallery::WholePolygonAt({375, 417}), nullptr);
    // The cells can be grabbed, the whole polygons could not.
    const cpVect piece = Position(DynamicBodies().front());
    input->SetCursor(demo::RoundToInt(piece.x), demo::RoundToInt(piece.y));
    input->SetMouseButton(0, true);
    Frames(2);
    EXPECT_TRUE(HeldByMouse());
}

TEST_F(ShatterScene, AClickShattersThePolygonUnderItTheSameWayEachRun) {
    auto run = [this] {
        Start("shatter");
        Frames(10);
        input->SetCursor(375, 417);  // the hexagon
        input->SetMouseButton(0, true);
        Frames(2);
        EXPECT_TRUE(HeldByMouse());  // a cell of it
        input->SetMouseButton(0, false);
        Frames(30);
        std::vector<std::vector<cpVect>> shapes;
        for (cpBody* body : DynamicBodies()) shapes.push_back(WorldVertices(OnlyShape(body)));
        demo::FinishDemo();
        started = false;
        ReleaseEngine();
        return shapes;
    };
    const auto first = run();
    EXPECT_EQ(first.size(), 4u + 10u);  // the four left whole, and the hexagon's cells
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t k = 0; k < first.size(); ++k) {
        ASSERT_EQ(first[k].size(), second[k].size());
        for (size_t v = 0; v < first[k].size(); ++v) {
            EXPECT_EQ(first[k][v].x, second[k][v].x);
            EXPECT_EQ(first[k][v].y, second[k][v].y);
        }
    }
}

// ---- Sticky -----------------------------------------------------------------------------

using StickyScene = Gallery;

// How far `point` is outside the nearest of `body`'s shapes (below 0: inside it).
double FromSurface(cpBody* body, cpVect point) {
    struct Near {
        cpVect point;
        double distance;
    } near{point, 1e9};
    cpwBodyEachShape(
        body,
        [](cpBody*, cpShape* shape, void* data) {
            auto* n = static_cast<Near*>(data);
            cpPointQueryInfo info;
            n->distance = std::min(n->distance, cpwShapePointQuery(shape, &n->point, &info));
        },
        &near);
    return near.distance;
}

TEST_F(StickyScene, PinsAppearOnlyWhereBodiesTouchAndBreakOnlyAboveTheForce) {
    Start("sticky");
    const double limit = gallery::StickyBreakingForce();
    std::set<cpConstraint*> seen;
    int checked = 0;
    for (int f = 0; f < 700; ++f) {
        // Yank a ball out of the clump now and then.
        if (f % 150 == 100) {
            const std::vector<cpBody*> balls = DynamicBodies();
            const cpVect ball = Position(balls[balls.size() / 2]);
            input->SetCursor(demo::RoundToInt(ball.x), demo::RoundToInt(ball.y));
            input->SetMouseButton(0, true);
        } else if (f % 150 > 101 && f % 150 < 115) {
            input->SetCursor(300, 100);
        } else if (f % 150 == 115) {
            input->SetMouseButton(0, false);
        }
        demo::RunFrame();
        const std::vector<cpConstraint*> pins = gallery::StickyJoints();
        for (cpConstraint* pin : pins) {
            ASSERT_LE(cpwConstraintGetImpulse(pin) * 60.0, limit * (1 + 1e-9)) << "frame " << f;
            if (!seen.insert(pin).second) continue;
            // A new pin: where the two bodies meet.
            cpVect local, a, b;
            cpwBodyLocalToWorld(&a, cpwConstraintGetBodyA(pin),
                                cpwPivotJointGetAnchorA(&local, pin));
            cpwBodyLocalToWorld(&b, cpwConstraintGetBodyB(pin),
                                cpwPivotJointGetAnchorB(&local, pin));
            // The contact point is on the first body's surface; it lies inside the second, or
            // past a thin wall by as much as the ball sank into it.
            EXPECT_LT(std::abs(FromSurface(cpwConstraintGetBodyA(pin), a)), 0.5) << "frame " << f;
            EXPECT_LT(FromSurface(cpwConstraintGetBodyB(pin), b), 3.0) << "frame " << f;
            ++checked;
        }
        const gallery::StickyCounts counts = gallery::StickyTotals();
        ASSERT_EQ(counts.made - counts.broken, static_cast<int32_t>(pins.size())) << "frame " << f;
    }
    const gallery::StickyCounts counts = gallery::StickyTotals();
    EXPECT_GT(checked, 50);  // some are made and broken within one step
    EXPECT_GE(counts.made - counts.broken, 30);  // the clump holds
    ASSERT_GT(counts.broken, 0);
    for (const gallery::StickyBreak& broken : gallery::StickyBreaks())
        EXPECT_GT(broken.force, limit);
}

// ---- Conveyor ---------------------------------------------------------------------------

using ConveyorScene = Gallery;

TEST_F(ConveyorScene, BoxesOnABeltMoveAtItsSpeedAndTheBottomOneReverses) {
    Start("conveyor");
    const std::vector<cpBody*>& boxes = gallery::ConveyorBoxes();
    std::vector<int> onFor;  // frames each box has lain on the same belt
    std::vector<int> lastBelt;
    int samples[gallery::kConveyorBelts] = {}, bottomEachWay[2] = {};
    double previousBottom = gallery::ConveyorBeltSpeed(2);
    int reversals = 0;
    for (int f = 0; f < 1200; ++f) {
        demo::RunFrame();
        const double bottom = gallery::ConveyorBeltSpeed(2);
        reversals += bottom == -previousBottom;
        previousBottom = bottom;
        onFor.resize(boxes.size(), 0);
        lastBelt.resize(boxes.size(), -1);
        for (size_t k = 0; k < boxes.size(); ++k) {
            const int belt = gallery::ConveyorBeltUnder(boxes[k]);
            onFor[k] = belt >= 0 && belt == lastBelt[k] ? onFor[k] + 1 : 0;
            lastBelt[k] = belt;
            // A second on the belt brings a box up to its speed; a turn of the belt takes it
            // two and a half to follow.
            const int sinceTurn = (f + 1) % gallery::ConveyorReverseSteps();
            if (onFor[k] < 60 || (belt == 2 && sinceTurn < 150)) continue;
            const double speed = gallery::ConveyorBeltSpeed(belt);
            cpVect v;
            cpwBodyGetVelocity(&v, boxes[k]);
            if (std::abs(v.y) > 1.0) continue;  // knocked by a box landing beside it
            ASSERT_NEAR(v.x, speed, 0.03 * std::abs(speed)) << "frame " << f << " belt " << belt;
            ++samples[belt];
            if (belt == 2) ++bottomEachWay[speed > 0];
        }
    }
    EXPECT_EQ(reversals, 1200 / gallery::ConveyorReverseSteps());
    for (int belt = 0; belt < gallery::kConveyorBelts; ++belt)
        EXPECT_GT(samples[belt], 100) << belt;
    EXPECT_GT(bottomEachWay[0], 20);
    EXPECT_GT(bottomEachWay[1], 20);
}

// ---- Scale ------------------------------------------------------------------------------

using ScaleScene = Gallery;

double GravityY() {
    cpVect gravity;
    return cpwSpaceGetGravity(&gravity, space)->y;
}

double RestingMass() {
    double mass = 0;
    for (cpBody* load : gallery::ScaleLoads()) mass += cpwBodyGetMass(load);
    return mass;
}

// Read at rest before each next load drops, and long after the last: what the scale shows is
// what lies on it, and it follows the loads.
TEST_F(ScaleScene, TheShownWeightIsTheRestingLoadsMassTimesGravity) {
    Start("scale");
    const int32_t every = gallery::ScaleDropEvery();
    Frames(gallery::ScaleFirstDrop() - 1);
    EXPECT_EQ(gallery::ScaleWeight(), 0.0);  // nothing dropped yet
    double previous = 0;
    for (int32_t loads = 1; loads <= gallery::ScaleLoadCount(); ++loads) {
        SCOPED_TRACE(loads);
        Frames(loads == gallery::ScaleLoadCount() ? 600 : every);
        ASSERT_EQ(static_cast<int32_t>(gallery::ScaleLoads().size()), loads);
        const double expected = RestingMass() * GravityY();
        EXPECT_NEAR(gallery::ScaleWeight(), expected, 0.02 * expected);
        EXPECT_GT(expected, previous);
        previous = expected;
    }
}

// ---- Growing polygon --------------------------------------------------------------------

using GrowingPolygonScene = Gallery;

struct Balls {
    cpBody* polygon;
    std::vector<cpBody*> balls;
};

void KeepBall(cpBody* body, void* all) {
    auto* balls = static_cast<Balls*>(all);
    if (cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC && body != balls->polygon)
        balls->balls.push_back(body);
}

// E held until the corners are as far out as they go, then Q until they are as far in: every
// step the mass is the density times the area of the corners there are, the moment that of
// the polygon of that mass, and no ball is ever half its radius deep in it.
TEST_F(GrowingPolygonScene, ItsMassFollowsItsAreaAndNoBallGetsInside) {
    Start("growing");
    Frames(120);  // the balls have fallen around it
    cpBody* body = gallery::GrowingBody();
    cpShape* shape = gallery::GrowingShape();
    Balls all{body, {}};
    cpwSpaceEachBody(space, KeepBall, &all);
    ASSERT_GT(all.balls.size(), 40u);
    double deepest = 0;
    const double startMass = cpwBodyGetMass(body);
    auto check = [&](int frame) {
        std::vector<cpVect> corners(cpwPolyShapeGetCount(shape));
        for (int k = 0; k < static_cast<int>(corners.size()); ++k)
            cpwPolyShapeGetVert(&corners[k], shape, k);
        const int n = static_cast<int>(corners.size());
        const double mass = gallery::GrowingDensity() * cpwAreaForPoly(n, corners.data(), 0);
        // The moment about the centre of gravity, where the centroid is.
        cpVect centroid;
        cpwCentroidForPoly(&centroid, n, corners.data());
        const cpVect offset = {-centroid.x, -centroid.y};
        ASSERT_NEAR(cpwBodyGetMass(body), mass, 1e-9 * mass) << "frame " << frame;
        ASSERT_NEAR(cpwBodyGetMoment(body), cpwMomentForPoly(mass, n, corners.data(), &offset, 0),
                    1e-6 * cpwBodyGetMoment(body))
            << "frame " << frame;
        for (cpBody* ball : all.balls) {
            cpPointQueryInfo info;
            const cpVect at = Position(ball);
            const double gap = cpwShapePointQuery(shape, &at, &info);
            deepest = std::max(deepest, (cpwCircleShapeGetRadius(OnlyShape(ball)) - gap) /
                                            cpwCircleShapeGetRadius(OnlyShape(ball)));
        }
    };
    input->SetKey(platform::DIK_E, true);
    int f = 0;
    for (; f < 400 && gallery::GrowingRadius() < gallery::GrowingMostRadius(); ++f) {
        demo::RunFrame();
        check(f);
    }
    input->SetKey(platform::DIK_E, false);
    EXPECT_EQ(gallery::GrowingRadius(), gallery::GrowingMostRadius());
    EXPECT_GT(cpwBodyGetMass(body), 4 * startMass);
    input->SetKey(platform::DIK_Q, true);
    for (; f < 800 && gallery::GrowingRadius() > gallery::GrowingLeastRadius(); ++f) {
        demo::RunFrame();
        check(f);
    }
    input->SetKey(platform::DIK_Q, false);
    EXPECT_EQ(gallery::GrowingRadius(), gallery::GrowingLeastRadius());
    EXPECT_LT(cpwBodyGetMass(body), startMass / 4);
    // What a ball falling onto it sinks in before it is pushed out, and far from through it.
    EXPECT_LT(deepest, 0.5);
}

// ---- Cradle -----------------------------------------------------------------------------

using CradleScene = Gallery;

double RiseOf(cpBody* ball, double rest) { return rest - Position(ball).y; }

// The first swing: from the release until the last ball turns back. The three between stay
// where they hang, and the last rises as high as the first started.
TEST_F(CradleScene, TheLastBallRisesAsHighAsTheFirstStarted) {
    Start("cradle");
    const std::vector<cpBody*>& balls = gallery::CradleBalls();
    ASSERT_EQ(balls.size(), 5u);
    const double rest = Position(balls[2]).y;
    const double raised = gallery::CradleRaisedHeight();
    EXPECT_NEAR(RiseOf(balls[0], rest), raised, 1e-6);
    double highest = 0, middle = 0;
    bool outwards = false;
    for (int f = 0; f < 600; ++f) {
        demo::RunFrame();
        cpVect v;
        cpwBodyGetVelocity(&v, balls[4]);
        if (outwards && v.x < 0) break;
        outwards = outwards || v.x > 1;
        highest = std::max(highest, RiseOf(balls[4], rest));
        for (int k = 1; k < 4; ++k) middle = std::max(middle, std::abs(RiseOf(balls[k], rest)));
    }
    EXPECT_TRUE(outwards);
    EXPECT_NEAR(highest, raised, 0.05 * raised);
    EXPECT_LT(middle, 1.0);
    EXPECT_NEAR(gallery::CradleLastRise(), highest, 0.5);  // as the scene shows it
    EXPECT_EQ(gallery::CradleKnocks(), 4);                 // one between each two neighbours
}

// ---- Bridge -----------------------------------------------------------------------------

using BridgeScene = Gallery;

TEST_F(BridgeScene, ItHoldsItsLoadsAndSagsSymmetricallyUnderTheCentredOne) {
    Start("bridge");
    const std::vector<cpBody*>& planks = gallery::BridgePlanks();
    const size_t n = planks.size();
    ASSERT_EQ(n % 2, 1u);
    const double middle = Position(planks[n / 2]).x;
    // The centred load alone, at rest: plank k and its mirror image hang alike.
    Frames(gallery::BridgeDropStep(1) - 1);
    ASSERT_EQ(gallery::BridgeLoads().size(), 1u);
    const double sag = gallery::PlankBridgeSag();
    EXPECT_GT(sag, 20);
    for (size_t k = 0; k < n / 2; ++k) {
        SCOPED_TRACE(k);
        const cpVect left = Position(planks[k]), right = Position(planks[n - 1 - k]);
        EXPECT_NEAR(left.y, right.y, 0.03 * sag);
        EXPECT_NEAR(middle - left.x, right.x - middle, 0.03 * sag);
        EXPECT_NEAR(cpwBodyGetAngle(planks[k]), -cpwBodyGetAngle(planks[n - 1 - k]), 0.02);
    }
    EXPECT_NEAR(Position(gallery::BridgeLoads()[0]).x, middle, 0.03 * sag);
    // All the loads on it, at rest: on the planks between the banks, and every pivot holding.
    Frames(900);
    ASSERT_EQ(static_cast<int32_t>(gallery::BridgeLoads().size()), gallery::BridgeDropCount());
    for (cpBody* load : gallery::BridgeLoads()) {
        EXPECT_LT(Position(load).y, gallery::BridgeBankTop() + gallery::PlankBridgeSag());
        EXPECT_LT(Speed(load), 2.0);  // as slow as a body falls asleep at, or still
    }
    EXPECT_LT(gallery::PlankBridgeSag(), 2 * sag);
    for (cpConstraint* pivot : gallery::BridgePivots()) {
        cpVect a, b;
        cpwPivotJointGetAnchorA(&a, pivot);
        cpwPivotJointGetAnchorB(&b, pivot);
        EXPECT_LT(Distance(Anchor(cpwConstraintGetBodyA(pivot), a),
                           Anchor(cpwConstraintGetBodyB(pivot), b)), 1.0);
    }
}

// ---- Platformer -------------------------------------------------------------------------

using PlatformerScene = Gallery;

// It starts on the platform that moves to and fro: through the platform's turns it keeps its
// place on it, and held, E runs it at its speed against the platform.
TEST_F(PlatformerScene, ItStandsOnAMovingPlatformWithoutSliding) {
    Start("platformer");
    cpBody* player = gallery::PlatformerPlayer();
    cpBody* platform = gallery::PlatformerPlatforms()[0];
    Frames(10);
    ASSERT_TRUE(gallery::PlatformerGrounded());
    const double place = Position(player).x - Position(platform).x;
    int turns = 0;
    cpVect previous;
    cpwBodyGetVelocity(&previous, platform);
    for (int f = 0; f < 480; ++f) {
        demo::RunFrame();
        cpVect v;
        cpwBodyGetVelocity(&v, platform);
        turns += (v.x > 0) != (previous.x > 0);
        previous = v;
        ASSERT_NEAR(Position(player).x - Position(platform).x, place, 0.5) << "frame " << f;
        ASSERT_TRUE(gallery::PlatformerGrounded()) << "frame " << f;
    }
    EXPECT_GE(turns, 2);
    input->SetKey(platform::DIK_E, true);
    Frames(5);
    cpVect v, ground;
    cpwBodyGetVelocity(&v, player);
    cpwBodyGetVelocity(&ground, platform);
    EXPECT_NEAR(v.x - ground.x, gallery::PlatformerRunSpeed(), 1e-6);
}

// From the floor, W: the highest it rises is what its impulse gives, (J / m)^2 / 2g; a second
// jump waits for the next press, as the key held does not jump again.
TEST_F(PlatformerScene, AJumpReachesTheHeightItsImpulseGives) {
    Start("platformer");
    cpBody* player = gallery::PlatformerPlayer();
    const cpVect onFloor = {300, 580 - 15};
    const cpVect still = {0, 0};
    cpwBodySetPosition(player, &onFloor);
    cpwBodySetVelocity(player, &still);
    Frames(30);
    ASSERT_TRUE(gallery::PlatformerGrounded());
    const double start = Position(player).y;
    input->SetKey(platform::DIK_W, true);
    double highest = start;
    int landed = -1;
    for (int f = 0; f < 300 && landed < 0; ++f) {
        demo::RunFrame();
        highest = std::min(highest, Position(player).y);
        if (f > 5 && gallery::PlatformerGrounded()) landed = f;
    }
    ASSERT_GT(landed, 0);
    const double speed = gallery::PlatformerJumpImpulse() / cpwBodyGetMass(player);
    const double height = speed * speed / (2 * GravityY());
    EXPECT_NEAR(start - highest, height, 0.03 * height);
    Frames(30);  // W still held: it stays on the floor
    EXPECT_NEAR(Position(player).y, start, 0.5);
}

// ---- Pump -------------------------------------------------------------------------------

using PumpScene = Gallery;

// Watched from outside: a ball inside a pipe rises from below its valve to above the pipe's
// inner wall, and the scene's count agrees.
TEST_F(PumpScene, BallsReachTheTopOfThePipes) {
    Start("pump");
    const std::vector<cpBody*>& balls = gallery::PumpBalls();
    std::vector<cpBB> pipes;  // as wide as the pistons in them
    for (cpBody* piston : gallery::PumpPistons()) {
        cpBB bounds;
        pipes.push_back(*cpwShapeGetBB(&bounds, OnlyShape(piston)));
    }
    std::vector<bool> belowValve(balls.size(), false);
    int reached = 0;
    for (int f = 0; f < 1500; ++f) {
        demo::RunFrame();
        for (size_t k = 0; k < balls.size(); ++k) {
            const cpVect p = Position(balls[k]);
            const bool inPipe = std::any_of(pipes.begin(), pipes.end(), [p](const cpBB& pipe) {
                return p.x > pipe.l && p.x < pipe.r;
            });
            if (inPipe && p.y > gallery::PumpValveHeight()) belowValve[k] = true;
            if (belowValve[k] && p.y < gallery::PumpSpillHeight()) {
                belowValve[k] = false;
                ++reached;
            }
        }
    }
    EXPECT_GE(reached, 5);
    EXPECT_EQ(gallery::PumpBallsLifted(), reached);
}

// ---- The Benchmark group ----------------------------------------------------------------

using BenchmarkGroup = Gallery;

double Lowest(const std::vector<cpBody*>& bodies) {
    double lowest = -1e9;
    for (cpBody* body : bodies) lowest = std::max(lowest, Position(body).y);
    return lowest;
}

// Each pyramid scene builds its boxes, and after five seconds untouched the stacks stand: no box
// has sunk through the floor, and the highest box has sunk no further than the collision slop
// lets every level of its pyramid overlap the one below.
TEST_F(BenchmarkGroup, ThePyramidsAreBuiltWholeAndStand) {
    struct Case {
        const char* name;
        int32_t levels;
        int32_t pyramids;
    };
    const Case cases[] = {{"bigpyramid", gallery::kBigPyramidRows, 1},
                          {"twentypyramids", gallery::kRowPyramidLevels, gallery::kRowPyramids}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.name);
        const std::vector<cpBody*> boxes = DynamicBodies();
        ASSERT_EQ(static_cast<int32_t>(boxes.size()), c.pyramids * c.levels * (c.levels + 1) / 2);
        auto highest = [&boxes] {
            double y = 1e9;
            for (cpBody* box : boxes) y = std::min(y, Position(box).y);
            return y;
        };
        const double start = highest();
        Frames(300);
        EXPECT_NEAR(highest(), start, c.levels * cpwSpaceGetCollisionSlop(space));
        EXPECT_LT(Lowest(boxes), 590.0);
        demo::FinishDemo();
        started = false;
        ReleaseEngine();
    }
}

// Rain never holds more than its cap, removes what falls below the floor in the same step, and
// keeps bodies coming and going.
TEST_F(BenchmarkGroup, RainStaysWithinItsCapAndRemovesWhatFallsBelowTheFloor) {
    Start("rain");
    int32_t most = 0;
    for (int f = 0; f < 1200; ++f) {
        demo::RunFrame();
        most = std::max(most, demo::CountBodies(space));
        ASSERT_LE(demo::CountBodies(space), gallery::kMostRaindrops) << f;
        ASSERT_LE(Lowest(DynamicBodies()), gallery::kRainFloor) << f;
    }
    EXPECT_GT(gallery::RaindropsRemoved(), 100);
    EXPECT_GT(most, 2000);
}

// The net of 100 x 100 holds together: every pivot's two anchors still meet after five seconds.
TEST_F(BenchmarkGroup, TheJointGridHoldsItsNet) {
    Start("grid");
    ASSERT_EQ(demo::CountBodies(space), gallery::kGridSide * gallery::kGridSide);
    ASSERT_EQ(demo::CountConstraints(space), 2 * gallery::kGridSide * (gallery::kGridSide - 1));
    Frames(300);
    double worst = 0;
    cpwSpaceEachConstraint(
        space,
        [](cpConstraint* joint, void* out) {
            cpVect a, b;
            cpwPivotJointGetAnchorA(&a, joint);
            cpwPivotJointGetAnchorB(&b, joint);
            const double gap = Distance(Anchor(cpwConstraintGetBodyA(joint), a),
                                        Anchor(cpwConstraintGetBodyB(joint), b));
            double& most = *static_cast<double*>(out);
            most = std::max(most, gap);
        },
        &worst);
    EXPECT_LT(worst, 0.5);
    EXPECT_NEAR(Position(gallery::GridBody(0, 0)).x, 300 - 99 * 4.0 / 2, 1.0);
}

// The drum turns at its rate and keeps every one of its bodies inside it.
TEST_F(BenchmarkGroup, TheDrumTurnsAtItsRateAndKeepsItsBodiesInside) {
    Start("drum");
    ASSERT_EQ(static_cast<int32_t>(DynamicBodies().size()), gallery::kDrumBodies);
    constexpr int kFrames = 600;
    for (int f = 0; f < kFrames; ++f) {
        demo::RunFrame();
        if (f % 50 != 0) continue;
        for (cpBody* body : DynamicBodies())
            ASSERT_LT(Distance(Position(body), gallery::DrumCentre()), gallery::kDrumRadius) << f;
    }
    EXPECT_NEAR(cpwBodyGetAngle(gallery::Drum()), gallery::kDrumRate * kFrames / 60.0, 1e-6);
}

// Forty boxes stand on the thin beam for half a minute: the column sways but never topples,
// and its lowest box neither slides off nor sinks into the beam.
TEST_F(BenchmarkGroup, TheStackStandsOnTheThinBeam) {
    Start("beam");
    cpBody* bottom = gallery::BeamBox(0);
    cpBody* top = gallery::BeamBox(gallery::kBeamBoxes - 1);
    const cpVect bottomStart = Position(bottom);
    const double topStart = Position(top).y;
    for (int f = 0; f < 1800; ++f) {
        demo::RunFrame();
        ASSERT_NEAR(Position(top).x, gallery::BeamTop().x, 40.0) << f;
        ASSERT_NEAR(Position(top).y, topStart, 8.0) << f;
        ASSERT_NEAR(Distance(Position(bottom), bottomStart), 0.0, 2.0) << f;
    }
}

// Every scene of the group shows its mean step time and its bodies; the group's scenes are timed
// without the statistics overlay, the gallery's are not.
TEST_F(BenchmarkGroup, EachSceneShowsItsStepTimeAndItsBodies) {
    Start("beam");
    EXPECT_TRUE(sandbox::Timing());
    engine.textQueue.Clear();
    demo::UpdateCurrentScene();
    bool shown = false;
    for (const auto& text : engine.textQueue)
        shown = shown || (text.text.starts_with("step ") && text.text.ends_with(", 40 bodies"));
    EXPECT_TRUE(shown);
    Press(platform::DIK_PRIOR);
    ASSERT_EQ(CurrentScene()->name, "Drum");
    Press(platform::DIK_1);
    EXPECT_FALSE(sandbox::Timing());
}

}  // namespace
