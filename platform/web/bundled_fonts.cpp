// The page bundles DejaVu Sans and its bold face at the desktop's paths into its file system
// (web/CMakeLists.txt), so the fallback family is the one scalable family a browser has; its
// slanted face is not bundled.
#include <strings.h>

#include "platform/runtime/font_face.h"
#include "platform/runtime/font_match.h"

namespace platform {
namespace {

constexpr int32_t kBoldWeight = 600;

}  // namespace

std::optional<FaceFile> MatchScalable(const std::string& family, int32_t weight, bool) {
    if (!SameFamilyName(family, kFallbackFamily)) return std::nullopt;
    return FaceFile{weight >= kBoldWeight ? kFallbackBold : kFallbackRegular, 0};
}

bool SameFamilyName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// No configuration is loaded in a browser.
void ReleaseFontconfig() {}

}  // namespace platform
