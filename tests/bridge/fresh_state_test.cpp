// The bridge's process-wide slots before the host has set any of them. One
// test in a process of its own, so nothing has touched them yet.
#include "quillon.h"

#include <gtest/gtest.h>

namespace {

TEST(FreshState, SlotsStartEmptyAndFillOnFirstUse)
{
    EXPECT_EQ(cpwGetDebugDraw(), 0);

    // Without a mouse body, the grab makes one and moves it.
    cpSpace *space = cpSpaceNew();
    cpwMouseGrab(space, 2, 0, 3, 4);
    cpBody *mouse = cpwGetMouseBody();
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(cpBodyGetType(mouse), CP_BODY_TYPE_KINEMATIC);
    EXPECT_EQ(cpBodyGetPosition(mouse).x, 3.0);
    EXPECT_EQ(cpBodyGetPosition(mouse).y, 4.0);
    EXPECT_EQ(cpwGetMouseBody(), mouse);
    EXPECT_EQ(cpBodyGetSpace(mouse), nullptr) << "never added to a space";

    cpSpace *slot = cpwGetSpace();
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot, space);
    EXPECT_EQ(cpwGetSpace(), slot);

    cpSpaceFree(space);
    cpSpaceFree(slot);
    cpBodyFree(mouse);
}

}  // namespace
