// The record rules of the forwarding family: records in by pointer and
// copied, record results through a leading out pointer that is returned.
#include "quillon.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The vector starts at -1, -1, values the call must not leave behind, so a component it failed to
// write would show. The returned address has to be that of the out record, because callers nest
// such calls as arguments of other calls.
TEST(Records, VectorIsWrittenThroughTheOutPointerThatIsReturned)
{
    cpVect v = {-1.0, -1.0};
    EXPECT_EQ(cpwv(&v, 3.5, -2.0), &v);
    EXPECT_EQ(v.x, 3.5);
    EXPECT_EQ(v.y, -2.0);
}

TEST(Records, ResultMayAliasAnInput)
{
    cpVect a = {1.0, 2.0};
    const cpVect b = {10.0, 20.0};
    // The out pointer is also the first input: x becomes 1 + 10 = 11 and y becomes 2 + 20 = 22.
    EXPECT_EQ(cpwvadd(&a, &a, &b), &a);
    EXPECT_EQ(a.x, 11.0);
    EXPECT_EQ(a.y, 22.0);

    // Both inputs are read before the result is written.
    cpVect v = {3.0, 4.0};
    cpwvsub(&v, &v, &v);
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, 0.0);

    // An entry of a matrix product draws on several entries of the left matrix, so writing into t
    // before all of it is read could spoil later entries. The product here has 2 and 3 on its
    // diagonal and keeps the translation 5, 6.
    cpTransform t = cpTransformTranslate(cpv(5.0, 6.0));
    const cpTransform scale = cpTransformScale(2.0, 3.0);
    cpwTransformMult(&t, &t, &scale);
    // The expected value starts from a new translation, since t already holds the product by now.
    const cpTransform expected = cpTransformMult(cpTransformTranslate(cpv(5.0, 6.0)), scale);
    EXPECT_EQ(std::memcmp(&t, &expected, sizeof t), 0);
}

TEST(Records, TransformOfABoxByTheIdentityIsTheBox)
{
    // The fields run left, bottom, right, top. All four have exact binary forms, and so do the
    // centre (2.875, 5.5) and half sizes (4.375, 3.5) worked out from them, so the box comes back
    // bit for bit and can be compared as bytes.
    const cpBB box = {-1.5, 2.0, 7.25, 9.0};
    const cpTransform identity = cpTransformIdentity;
    // The call gets pointers to the copies; box and identity stay out of its reach as the
    // reference for the checks below.
    cpBB boxCopy = box;
    cpTransform identityCopy = identity;
    cpBB out = {0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(cpwTransformbBB(&out, &identityCopy, &boxCopy), &out);
    EXPECT_EQ(std::memcmp(&out, &box, sizeof box), 0);
    EXPECT_EQ(std::memcmp(&boxCopy, &box, sizeof box), 0);
    EXPECT_EQ(std::memcmp(&identityCopy, &identity, sizeof identity), 0);
}

TEST(Records, RecordArgumentsAreLeftUnchanged)
{
    const cpBB box = {0.0, 0.0, 10.0, 10.0};
    const cpVect point = {25.0, -5.0};
    cpBB boxCopy = box;
    cpVect pointCopy = point;
    // Left without a value, because the call fills it: left min(0, 25) = 0, bottom min(0, -5) =
    // -5, right max(10, 25) = 25, top max(10, -5) = 10.
    cpBB merged;
    cpwBBExpand(&merged, &boxCopy, &pointCopy);
    EXPECT_EQ(merged.r, 25.0);
    EXPECT_EQ(merged.b, -5.0);
    EXPECT_EQ(std::memcmp(&boxCopy, &box, sizeof box), 0);
    EXPECT_EQ(std::memcmp(&pointCopy, &point, sizeof point), 0);

    cpShapeFilter filter = cpShapeFilterNew(3, 0x5, 0x6);
    const cpShapeFilter filterCopy = filter;
    // The masks alone would let the pair collide, as 0x5 & 0x6 = 0x4 is not zero. The rejection
    // comes from both sides sharing the non-zero group 3.
    EXPECT_EQ(cpwShapeFilterReject(&filter, &filter), 1);
    EXPECT_EQ(std::memcmp(&filter, &filterCopy, sizeof filter), 0);
}

TEST(Records, TruthValuesAreZeroOrOne)
{
    // The squared distances are 0.25 and 25 against a squared limit of 1. The results are compared
    // with 1 and 0 themselves, so another non-zero value for true would fail.
    const cpVect a = {0.0, 0.0};
    const cpVect near = {0.5, 0.0};
    const cpVect far = {5.0, 0.0};
    EXPECT_EQ(cpwvnear(&a, &near, 1.0), 1);
    EXPECT_EQ(cpwvnear(&a, &far, 1.0), 0);
}

TEST(Records, FilterResultIsWrittenWhole)
{
    cpBody *body = cpwBodyNew(1.0, 1.0);
    cpShape *shape = cpwCircleShapeNew(body, 1.0, &cpvzero);
    const cpShapeFilter filter = cpShapeFilterNew(7, 0x11, 0x22);
    cpwShapeSetFilter(shape, &filter);
    cpShapeFilter out;
    // The fill pattern differs from the three expected values, so a field the call leaves alone
    // fails its check.
    std::memset(&out, 0xAB, sizeof out);
    EXPECT_EQ(cpwShapeGetFilter(&out, shape), &out);
    EXPECT_EQ(out.group, 7u);
    EXPECT_EQ(out.categories, 0x11u);
    EXPECT_EQ(out.mask, 0x22u);
    // The shape refers to its body, so it is freed first. Neither was added to a space, so there
    // is nothing to remove beforehand.
    cpwShapeFree(shape);
    cpwBodyFree(body);
}

struct CollisionCase {
    const char *name;
    bool boxes;
    int expectedCount;

    // GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
    // instead of the raw bytes of the record.
    friend void PrintTo(const CollisionCase &c, std::ostream *os) { *os << c.name; }
};

class ContactPointSet : public testing::TestWithParam<CollisionCase> {};

// Two overlapping circles touch in one point, two overlapping boxes in two.
TEST_P(ContactPointSet, IsWrittenWhole)
{
    const CollisionCase &c = GetParam();
    cpBody *bodyA = cpBodyNew(1.0, 1.0);
    cpBody *bodyB = cpBodyNew(1.0, 1.0);
    // The centres are 15 apart. Circles of radius 10 then overlap by 20 - 15 = 5; boxes 20 wide
    // overlap by 5 as well, with facing sides that meet along an edge and give two contacts.
    cpBodySetPosition(bodyB, cpv(15.0, 0.0));
    cpShape *a = c.boxes ? cpBoxShapeNew(bodyA, 20.0, 20.0, 0.0)
                         : cpCircleShapeNew(bodyA, 10.0, cpvzero);
    cpShape *b = c.boxes ? cpBoxShapeNew(bodyB, 20.0, 20.0, 0.0)
                         : cpCircleShapeNew(bodyB, 10.0, cpvzero);
    // No space steps these bodies, so the shapes' world coordinates must be brought up to date by
    // hand. Without this, b would not be collided at x = 15.
    cpShapeCacheBB(a);
    cpShapeCacheBB(b);

    cpContactPointSet out;
    std::memset(&out, 0xAB, sizeof out);
    EXPECT_EQ(cpwShapesCollide(&out, a, b), &out);
    const cpContactPointSet expected = cpShapesCollide(a, b);
    // Stops the test on a wrong count, which the loop below uses as its bound into the points
    // array.
    ASSERT_EQ(out.count, c.expectedCount);
    ASSERT_EQ(expected.count, c.expectedCount);
    EXPECT_EQ(out.normal.x, expected.normal.x);
    EXPECT_EQ(out.normal.y, expected.normal.y);
    // Only the first count entries hold contacts; with one contact the rest of the array has no
    // meaning to compare.
    for (int i = 0; i < out.count; ++i) {
        EXPECT_EQ(std::memcmp(&out.points[i], &expected.points[i], sizeof out.points[i]), 0)
            << "point " << i;
    }

    cpShapeFree(a);
    cpShapeFree(b);
    cpBodyFree(bodyA);
    cpBodyFree(bodyB);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ContactPointSet,
                         testing::Values(CollisionCase{"Circles", false, 1},
                                         CollisionCase{"Boxes", true, 2}),
                         [](const testing::TestParamInfo<CollisionCase> &info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
