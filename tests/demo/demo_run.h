#pragma once
// One run of the demo from its start-up to its exit on its own headless backend, with the
// sandbox's start, and what the sandbox's and the workbench's tests read of it: the space's
// bodies exactly, the grab's joints, colours in the last frame.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "demo/demo_loop.h"
#include "demo/globals.h"
#include "demo/sandbox/sandbox.h"
#include "demo/sandbox/start_options.h"
#include "engine/state.h"
#include "platform/headless.h"

namespace demo_test {

using Frame = std::vector<uint32_t>;

// Everything that moves in a body, exactly.
struct BodyState {
    double x, y, angle, vx, vy, w;
    bool operator==(const BodyState&) const = default;
};
using SpaceState = std::vector<BodyState>;

inline void KeepBody(cpBody* body, void* states) {
    cpVect p, v;
    cpwBodyGetPosition(&p, body);
    cpwBodyGetVelocity(&v, body);
    static_cast<SpaceState*>(states)->push_back(
        {p.x, p.y, cpwBodyGetAngle(body), v.x, v.y, cpwBodyGetAngularVelocity(body)});
}

inline SpaceState CurrentSpaceState() {
    SpaceState states;
    cpwSpaceEachBody(space, KeepBody, &states);
    return states;
}

inline void CountJoint(cpBody*, cpConstraint*, void* count) { ++*static_cast<int*>(count); }

// The grab's joints: the mouse body has no other.
inline int MouseJoints() {
    int count = 0;
    cpwBodyEachConstraint(mouseBody, CountJoint, &count);
    return count;
}

// One run of the demo from its start-up to its exit, on its own headless backend.
class DemoRun {
public:
    explicit DemoRun(const sandbox::StartOptions& start = {}, uint32_t seed = 7) {
        auto backend = std::make_unique<platform::HeadlessBackend>();
        input_ = backend.get();
        platform::InstallBackend(std::move(backend));
        platform::SeedRandom(seed);
        sandbox::Configure(start);
        started_ = demo::StartDemo("sandbox-test") == 1;
        EXPECT_TRUE(started_);
    }
    ~DemoRun() {
        if (started_) demo::FinishDemo();
        ReleaseEngine();
    }
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    void Frames(int n) {
        for (int k = 0; k < n; ++k) demo::RunFrame();
    }
    // Down for one frame, then up for one frame.
    void Press(int key) {
        input_->SetKey(key, true);
        demo::RunFrame();
        input_->SetKey(key, false);
        demo::RunFrame();
    }
    // Down for one frame only; the key comes up before the next frame.
    void Tap(int key) {
        input_->SetKey(key, true);
        demo::RunFrame();
        input_->SetKey(key, false);
    }
    void Hold(int key, int frames) {
        input_->SetKey(key, true);
        Frames(frames);
        input_->SetKey(key, false);
    }
    const Frame& LastFrame() const { return input_->LastFrame(); }
    platform::HeadlessBackend& Input() { return *input_; }

private:
    platform::HeadlessBackend* input_ = nullptr;
    bool started_ = false;
};

inline int CountColour(const Frame& frame, uint32_t colour, int left = 0, int top = 0,
                       int width = 600, int height = 600) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if ((frame[y * 600 + x] & 0xFFFFFF) == colour) ++count;
    return count;
}

}  // namespace demo_test
