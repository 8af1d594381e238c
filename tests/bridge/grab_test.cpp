// The mouse grab: which body a click pins to the mouse body, and where.
#include "space_fixture.h"

#include <cmath>

namespace {

// Clicks into a space through cpwMouseGrab and then inspects the joint that the click left there.
// The fixture puts a kinematic body of its own into the bridge's mouse slot; Press and Release
// send kind 1 with the pressed flag 1 or 0, and ExpectGrabbedAt checks that a pivot joint ties
// that body to the expected object. The mouse body is freed last, after the base tear-down and
// once the slot no longer points to it, since a joint left by a test may still refer to it.
class Grab : public SpaceTest {
protected:
    void SetUp() override
    {
        SpaceTest::SetUp();
        mouse = cpBodyNewKinematic();
        cpwSetMouseBody(mouse);
    }
    void TearDown() override
    {
        SpaceTest::TearDown();
        cpwSetMouseBody(nullptr);
        cpBodyFree(mouse);
    }

    void Press(int32_t x, int32_t y) { cpwMouseGrab(space, 1, 1, x, y); }
    void Release(int32_t x, int32_t y) { cpwMouseGrab(space, 1, 0, x, y); }

    // The joint of the grab in progress, or null.
    cpConstraint *Joint()
    {
        const std::vector<cpConstraint *> joints = Constraints();
        // At most one grab exists at a time, so a second constraint means that an old joint was
        // left behind. Tests here must not add constraints of their own to the space.
        EXPECT_LE(joints.size(), 1u);
        return joints.empty() ? nullptr : joints.front();
    }

    void ExpectGrabbedAt(const PhysicsObject *object, cpVect localAnchor)
    {
        cpConstraint *joint = Joint();
        ASSERT_NE(joint, nullptr);
        ASSERT_TRUE(cpConstraintIsPivotJoint(joint));
        EXPECT_EQ(cpConstraintGetBodyA(joint), mouse);
        EXPECT_EQ(cpConstraintGetBodyB(joint), object->body);
        // A zero anchor A pins the object to the centre of the mouse body, so moving that body
        // moves the pinned point. Anchor B is in the object's coordinates.
        EXPECT_EQ(cpPivotJointGetAnchorA(joint).x, 0.0);
        EXPECT_EQ(cpPivotJointGetAnchorA(joint).y, 0.0);
        EXPECT_NEAR(cpPivotJointGetAnchorB(joint).x, localAnchor.x, 1e-9);
        EXPECT_NEAR(cpPivotJointGetAnchorB(joint).y, localAnchor.y, 1e-9);
    }

    cpBody *mouse = nullptr;
};

TEST_F(Grab, ClickInsideGrabsAtTheClickPoint)
{
    PhysicsObject *box = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    cpBodySetAngle(box->body, M_PI / 2);
    // Setting the angle does not refresh the geometry that queries use; this call does. Turned by
    // a quarter, the box covers x 95 to 105 and y 40 to 60, so (102, 55) is well inside. The
    // offset (2, 5) becomes about (5, -2) in the box's coordinates.
    cpSpaceReindexShapesForBody(space, box->body);
    Press(102, 55);
    EXPECT_EQ(cpBodyGetPosition(mouse).x, 102.0);
    EXPECT_EQ(cpBodyGetPosition(mouse).y, 55.0);
    // The anchor is the click point in the box's own (turned) coordinates.
    ExpectGrabbedAt(box, cpBodyWorldToLocal(box->body, cpv(102.0, 55.0)));

    cpConstraint *joint = Joint();
    EXPECT_EQ(cpConstraintGetMaxForce(joint), 90000.0);
    // 0.85 in single precision to the power 60, rounded to single precision.
    EXPECT_EQ(cpConstraintGetErrorBias(joint), 0x1.e874f2p-15);
    // The same value in decimal, for the reader; the exact comparison is the one above.
    EXPECT_NEAR(cpConstraintGetErrorBias(joint), 5.8228590e-5, 1e-12);
    // Maximum bias and collide-bodies keep Chipmunk's defaults.
    cpConstraint *plain = cpPivotJointNew2(mouse, box->body, cpvzero, cpvzero);
    EXPECT_EQ(cpConstraintGetMaxBias(joint), cpConstraintGetMaxBias(plain));
    EXPECT_EQ(cpConstraintGetCollideBodies(joint), cpConstraintGetCollideBodies(plain));
    // This joint was never added to the space, so it is freed directly and Joint() does not count
    // it.
    cpConstraintFree(plain);
}

// One click and its expected outcome. PrintTo makes the test framework show the name of a case
// instead of its raw bytes.
struct ClickCase {
    const char *name;
    int32_t x, y;
    bool grabs;
    cpVect anchor;  // in the box's coordinates

    friend void PrintTo(const ClickCase &c, std::ostream *os) { *os << c.name; }
};

class GrabNearEdge : public Grab, public testing::WithParamInterface<ClickCase> {};

// A box 20 x 10 at (100, 50): its right edge is x = 110.
TEST_P(GrabNearEdge, NearestPointWithinFiveUnits)
{
    const ClickCase &c = GetParam();
    PhysicsObject *box = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    Press(c.x, c.y);
    if (c.grabs) {
        ExpectGrabbedAt(box, c.anchor);
    } else {
        EXPECT_EQ(Joint(), nullptr);
    }
}

// Outside the box the anchor is the nearest point of its outline, not the click: (113, 50) is 3
// from the edge, meets it at (110, 50) and gives (10, 0) from the centre. (116, 50) is 6 away and
// grabs nothing.
INSTANTIATE_TEST_SUITE_P(Clicks, GrabNearEdge,
                         testing::Values(ClickCase{"Inside", 105, 52, true, {5.0, 2.0}},
                                         ClickCase{"ThreeOutside", 113, 50, true, {10.0, 0.0}},
                                         ClickCase{"ThreeBelow", 100, 58, true, {0.0, 5.0}},
                                         ClickCase{"SixOutside", 116, 50, false, {}},
                                         ClickCase{"FarAway", 300, 300, false, {}}),
                         [](const testing::TestParamInfo<ClickCase> &info) {
                             // This becomes part of the test's name, so the case names must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// The query answers only the nearest shape that passes the filter; if its
// body cannot move, nothing is grabbed, even with a dynamic body in reach.
TEST_F(Grab, StaticWallNearestGrabsNothing)
{
    Keep(cpwNewSegmentObject(space, 200.0, 0.0, 200.0, 100.0, 0.0, 1));
    Keep(cpwNewBoxObject(space, 206.0, 50.0, 4.0, 4.0, 0));  // left edge at 204
    // The click is 1 from the wall and 3 from the box, so the box is within reach but not nearest.
    Press(201, 50);
    EXPECT_EQ(Joint(), nullptr);
    Release(201, 50);
    Press(205, 50);
    EXPECT_NE(Joint(), nullptr) << "the box itself is grabbable";
}

TEST_F(Grab, KinematicBodyNearestGrabsNothing)
{
    cpBody *kinematic = cpSpaceAddBody(space, cpBodyNewKinematic());
    cpBodySetPosition(kinematic, cpv(100.0, 100.0));
    cpSpaceAddShape(space, cpCircleShapeNew(kinematic, 10.0, cpvzero));
    Keep(cpwNewCircleObject(space, 123.0, 100.0, 10.0, 0));  // edge at 113
    // The kinematic circle ends at x = 110, 1 from the click, and the dynamic one starts at 113, 2
    // away.
    Press(111, 100);
    EXPECT_EQ(Joint(), nullptr);
}

struct FilterCase {
    const char *name;
    cpBitmask categories, mask;

    friend void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.name; }
};

class GrabFilter : public Grab, public testing::WithParamInterface<FilterCase> {};

TEST_P(GrabFilter, ShapeWithoutBit31IsLookedPast)
{
    PhysicsObject *hidden = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 20.0, 0));
    // 0x7FFFFFFF has every bit but 31. Each case drops that bit from one field only, because
    // Chipmunk rejects a pair when either side's categories miss the other's mask.
    cpShapeSetFilter(hidden->shape, cpShapeFilterNew(0, GetParam().categories, GetParam().mask));
    PhysicsObject *behind = Keep(cpwNewBoxObject(space, 100.0, 63.0, 20.0, 4.0, 0));  // top at 61
    Press(100, 58);  // inside `hidden`, 3 above `behind`
    // The nearest point of the lower-priority box is (100, 61), which is 2 less in y than its
    // centre at 63.
    ExpectGrabbedAt(behind, cpv(0.0, -2.0));
}

INSTANTIATE_TEST_SUITE_P(Filters, GrabFilter,
                         testing::Values(FilterCase{"Categories", 0x7FFFFFFFu, CP_ALL_CATEGORIES},
                                         FilterCase{"Mask", CP_ALL_CATEGORIES, 0x7FFFFFFFu}),
                         [](const testing::TestParamInfo<FilterCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(Grab, GroupedShapeCanStillBeGrabbed)
{
    PhysicsObject *box = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    // Bit 31 alone in both fields is enough to be found, and the non-zero group does not keep the
    // query out.
    cpShapeSetFilter(box->shape, cpShapeFilterNew(5, 0x80000000u, 0x80000000u));
    Press(100, 50);
    ExpectGrabbedAt(box, cpv(0.0, 0.0));
}

TEST_F(Grab, OtherKindsOnlyMoveTheMouseBody)
{
    Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    cpwMouseGrab(space, 2, 1, 100, 50);
    EXPECT_EQ(Joint(), nullptr);
    EXPECT_EQ(cpBodyGetPosition(mouse).x, 100.0);

    Press(100, 50);
    ASSERT_NE(Joint(), nullptr);
    cpwMouseGrab(space, 2, 0, 90, 40);
    EXPECT_NE(Joint(), nullptr) << "kind 2 does not release";
    EXPECT_EQ(cpBodyGetPosition(mouse).x, 90.0);
    EXPECT_EQ(cpBodyGetPosition(mouse).y, 40.0);
}

TEST_F(Grab, AnyPressedButOneReleases)
{
    Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    // Only exactly 1 counts as pressed, so 2 and -1 release just as 0 does. Each round grabs anew
    // to have something to release.
    for (int32_t pressed : {0, 2, -1}) {
        Press(100, 50);
        ASSERT_NE(Joint(), nullptr);
        cpwMouseGrab(space, 1, pressed, 101, 51);
        EXPECT_EQ(Joint(), nullptr) << pressed;
    }
}

TEST_F(Grab, ReleaseWhileIdleOnlyMovesTheMouseBody)
{
    PhysicsObject *box = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    Release(100, 50);
    EXPECT_EQ(Joint(), nullptr);
    EXPECT_EQ(cpBodyGetPosition(mouse).x, 100.0);
    EXPECT_EQ(cpBodyGetPosition(mouse).y, 50.0);
    EXPECT_TRUE(cpSpaceContainsShape(space, box->shape));
}

// A press during a grab (which a host that reports edges never sends)
// replaces the first joint instead of leaving it in the space.
TEST_F(Grab, SecondPressReplacesTheGrab)
{
    Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    PhysicsObject *second = Keep(cpwNewBoxObject(space, 200.0, 50.0, 20.0, 10.0, 0));
    Press(100, 50);
    Press(200, 50);
    ExpectGrabbedAt(second, cpv(0.0, 0.0));
    // One release must be enough; a joint left from the first press would still show up here.
    Release(200, 50);
    EXPECT_EQ(Joint(), nullptr);
}

TEST_F(Grab, DraggingPullsTheBodyAfterTheMouse)
{
    PhysicsObject *box = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    Press(100, 50);
    for (int frame = 0; frame < 60; ++frame) {
        // The mouse body is placed by hand before each step, and the joint alone moves the box.
        // Sixty steps make one second, in which the box must cover more than 40 of the 50 units.
        cpBodySetPosition(mouse, cpv(150.0, 50.0));
        cpSpaceStep(space, 1.0 / 60.0);
    }
    EXPECT_GT(cpBodyGetPosition(box->body).x, 140.0);
    Release(150, 50);
    EXPECT_EQ(Joint(), nullptr);
}

// The space is emptied (and even freed) while the button is still held: the
// release that follows must not touch the freed joint.
TEST_F(Grab, ReleaseAfterRemoveAllTouchesNothing)
{
    Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    Press(100, 50);
    ASSERT_NE(Joint(), nullptr);
    cpwRemoveAll(space);
    cpwSpaceFree(space);

    // Stored in the fixture's own member, so that the tear-down works on the new space and not on
    // the freed one.
    space = cpwSpaceNew();
    PhysicsObject *next = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    Release(100, 50);
    EXPECT_EQ(Joint(), nullptr);
    EXPECT_TRUE(cpSpaceContainsShape(space, next->shape));
    // A new press must work as usual, which shows that the lost grab left no state behind that
    // blocks the next.
    Press(100, 50);
    ExpectGrabbedAt(next, cpv(0.0, 0.0));
}

TEST_F(Grab, MouseBodyIsTheOneLastSet)
{
    EXPECT_EQ(cpwGetMouseBody(), mouse);
    EXPECT_EQ(cpwGetMouseBody(), mouse);
    cpBody *other = cpBodyNewKinematic();
    cpwSetMouseBody(other);
    EXPECT_EQ(cpwGetMouseBody(), other);
    // Put back before the other body is freed, so that the slot does not keep a pointer to it.
    cpwSetMouseBody(mouse);
    cpBodyFree(other);
}

TEST(SpaceSlot, HoldsTheSpaceLastSet)
{
    cpSpace *space = cpSpaceNew();
    cpwSetSpace(space);
    EXPECT_EQ(cpwGetSpace(), space);
    EXPECT_EQ(cpwGetSpace(), space);
    // The slot outlives this test, so it is emptied before the space is freed.
    cpwSetSpace(nullptr);
    cpSpaceFree(space);
}

}  // namespace
