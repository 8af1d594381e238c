// The five scenes as the demo builds them: what each space holds, the list's order and titles,
// what a switch leaves behind, and the per-scene behaviour of Tumble and Tank.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "demo/scene_pictures.h"
#include "demo/scenes/scenes.h"
#include "demo/space_census.h"
#include "platform/runtime/runtime.h"
#include "running_demo.h"

namespace {

// One row per scene. ExpectContents compares each field with what the running scene holds. Dynamic
// bodies are massOne plus massTen, and what remains of bodies is kinematic: Tumble has 33 bodies
// and 32 of mass 1, which leaves one.
struct SceneContents {
    const char* name;
    int shapes;
    int bodies;  // added bodies: dynamic and kinematic
    int constraints;
    int massOne;  // dynamic bodies of mass 1
    int massTen;  // dynamic bodies of mass 10
    int sprites;
};

// The order is part of the test: row k % 5 must be the scene reached after k switches from the
// start, so a new or moved scene needs its row in the same place and the 5 changed with it.
const SceneContents kScenes[] = {
    {"PyramidStack", 124, 121, 0, 120, 1, 0},
    {"PyramidTopple", 247, 246, 0, 246, 0, 0},
    {"Tumble", 36, 33, 0, 32, 0, 32},
    {"Tank", 106, 103, 204, 101, 1, 0},
    {"Gravity & Bounce", 213, 202, 0, 202, 0, 202},
};

struct Masses {
    int one = 0, ten = 0, other = 0;
};

// Runs once per body of the space, with data pointing to the Masses to fill. Exact comparison
// works because 1 and 10 have exact double values; a dynamic body of any other mass lands in
// other, which must stay 0.
void TallyMass(cpBody* body, void* data) {
    if (cpwBodyGetType(body) != CP_BODY_TYPE_DYNAMIC) return;
    auto* masses = static_cast<Masses*>(data);
    const double mass = cpwBodyGetMass(body);
    if (mass == 1.0) ++masses->one;
    else if (mass == 10.0) ++masses->ten;
    else ++masses->other;
}

// Shared by CheckShape and CheckBody, which add to the same count whenever an object's own space
// pointer is not the space being walked. The space must be set before the walk.
struct Foreign {
    cpSpace* space;
    int count = 0;
};

void CheckShape(cpShape* shape, void* data) {
    auto* f = static_cast<Foreign*>(data);
    if (cpwShapeGetSpace(shape) != f->space) ++f->count;
}
void CheckBody(cpBody* body, void* data) {
    auto* f = static_cast<Foreign*>(data);
    if (cpwBodyGetSpace(body) != f->space) ++f->count;
}

// Reads the live globals, so it describes whichever scene is current when called. The trace adds
// the scene's name to a failure, which the loops below would otherwise leave unclear.
void ExpectContents(const SceneContents& expected) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(platform::WindowTitle(), expected.name);
    EXPECT_EQ(CurrentScene()->name, expected.name);
    EXPECT_EQ(demo::CountShapes(space), expected.shapes);
    EXPECT_EQ(demo::CountBodies(space), expected.bodies);
    EXPECT_EQ(demo::CountConstraints(space), expected.constraints);
    Masses masses;
    cpwSpaceEachBody(space, TallyMass, &masses);
    EXPECT_EQ(masses.one, expected.massOne);
    EXPECT_EQ(masses.ten, expected.massTen);
    EXPECT_EQ(masses.other, 0);
    // Sprites and textures come in equal numbers, so one expected figure serves both lists. Scenes
    // with 0 here also prove that the previous scene's entries are gone.
    EXPECT_EQ(static_cast<int>(engine.spriteList.Size()), expected.sprites);
    EXPECT_EQ(static_cast<int>(engine.textureList.Size()), expected.sprites);
    Foreign foreign{space};
    cpwSpaceEachShape(space, CheckShape, &foreign);
    cpwSpaceEachBody(space, CheckBody, &foreign);
    EXPECT_EQ(foreign.count, 0);
}

using Scenes = RunningDemo;

// The fifth switch gives 5 % 5 = 0 and so wraps round to PyramidStack. The second round expects
// the same counts as the first, so anything a teardown forgot would show up as a surplus.
TEST_F(Scenes, EachSwitchBuildsTheNextSceneAndCyclingTwiceLeavesNothingBehind) {
    ExpectContents(kScenes[0]);
    for (int round = 0; round < 2; ++round) {
        for (int k = 1; k <= 5; ++k) {
            NextScene();
            ExpectContents(kScenes[k % 5]);
        }
    }
}

TEST_F(Scenes, TeardownReleasesTheScenesPicturesAndRecords) {
    for (int k = 0; k < 4; ++k) NextScene();
    ASSERT_EQ(CurrentScene()->name, "Gravity & Bounce");
    // Taken as a copy because the switch below empties the scene's list, while the old image
    // handles are still needed to ask whether they were released.
    const std::vector<demo::ScenePicture> made = demo::ScenePictures();
    ASSERT_EQ(made.size(), 213u);  // 11 basin segments, 101 balls, 101 boxes
    int images = 0;
    for (const demo::ScenePicture& p : made) {
        EXPECT_TRUE(p.object != nullptr);
        if (p.image) {
            ++images;
            EXPECT_TRUE(platform::ImageValid(p.image));
        }
    }
    // The 101 balls and 101 boxes have an image each; the 11 basin segments have none.
    EXPECT_EQ(images, 202);

    // Wraps from the last scene to PyramidStack, which has no sprites, so both engine lists must
    // drop to exactly 0.
    NextScene();
    EXPECT_TRUE(demo::ScenePictures().empty());
    for (const demo::ScenePicture& p : made) {
        if (p.image) {
            EXPECT_FALSE(platform::ImageValid(p.image));
        }
    }
    EXPECT_EQ(engine.spriteList.Size(), 0u);
    EXPECT_EQ(engine.textureList.Size(), 0u);
}

TEST_F(Scenes, RandomLayoutsAreDrawnAnewOnEveryVisit) {
    for (int k = 0; k < 3; ++k) NextScene();
    ASSERT_EQ(CurrentScene()->name, "Tank");
    cpVect first;
    cpwBodyGetPosition(&first, tankBody);
    // Five switches are one full cycle and end at Tank again. One differing coordinate is enough
    // to pass.
    for (int k = 0; k < 5; ++k) NextScene();
    ASSERT_EQ(CurrentScene()->name, "Tank");
    cpVect second;
    cpwBodyGetPosition(&second, tankBody);
    EXPECT_FALSE(first.x == second.x && first.y == second.y);
}

TEST_F(Scenes, TumbleContainerTurnsAtAFifthOfARadianPerSecond) {
    NextScene();
    NextScene();
    ASSERT_EQ(CurrentScene()->name, "Tumble");
    // NextScene stepped twice; each step is 1/45 s of simulated time.
    int steps = 2;
    for (double seconds : {1.0, 3.0}) {
        // Targets count from the scene's start, so steps already taken are subtracted: 45 - 2 = 43
        // frames for the first second, then 135 - 45 = 90 more up to the third. The expected
        // angles are 0.2 and 0.6.
        const int target = static_cast<int>(seconds * 45);
        Frames(target - steps);
        steps = target;
        EXPECT_NEAR(cpwBodyGetAngle(tumbleBody), 0.2 * seconds, 1e-12);
    }
}

class TankScene : public RunningDemo {
protected:
    void SetUp() override {
        RunningDemo::SetUp();
        for (int k = 0; k < 3; ++k) NextScene();
        // A fatal failure in SetUp keeps the test body from running, so no test steers a tank in
        // the wrong scene.
        ASSERT_EQ(CurrentScene()->name, "Tank");
    }

    // The tank at `position` facing +x and at rest, the cursor at (x, y), one UpdateTank.
    void Steer(double tankX, double tankY, int32_t cursorX, int32_t cursorY) {
        const cpVect position = {tankX, tankY};
        cpwBodySetPosition(tankBody, &position);
        cpwBodySetAngle(tankBody, 0.0);
        // Both velocities are cleared because a test may steer more than once. The control body is
        // not touched here, so what it holds afterwards is what UpdateTank set or left.
        cpwBodySetVelocity(tankBody, &zeroVector);
        cpwBodySetAngularVelocity(tankBody, 0.0);
        mouseX = cursorX;
        mouseY = cursorY;
        UpdateTank();
    }

    cpVect ControlVelocity() {
        cpVect v;
        return *cpwBodyGetVelocity(&v, tankControlBody);
    }
};

TEST_F(TankScene, TheNearTestIsStrict) {
    // The distance is 300 - 200 = 100, which does not count as near; moving the tank by 0.1 is
    // enough to cross the limit.
    Steer(200.0, 300.0, 300, 300);  // exactly 100 away, straight ahead: drives
    EXPECT_DOUBLE_EQ(ControlVelocity().x, 30.0);
    EXPECT_DOUBLE_EQ(ControlVelocity().y, 0.0);

    Steer(200.1, 300.0, 300, 300);  // 99.9 away: stops and keeps its heading
    EXPECT_EQ(ControlVelocity().x, 0.0);
    EXPECT_EQ(ControlVelocity().y, 0.0);
    EXPECT_EQ(cpwBodyGetAngle(tankControlBody), 0.0);
}

TEST_F(TankScene, ACursorStraightBehindReversesWhileTurningRound) {
    Steer(300.0, 300.0, 100, 300);
    // Straight behind may come out as plus or minus pi, the same heading, so only the size of the
    // angle is compared.
    EXPECT_NEAR(std::fabs(cpwBodyGetAngle(tankControlBody)), std::numbers::pi, 1e-12);
    EXPECT_DOUBLE_EQ(ControlVelocity().x, -30.0);
    EXPECT_NEAR(ControlVelocity().y, 0.0, 1e-12);
}

TEST_F(TankScene, ACursorToTheSideTurnsTheControlBodyTowardsIt) {
    // The cursor is 200 units away along +y and 0 along x. The control body turns to pi / 2, yet
    // its velocity runs along the tank's own axis, backwards.
    Steer(300.0, 300.0, 300, 500);  // below the tank on screen: +90 degrees
    EXPECT_NEAR(cpwBodyGetAngle(tankControlBody), std::numbers::pi / 2, 1e-12);
    // Exactly abeam counts as behind.
    EXPECT_NEAR(ControlVelocity().x, -30.0, 1e-12);
}

}  // namespace
