#pragma once
// A fixture that runs the demo's own start-up on a fresh headless backend and its exit
// afterwards, so each test drives the real loop frame by frame with scripted input.

#include <gtest/gtest.h>

#include <memory>

#include "demo/demo_loop.h"
#include "demo/globals.h"
#include "engine/state.h"
#include "platform/headless.h"

class RunningDemo : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<platform::HeadlessBackend>();
        input = backend.get();
        platform::InstallBackend(std::move(backend));
        platform::SeedRandom(7);
        ASSERT_EQ(demo::StartDemo("demo-test"), 1);
    }

    void TearDown() override {
        demo::FinishDemo();
        ReleaseEngine();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) demo::RunFrame();
    }

    // F12 held for one frame (the switch), then up for one frame (the latch opens again).
    void NextScene() {
        input->SetKey(demo::kKeyF12, true);
        demo::RunFrame();
        input->SetKey(demo::kKeyF12, false);
        demo::RunFrame();
    }

    void HoldKeyFrames(int key, int n) {
        input->SetKey(key, true);
        Frames(n);
        input->SetKey(key, false);
    }

    platform::HeadlessBackend* input = nullptr;
};
