// The cost of rendering a frame, against the memory-bandwidth floor of one: a plain copy of
// the 600 x 600 x 4 back buffer, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "engine/engine.h"
#include "engine/state.h"
#include "platform/runtime/runtime.h"

namespace {

constexpr int kScreen = 600;

struct SpriteAt {
    EngineSprite* sprite;
    int32_t x, y;
};

struct Line {
    int32_t x1, y1, x2, y2;
};

// One frame's requests, queued again before every render.
struct Frame {
    std::vector<SpriteAt> sprites;
    std::vector<Line> lines;

    void Queue() const {
        DrawText(0, 0, "FPS: 60", nullptr, 0xFFFF0000, 0, 0.0f);
        DrawText(0, 20, "Balls and boxes tumble down the basin", nullptr, 0xFFFF0000, 0, 0.0f);
        for (const SpriteAt& s : sprites) DrawSprite(s.sprite, s.x, s.y);
        for (const Line& l : lines) DrawLine(l.x1, l.y1, l.x2, l.y2, 255);
    }
};

class Scene {
public:
    Scene() {
        ReleaseEngine();
        bench::InstallHeadlessBackend();
        opened_ = OpenGraphicsWindow(0, 0, kScreen, kScreen, "bench", 0xC80001);
    }
    ~Scene() {
        ReleaseEngine();
        for (platform::Image* image : images_) platform::FreeImage(image);
    }

    // A ball: a green disc on black, which the sprite makes transparent. Null when the image,
    // its texture or its sprite could not be made.
    EngineSprite* NewBall(int32_t size) {
        platform::Image* image = platform::CreateImage(size, size, 0);
        if (image == nullptr) return nullptr;
        images_.push_back(image);
        platform::StartDrawing(image);
        platform::DrawFilledCircle(size / 2, size / 2, size / 2 - 1, 0x00C000);
        platform::StopDrawing();
        EngineTexture* texture = TextureFromImage(image);
        return texture == nullptr ? nullptr : SpriteFromTexture(texture);
    }

    // False, the benchmark ended with the reason, when the window did not open.
    bool Opened(benchmark::State& state) const {
        if (opened_ == 1) return true;
        const std::string why =
            "set-up: OpenGraphicsWindow answered " + std::to_string(opened_) + ", not 1";
        state.SkipWithError(why.c_str());
        return false;
    }

    std::mt19937 random{20170831};

private:
    int32_t opened_ = 0;
    std::vector<platform::Image*> images_;
};

int32_t Uniform(std::mt19937& random, int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(random);
}

Line RandomLine(std::mt19937& random, int32_t maxLength) {
    const int32_t x = Uniform(random, 0, kScreen - 1), y = Uniform(random, 0, kScreen - 1);
    return {x, y, x + Uniform(random, -maxLength, maxLength), y + Uniform(random, -maxLength, maxLength)};
}

void RenderFrames(benchmark::State& state, const Frame& frame) {
    for (auto _ : state) {
        frame.Queue();
        RenderWorld();
    }
}

// "Gravity & Bounce": 202 balls and boxes of 20 to 40 pixels, the basin's outlines, two texts.
void BM_RenderGravityAndBounce(benchmark::State& state) {
    Scene scene;
    if (!scene.Opened(state)) return;
    Frame frame;
    for (int i = 0; i < 202; ++i) {
        EngineSprite* ball = scene.NewBall(Uniform(scene.random, 20, 40));
        if (ball == nullptr) {
            state.SkipWithError("set-up: a ball's sprite could not be made");
            return;
        }
        frame.sprites.push_back(
            {ball, Uniform(scene.random, 0, kScreen - 40), Uniform(scene.random, 0, kScreen - 40)});
    }
    for (int i = 0; i < 60; ++i) frame.lines.push_back(RandomLine(scene.random, 40));
    RenderFrames(state, frame);
}
BENCHMARK(BM_RenderGravityAndBounce)->Unit(benchmark::kMicrosecond);

// "PyramidTopple": about a thousand domino outlines, two texts.
void BM_RenderPyramidTopple(benchmark::State& state) {
    Scene scene;
    if (!scene.Opened(state)) return;
    Frame frame;
    for (int i = 0; i < 1000; ++i) frame.lines.push_back(RandomLine(scene.random, 30));
    RenderFrames(state, frame);
}
BENCHMARK(BM_RenderPyramidTopple)->Unit(benchmark::kMicrosecond);

// The floor: copying one back buffer.
void BM_CopyBackBuffer(benchmark::State& state) {
    std::vector<uint32_t> from(kScreen * kScreen, 0x00204060), to(kScreen * kScreen);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyBackBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
