#pragma once
// How long the scene list is: the five, then the gallery's rows. Constants only, so that the
// record reader, which bounds a record's scene line by it, builds on its own (for the fuzz
// target). The gallery's registry is defined with exactly kGalleryCount rows.

#include <cstdint>

namespace gallery {
constexpr int32_t kGalleryCount = 22;
}  // namespace gallery

namespace demo {
constexpr int32_t kSceneCount = 5;
constexpr int32_t kWholeListCount = kSceneCount + gallery::kGalleryCount;
}  // namespace demo
