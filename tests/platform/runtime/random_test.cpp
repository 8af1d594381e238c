/*
 * Checks the seeded random numbers and two small conversions from the runtime. The generator is
 * shared state behind free functions, so each test calls SeedRandom before it draws, which makes
 * its results repeatable and independent of the order the tests run in. Random takes the maximum
 * first and the minimum second, both inclusive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/runtime/runtime.h"

namespace platform {
namespace {

TEST(Random, StaysWithinInclusiveBoundsAndReachesBoth) {
    SeedRandom(1234);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        int32_t v = Random(3, -2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    // Equality with the whole set shows that both bounds and every value between them turn up in
    // the 2000 draws.
    EXPECT_EQ(seen, (std::set<int32_t>{-2, -1, 0, 1, 2, 3}));
}

TEST(Random, SingleBoundRunsFromZero) {
    SeedRandom(99);
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i) seen.insert(Random(2));
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
}

TEST(Random, MinAboveMaxCountsAsMax) {
    SeedRandom(5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(4, 10), 4);
    EXPECT_EQ(Random(-3), -3);  // Random(max) with max below 0: min 0 is above it
    EXPECT_EQ(Random(7, 7), 7);
}

TEST(Random, FullRangeDoesNotOverflow) {
    SeedRandom(77);
    // This range holds 2^32 values, one more than a 32-bit unsigned count can express, and even
    // max - min overflows int32_t.
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        int32_t v = Random(hi, lo);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(Random, SameSeedRepeatsTheSequence) {
    auto draw = [] {
        std::vector<int32_t> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random(1000000, -1000000));
        return v;
    };
    SeedRandom(42);
    std::vector<int32_t> first = draw();
    SeedRandom(42);
    EXPECT_EQ(draw(), first);
    SeedRandom(43);
    EXPECT_NE(draw(), first);
}

// A record keeps the seed a run used, all 64 bits of it, so that a replay draws the same.
TEST(Random, TheSeedInForceRepeatsTheNumbers) {
    auto draw = [] {
        std::vector<int32_t> v;
        for (int i = 0; i < 20; ++i) v.push_back(Random(1000000, -1000000));
        return v;
    };
    SeedRandom(0x0123456789abcdefULL);
    EXPECT_EQ(RandomSeed(), 0x0123456789abcdefULL);
    const std::vector<int32_t> first = draw();
    EXPECT_EQ(RandomSeed(), 0x0123456789abcdefULL);  // drawing leaves the seed alone
    SeedRandom(RandomSeed());
    EXPECT_EQ(draw(), first);
    // A generator that used only the low 32 bits of the seed would repeat the first sequence here.
    SeedRandom(0x0000000089abcdefULL);  // the same low half
    EXPECT_NE(draw(), first);
}

TEST(Random, SmallRangeIsRoughlyUniform) {
    SeedRandom(2024);
    int counts[4] = {0, 0, 0, 0};
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) ++counts[Random(3)];
    // Each of the four values is expected 10000 times, give or take 1000. The fixed seed keeps the
    // outcome the same on each run.
    for (int c : counts) EXPECT_NEAR(c, kDraws / 4, kDraws / 40);  // within 10 %
}

TEST(Strings, IntToStringIsDecimal) {
    EXPECT_EQ(IntToString(60), "60");
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-17), "-17");
    // The minimum has no positive counterpart in 32 bits, so negating it before printing the
    // digits would overflow.
    EXPECT_EQ(IntToString(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(Strings, DegreesFromRadiansRoundsThroughFloat) {
    EXPECT_FLOAT_EQ(DegreesFromRadians(3.14159265358979), 180.0f);
    EXPECT_FLOAT_EQ(DegreesFromRadians(-1.5707963267949), -90.0f);
    EXPECT_EQ(DegreesFromRadians(0.0), 0.0f);
}

}  // namespace
}  // namespace platform
