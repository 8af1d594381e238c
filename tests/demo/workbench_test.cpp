// The workbench through the demo's own loop on the headless backend: the right button's tools
// (spawns, delete, explode, inspect, the cap) and the settings (each reaching Chipmunk, moving
// the space as it should, holding across scene changes, the panel's keys).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <chipmunk/chipmunk_private.h>

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/settings.h"
#include "demo/sandbox/space_layers.h"
#include "demo/sandbox/format.h"
#include "demo/sandbox/step_load.h"
#include "demo/sandbox/tools.h"
#include "demo/session/command_line.h"
#include "engine/engine.h"
#include "platform/input/keycodes.h"
#include "tests/demo/demo_run.h"

namespace {

using namespace demo_test;

constexpr int kRightButton = 1;

enum Tool { kSpawnBox, kSpawnBall, kSpawnPolygon, kSpawnChain, kDelete, kExplode, kInspect };

void KeepBodyPointer(cpBody* body, void* bodies) {
    static_cast<std::vector<cpBody*>*>(bodies)->push_back(body);
}

std::vector<cpBody*> Bodies() {
    std::vector<cpBody*> bodies;
    cpwSpaceEachBody(space, KeepBodyPointer, &bodies);
    std::sort(bodies.begin(), bodies.end());
    return bodies;
}

std::vector<cpBody*> Added(const std::vector<cpBody*>& before) {
    std::vector<cpBody*> added;
    const std::vector<cpBody*> now = Bodies();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    return added;
}

template <class T>
void KeepPointer(cpBody*, T* item, void* items) {
    static_cast<std::vector<T*>*>(items)->push_back(item);
}

std::vector<cpShape*> ShapesOf(cpBody* body) {
    std::vector<cpShape*> shapes;
    cpwBodyEachShape(body, KeepPointer<cpShape>, &shapes);
    return shapes;
}

std::vector<cpArbiter*> ArbitersOf(cpBody* body) {
    std::vector<cpArbiter*> arbiters;
    cpwBodyEachArbiter(body, KeepPointer<cpArbiter>, &arbiters);
    return arbiters;
}

std::vector<cpConstraint*> ConstraintsOf(cpBody* body) {
    std::vector<cpConstraint*> constraints;
    cpwBodyEachConstraint(body, KeepPointer<cpConstraint>, &constraints);
    return constraints;
}

void KeepConstraintsOfBody(cpBody* body, void* all) {
    for (cpConstraint* c : ConstraintsOf(body))
        static_cast<std::vector<cpConstraint*>*>(all)->push_back(c);
}

// Every constraint of the space, those of sleeping bodies with them.
std::vector<cpConstraint*> AllConstraints() {
    std::vector<cpConstraint*> all;
    cpwSpaceEachBody(space, KeepConstraintsOfBody, &all);
    return all;
}

cpVect Position(cpBody* body) {
    cpVect p;
    return *cpwBodyGetPosition(&p, body);
}

cpVect Velocity(cpBody* body) {
    cpVect v;
    return *cpwBodyGetVelocity(&v, body);
}

cpBody* BodyAt(double x, double y) { return sandbox::BodyUnderCursor(space, demo::Vect(x, y)); }

// A box of Tank's field, not the tank.
cpBody* SomeBoxOfTank() {
    for (cpBody* b : Bodies())
        if (b != tankBody && cpwBodyGetType(b) == CP_BODY_TYPE_DYNAMIC) return b;
    return nullptr;
}

sandbox::StartOptions Start(int scene, int tool, bool paused = true) {
    sandbox::StartOptions start;
    start.scene = scene;
    start.tool = tool;
    start.paused = paused;
    return start;
}

// The right button down at (x, y) for `frames` frames, then up for one frame.
void Click(DemoRun& run, int32_t x, int32_t y, int frames = 1) {
    run.Input().SetCursor(x, y);
    run.Input().SetMouseButton(kRightButton, true);
    run.Frames(frames);
    run.Input().SetMouseButton(kRightButton, false);
    run.Frames(1);
}

// The right button is read at the end of a frame (by the flip), so a press acts in the next.
constexpr int kPressLag = 1;

// An empty place in PyramidStack, above the pyramid and beside its top, room for a chain.
constexpr int32_t kAirX = 360, kAirY = 80;

TEST(WorkbenchSpawn, EachSpawnAppearsAtTheCursorAtRestWithItsShape) {
    struct Case {
        Tool tool;
        size_t bodies;
        std::function<void(const std::vector<cpBody*>&)> check;
    };
    const Case cases[] = {
        {kSpawnBox, 1,
         [](const std::vector<cpBody*>& added) {
             const std::vector<cpShape*> shapes = ShapesOf(added[0]);
             ASSERT_EQ(shapes.size(), 1u);
             ASSERT_EQ(shapes[0]->klass->type, CP_POLY_SHAPE);
             EXPECT_EQ(cpwPolyShapeGetCount(shapes[0]), 4);
             cpBB box;
             cpwShapeGetBB(&box, shapes[0]);
             EXPECT_DOUBLE_EQ(box.r - box.l, 31.0);  // 30 and the rounding radius twice
             EXPECT_EQ(sandbox::ShapeKind(shapes[0]), "polygon of 4");
             EXPECT_DOUBLE_EQ(cpwBodyGetMoment(added[0]), cpwMomentForBox(1, 30, 30));
         }},
        {kSpawnBall, 1,
         [](const std::vector<cpBody*>& added) {
             const std::vector<cpShape*> shapes = ShapesOf(added[0]);
             ASSERT_EQ(shapes.size(), 1u);
             ASSERT_EQ(shapes[0]->klass->type, CP_CIRCLE_SHAPE);
             EXPECT_EQ(sandbox::ShapeKind(shapes[0]), "circle");
             const double radius = cpwCircleShapeGetRadius(shapes[0]);
             EXPECT_GE(radius, 10);
             EXPECT_LE(radius, 20);
         }},
        {kSpawnPolygon, 1,
         [](const std::vector<cpBody*>& added) {
             const std::vector<cpShape*> shapes = ShapesOf(added[0]);
             ASSERT_EQ(shapes.size(), 1u);
             ASSERT_EQ(shapes[0]->klass->type, CP_POLY_SHAPE);
             const int corners = cpwPolyShapeGetCount(shapes[0]);
             EXPECT_GE(corners, 4);
             EXPECT_LE(corners, 8);
             std::vector<cpVect> vertices(corners), hull(corners);
             for (int k = 0; k < corners; ++k) cpwPolyShapeGetVert(&vertices[k], shapes[0], k);
             // Convex: its own hull keeps every corner; centred on the body.
             EXPECT_EQ(cpwConvexHull(corners, vertices.data(), hull.data(), nullptr, 0.0),
                       corners);
             cpVect centroid;
             cpwCentroidForPoly(&centroid, corners, vertices.data());
             EXPECT_NEAR(centroid.x, 0, 1e-9);
             EXPECT_NEAR(centroid.y, 0, 1e-9);
         }},
        {kSpawnChain, 10,
         [](const std::vector<cpBody*>& added) {
             // Hanging straight down in 15-pixel links, each pinned to the one above and the
             // first to the static body.
             std::vector<cpBody*> links = added;
             std::sort(links.begin(), links.end(), [](cpBody* a, cpBody* b) {
                 return Position(a).y < Position(b).y;
             });
             EXPECT_EQ(Position(links[0]).y, kAirY + 7.5);
             EXPECT_EQ(Position(links[9]).y, kAirY + 9 * 15 + 7.5);
             cpBody* ground = cpwSpaceGetStaticBody(space);
             for (size_t k = 0; k < links.size(); ++k) {
                 EXPECT_EQ(Position(links[k]).x, kAirX);
                 cpBody* above = k == 0 ? ground : links[k - 1];
                 bool pinned = false;
                 for (cpConstraint* c : ConstraintsOf(links[k]))
                     pinned = pinned || (cpwConstraintIsPivotJoint(c) &&
                                         cpwConstraintGetBodyA(c) == above);
                 EXPECT_TRUE(pinned) << k;
             }
             EXPECT_EQ(ConstraintsOf(links[0]).size(), 2u);
         }},
    };
    for (const Case& c : cases) {
        DemoRun run(Start(0, c.tool));
        const std::vector<cpBody*> before = Bodies();
        Click(run, kAirX, kAirY);
        const std::vector<cpBody*> added = Added(before);
        ASSERT_EQ(added.size(), c.bodies) << c.tool;
        EXPECT_EQ(sandbox::CountSpawnedBodies(space), static_cast<int>(c.bodies));
        for (cpBody* body : added) {
            EXPECT_EQ(cpwBodyGetType(body), CP_BODY_TYPE_DYNAMIC);
            EXPECT_EQ(Velocity(body).x, 0.0);
            EXPECT_EQ(Velocity(body).y, 0.0);
            EXPECT_EQ(cpwBodyGetAngularVelocity(body), 0.0);
            EXPECT_EQ(cpwBodyGetMass(body), 1.0);
        }
        if (c.bodies == 1) {
            EXPECT_EQ(Position(added[0]).x, kAirX) << c.tool;
            EXPECT_EQ(Position(added[0]).y, kAirY) << c.tool;
        }
        c.check(added);
        // A spawned body falls like the scene's own; the chain's first link stays on its pin.
        run.Tap(platform::DIK_P);
        run.Frames(20);
        double top = INFINITY;
        for (cpBody* body : added) top = std::min(top, Position(body).y);
        if (c.bodies == 1) EXPECT_GT(top, kAirY + 10) << c.tool;
        else EXPECT_NEAR(top, kAirY + 7.5, 1.0);
    }
}

TEST(WorkbenchSpawn, AHeldButtonSpawnsAgainEveryTenFrames) {
    DemoRun run(Start(0, kSpawnBall));
    run.Input().SetMouseButton(kRightButton, true);
    std::vector<int> counts;
    for (int frame = 0; frame < 31 + kPressLag; ++frame) {
        run.Input().SetCursor(150 + 10 * frame, kAirY);  // each spawn where there is room
        run.Frames(1);
        counts.push_back(sandbox::CountSpawnedBodies(space));
    }
    // Frames 0, 10, 20 and 30 of the hold.
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[kPressLag], 1);
    EXPECT_EQ(counts[kPressLag + 9], 1);
    EXPECT_EQ(counts[kPressLag + 10], 2);
    EXPECT_EQ(counts[kPressLag + 29], 3);
    EXPECT_EQ(counts[kPressLag + 30], 4);
    // A new press spawns at once.
    run.Input().SetMouseButton(kRightButton, false);
    run.Frames(2);
    Click(run, kAirX, kAirY + 60);
    EXPECT_EQ(sandbox::CountSpawnedBodies(space), 5);
}

TEST(WorkbenchSpawn, TheCapHoldsAndRestartAndTeardownTakeTheSpawnsAway) {
    DemoRun run(Start(0, kSpawnChain));
    for (int k = 0; k < sandbox::kMostSpawnedBodies - 5; ++k)
        ASSERT_EQ(sandbox::SpawnBox(space, demo::Vect(300, 300)), sandbox::Spawned::kYes);
    const size_t bodies = Bodies().size();
    // A chain of ten would pass the cap: nothing of it is made, and the tool says so.
    Click(run, kAirX, kAirY);
    EXPECT_EQ(Bodies().size(), bodies);
    EXPECT_NE(sandbox::CurrentNotice().find("4000"), std::string::npos);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(sandbox::SpawnBall(space, demo::Vect(100, 100)), sandbox::Spawned::kYes);
    EXPECT_EQ(sandbox::SpawnBox(space, demo::Vect(100, 100)), sandbox::Spawned::kCapReached);
    EXPECT_EQ(sandbox::SpawnPolygon(space, demo::Vect(100, 100)), sandbox::Spawned::kCapReached);
    EXPECT_EQ(sandbox::CountSpawnedBodies(space), sandbox::kMostSpawnedBodies);
    // Deleting one makes room for one.
    run.Tap(platform::DIK_T);  // delete
    Click(run, 100, 100);
    EXPECT_EQ(sandbox::SpawnBox(space, demo::Vect(100, 100)), sandbox::Spawned::kYes);
    run.Tap(platform::DIK_R);
    EXPECT_EQ(sandbox::CountSpawnedBodies(space), 0);
    EXPECT_EQ(Bodies().size(), 121u);  // the scene as built
    // What is spawned now is freed with the scene at the exit (LeakSanitizer watches it).
    for (int k = 0; k < 100; ++k) sandbox::SpawnChain(space, demo::Vect(10 + 5 * k, 50));
}

// Whether anything in the space still holds `body`: a body, a shape or a constraint.
void ExpectGone(cpBody* body, size_t shapesBefore, size_t shapesOfBody) {
    EXPECT_FALSE(cpwSpaceContainsBody(space, body));
    for (cpConstraint* c : AllConstraints()) {
        EXPECT_NE(cpwConstraintGetBodyA(c), body);
        EXPECT_NE(cpwConstraintGetBodyB(c), body);
    }
    size_t shapes = 0;
    for (cpBody* b : Bodies()) shapes += ShapesOf(b).size();
    EXPECT_EQ(shapes, shapesBefore - shapesOfBody);
}

size_t DynamicShapes() {
    size_t shapes = 0;
    for (cpBody* b : Bodies()) shapes += ShapesOf(b).size();
    return shapes;
}

TEST(WorkbenchDelete, RemovesTheBodyItsShapesAndEveryConstraintThatJoinsIt) {
    struct Case {
        const char* what;
        int scene;
        int settle;          // frames run before the delete
        bool drag;           // the left button holds the body
        cpBody* (*pick)();       // the body to delete
        bool (*holds)(cpBody*);  // what the case is about, before the delete
    };
    const Case cases[] = {
        {"a box of the pyramid, touching others", 0, 30, false, [] { return BodyAt(284, 152); },
         [](cpBody* b) { return cpwBodyIsSleeping(b) == 0 && !ArbitersOf(b).empty(); }},
        {"the dragged ball", 0, 5, true, [] { return BodyAt(300, 580); },
         [](cpBody*) { return MouseJoints() == 1; }},
        {"a sleeping box", 0, 400, false, [] { return BodyAt(76, 584); },
         [](cpBody* b) { return cpwBodyIsSleeping(b) != 0; }},
        {"a box of Tank on its two joints", 3, 5, false, [] { return SomeBoxOfTank(); },
         [](cpBody* b) { return ConstraintsOf(b).size() == 2; }},
        {"a link in the middle of a chain", 0, 0, false,
         [] {
             sandbox::SpawnChain(space, demo::Vect(kAirX, kAirY));
             return BodyAt(kAirX, kAirY + 5 * 15 + 7);
         },
         [](cpBody* b) { return ConstraintsOf(b).size() == 2; }},
    };
    for (const Case& c : cases) {
        DemoRun run(Start(c.scene, kDelete, false));
        run.Frames(c.settle);
        cpBody* body = c.pick();
        ASSERT_NE(body, nullptr) << c.what;
        const cpVect at = Position(body);
        const int32_t x = demo::RoundToInt(at.x), y = demo::RoundToInt(at.y);
        if (c.drag) {
            run.Input().SetCursor(x, y);
            run.Input().SetMouseButton(0, true);
            run.Frames(2);
        }
        ASSERT_TRUE(c.holds(body)) << c.what;
        const size_t shapes = DynamicShapes(), own = ShapesOf(body).size();
        const size_t bodies = Bodies().size();
        run.Input().SetCursor(x, y);
        run.Input().SetMouseButton(kRightButton, true);
        run.Frames(1 + kPressLag);
        ExpectGone(body, shapes, own);
        EXPECT_EQ(Bodies().size(), bodies - 1) << c.what;
        EXPECT_EQ(MouseJoints(), 0) << c.what;
        // Held, it removes nothing more; the space runs on, the left button lets go harmlessly.
        run.Frames(20);
        run.Input().SetMouseButton(0, false);
        run.Input().SetMouseButton(kRightButton, false);
        run.Frames(20);
        EXPECT_EQ(Bodies().size(), bodies - 1) << c.what;
    }
}

TEST(WorkbenchDelete, NeverRemovesStaticBodiesWallsOrTheSteeredTank) {
    // Points on the walls and floors, clear of the bodies as built (paused).
    const struct {
        int scene;
        std::vector<std::pair<int32_t, int32_t>> points;
    } cases[] = {
        {0, {{0, 300}, {599, 300}, {590, 599}}},
        {2, {{500, 120}, {350, 150}}},  // Tumble's turning container, kinematic
        {3, {{0, 300}, {599, 300}, {300, 599}, {300, 0}}},
        {4, {{20, 300}, {100, 580}, {580, 400}, {590, 340}}},
    };
    for (const auto& c : cases) {
        DemoRun run(Start(c.scene, kDelete));
        const size_t bodies = Bodies().size(), shapes = DynamicShapes();
        for (auto [x, y] : c.points) {
            ASSERT_NE(BodyAt(x, y), nullptr) << x << "," << y;
            Click(run, x, y);
        }
        const int scene = c.scene;
        if (scene == 3) {
            const cpVect tank = Position(tankBody);
            Click(run, demo::RoundToInt(tank.x), demo::RoundToInt(tank.y));
        }
        EXPECT_EQ(Bodies().size(), bodies) << scene;
        EXPECT_EQ(DynamicShapes(), shapes) << scene;
        EXPECT_FALSE(sandbox::DeleteBody(space, cpwSpaceGetStaticBody(space)));
        // The inspect panel names a wall's kind.
        const auto [x, y] = c.points[0];
        const cpVect wall = demo::Vect(x, y);
        cpPointQueryInfo info;
        const cpShapeFilter all{0, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES};
        EXPECT_EQ(sandbox::ShapeKind(cpwSpacePointQueryNearest(space, &wall, 5, &all, &info)),
                  "segment");
    }
}

void DeleteWhileLocked(cpBody* body, void* target) {
    if (body != *static_cast<cpBody**>(target)) return;
    EXPECT_TRUE(sandbox::DeleteBody(space, body));
    EXPECT_TRUE(cpwSpaceContainsBody(space, body));  // not yet: the iteration holds the space
}

TEST(WorkbenchDelete, InsideALockedSpaceItWaitsForTheLockToEnd) {
    DemoRun run(Start(0, kDelete));
    cpBody* target = sandbox::BodyUnderCursor(space, demo::Vect(284, 152));
    ASSERT_NE(target, nullptr);
    const size_t bodies = Bodies().size();
    cpwSpaceEachBody(space, DeleteWhileLocked, &target);
    EXPECT_FALSE(cpwSpaceContainsBody(space, target));
    EXPECT_EQ(Bodies().size(), bodies - 1);
}

TEST(WorkbenchExplode, ChangesVelocitiesByTheFalloffAndWakesSleepers) {
    DemoRun run(Start(0, kExplode, false));
    run.Frames(400);  // the pyramid sleeps
    run.Tap(platform::DIK_P);
    const cpVect centre = demo::Vect(200, 560);
    struct Before {
        cpBody* body;
        cpVect position, velocity;
        bool sleeping;
    };
    std::vector<Before> before;
    int sleepersInReach = 0;
    for (cpBody* body : Bodies()) {
        if (cpwBodyGetType(body) != CP_BODY_TYPE_DYNAMIC) continue;
        before.push_back({body, Position(body), Velocity(body), cpwBodyIsSleeping(body) != 0});
        if (before.back().sleeping && cpwvdist(&before.back().position, &centre) < 150)
            ++sleepersInReach;
    }
    ASSERT_GT(sleepersInReach, 10);
    Click(run, 200, 560);
    int pushed = 0;
    for (const Before& b : before) {
        const double d = cpwvdist(&b.position, &centre);
        const double share = d < 150 ? 1 - d / 150 : 0;
        const double dv = sandbox::ToolParameters{}.explosionImpulse * share / cpwBodyGetMass(b.body);
        const cpVect v = Velocity(b.body);
        EXPECT_NEAR(v.x, b.velocity.x + dv * (b.position.x - centre.x) / d, 1e-9);
        EXPECT_NEAR(v.y, b.velocity.y + dv * (b.position.y - centre.y) / d, 1e-9);
        // A woken body wakes the bodies it touches too, which stay as they were.
        if (share > 0) {
            ++pushed;
            EXPECT_FALSE(cpwBodyIsSleeping(b.body));
        }
    }
    EXPECT_GT(pushed, 20);
    EXPECT_LT(pushed, static_cast<int>(before.size()));
}

TEST(WorkbenchInspect, WhileHeldOutlinesTheBodyAndShowsWhatChipmunkReports) {
    DemoRun run(Start(3, kInspect));  // Tank: a box on its two joints
    cpBody* box = SomeBoxOfTank();
    const cpVect at = Position(box);
    cpwBodySetAngularVelocity(box, 0.25);
    const cpVect velocity = demo::Vect(3, -4);
    cpwBodySetVelocity(box, &velocity);
    EXPECT_EQ(sandbox::InspectionLines(box),
              (std::vector<std::string>{
                  "dynamic body", "mass 1",
                  "moment " + [] {
                      char m[32];
                      std::snprintf(m, sizeof m, "%g", cpwMomentForBox(1, 20, 20));
                      return std::string(m);
                  }(),
                  [&] {
                      char p[64];
                      std::snprintf(p, sizeof p, "position %.2f, %.2f", at.x, at.y);
                      return std::string(p);
                  }(),
                  "angle 0.0000 rad", "velocity 3.00, -4.00", "angular velocity 0.2500 rad/s",
                  "awake", "shapes 1: polygon of 4", "constraints 2: gear, pivot", "arbiters 0"}));
    const int32_t x = demo::RoundToInt(at.x), y = demo::RoundToInt(at.y);
    const Frame plain = (run.Frames(1), run.LastFrame());
    EXPECT_EQ(CountColour(plain, 0xFF60FF), 0);
    run.Input().SetCursor(x, y);
    run.Input().SetMouseButton(kRightButton, true);
    run.Frames(1 + kPressLag);
    EXPECT_GT(CountColour(run.LastFrame(), 0xFF60FF), 40);  // the box's outline
    EXPECT_GT(CountColour(run.LastFrame(), 0xFFC0FF), 20);  // the panel's text
    run.Input().SetMouseButton(kRightButton, false);
    run.Frames(2);
    EXPECT_EQ(CountColour(run.LastFrame(), 0xFF60FF), 0);
    EXPECT_EQ(CountColour(run.LastFrame(), 0xFFC0FF), 0);
}

TEST(WorkbenchTools, TCyclesThemAndTheNameShowsWhileAnOverlayIsOn) {
    DemoRun run(Start(0, kSpawnBox));  // paused: the scene behind the marker stands still
    const uint32_t toolColour = 0xC0C0FF;
    run.Frames(2);
    EXPECT_EQ(CountColour(run.LastFrame(), toolColour), 0);
    run.Press(platform::DIK_H);
    const int spawnBox = CountColour(run.LastFrame(), toolColour, 0, 520, 300, 40);
    EXPECT_GT(spawnBox, 0);
    for (int k = 1; k <= sandbox::ToolCount(); ++k) {
        run.Press(platform::DIK_T);
        const int chosen = k % sandbox::ToolCount();
        EXPECT_EQ(sandbox::CurrentWorkbench().tool, chosen);
        // The help lists every tool, the chosen one in brackets.
        std::string help;
        for (const std::string& line : sandbox::ToolHelpLines(sandbox::CurrentWorkbench()))
            help += line + "\n";
        for (int t = 0; t < sandbox::ToolCount(); ++t) {
            const std::string name = sandbox::ToolName(t);
            const std::string after = t + 1 < sandbox::ToolCount() ? "," : "\n";
            EXPECT_NE(help.find(t == chosen ? "[" + name + "]" : " " + name + after),
                      std::string::npos)
                << help;
        }
    }
    // All the way round: spawn-box again, the same marker.
    EXPECT_EQ(CountColour(run.LastFrame(), toolColour, 0, 520, 300, 40), spawnBox);
    run.Press(platform::DIK_T);
    EXPECT_NE(CountColour(run.LastFrame(), toolColour, 0, 520, 300, 40), spawnBox);
    run.Press(platform::DIK_H);
    EXPECT_EQ(CountColour(run.LastFrame(), toolColour), 0);
    run.Press(platform::DIK_G);
    EXPECT_GT(CountColour(run.LastFrame(), toolColour), 0);
}

// ---- settings ------------------------------------------------------------------------------

sandbox::StartOptions WithSettings(std::vector<const char*> sets, int scene = 0) {
    std::vector<const char*> argv = {"quillon-demo"};
    for (const char* set : sets) {
        argv.push_back("--set");
        argv.push_back(set);
    }
    const session::CommandLine line =
        session::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, session::CommandLineAction::kRun) << line.error;
    sandbox::StartOptions start = line.start;
    start.scene = scene;
    return start;
}

struct Reached {
    const char* set;
    std::function<double()> getter;
    double expected;
};

const Reached kReached[] = {
    {"gravity=0.5,-50", [] { cpVect g; return cpwSpaceGetGravity(&g, space)->y; }, -50},
    {"gravity=0.5,-50", [] { cpVect g; return cpwSpaceGetGravity(&g, space)->x; }, 0.5},
    {"iterations=7", [] { return double(cpwSpaceGetIterations(space)); }, 7},
    {"sleep=off", [] { return cpwSpaceGetSleepTimeThreshold(space); }, INFINITY},
    {"damping=0.25", [] { return cpwSpaceGetDamping(space); }, 0.25},
    {"collision-slop=0.25", [] { return cpwSpaceGetCollisionSlop(space); }, 0.25},
    {"collision-bias=0.01", [] { return cpwSpaceGetCollisionBias(space); }, 0.01},
};

TEST(WorkbenchSettings, EachReachesChipmunkAndHoldsAcrossRestartSceneKeysAndF12) {
    for (const Reached& r : kReached) {
        double scenes = 0;  // the scene's own
        {
            DemoRun plain;
            scenes = r.getter();
        }
        EXPECT_NE(scenes, r.expected) << r.set;
        DemoRun run(WithSettings({r.set}));
        EXPECT_EQ(r.getter(), r.expected) << r.set;
        for (int key : {platform::DIK_R, platform::DIK_4, platform::DIK_F12, platform::DIK_F12}) {
            run.Press(key);
            EXPECT_EQ(r.getter(), r.expected) << r.set << " after key " << key;
        }
        EXPECT_EQ(CurrentScene()->name, "PyramidStack");
        run.Press(platform::DIK_BACK);
        EXPECT_EQ(r.getter(), scenes) << r.set;
        run.Press(platform::DIK_R);
        EXPECT_EQ(r.getter(), scenes) << r.set;
    }
}

// The panel's keys: G shows it, Down and Up choose a row, Minus and Equals step its value,
// each from the next step on; they do nothing while the panel is hidden.
TEST(WorkbenchSettings, ThePanelsKeysStepTheChosenRow) {
    DemoRun run;
    auto iterations = [] { return cpwSpaceGetIterations(space); };
    const double bias = cpwSpaceGetCollisionBias(space);
    run.Press(platform::DIK_DOWN);
    run.Press(platform::DIK_EQUALS);
    EXPECT_EQ(iterations(), 30);
    run.Press(platform::DIK_G);
    run.Press(platform::DIK_DOWN);  // gravity, then iterations
    run.Press(platform::DIK_EQUALS);
    EXPECT_EQ(iterations(), 50);
    run.Press(platform::DIK_EQUALS);
    run.Press(platform::DIK_EQUALS);  // 100 is the top
    EXPECT_EQ(iterations(), 100);
    for (int k = 0; k < 9; ++k) run.Press(platform::DIK_MINUS);
    EXPECT_EQ(iterations(), 1);
    run.Press(platform::DIK_UP);  // gravity's y
    run.Press(platform::DIK_MINUS);
    cpVect g;
    EXPECT_EQ(cpwSpaceGetGravity(&g, space)->y, 50);
    run.Press(platform::DIK_UP);  // round to the last row, the collision bias
    run.Press(platform::DIK_EQUALS);
    EXPECT_EQ(cpwSpaceGetCollisionBias(space), 0.01);
    for (int k = 0; k < 3; ++k) run.Press(platform::DIK_UP);  // the sleep row
    run.Press(platform::DIK_MINUS);
    EXPECT_EQ(cpwSpaceGetSleepTimeThreshold(space), INFINITY);
    run.Press(platform::DIK_EQUALS);
    EXPECT_EQ(cpwSpaceGetSleepTimeThreshold(space), 0.5);
    // The statistics list what differs from the scene's own; Backspace puts it all back.
    EXPECT_EQ(sandbox::ChangedSettingLines(sandbox::CurrentWorkbench()),
              (std::vector<std::string>{"gravity 0,50 (scene's 0,100)", "iterations 1 (scene's 30)",
                                        "collision-bias 0.01 (scene's 0.00179701)"}));
    run.Press(platform::DIK_G);
    run.Press(platform::DIK_BACK);  // acts with the panel hidden too
    EXPECT_TRUE(sandbox::ChangedSettingLines(sandbox::CurrentWorkbench()).empty());
    EXPECT_EQ(iterations(), 30);
    EXPECT_EQ(cpwSpaceGetGravity(&g, space)->y, 100);
    EXPECT_EQ(cpwSpaceGetCollisionBias(space), bias);
}

// Chipmunk keeps no contact graph with sleep off: a body still asleep then would be left
// dangling once something touches it (Chipmunk aborts), so turning sleep off wakes every one.
TEST(WorkbenchSettings, SleepOffWakesTheSleepersAndTheSpaceRunsOn) {
    DemoRun run(Start(0, kSpawnBox, false));
    run.Frames(400);
    auto sleepers = [] {
        int count = 0;
        for (cpBody* b : Bodies()) count += cpwBodyIsSleeping(b) ? 1 : 0;
        return count;
    };
    ASSERT_GT(sleepers(), 50);
    run.Press(platform::DIK_G);
    for (int k = 0; k < 4; ++k) run.Press(platform::DIK_DOWN);
    run.Press(platform::DIK_MINUS);
    EXPECT_EQ(cpwSpaceGetSleepTimeThreshold(space), INFINITY);
    EXPECT_EQ(sleepers(), 0);
    Click(run, 200, 400);  // a box dropped onto the pile
    run.Frames(120);
    EXPECT_EQ(sleepers(), 0);
}

TEST(WorkbenchSettings, NoGravityAndNothingFalls) {
    for (const bool weightless : {false, true}) {
        DemoRun run(weightless ? WithSettings({"gravity=0,0"}) : sandbox::StartOptions());
        sandbox::SpawnBall(space, demo::Vect(kAirX, kAirY));
        cpBody* ball = BodyAt(kAirX, kAirY);
        run.Frames(60);
        EXPECT_EQ(Position(ball).y == kAirY, weightless);
    }
}

// Sub-steps 2 equal frames of two steps of half the length; time scale 0.5 equals steps of
// half the length. Both against the scene's own step halved, in the pyramid and in Tank.
TEST(WorkbenchSettings, SubStepsAndTimeScaleEqualShorterSteps) {
    for (int scene : {0, 3}) {
        SpaceState subStepped, scaled, halfSteps, doubleHalfSteps;
        {
            DemoRun run(WithSettings({"sub-steps=2"}, scene));
            run.Frames(40);
            subStepped = CurrentSpaceState();
        }
        {
            DemoRun run(WithSettings({"time-scale=0.5"}, scene));
            run.Frames(40);
            scaled = CurrentSpaceState();
        }
        {
            DemoRun run(Start(scene, kSpawnBox, false));
            CurrentScene()->timeStep /= 2;
            run.Frames(40);
            halfSteps = CurrentSpaceState();
            if (scene == 0) {
                run.Frames(40);
                doubleHalfSteps = CurrentSpaceState();
            }
            CurrentScene()->timeStep *= 2;
        }
        EXPECT_EQ(scaled, halfSteps) << scene;
        // Tank steers once a frame, between the frame's sub-steps too: only the pyramid's match.
        if (scene == 0) {
            EXPECT_EQ(subStepped, doubleHalfSteps);
        }
        EXPECT_NE(subStepped, halfSteps) << scene;
    }
}

// ---- what the overlays need ---------------------------------------------------------------

// Every overlay on, over Gravity & Bounce's green balls: the backdrops dim what is behind the
// help and the statistics, and the head-up lines above them stay as they are.
TEST(WorkbenchOverlays, SitOnADarkBackdropAndLeaveTheHeadUpLinesAlone) {
    sandbox::StartOptions start = Start(4, kInspect, false);
    auto frameAfter = [](const sandbox::StartOptions& s) {
        DemoRun run(s);
        run.Input().SetKey(platform::DIK_G, true);
        run.Frames(40);  // the balls have fallen into the window
        return run.LastFrame();
    };
    const Frame settingsOnly = frameAfter(start);
    start.layers = sandbox::kStats | sandbox::kHelp;
    const Frame shown = frameAfter(start);
    constexpr uint32_t kBallGreen = 0x00FF00;
    const int under = CountColour(shown, kBallGreen, 6, 50, 180, 340);
    const int bare = CountColour(settingsOnly, kBallGreen, 6, 50, 180, 340);
    EXPECT_GT(bare, 5000);
    EXPECT_LT(under, bare / 20);  // none of the sprites' green is left whole behind the help
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 600; ++x)
            ASSERT_EQ(shown[y * 600 + x], settingsOnly[y * 600 + x]) << x << "," << y;
}

// On the headless backend the clock moves only inside the present, and stands for the pacer's
// wait: the engine reports the move as the last flip's wait, which the statistics keep apart.
TEST(WorkbenchOverlays, TheFlipReportsThePacersWaitApart) {
    DemoRun run(Start(0, kSpawnBox));
    run.Frames(3);
    EXPECT_EQ(FlipWaitTicks(), 166667);
    run.Input().SetTicksPerPresent(0);
    run.Frames(1);
    EXPECT_EQ(FlipWaitTicks(), 0);
}

}  // namespace

namespace {

// The sparing workbench against version 2's, which older records replay with.
sandbox::StartOptions AsVersion(sandbox::StartOptions start, int32_t version) {
    start.version = version;
    return start;
}

TEST(WorkbenchSparing, AHeldSpawnAtOnePlaceGoesOnlyWhereItFitsAndSaysSo) {
    for (const int32_t version : {2, 3}) {
        DemoRun run(AsVersion(Start(0, kSpawnBox), version));
        Click(run, kAirX, kAirY, 31);  // four acts, the box never moving (paused)
        EXPECT_EQ(sandbox::CountSpawnedBodies(space), version == 2 ? 4 : 1) << version;
        EXPECT_EQ(sandbox::CurrentNotice().find("no room") != std::string::npos, version == 3);
    }
}

TEST(WorkbenchSparing, OutsideTheWindowTheButtonDoesNothing) {
    for (const int32_t version : {2, 3}) {
        DemoRun run(AsVersion(Start(0, kSpawnBall), version));
        run.Input().SetCursor(kAirX, kAirY);
        run.Frames(2);
        Click(run, replay::kOutside, replay::kOutside);  // at the last place inside
        EXPECT_EQ(sandbox::CountSpawnedBodies(space), version == 2 ? 1 : 0) << version;
    }
}

TEST(WorkbenchSparing, ASpawnFarOutsideIsRemovedAndNoLongerCounted) {
    for (const int32_t version : {2, 3}) {
        DemoRun run(AsVersion(Start(0, kSpawnBall, false), version));
        const size_t sceneBodies = Bodies().size();
        sandbox::SpawnBall(space, demo::Vect(300, 1190));  // under the floor, falling
        sandbox::SpawnBall(space, demo::Vect(kAirX, kAirY));
        run.Frames(60);
        EXPECT_EQ(sandbox::CountSpawnedBodies(space), version == 2 ? 2 : 1) << version;
        // PyramidStack's own bottom row falls out of the world too, and stays.
        EXPECT_EQ(Bodies().size(), sceneBodies + (version == 2 ? 2 : 1)) << version;
    }
}

TEST(WorkbenchSparing, ASpawnWaitsWhileTheStepsLoadIsAtItsBudget) {
    // The stress pile, just poured and awake, stepped twice a frame.
    const char* argv[] = {"quillon-demo", "--scene", "stress", "--tool", "spawn-ball",
                          "--set", "sub-steps=2"};
    const session::CommandLine line = session::ParseCommandLine(std::size(argv), argv);
    ASSERT_EQ(line.action, session::CommandLineAction::kRun) << line.error;
    DemoRun run(line.start);
    run.Frames(200);
    ASSERT_GE(sandbox::MeasureStepLoad(space, 2).Work(), sandbox::kMostStepWork);
    Click(run, 300, 60);
    EXPECT_EQ(sandbox::CountSpawnedBodies(space), 0);
    EXPECT_NE(sandbox::CurrentNotice().find("budget"), std::string::npos);
    // Once the pile sleeps (within some thirty seconds), its contacts cost the step nothing,
    // and a spawn goes.
    for (int f = 0; f < 3000 && sandbox::MeasureStepLoad(space, 2).Work() >= sandbox::kMostStepWork;
         f += 100)
        run.Frames(100);
    Click(run, 300, 60);
    EXPECT_EQ(sandbox::CountSpawnedBodies(space), 1);
}

TEST(WorkbenchSparing, RefusedActsSaySo) {
    const struct {
        int tool;
        int32_t x, y;
        const char* said;
    } cases[] = {
        {kDelete, 0, 300, "static bodies stay"},  // PyramidStack's left wall
        {kExplode, 100, 40, "no body within 150 px"},
    };
    for (const auto& c : cases) {
        DemoRun run(Start(0, c.tool));
        Click(run, c.x, c.y);
        EXPECT_NE(sandbox::CurrentNotice().find(c.said), std::string::npos) << c.said;
    }
}

TEST(WorkbenchInspect, AFigureThatRoundsToZeroHasNoSign) {
    EXPECT_EQ(sandbox::Fixed(-0.00001, 4), "0.0000");
    EXPECT_EQ(sandbox::Fixed(-0.0, 2), "0.00");
    EXPECT_EQ(sandbox::Fixed(-0.5, 2), "-0.50");
    EXPECT_EQ(sandbox::Fixed(-100.0, 0), "-100");
}

}  // namespace
