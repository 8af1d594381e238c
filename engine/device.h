#pragma once
// The stages of opening the engine; OpenGraphicsWindow (engine.h) runs them in order.

#include <cstdint>
#include <string>

#include "platform/types.h"

// 1, or 2 (no Direct3D object), 3 (no DirectInput object), 12 (already open).
int32_t InitEngine();
// 1, or 2 (no window or no device), 3 (no D16 depth), 4 (unusable back-buffer format),
// 5 (no display mode), 11 (no caps).
int32_t CreateWindowedDevice(int32_t x, int32_t y, int32_t width, int32_t height,
                             const std::string& title, int32_t flags);
void ApplyDefaultRenderStates();
// 1, or 2 (Acquire), 3 (SetCooperativeLevel), 4 (SetDataFormat), 5 (CreateDevice) failed.
int32_t InitKeyboard(platform::HWND window, uint32_t level);
int32_t InitMouse(platform::HWND window, uint32_t level);
