#include <fontconfig/fontconfig.h>

#include "platform/runtime/font_face.h"
#include "platform/runtime/font_match.h"

namespace platform {
namespace {

// Fontconfig's configuration: loaded by the first match, given back when the runtime shuts
// down (a later match loads it again), or at exit by a process that never shut it down.
struct Fontconfig {
    bool ready = false;
    ~Fontconfig() { Release(); }
    void Release() {
        if (ready) FcFini();
        ready = false;
    }
};

Fontconfig& TheFontconfig() {
    static Fontconfig fontconfig;
    return fontconfig;
}

bool FontconfigReady() {
    Fontconfig& fontconfig = TheFontconfig();
    if (!fontconfig.ready) fontconfig.ready = FcInit() == FcTrue;
    return fontconfig.ready;
}

bool HasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
            return true;
    return false;
}

}  // namespace

// The scalable face fontconfig offers for the family; nothing when it would substitute
// another family, so that the fallback is always the same face.
std::optional<FaceFile> MatchScalable(const std::string& family, int32_t weight, bool italic) {
    if (!FontconfigReady()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (font == nullptr) return std::nullopt;

    std::optional<FaceFile> found;
    FcChar8* file = nullptr;
    int index = 0;
    if (HasFamily(font, family) &&
        FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        found = FaceFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(font);
    return found;
}

bool SameFamilyName(const std::string& a, const std::string& b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.c_str()),
                              reinterpret_cast<const FcChar8*>(b.c_str())) == 0;
}

void ReleaseFontconfig() { TheFontconfig().Release(); }

}  // namespace platform
