// The render pass: clearing, the order of the 2D layers, the device-lost guard and viewports.

#include <vector>

#include "fixture.h"
#include "platform/runtime/runtime.h"

using namespace platform;

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;

using RenderTest = OpenEngineTest;

TEST_F(RenderTest, EmptyFrameIsClearedToBlack) {
    FillBackBuffer(0xFF123456);
    EXPECT_EQ(RenderWorld(), 0);
    EXPECT_EQ(CountRgb(0, 0, 0, kScreen, kScreen), kScreen * kScreen);
}

TEST_F(RenderTest, LinesCoverTextAndTextCoversSprites) {
    // Queued in the reverse of the layer order: line first, sprite last. If the order of the calls
    // decided, the white sprite would cover both the line and the red glyphs.
    DrawLine(0, 8, 99, 8, kBlue);
    DrawText(0, 0, "FPS: 60", nullptr, 0xFFFF0000, 0, 0.0f);
    DrawSprite(NewSprite(100, 40, 0xFFFFFF), 0, 0);
    RenderWorld();
    // The right and bottom edges of the counted box are exclusive: columns 0 to 99 of row 8 make
    // 100 pixels, so the line includes both its end points.
    EXPECT_EQ(CountRgb(0x0000FF, 0, 8, 100, 9), 100);
    EXPECT_GT(CountRgb(0xFF0000, 0, 0, 100, 24), 10);
    EXPECT_EQ(Rgb(95, 35), 0xFFFFFFu);
    EXPECT_EQ(Rgb(100, 35), 0u);
}

TEST_F(RenderTest, LostDeviceDrawsNothingAndTheFirstFrameBackDrawsEverythingQueued) {
    EngineSprite* sprite = NewSprite(10, 10, 0xFFFFFF);
    DrawText(0, 0, "FPS: 60", nullptr, 0xFFFF0000, 0, 0.0f);
    Faults().presentFailures = 3;
    Faults().resetFailures = 3;
    Flip();
    ASSERT_NE(engine.deviceLost, 0);

    // A lost frame is neither cleared nor drawn, so this colour has to survive each RenderWorld in
    // the loop.
    FillBackBuffer(0xFF123456);
    int lostFrames = 0;
    for (; engine.deviceLost != 0 && lostFrames < 10; ++lostFrames) {
        // Each lost frame draws at its own place, so that a dropped draw shows up: frame 2 queues
        // a line at x = 220 and a sprite at x = 340.
        DrawLine(200 + 10 * lostFrames, 300, 200 + 10 * lostFrames, 305, kBlue);
        DrawSprite(sprite, 300 + 20 * lostFrames, 400);
        EXPECT_EQ(RenderWorld(), 0);
        EXPECT_EQ(Rgb(0, 0), 0x123456u);
        EXPECT_EQ(Rgb(300 + 20 * lostFrames, 400), 0x123456u);
        Flip();
    }
    ASSERT_EQ(engine.deviceLost, 0);
    ASSERT_GE(lostFrames, 2);
    EXPECT_EQ(engine.primitiveQueue.Size(), static_cast<size_t>(lostFrames));
    EXPECT_EQ(engine.spriteDrawQueue.Size(), static_cast<size_t>(lostFrames));
    // The text was queued before the loss; DrawText refuses new ones while the device is lost,
    // unlike DrawLine and DrawSprite.
    EXPECT_EQ(engine.textQueue.Size(), 1u);

    RenderWorld();
    for (int i = 0; i < lostFrames; ++i) {
        EXPECT_EQ(Rgb(200 + 10 * i, 303), 0x0000FFu) << i;
        EXPECT_EQ(Rgb(305 + 20 * i, 405), 0xFFFFFFu) << i;
    }
    EXPECT_GT(CountRgb(0xFF0000, 0, 0, 100, 24), 10);
    EXPECT_TRUE(engine.primitiveQueue.Empty());
    EXPECT_TRUE(engine.spriteDrawQueue.Empty());
    EXPECT_TRUE(engine.textQueue.Empty());
}

struct CallbackCall {
    EngineCamera* camera;
    D3DVIEWPORT9* viewport;
};
std::vector<CallbackCall> callbackCalls;

int32_t RecordViewport(EngineCamera* camera, D3DVIEWPORT9* viewport) {
    callbackCalls.push_back({camera, viewport});
    return 0;
}

TEST_F(RenderTest, ViewportsAreClearedInTurnThenThe2DQueuesDrawnOnTheScreenViewport) {
    callbackCalls.clear();
    EngineCamera& left = engine.cameraList.Add();
    EngineCamera& right = engine.cameraList.Add();
    // This reference is still used after the second Add, so the list must not move its records.
    EngineViewport& first = engine.viewportList.Add();
    first.camera = &left;
    first.viewport = {100, 100, 100, 100, 0.0f, 1.0f};
    first.clearColour = kBlue;
    EngineViewport& second = engine.viewportList.Add();
    second.camera = &right;
    second.viewport = {300, 100, 100, 100, 0.0f, 1.0f};
    second.clearColour = 0xFF00FF00;
    engine.viewportCallback = RecordViewport;
    engine.clearColour = 0xFF202020;
    engine.screenViewport = {0, 0, 600, 600, 0.0f, 1.0f};
    DrawLine(0, 150, 599, 150, 0xFFFFFFFF);

    RenderWorld();

    ASSERT_EQ(callbackCalls.size(), 2u);
    EXPECT_EQ(callbackCalls[0].camera, &left);
    EXPECT_EQ(callbackCalls[0].viewport, &first.viewport);
    EXPECT_EQ(callbackCalls[1].camera, &right);
    EXPECT_EQ(Rgb(10, 10), 0x202020u);
    EXPECT_EQ(Rgb(150, 120), 0x0000FFu);
    EXPECT_EQ(Rgb(350, 120), 0x00FF00u);
    // x = 250 lies in the gap between the viewports (100 to 199 and 300 to 399), so it shows the
    // engine's clear colour and not a viewport's.
    EXPECT_EQ(Rgb(250, 120), 0x202020u);
    // x = 10 is outside both viewports and x = 150 inside the first: the line was drawn after the
    // clears and was not clipped to a viewport.
    EXPECT_EQ(Rgb(10, 150), 0xFFFFFFu);
    EXPECT_EQ(Rgb(150, 150), 0xFFFFFFu);
    D3DVIEWPORT9 viewport;
    engine.device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 600u);
    EXPECT_EQ(viewport.Height, 600u);
}

}  // namespace
