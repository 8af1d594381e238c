#pragma once
// Screenshots: the back buffer as it stands after RenderWorld, written as PNG by the same
// writer as the tour's pictures.

#include <cstdint>
#include <string>

namespace sandbox {

// "quillon-01-PyramidStack-000042.png": the scene's number as in the tour's file names,
// then the frame.
std::string ScreenshotName(int32_t sceneIndex, const std::string& sceneName, int64_t frame);

// Writes the back buffer to `path`. Empty on success, else why it failed.
std::string SaveBackBuffer(const std::string& path);

}  // namespace sandbox
