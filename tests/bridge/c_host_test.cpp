// Drives the C host of c_host.c.
#include "c_host.h"

#include <gtest/gtest.h>

namespace {

TEST(CHost, UsesTheBridgeFromC)
{
    EXPECT_EQ(CHostSumOfVectors(1.0, 2.0, 30.0, 40.0), 73.0);
    EXPECT_EQ(CHostCall([]() -> intptr_t { return 7; }), 7);
}

}  // namespace
