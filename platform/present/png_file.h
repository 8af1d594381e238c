#pragma once
// PNG files of X8R8G8B8 frames, through libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes `pixels` (X8R8G8B8, `pitch` bytes a row) as a 24-bit RGB PNG; false on any failure.
bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height,
                  int pitch);

// Reads a PNG of any layout libpng can expand to 8-bit RGB; pixels come back as tightly packed
// X8R8G8B8 with the X byte 0. False on any failure.
bool ReadPngFile(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace platform
