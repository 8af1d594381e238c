#pragma once
// The tour's output: its directory and the pictures in it. Every failure is said on standard
// error, naming the path and the reason.

#include <string>

#include "platform/headless.h"

namespace tour {

// The output directory, made where it is missing; false when it cannot be had.
bool MakeOutputDirectory(const std::string& dir);

// A new folder under $TMPDIR (or /tmp) named PREFIX-XXXXXX; empty, said on standard error,
// when none can be made.
std::string MakeTemporaryFolder(const std::string& prefix);

// Writes the last presented frame to `path` as PNG; false when the file cannot be written.
bool WritePicture(const platform::HeadlessBackend& backend, const std::string& path);

}  // namespace tour
