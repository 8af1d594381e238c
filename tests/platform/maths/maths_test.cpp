#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/maths/maths.h"
#include "quillon.h"

#define QUILLON_MATHS(name, type, params, args) \
    extern "C" type name params;                \
    extern "C" type quillon_portable_##name params;
#include "platform/maths/portable_functions.h"
#undef QUILLON_MATHS

namespace {

// Angles spread over a few turns, both signs, none of them round.
double AngleAt(int k) { return (k - 1000) * 0.0123456789; }

// What Chipmunk's body rotation holds after cpBodySetAngle: its own cos and sin of the angle.
cpVect ChipmunkRotation(cpBody* body, double angle) {
    cpwBodySetAngle(body, angle);
    cpVect rotation;
    cpwBodyGetRotation(&rotation, body);
    return rotation;
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

class MathsTest : public ::testing::Test {
protected:
    void TearDown() override {
        quillon_maths_use_platform(0);
        cpwBodyFree(body);
    }
    cpBody* body = cpwBodyNew(1.0, 1.0);
};

// Every row is the executable's own, and is what any shared library's lookup finds.
TEST_F(MathsTest, EveryRowIsWhatSharedLibrariesFind) {
#define QUILLON_MATHS(name, type, params, args)                                       \
    {                                                                                 \
        void* own = reinterpret_cast<void*>(static_cast<type(*) params>(&name));      \
        EXPECT_EQ(dlsym(RTLD_DEFAULT, #name), own) << #name;                          \
        EXPECT_NE(dlsym(RTLD_NEXT, #name), nullptr) << #name;                         \
        EXPECT_NE(dlsym(RTLD_NEXT, #name), own) << #name;                             \
    }
#include "platform/maths/portable_functions.h"
#undef QUILLON_MATHS
}

// By default Chipmunk's own rotations come from the portable code, bit for bit.
TEST_F(MathsTest, ChipmunkComputesWithThePortableCodeByDefault) {
    ASSERT_EQ(quillon_maths_platform_in_use(), 0);
    for (int k = 0; k < 2000; ++k) {
        const double angle = AngleAt(k);
        const cpVect rotation = ChipmunkRotation(body, angle);
        ASSERT_TRUE(SameBits(rotation.x, quillon_portable_cos(angle))) << angle;
        ASSERT_TRUE(SameBits(rotation.y, quillon_portable_sin(angle))) << angle;
        ASSERT_TRUE(SameBits(atan2(rotation.y, rotation.x),
                             quillon_portable_atan2(rotation.y, rotation.x)));
    }
}

// Asked for, the platform's libm answers, in Chipmunk too; and the portable code again after.
TEST_F(MathsTest, ThePlatformsMathsWhenAskedAndThePortableAgainAfter) {
    using Unary = double (*)(double);
    const auto libmSin = reinterpret_cast<Unary>(dlsym(RTLD_NEXT, "sin"));
    const auto libmCos = reinterpret_cast<Unary>(dlsym(RTLD_NEXT, "cos"));
    ASSERT_NE(libmSin, nullptr);
    quillon_maths_use_platform(1);
    EXPECT_EQ(quillon_maths_platform_in_use(), 1);
    for (int k = 0; k < 2000; ++k) {
        const double angle = AngleAt(k);
        const cpVect rotation = ChipmunkRotation(body, angle);
        ASSERT_TRUE(SameBits(rotation.x, libmCos(angle))) << angle;
        ASSERT_TRUE(SameBits(rotation.y, libmSin(angle))) << angle;
        ASSERT_TRUE(SameBits(exp(angle), reinterpret_cast<Unary>(dlsym(RTLD_NEXT, "exp"))(angle)));
    }
    quillon_maths_use_platform(0);
    EXPECT_TRUE(SameBits(ChipmunkRotation(body, 1.25).y, quillon_portable_sin(1.25)));
}

// Answers as the browser build's libm gives them (emcc 3.1.6 under node), at inputs where
// glibc's differ in the last bit on a CPU with FMA: the portable code is that code, whatever
// the CPU and the compiler here.
TEST(PortableMaths, GivesTheBrowsersBits) {
    struct Case {
        const char* what;
        double value;
        uint64_t bits;
    };
    auto at = [](int k) { return k * 0.0123456789; };
    const Case cases[] = {
        {"sin", sin(at(16)), 0x3fc91eae52ff423fu},
        {"cos", cos(at(37)), 0x3fecb81915fc14b3u},
        {"atan2", atan2(at(5), 1.7), 0x3fa2953de6cd083du},
        {"exp", exp(at(2058) / 1000), 0x3ff06966edd2b346u},
        {"pow", pow(1.5, at(286) / 100), 0x3ff03b0fd45492fau},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<uint64_t>(c.value), c.bits) << c.what;
}

}  // namespace
