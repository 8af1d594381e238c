// PCG32 (O'Neill's permuted congruential generator, XSH-RR output): small, fast and with far
// better statistics than the low bits of a plain LCG, so ranges like 0..1 stay uniform.
#include <chrono>
#include <thread>

#include "platform/runtime/runtime.h"

namespace platform {
namespace {

struct Pcg32 {
    uint64_t state = 0;
    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;

    void Seed(uint64_t seed) {
        state = 0;
        Next();
        state += seed;
        Next();
    }

    uint32_t Next() {
        uint64_t old = state;
        state = old * kMultiplier + kIncrement;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    }

    // Uniform in [0, bound) without modulo bias (Lemire's rejection on the widened product).
    uint32_t Below(uint64_t bound) {
        if (bound > 0xFFFFFFFFull) return Next();  // the whole 32-bit range
        auto b = static_cast<uint32_t>(bound);
        uint64_t product = static_cast<uint64_t>(Next()) * b;
        auto low = static_cast<uint32_t>(product);
        if (low < b) {
            uint32_t threshold = (0u - b) % b;
            while (low < threshold) {
                product = static_cast<uint64_t>(Next()) * b;
                low = static_cast<uint32_t>(product);
            }
        }
        return static_cast<uint32_t>(product >> 32);
    }
};

Pcg32 generator;
bool seeded = false;
uint64_t seedInForce = 0;

// Seeded once from the time and the thread, so two processes started together still differ.
void SeedOnFirstUse() {
    if (seeded) return;
    auto now = static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    auto thread = static_cast<uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    seedInForce = now ^ (thread * 0x9E3779B97F4A7C15ULL);
    generator.Seed(seedInForce);
    seeded = true;
}

}  // namespace

void SeedRandom(uint64_t seed) {
    seedInForce = seed;
    generator.Seed(seed);
    seeded = true;
}

uint64_t RandomSeed() {
    SeedOnFirstUse();
    return seedInForce;
}

int32_t Random(int32_t max, int32_t min) {
    SeedOnFirstUse();
    if (min > max) return max;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int32_t>(static_cast<int64_t>(min) + generator.Below(span));
}

int32_t Random(int32_t max) { return Random(max, 0); }

}  // namespace platform
