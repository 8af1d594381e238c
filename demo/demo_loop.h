#pragma once
// Start-up, one pass of the main loop and the exit, as functions of their own, so that the
// program, the headless tour, the tests and the benchmarks all drive the very same sequence.

#include <cstdint>

namespace demo {

// DirectInput key codes the loop reads.
constexpr int32_t kKeyD = 32;
constexpr int32_t kKeySpace = 57;
constexpr int32_t kKeyF12 = 88;
constexpr int32_t kKeyLeft = 203;
constexpr int32_t kKeyRight = 205;
constexpr uint32_t kHeadUpColour = 0xFFFF0000;

// Start-up in order: the runtime (the bridge prints its banner), the draw procedures, the
// window, vertical-retrace waiting, the label font, the mouse body, the scene list, debug
// drawing on, the first scene. Returns OpenGraphicsWindow's result: 1 when the demo runs.
// Any other code has been reported on standard error under `program`'s name, and the
// runtime has been shut down again (the end line appears), so the caller only exits.
int32_t StartDemo(const char* program);

// Begins the run again in the open window, as a second StartDemo would (the caller seeds the
// random numbers as that start would find them): the current scene's destroy, every key and
// button read as up, the loop's and the sandbox's start state, the first scene's init.
void RestartDemo(const char* program);

// Leaves the current scene and starts scene `index` of the list: its destroy, the title, the
// new scene's init. F12 goes through here, and so do the sandbox's scene keys.
void SwitchToScene(int32_t index);

// The head-up text: the frame rate and the scene's message, queued.
void QueueHeadUpText();

// A pass of the main loop in its three stages:
// the window event, the head-up text, the keys, the cursor and the grab;
void HandleFrameInput();
// the current scene's update, which steps its space and queues its drawing;
void UpdateCurrentScene();
// RenderWorld, then Flip; `overFrame` (with `context`), when given, draws over the finished
// frame after the UI's panels, before the notice.
void PresentFrame(void (*overFrame)(void* context) = nullptr, void* context = nullptr);

// One whole pass. False once a close request was seen; that pass has still run to its end.
bool RunFrame();

// The current scene's destroy, then the runtime's shutdown (the bridge prints its end line).
void FinishDemo();

// The whole program over the backend in force; returns the exit code.
int RunDemo(const char* program);

// What a result code of OpenGraphicsWindow means, for the failure message.
const char* WindowResultMeaning(int32_t code);

}  // namespace demo
