#pragma once
// Files written whole or not at all: the bytes go to a temporary file beside the target,
// which takes the target's name only once every byte reached it. A failure removes the
// temporary and leaves whatever had the name before, so no reader ever meets half a file.

#include <cstddef>
#include <string>

namespace platform {

// Writes `size` bytes to `path`; false with errno saying why when anything failed.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace platform
