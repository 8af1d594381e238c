#pragma once
// Where a font family's face lies: fontconfig's match on the desktop
// (font_match_fontconfig.cpp), the faces bundled into the page's file system in a browser
// (platform/web). The paths of the fallback family are the same in both.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FaceFile {
    std::string path;
    int index = 0;
};

// The scalable face of `family` nearest the weight and slant; nothing when only another
// family could stand in, so that the fallback is always the same face.
std::optional<FaceFile> MatchScalable(const std::string& family, int32_t weight, bool italic);

// Family names compare without regard to case.
bool SameFamilyName(const std::string& a, const std::string& b);

}  // namespace platform
