#pragma once
// Files written whole or not at all: the bytes go to a temporary file beside the target,
// which takes the target's name only once every byte reached it. A failure removes the
// temporary and leaves whatever had the name before, so no reader ever meets half a file.

#include <cstddef>
#include <string>

namespace platform {

// Writes `size` bytes to `path`; false with errno saying why when anything failed.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);

// Every one of `size` bytes written to `fd`, again after an interruption or a short write;
// false with errno saying why at the first write that fails.
bool WriteAll(int fd, const void* data, size_t size);

// The name the bytes for `path` are first written under: beside it, and within the longest
// name a folder takes even where `path`'s own name is near it.
std::string TemporaryName(const std::string& path);

}  // namespace platform
