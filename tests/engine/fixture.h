#pragma once
// Every engine test runs on a fresh headless backend with the engine back at its program-start
// state, and frees what the engine made when it ends.

#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <ostream>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/state.h"
#include "platform/backend.h"
#include "platform/gfx/d3d9.h"
#include "platform/headless.h"
#include "platform/runtime/runtime.h"

// Test cases print as their name, so that the test names stay readable. A test file brings
// this into its own namespace with `using ::operator<<;`.
template <class Case>
    requires requires(const Case& c) {
        { c.name } -> std::convertible_to<const char*>;
    }
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

constexpr int32_t kDemoWindowFlags = 0xC80001;
constexpr int kScreen = 600;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseEngine();
        auto backend = std::make_unique<platform::HeadlessBackend>();
        headless = backend.get();
        platform::InstallBackend(std::move(backend));
    }

    void TearDown() override {
        ReleaseEngine();
        for (platform::Image* image : images) platform::FreeImage(image);
    }

    platform::FaultPlan& Faults() { return headless->faults; }
    platform::CallCounts& Calls() { return headless->calls; }

    // Opens the engine as the demo does.
    void Open() { ASSERT_EQ(OpenGraphicsWindow(0, 0, kScreen, kScreen, "test", kDemoWindowFlags), 1); }

    // An image of one colour (red + 256 * green + 65536 * blue), freed when the test ends.
    platform::Image* NewImage(int32_t width, int32_t height, uint32_t colour);
    // A sprite showing a new image of one colour.
    EngineSprite* NewSprite(int32_t width, int32_t height, uint32_t colour);

    // The back buffer's pixel as stored (4-byte formats), and its red, green and blue.
    uint32_t BackBufferPixel(int x, int y);
    uint32_t Rgb(int x, int y) { return BackBufferPixel(x, y) & 0xFFFFFF; }
    // Fills the whole back buffer with one colour.
    void FillBackBuffer(uint32_t colour);
    // Every pixel of the screen whose value is `colour`.
    PixelSet PixelsOfColour(uint32_t colour);
    // How many pixels of [x0, x1) x [y0, y1) have the red, green and blue of `rgb`.
    int CountRgb(uint32_t rgb, int x0, int y0, int x1, int y1);

    platform::HeadlessBackend* headless = nullptr;
    std::vector<platform::Image*> images;
};

// The same, with the engine opened as the demo opens it.
class OpenEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open();
    }
};
