#pragma once
// The physics state at the end of a run, as text that reads back exactly: the frame count,
// the scene, and every body of the space in the space's order with its position, angle,
// velocity and angular velocity in hexadecimal floating point. Two runs reached the same
// state when their texts are equal byte for byte.

#include <cstdint>
#include <string>

namespace replay {

constexpr const char* kStateMagic = "quillon-state 1";

// The state of the current scene's space after `frames` frames.
std::string DescribeState(int32_t frames);

// 64-bit FNV-1a of a state's text: a short fingerprint to keep beside a record.
uint64_t Fingerprint(const std::string& state);

// The fingerprints' file lists "FRAMES 0x" and 16 hex digits of the state after that many
// frames, every kFingerprintFrames frames and after the last.
constexpr int32_t kFingerprintFrames = 100;
std::string FingerprintLine(int32_t frames, const std::string& state);

// Writes `text` to `path` whole (platform/whole_file.h); false with "PATH: reason" in `error`.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace replay
