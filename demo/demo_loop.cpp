#include "demo/demo_loop.h"

#include <cstdio>

#include "demo/camera/camera.h"
#include "demo/demo_math.h"
#include "demo/draw_procedures.h"
#include "demo/globals.h"
#include "demo/sandbox/sandbox.h"
#include "demo/scene_plumbing.h"
#include "demo/ui/workbench_ui.h"
#include "engine/engine.h"
#include "platform/backend.h"
#include "platform/runtime/runtime.h"

namespace demo {

namespace {

constexpr int32_t kWindowFlags = 0xC80001;  // caption and system menu, centred
constexpr int32_t kLeftButton = 0;

// The bridge's hooks print its banner inside start-up and its end line inside shutdown. The
// runtime forgets its hooks when it shuts down, so every start registers them again.
void RegisterBridgeHooks() {
    platform::AddStartHook([] { cpwInit(); });
    platform::AddShutdownHook([] { cpwEnd(); });
}

// The cursor in the window; a coordinate reported outside keeps its last in-window value.
int32_t windowX = 0, windowY = 0;

// The start values of the loop's state, so that a second start in one process begins afresh.
void ResetLoopState() {
    debugToggle = 0;
    pushTarget = nullptr;
    mouseX = mouseY = 0;
    windowX = windowY = 0;
    grabActive = 0;
    sceneKeyHeld = 0;
    quitRequested = 0;
}

// F12 cycles the part of the list the current scene is in: the five, as it always has, the
// gallery or the Benchmark group; Page Up and Page Down go along the whole list.
void SwitchToNextScene() {
    const SceneGroup group = GroupOf(sceneList.Index());
    const int32_t next = sceneList.Index() + 1;
    SwitchToScene(next < group.end ? next : group.first);
}

void ReadCursor() {
    const int32_t x = platform::CursorX(), y = platform::CursorY();
    if (x >= 0) windowX = x;
    if (y >= 0) windowY = y;
}

// The scene's cursor: the window's through the view.
void PlaceSceneCursor() {
    const cpVect scene = camera::ToScene(Vect(windowX, windowY));
    mouseX = RoundToInt(scene.x);
    mouseY = RoundToInt(scene.y);
}

void MoveMouseBody() {
    const cpVect position = Vect(mouseX, mouseY);
    cpwBodySetPosition(mouseBody, &position);
}

// The mouse body follows the cursor while the button is held; the grab starts once on the
// press and ends once on the release.
void HandleLeftButton() {
    if (MouseButtonDown(kLeftButton)) {
        MoveMouseBody();
        if (grabActive == 0) {
            cpwMouseGrab(space, kGrabButton, 1, mouseX, mouseY);
            grabActive = 1;
        }
    } else if (MouseButtonUp(kLeftButton) && grabActive == 1) {
        MoveMouseBody();
        cpwMouseGrab(space, kGrabButton, 0, mouseX, mouseY);
        grabActive = 0;
    }
}

// The run's own state, from the loop's globals to the first scene's init; the rest of
// start-up (the runtime, the window, the font, the mouse body) outlives a restart.
void BeginRun(const char* program) {
    ResetLoopState();
    BuildSceneList();
    cpwSetDebugDraw(1);
    pushVelocityX = 100.0;
    Scene* first = sceneList.Select(sandbox::StartSandbox(program, SwitchToScene));
    ui::StartUi();
    platform::SetWindowTitle(first->name);
    cpwCall(first->init);
    sandbox::TakeSceneSettings();
}

}  // namespace

void SwitchToScene(int32_t index) {
    cpwCall(CurrentScene()->destroy);
    Scene* next = sceneList.Select(index);
    platform::SetWindowTitle(next->name);
    cpwCall(next->init);
    sandbox::TakeSceneSettings();
}

int32_t StartDemo(const char* program) {
    RegisterBridgeHooks();
    platform::StartRuntime();

    cpwSetDrawCircleCallback(DrawCircleOutline);
    cpwSetDrawSegmentCallback(DrawSegmentOutline);
    cpwSetDrawPolygonCallback(DrawPolygonOutline);
    cpwSetDrawObjectCallback(DrawObjectSprite);

    viewWidth = 600.0;
    viewHeight = 600.0;
    const int32_t opened = OpenGraphicsWindow(0, 0, RoundToInt(viewWidth),
                                              RoundToInt(viewHeight), "ee", kWindowFlags);
    if (opened != 1) {
        std::fprintf(stderr, "%s: cannot open the graphics window (code %d: %s)\n", program,
                     static_cast<int>(opened), WindowResultMeaning(opened));
        platform::ShutdownRuntime();
        return opened;
    }
    SetVSync(1);
    labelFont = platform::LoadFont("Small Fonts", 4);
    drawShapeFunc = cpwGetDrawShapeFunc();
    // Never added to a space and never freed; a second start in one process keeps it.
    if (mouseBody == nullptr) mouseBody = cpwBodyNewKinematic();
    cpwSetMouseBody(mouseBody);
    cpwv(&zeroVector, 0.0, 0.0);
    BeginRun(program);
    return opened;
}

void RestartDemo(const char* program) {
    cpwCall(CurrentScene()->destroy);
    ForgetInputState();
    BeginRun(program);
}

void QueueHeadUpText() {
    DrawText(0, 0, "FPS: " + platform::IntToString(FrameRate()), nullptr, kHeadUpColour, 0,
             0.0f);
    DrawText(0, 20, CurrentScene()->message, nullptr, kHeadUpColour, 0, 0.0f);
}

void HandleFrameInput() {
    if (platform::PollWindowEvent() == platform::kEventCloseRequested) quitRequested = 1;
    // Queued before a switch below, so the switching frame still shows the old message.
    QueueHeadUpText();

    // No latch: the switch flips in every frame that D is held.
    if (KeyDown(kKeyD)) {
        debugToggle ^= 1;
        cpwSetDebugDraw(debugToggle);
    }
    if (KeyDown(kKeyF12) && sceneKeyHeld == 0) {
        sceneKeyHeld = 1;
        SwitchToNextScene();
    }
    if (KeyReleased(kKeyF12)) sceneKeyHeld = 0;
    sandbox::HandleSandboxKeys();

    if (KeyDown(kKeyLeft)) {
        pushVelocityX = -100.0;
    } else if (KeyDown(kKeyRight)) {
        pushVelocityX = 100.0;
    }
    // Without a push target the key does nothing.
    if (KeyDown(kKeySpace) && pushTarget != nullptr) {
        const cpVect velocity = Vect(pushVelocityX, -200.0);
        cpwBodySetVelocity(pushTarget->body, &velocity);
    }

    ReadCursor();
    // A pointer on a panel is the UI's alone: the scene keeps its cursor where it was.
    const bool onUi = ui::RunUiFrame();
    camera::HandleViewInput(windowX, windowY, !onUi);
    if (onUi) return;
    PlaceSceneCursor();
    HandleLeftButton();
    sandbox::HandleRightButton();
}

void UpdateCurrentScene() {
    if (sandbox::TimeRuns()) cpwCall(CurrentScene()->update);
    else WalkCurrentSpace();  // paused: the space stands still, but is drawn
}

void PresentFrame(void (*overFrame)(void* context), void* context) {
    sandbox::QueueSandboxDrawing();
    sandbox::Timed(sandbox::Stage::kRender, RenderWorld);
    ui::DrawUiOverFrame();
    if (overFrame != nullptr) overFrame(context);
    sandbox::DrawOverFrame();
    sandbox::SaveRequestedScreenshot();
    sandbox::Timed(sandbox::Stage::kPresent, Flip);
}

bool RunFrame() {
    HandleFrameInput();
    UpdateCurrentScene();
    PresentFrame();
    return quitRequested == 0;
}

void FinishDemo() {
    cpwCall(CurrentScene()->destroy);
    ui::FinishUi();
    sandbox::FinishSandbox();
    platform::ShutdownRuntime();
}

int RunDemo(const char* program) {
    if (StartDemo(program) != 1) return 1;
    while (RunFrame()) {
    }
    FinishDemo();
    return 0;
}

const char* WindowResultMeaning(int32_t code) {
    switch (code) {
        case 1: return "success";
        case 2: return "no display or no graphics device";
        case 3: return "no input devices, or no 16-bit depth buffer for the desktop format";
        case 4: return "the desktop format cannot serve as a window's back buffer";
        case 5: return "the desktop's display mode cannot be read";
        case 10: return "the default font cannot be created";
        case 11: return "the graphics device's capabilities cannot be read";
        case 12: return "the graphics window is already open";
        default: return "unknown result";
    }
}

}  // namespace demo
