#pragma once
// How long the scene list is: the five, then the gallery's rows, then the Benchmark group's.
// Constants only, so that the record reader, which bounds a record's scene line by it, builds
// on its own (for the fuzz target). Each registry is defined with exactly its count of rows.

#include <cstdint>

namespace gallery {
constexpr int32_t kGalleryCount = 22;
constexpr int32_t kBenchmarkCount = 6;
// The rows of both registries, the gallery's first: the scenes after the five.
constexpr int32_t kRowCount = kGalleryCount + kBenchmarkCount;
}  // namespace gallery

namespace demo {
constexpr int32_t kSceneCount = 5;
constexpr int32_t kGalleryEnd = kSceneCount + gallery::kGalleryCount;
constexpr int32_t kWholeListCount = kSceneCount + gallery::kRowCount;
}  // namespace demo
