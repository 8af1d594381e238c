// What the bridge asks of the C heap. This program replaces calloc and
// malloc with counting versions that can be told to fail.
#include "space_fixture.h"

#include <cstddef>

// Lets tests make the C heap fail around a few bridge calls, or count the requests a call makes.
// The replacements serve the whole process and pass requests on to glibc's own __libc_ functions,
// since calling malloc by its usual name would recurse. Failed requests are counted too. The
// failure switch must be off again before the test framework or a container needs memory.
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_malloc(size_t size);

namespace {

bool failAllocation = false;
int allocations = 0;

}  // namespace

extern "C" void *calloc(size_t count, size_t size)
{
    ++allocations;
    return failAllocation ? nullptr : __libc_calloc(count, size);
}

extern "C" void *malloc(size_t size)
{
    ++allocations;
    return failAllocation ? nullptr : __libc_malloc(size);
}

namespace {

using Allocation = SpaceTest;

// Without memory for the record, a constructor makes nothing at all.
TEST_F(Allocation, ConstructorWithoutMemoryReturnsNullAndCreatesNothing)
{
    cpBody *staticBody = cpSpaceGetStaticBody(space);
    failAllocation = true;
    PhysicsObject *segment = cpwNewSegmentObject(space, 0.0, 0.0, 10.0, 0.0, 1.0, 0);
    PhysicsObject *circle = cpwNewCircleObject(space, 50.0, 60.0, 5.0, 1);
    PhysicsObject *box = cpwNewBoxObject(space, 70.0, 80.0, 5.0, 5.0, 1);
    // Switched back before the checks, which may allocate themselves.
    failAllocation = false;
    EXPECT_EQ(segment, nullptr);
    EXPECT_EQ(circle, nullptr);
    EXPECT_EQ(box, nullptr);
    EXPECT_TRUE(Shapes().empty());
    EXPECT_TRUE(Bodies().empty());
    EXPECT_EQ(cpBodyGetPosition(staticBody).x, 0.0) << "the static body was not moved";
    EXPECT_EQ(cpBodyGetPosition(staticBody).y, 0.0);
}

// Allocates nothing itself, so the count taken after the walk belongs to the walk alone.
int32_t IgnorePolygon(int32_t, const cpVect *, int32_t) { return 0; }

TEST_F(Allocation, WalkAllocatesNothingPerShape)
{
    for (int i = 0; i < 20; ++i) {
        Keep(cpwNewBoxObject(space, 30.0 * i, 0.0, 10.0, 10.0, 0));
    }
    const cpVect hexagon[6] = {{0, 0}, {10, 0}, {15, 8}, {10, 16}, {0, 16}, {-5, 8}};
    cpSpaceAddShape(space, cpPolyShapeNewRaw(cpSpaceGetStaticBody(space), 6, hexagon, 0.0));
    cpwSetDrawPolygonCallback(IgnorePolygon);
    cpwSetDebugDraw(1);
    // Building the shapes allocates, so counting starts only here.
    allocations = 0;
    cpwSpaceEachShape(space, cpwGetDrawShapeFunc(), nullptr);
    EXPECT_EQ(allocations, 0);
    cpwSetDrawPolygonCallback(nullptr);
}

}  // namespace
