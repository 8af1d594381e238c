// Marching squares and polylines through the bridge: a sampled disc comes back as one closed
// outline on its rim, which simplifies to fewer vertices and hulls to a convex loop. Chipmunk's
// polyline header after quillon.h completes the records the bridge declares incomplete.
#include "quillon.h"

extern "C" {
#include <chipmunk/cpPolyline.h>
}

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRadius = 10.0;

cpFloat DiscDensity(cpVect point, void *)
{
    return std::hypot(point.x, point.y) < kRadius ? 1.0 : 0.0;
}

void Collect(cpVect a, cpVect b, void *set)
{
    cpwPolylineSetCollectSegment(&a, &b, static_cast<cpPolylineSet *>(set));
}

class Marching : public testing::TestWithParam<bool> {};

TEST_P(Marching, ADiscBecomesOneClosedOutlineOnItsRim)
{
    cpBB bb;
    cpwBBNew(&bb, -16, -16, 16, 16);
    cpPolylineSet *set = cpwPolylineSetNew();
    const bool soft = GetParam();
    (soft ? cpwMarchSoft : cpwMarchHard)(&bb, 33, 33, 0.5, Collect, set, DiscDensity, nullptr);
    ASSERT_EQ(set->count, 1);
    cpPolyline *outline = set->lines[0];
    EXPECT_TRUE(cpwPolylineIsClosed(outline));
    EXPECT_GT(outline->count, 16);
    for (int k = 0; k < outline->count; ++k) {
        // A sample every unit: the rim is found to within one.
        EXPECT_NEAR(std::hypot(outline->verts[k].x, outline->verts[k].y), kRadius, 1.0);
    }

    cpPolyline *simpler = cpwPolylineSimplifyCurves(outline, 0.5);
    EXPECT_TRUE(cpwPolylineIsClosed(simpler));
    EXPECT_LT(simpler->count, outline->count);
    cpPolyline *hull = cpwPolylineToConvexHull(simpler, 0.0);
    EXPECT_TRUE(cpwPolylineIsClosed(hull));
    EXPECT_LE(hull->count, simpler->count);
    cpwPolylineFree(hull);
    cpwPolylineFree(simpler);
    cpwPolylineSetFree(set, 1);
}

INSTANTIATE_TEST_SUITE_P(HardAndSoft, Marching, testing::Bool());

}  // namespace
