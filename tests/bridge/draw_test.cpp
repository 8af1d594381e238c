// The debug-draw walk and the box helpers, observed through recording
// drawing procedures.
#include "space_fixture.h"

#include <algorithm>
#include <string>

namespace {

// Records what the bridge passes to its drawing procedures and compares it with the shapes put
// into the space. The four Record functions append to one global list, because the procedures are
// plain functions that receive no context pointer. DrawWalk registers them and switches debug
// drawing on before each test, and its Walk() empties the list before it visits the shapes, so the
// list describes the latest walk only. A test that calls a box helper directly has to clear the
// list itself between calls.
struct DrawCall {
    std::string kind;
    intptr_t sprite = 0;
    std::vector<cpVect> points;
    double angle = 0.0;
    double radius = 0.0;
    int32_t colour = 0;
};

std::vector<DrawCall> calls;
// What RecordPolygon answers, so that a test can see whether the box helpers hand the procedure's
// result back.
int32_t polygonResult = 0;

int32_t RecordObject(intptr_t sprite, const cpVect *position, double angle)
{
    calls.push_back({"object", sprite, {*position}, angle, 0.0, 0});
    return 0;
}

int32_t RecordCircle(const cpVect *centre, double angle, double radius, int32_t colour)
{
    calls.push_back({"circle", 0, {*centre}, angle, radius, colour});
    return 0;
}

int32_t RecordSegment(const cpVect *a, const cpVect *b, double radius, int32_t colour)
{
    calls.push_back({"segment", 0, {*a, *b}, 0.0, radius, colour});
    return 0;
}

int32_t RecordPolygon(int32_t count, const cpVect *vertices, int32_t colour)
{
    // The vertices are copied, since the pointer is only known to be good during the call.
    calls.push_back({"polygon", 0, std::vector<cpVect>(vertices, vertices + count), 0.0, 0.0,
                     colour});
    return polygonResult;
}

std::vector<std::string> Kinds()
{
    std::vector<std::string> kinds;
    for (const DrawCall &call : calls) {
        kinds.push_back(call.kind);
    }
    return kinds;
}

// Chipmunk's iteration order over several shapes is its own: compare those
// walks as sets of calls.
std::vector<std::string> SortedKinds()
{
    std::vector<std::string> kinds = Kinds();
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

const DrawCall &Find(const std::string &kind)
{
    // Returned when nothing matches, so the caller still gets a valid reference and its own checks
    // fail on empty points instead of crashing. It is static because the reference outlives this
    // function.
    static const DrawCall none;
    for (const DrawCall &call : calls) {
        if (call.kind == kind) {
            return call;
        }
    }
    ADD_FAILURE() << "no " << kind << " call";
    return none;
}

void ExpectPoints(const std::vector<cpVect> &actual, const std::vector<cpVect> &expected)
{
    // Stops before the loop could index past the shorter list. A fatal failure leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

class DrawWalk : public SpaceTest {
protected:
    void SetUp() override
    {
        SpaceTest::SetUp();
        calls.clear();
        polygonResult = 0;
        cpwSetDrawCircleCallback(RecordCircle);
        cpwSetDrawSegmentCallback(RecordSegment);
        cpwSetDrawPolygonCallback(RecordPolygon);
        cpwSetDrawObjectCallback(RecordObject);
        cpwSetDebugDraw(1);
    }
    void TearDown() override
    {
        // The registrations and the switch belong to the process, not to the space, so they are
        // taken back for the tests that follow.
        cpwSetDrawCircleCallback(nullptr);
        cpwSetDrawSegmentCallback(nullptr);
        cpwSetDrawPolygonCallback(nullptr);
        cpwSetDrawObjectCallback(nullptr);
        cpwSetDebugDraw(0);
        SpaceTest::TearDown();
    }
    void Walk()
    {
        calls.clear();
        cpwSpaceEachShape(space, cpwGetDrawShapeFunc(), nullptr);
    }
};

TEST_F(DrawWalk, DrawFunctionIsTheShapeWalk)
{
    EXPECT_EQ(cpwGetDrawShapeFunc(), &cpwDrawShape);
}

TEST_F(DrawWalk, SpriteComesBeforeTheOutline)
{
    PhysicsObject *box = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    box->sprite = 42;
    cpBodySetAngle(box->body, 0.25);
    Walk();
    // One shape gives a fixed order, so the unsorted kinds can be compared. The check is fatal
    // because calls[0] is read next.
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"object", "polygon"}));
    EXPECT_EQ(calls[0].sprite, 42);
    ExpectPoints(calls[0].points, {cpv(100.0, 50.0)});
    EXPECT_EQ(calls[0].angle, 0.25);
}

TEST_F(DrawWalk, SwitchOffDrawsSpritesOnly)
{
    PhysicsObject *ball = Keep(cpwNewCircleObject(space, 10.0, 10.0, 5.0, 0));
    ball->sprite = 7;
    Keep(cpwNewSegmentObject(space, 0.0, 0.0, 10.0, 0.0, 1.0, 1));
    cpwSetDebugDraw(0);
    Walk();
    // The ball keeps its sprite call and loses its outline. The segment has no sprite, so it
    // leaves no call at all.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"object"}));
}

TEST_F(DrawWalk, NoSpriteCallWithoutUserDataOrSprite)
{
    Keep(cpwNewBoxObject(space, 0.0, 0.0, 10.0, 10.0, 0));  // sprite stays 0
    // Added through Chipmunk directly, so it carries no user data. The walk has to cope with that
    // null before looking for a sprite, and still draws the outline.
    cpShape *bare = cpSpaceAddShape(space, cpBoxShapeNew(cpSpaceGetStaticBody(space), 4, 4, 0));
    ASSERT_EQ(cpShapeGetUserData(bare), nullptr);
    Walk();
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"polygon", "polygon"}));
}

TEST_F(DrawWalk, BoxReachesThePolygonProcedureWithItsWorldVertices)
{
    Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    Walk();
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"polygon"}));
    // Half of 20 x 10 around (100, 50) gives x from 90 to 110 and y from 45 to 55, starting at the
    // corner with the larger x and the smaller y.
    ExpectPoints(calls[0].points,
                 {cpv(110.0, 45.0), cpv(110.0, 55.0), cpv(90.0, 55.0), cpv(90.0, 45.0)});
    EXPECT_EQ(calls[0].colour, 255);
}

TEST_F(DrawWalk, CircleAndSegmentOutlines)
{
    Keep(cpwNewCircleObject(space, 30.0, 40.0, 6.0, 0));
    Keep(cpwNewSegmentObject(space, 1.0, 2.0, 3.0, 4.0, 0.5, 0));
    Walk();
    ASSERT_EQ(SortedKinds(), (std::vector<std::string>{"circle", "segment"}));
    ExpectPoints(Find("circle").points, {cpv(30.0, 40.0)});
    EXPECT_EQ(Find("circle").radius, 6.0);
    EXPECT_EQ(Find("circle").colour, 255);
    ExpectPoints(Find("segment").points, {cpv(1.0, 2.0), cpv(3.0, 4.0)});
    EXPECT_EQ(Find("segment").radius, 0.5);
    EXPECT_EQ(Find("segment").colour, 255);
}

// The walk uses the world geometry Chipmunk cached when the static shape was
// added, not where the static body stands later.
TEST_F(DrawWalk, StaticShapesAreDrawnWhereTheyWereAdded)
{
    Keep(cpwNewSegmentObject(space, 0.0, 0.0, 10.0, 0.0, 1.0, 1));
    Keep(cpwNewCircleObject(space, 200.0, 300.0, 5.0, 1));
    Walk();
    ASSERT_EQ(SortedKinds(), (std::vector<std::string>{"circle", "segment"}));
    // The segment keeps its own end points although a second static shape was placed at (200, 300)
    // after it.
    ExpectPoints(Find("segment").points, {cpv(0.0, 0.0), cpv(10.0, 0.0)});
    ExpectPoints(Find("circle").points, {cpv(200.0, 300.0)});
}

TEST_F(DrawWalk, TurningBallReportsItsAngleWhileItsCentreStays)
{
    PhysicsObject *ball = Keep(cpwNewCircleObject(space, 50.0, 60.0, 5.0, 0));
    cpBodySetAngularVelocity(ball->body, 2.0);
    std::vector<double> angles;
    for (int step = 0; step < 3; ++step) {
        cpSpaceStep(space, 0.1);
        Walk();
        ASSERT_EQ(Kinds(), (std::vector<std::string>{"circle"}));
        ExpectPoints(calls[0].points, {cpv(50.0, 60.0)});
        // Compared exactly: the angle must arrive as the body holds it, without conversion or
        // rounding.
        EXPECT_EQ(calls[0].angle, cpBodyGetAngle(ball->body));
        angles.push_back(calls[0].angle);
    }
    // Growing angles show that each walk reads the current one, not the one from when the ball was
    // added.
    EXPECT_GT(angles[1], angles[0]);
    EXPECT_GT(angles[2], angles[1]);
}

TEST_F(DrawWalk, UnregisteredProceduresAreSkipped)
{
    PhysicsObject *box = Keep(cpwNewBoxObject(space, 0.0, 0.0, 10.0, 10.0, 0));
    box->sprite = 3;
    Keep(cpwNewCircleObject(space, 30.0, 0.0, 5.0, 0));
    cpwSetDrawPolygonCallback(nullptr);
    cpwSetDrawObjectCallback(nullptr);
    Walk();
    // The box has a sprite and an outline but both of its procedures are null, so it drops out
    // without stopping the walk from reaching the circle.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"circle"}));
    // Registrations may change between walks.
    cpwSetDrawPolygonCallback(RecordPolygon);
    // The object procedure is still null, so the box comes back with its outline only.
    Walk();
    EXPECT_EQ(SortedKinds(), (std::vector<std::string>{"circle", "polygon"}));
}

TEST_F(DrawWalk, DrawBoxPassesItsCornersInOrder)
{
    polygonResult = 99;
    EXPECT_EQ(cpwDrawBox(0.0, 0.0, 10.0, 20.0, 7), 99);
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"polygon"}));
    // For corners (0, 0) and (10, 20) the order is larger x with smaller y, both larger, smaller x
    // with larger y, both smaller: the same order a box shape gives in the walk.
    ExpectPoints(calls[0].points, {cpv(10.0, 0.0), cpv(10.0, 20.0), cpv(0.0, 20.0), cpv(0.0, 0.0)});
    EXPECT_EQ(calls[0].colour, 7);

    calls.clear();
    EXPECT_EQ(cpwDrawDefaultBox(-1.0, -2.0, 3.0, 4.0), 99);
    ASSERT_EQ(calls.size(), 1u);
    ExpectPoints(calls[0].points, {cpv(3.0, -2.0), cpv(3.0, 4.0), cpv(-1.0, 4.0), cpv(-1.0, -2.0)});
    EXPECT_EQ(calls[0].colour, 255);

    cpwSetDrawPolygonCallback(nullptr);
    // polygonResult is still 99, so the 0 comes from the helper itself when no procedure is
    // registered.
    EXPECT_EQ(cpwDrawBox(0.0, 0.0, 1.0, 1.0, 7), 0);
    EXPECT_EQ(cpwDrawDefaultBox(0.0, 0.0, 1.0, 1.0), 0);
}

TEST_F(DrawWalk, DebugDrawKeepsTheValueLastSet)
{
    cpwSetDebugDraw(5);
    // Reading back 5 shows that the setting is stored as given and not reduced to 0 or 1.
    EXPECT_EQ(cpwGetDebugDraw(), 5);
    cpwSetDebugDraw(0);
    EXPECT_EQ(cpwGetDebugDraw(), 0);
}

}  // namespace
