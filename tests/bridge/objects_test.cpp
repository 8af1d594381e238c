// PhysicsObject constructors and the space teardown.
#include "space_fixture.h"

#include <string>

namespace {

using Objects = SpaceTest;

TEST_F(Objects, FieldsAfterConstruction)
{
    PhysicsObject *made[] = {
        Keep(cpwNewSegmentObject(space, 0.0, 0.0, 10.0, 0.0, 1.0, 0)),
        Keep(cpwNewCircleObject(space, 5.0, 5.0, 3.0, 0)),
        Keep(cpwNewBoxObject(space, 5.0, 5.0, 4.0, 2.0, 0)),
    };
    for (PhysicsObject *object : made) {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->sprite, 0);
        ASSERT_NE(object->body, nullptr);
        ASSERT_NE(object->shape, nullptr);
        EXPECT_NE(object->body, cpSpaceGetStaticBody(space));
        EXPECT_EQ(cpShapeGetUserData(object->shape), object);
        EXPECT_EQ(cpShapeGetBody(object->shape), object->body);
        EXPECT_TRUE(cpSpaceContainsShape(space, object->shape));
        EXPECT_TRUE(cpSpaceContainsBody(space, object->body));
        EXPECT_EQ(cpBodyGetType(object->body), CP_BODY_TYPE_DYNAMIC);
    }
}

TEST_F(Objects, DynamicBodiesWeighOneWhateverTheirSize)
{
    PhysicsObject *small = Keep(cpwNewBoxObject(space, 0.0, 0.0, 10.0, 10.0, 0));
    PhysicsObject *large = Keep(cpwNewBoxObject(space, 0.0, 0.0, 100.0, 100.0, 0));
    PhysicsObject *ball = Keep(cpwNewCircleObject(space, 0.0, 0.0, 8.0, 0));
    PhysicsObject *rod = Keep(cpwNewSegmentObject(space, 0.0, 0.0, 30.0, 40.0, 5.0, 0));
    EXPECT_EQ(cpBodyGetMass(small->body), 1.0);
    EXPECT_EQ(cpBodyGetMass(large->body), 1.0);
    EXPECT_EQ(cpBodyGetMass(ball->body), 1.0);
    EXPECT_EQ(cpBodyGetMass(rod->body), 1.0);
    EXPECT_EQ(cpBodyGetMoment(small->body), cpMomentForBox(1.0, 10.0, 10.0));
    EXPECT_EQ(cpBodyGetMoment(large->body), cpMomentForBox(1.0, 100.0, 100.0));
    EXPECT_EQ(cpBodyGetMoment(ball->body), cpMomentForCircle(1.0, 0.0, 8.0, cpvzero));
    // The segment's moment ignores its radius.
    EXPECT_EQ(cpBodyGetMoment(rod->body),
              cpMomentForSegment(1.0, cpv(0.0, 0.0), cpv(30.0, 40.0), 0.0));
}

TEST_F(Objects, OnlySegmentsGetFriction)
{
    EXPECT_EQ(cpShapeGetFriction(Keep(cpwNewSegmentObject(space, 0, 0, 1, 0, 1, 0))->shape), 1.0);
    EXPECT_EQ(cpShapeGetFriction(Keep(cpwNewSegmentObject(space, 0, 0, 1, 0, 1, 1))->shape), 1.0);
    EXPECT_EQ(cpShapeGetFriction(Keep(cpwNewCircleObject(space, 0, 0, 1, 0))->shape), 0.0);
    EXPECT_EQ(cpShapeGetFriction(Keep(cpwNewBoxObject(space, 0, 0, 1, 1, 0))->shape), 0.0);
    EXPECT_EQ(cpShapeGetElasticity(Keep(cpwNewBoxObject(space, 0, 0, 1, 1, 0))->shape), 0.0);
}

TEST_F(Objects, PlacementOfEachKind)
{
    PhysicsObject *segment = Keep(cpwNewSegmentObject(space, 10.0, 20.0, 30.0, 20.0, 2.0, 0));
    EXPECT_EQ(cpBodyGetPosition(segment->body).x, 0.0);
    EXPECT_EQ(cpBodyGetPosition(segment->body).y, 0.0);
    EXPECT_EQ(cpSegmentShapeGetA(segment->shape).x, 10.0);
    EXPECT_EQ(cpSegmentShapeGetA(segment->shape).y, 20.0);
    EXPECT_EQ(cpSegmentShapeGetB(segment->shape).x, 30.0);
    EXPECT_EQ(cpSegmentShapeGetB(segment->shape).y, 20.0);
    EXPECT_EQ(cpSegmentShapeGetRadius(segment->shape), 2.0);

    PhysicsObject *ball = Keep(cpwNewCircleObject(space, 40.0, 50.0, 6.0, 0));
    EXPECT_EQ(cpBodyGetPosition(ball->body).x, 40.0);
    EXPECT_EQ(cpBodyGetPosition(ball->body).y, 50.0);
    EXPECT_EQ(cpCircleShapeGetRadius(ball->shape), 6.0);
    EXPECT_EQ(cpCircleShapeGetOffset(ball->shape).x, 0.0);

    PhysicsObject *box = Keep(cpwNewBoxObject(space, 100.0, 50.0, 20.0, 10.0, 0));
    const cpBB bb = cpShapeGetBB(box->shape);
    EXPECT_EQ(bb.l, 90.0);
    EXPECT_EQ(bb.r, 110.0);
    EXPECT_EQ(bb.b, 45.0);
    EXPECT_EQ(bb.t, 55.0);
    EXPECT_EQ(cpPolyShapeGetRadius(box->shape), 0.0);
}

TEST_F(Objects, AnyNonZeroIsStaticUsesTheStaticBody)
{
    cpBody *staticBody = cpSpaceGetStaticBody(space);
    for (int32_t isStatic : {1, 2, -1}) {
        PhysicsObject *object = Keep(cpwNewCircleObject(space, 0.0, 0.0, 1.0, isStatic));
        EXPECT_EQ(object->body, staticBody) << isStatic;
        EXPECT_EQ(cpShapeGetBody(object->shape), staticBody);
        EXPECT_TRUE(cpSpaceContainsShape(space, object->shape));
    }
    EXPECT_TRUE(Bodies().empty()) << "static objects create no body";
}

// Static circles and boxes move the one static body; shapes already added
// keep their world place, later static segments are placed relative to it.
TEST_F(Objects, StaticObjectsMoveTheStaticBody)
{
    PhysicsObject *before = Keep(cpwNewSegmentObject(space, 0.0, 0.0, 10.0, 0.0, 0.0, 1));
    Keep(cpwNewBoxObject(space, 100.0, 50.0, 4.0, 4.0, 1));
    EXPECT_EQ(cpBodyGetPosition(cpSpaceGetStaticBody(space)).x, 100.0);
    EXPECT_EQ(cpBodyGetPosition(cpSpaceGetStaticBody(space)).y, 50.0);

    const cpBB kept = cpShapeGetBB(before->shape);
    EXPECT_EQ(kept.l, 0.0);
    EXPECT_EQ(kept.r, 10.0);
    EXPECT_EQ(kept.b, 0.0);

    PhysicsObject *after = Keep(cpwNewSegmentObject(space, 0.0, 0.0, 10.0, 0.0, 0.0, 1));
    const cpBB moved = cpShapeGetBB(after->shape);
    EXPECT_EQ(moved.l, 100.0);
    EXPECT_EQ(moved.r, 110.0);
    EXPECT_EQ(moved.b, 50.0);
}

TEST_F(Objects, RemoveAllOnAnEmptySpaceDoesNothing)
{
    cpBody *staticBody = cpSpaceGetStaticBody(space);
    cpwRemoveAll(space);
    cpwRemoveAll(space);
    EXPECT_EQ(cpSpaceGetStaticBody(space), staticBody);
    EXPECT_TRUE(Shapes().empty());
    EXPECT_TRUE(Bodies().empty());
}

TEST_F(Objects, RemoveAllEmptiesTheSpaceButKeepsItsStaticBody)
{
    PhysicsObject *a = Keep(cpwNewBoxObject(space, 0.0, 0.0, 10.0, 10.0, 0));
    PhysicsObject *b = Keep(cpwNewCircleObject(space, 30.0, 0.0, 5.0, 0));
    Keep(cpwNewSegmentObject(space, -50.0, 20.0, 50.0, 20.0, 1.0, 1));
    cpSpaceAddConstraint(space, cpPivotJointNew(a->body, b->body, cpv(15.0, 0.0)));
    cpSpaceAddConstraint(space, cpGearJointNew(a->body, b->body, 0.0, 1.0));
    ASSERT_EQ(Shapes().size(), 3u);
    ASSERT_EQ(Bodies().size(), 2u);
    ASSERT_EQ(Constraints().size(), 2u);

    cpBody *staticBody = cpSpaceGetStaticBody(space);
    cpwRemoveAll(space);
    EXPECT_TRUE(Shapes().empty());
    EXPECT_TRUE(Bodies().empty());
    EXPECT_TRUE(Constraints().empty());
    EXPECT_EQ(cpSpaceGetStaticBody(space), staticBody);
    // The records themselves stay the host's.
    EXPECT_EQ(a->sprite, 0);

    cpwRemoveAll(space);
    EXPECT_TRUE(Shapes().empty());
    // The emptied space is usable again.
    PhysicsObject *again = Keep(cpwNewBoxObject(space, 0.0, 0.0, 10.0, 10.0, 0));
    cpSpaceStep(space, 1.0 / 60.0);
    EXPECT_TRUE(cpSpaceContainsShape(space, again->shape));
}

// A sleeping body's constraints are not in the space's constraint list, and a
// body without shapes is not woken by the removal of its shapes.
TEST_F(Objects, RemoveAllAlsoFreesTheConstraintsOfASleepingBodyWithoutShapes)
{
    cpSpaceSetSleepTimeThreshold(space, 0.5);
    cpBody *body = cpSpaceAddBody(space, cpBodyNew(1.0, 1.0));
    cpSpaceAddConstraint(space,
                         cpPivotJointNew(cpSpaceGetStaticBody(space), body, cpvzero));
    cpBodySleep(body);
    ASSERT_TRUE(cpBodyIsSleeping(body));

    cpwRemoveAll(space);
    EXPECT_TRUE(Constraints().empty());
    EXPECT_TRUE(Bodies().empty());
}

// Chipmunk keeps one post-step callback per key: a shape for which the host
// has already queued one is left alone by this call of cpwRemoveAll.
TEST_F(Objects, RemoveAllSkipsAShapeWithACallbackAlreadyQueued)
{
    PhysicsObject *queued = Keep(cpwNewBoxObject(space, 0.0, 0.0, 10.0, 10.0, 1));
    Keep(cpwNewCircleObject(space, 50.0, 0.0, 5.0, 1));
    static int hostCalls = 0;
    hostCalls = 0;
    auto hostCallback = [](cpSpace *, void *, void *) { ++hostCalls; };
    ASSERT_TRUE(cpSpaceAddPostStepCallback(space, hostCallback, queued->shape, nullptr));

    cpwRemoveAll(space);
    EXPECT_EQ(hostCalls, 1);
    EXPECT_TRUE(cpSpaceContainsShape(space, queued->shape));
    EXPECT_EQ(Shapes(), std::vector<cpShape *>{queued->shape});

    cpwRemoveAll(space);
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(hostCalls, 1);
}

// Removal also works from inside a locked space: it happens when Chipmunk
// releases its outermost lock.
TEST_F(Objects, RemoveAllFromInsideAnIterationRunsWhenTheLockEnds)
{
    Keep(cpwNewBoxObject(space, 0.0, 0.0, 10.0, 10.0, 0));
    Keep(cpwNewBoxObject(space, 30.0, 0.0, 10.0, 10.0, 0));
    static int visited = 0;
    visited = 0;
    cpSpaceEachBody(
        space,
        [](cpBody *, void *data) {
            if (visited++ == 0) {
                cpwRemoveAll(static_cast<cpSpace *>(data));
            }
        },
        space);
    EXPECT_EQ(visited, 2);
    EXPECT_TRUE(Shapes().empty());
    EXPECT_TRUE(Bodies().empty());
}

// Four boxes asleep on a floor, the middle two pinned together, and a static
// floor: what a scene has made once it has settled.
class LockedRemoveAll : public SpaceTest {
public:
    static constexpr int kBoxes = 4;
    static constexpr cpCollisionType kBall = 7;

    void SetUp() override
    {
        SpaceTest::SetUp();
        // Chipmunk gives arbiters their wildcard handlers only once the space
        // has one: added after the boxes settle, their separation would crash.
        ballHandler = cpSpaceAddWildcardHandler(space, kBall);
        cpSpaceSetGravity(space, cpv(0.0, -100.0));
        cpSpaceSetSleepTimeThreshold(space, 0.5);
        Keep(cpwNewSegmentObject(space, -300.0, 0.0, 300.0, 0.0, 1.0, 1));
        for (int i = 0; i < kBoxes; ++i) {
            boxes[i] = Keep(cpwNewBoxObject(space, -90.0 + 60.0 * i, 11.0, 20.0, 20.0, 0));
        }
        cpSpaceAddConstraint(space,
                             cpPivotJointNew(boxes[1]->body, boxes[2]->body, cpv(0.0, 11.0)));
        for (int step = 0; step < 600 && !AllAsleep(); ++step) {
            cpSpaceStep(space, 1.0 / 60.0);
        }
        ASSERT_TRUE(AllAsleep());
        ASSERT_TRUE(Constraints().empty()) << "a sleeping group's joint leaves the list";
    }

    bool AllAsleep() const
    {
        for (PhysicsObject *box : boxes) {
            if (!cpBodyIsSleeping(box->body)) {
                return false;
            }
        }
        return true;
    }

    // Nothing has been removed or woken: every box is asleep and in the space.
    void ExpectUntouched() const
    {
        EXPECT_TRUE(AllAsleep());
        for (PhysicsObject *box : boxes) {
            EXPECT_TRUE(cpSpaceContainsShape(space, box->shape));
            EXPECT_TRUE(cpSpaceContainsBody(space, box->body));
        }
    }

    // No shape, constraint or body but the static body, and the space steps on.
    void ExpectEmptyAndUsable()
    {
        EXPECT_TRUE(Shapes().empty());
        EXPECT_TRUE(Bodies().empty());
        EXPECT_TRUE(Constraints().empty());
        EXPECT_NE(cpSpaceGetStaticBody(space), nullptr);
        PhysicsObject *again = Keep(cpwNewBoxObject(space, 0.0, 50.0, 10.0, 10.0, 0));
        cpSpaceStep(space, 1.0 / 60.0);
        EXPECT_TRUE(cpSpaceContainsShape(space, again->shape));
    }

    using SpaceTest::space;
    PhysicsObject *boxes[kBoxes] = {};
    cpCollisionHandler *ballHandler = nullptr;
};

// What a host does inside an iteration: on the first item, empty the space
// twice over, look whether anything went already, and queue a callback of
// its own in the same lock.
struct Visitor {
    LockedRemoveAll *test;
    int visits = 0;
    int hostCalls = 0;

    void Visit()
    {
        if (visits++ > 0) {
            return;
        }
        cpwRemoveAll(test->space);
        cpwRemoveAll(test->space);
        test->ExpectUntouched();
        cpSpaceAddPostStepCallback(
            test->space,
            [](cpSpace *, void *, void *data) { ++static_cast<Visitor *>(data)->hostCalls; },
            this, this);
    }
};

struct Iteration {
    const char *name;
    void (*run)(cpSpace *, Visitor *);
};

const Iteration kIterations[] = {
    {"EachBody",
     [](cpSpace *s, Visitor *v) {
         cpSpaceEachBody(s, [](cpBody *, void *d) { static_cast<Visitor *>(d)->Visit(); }, v);
     }},
    {"EachShape",
     [](cpSpace *s, Visitor *v) {
         cpSpaceEachShape(s, [](cpShape *, void *d) { static_cast<Visitor *>(d)->Visit(); }, v);
     }},
};

class LockedRemoveAllInIteration : public LockedRemoveAll,
                                   public testing::WithParamInterface<Iteration> {};

// Called from inside an iteration, the call only leaves a note: every box
// sleeps on until the iteration ends, then everything goes at once, and the
// host's own callback still runs.
TEST_P(LockedRemoveAllInIteration, RemovesEverythingWhenTheIterationEnds)
{
    Visitor visitor{this};
    GetParam().run(space, &visitor);
    EXPECT_GT(visitor.visits, 1);
    EXPECT_EQ(visitor.hostCalls, 1);
    ExpectEmptyAndUsable();
}

INSTANTIATE_TEST_SUITE_P(SleepingBoxes, LockedRemoveAllInIteration,
                         testing::ValuesIn(kIterations),
                         [](const testing::TestParamInfo<Iteration> &info) {
                             return std::string(info.param.name);
                         });

// A begin callback runs inside the step, where waking a sleeping body breaks
// the contact graph: the removal waits for the step's end.
TEST_F(LockedRemoveAll, FromACollisionBeginCallbackRemovesEverythingWhenTheStepEnds)
{
    PhysicsObject *ball = Keep(cpwNewCircleObject(space, 250.0, 30.0, 5.0, 0));
    cpShapeSetCollisionType(ball->shape, kBall);
    struct Landing {
        LockedRemoveAll *test;
        int begins = 0;
    } landing{this};
    ballHandler->userData = &landing;
    ballHandler->beginFunc = [](cpArbiter *, cpSpace *space, cpDataPointer data) -> cpBool {
        auto *landing = static_cast<Landing *>(data);
        if (landing->begins++ == 0) {
            cpwRemoveAll(space);
            landing->test->ExpectUntouched();
        }
        return cpTrue;
    };
    for (int step = 0; step < 120 && landing.begins == 0; ++step) {
        cpSpaceStep(space, 1.0 / 60.0);
    }
    ASSERT_EQ(landing.begins, 1) << "the ball never landed";
    ExpectEmptyAndUsable();
}

// Unlocked, sleeping groups and the joint between them go as before.
TEST_F(LockedRemoveAll, UnlockedRemovesSleepingGroupsAndTheirJoint)
{
    cpwRemoveAll(space);
    ExpectEmptyAndUsable();
}

TEST(VectFromInts, ConvertsExactly)
{
    cpVect v = {0.5, 0.5};
    EXPECT_EQ(cpwVectFromInts(&v, -3, 7), &v);
    EXPECT_EQ(v.x, -3.0);
    EXPECT_EQ(v.y, 7.0);
    cpwVectFromInts(&v, INT32_MIN, INT32_MAX);
    EXPECT_EQ(v.x, -2147483648.0);
    EXPECT_EQ(v.y, 2147483647.0);
}

}  // namespace
