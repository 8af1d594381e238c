// Chipmunk's own assertions stay the only checks on the physics side: a misuse through the
// bridge ends the process with Chipmunk's message.

#include "space_fixture.h"

namespace {

using ChipmunkAssertion = SpaceTest;

TEST_F(ChipmunkAssertion, AddingTheSameShapeTwiceEndsTheProcessWithChipmunksMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PhysicsObject *ball = Keep(cpwNewCircleObject(space, 100, 100, 10, 0));
    EXPECT_DEATH(cpwSpaceAddShape(space, ball->shape),
                 "Aborting due to Chipmunk error: You have already added this shape to this "
                 "space\\. You must not add it a second time\\.");
}

}  // namespace
