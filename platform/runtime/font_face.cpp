/*
 * Opens font faces through FreeType and turns text into widths and coverage bitmaps. Open tries
 * candidate files in order until one loads and takes the requested size, then fixes the load flags
 * and the rounded metrics. Measuring and rendering both draw on one glyph cache per face, filled
 * on first use, so a text's width equals the distance the pen travels. The faces share one
 * FreeType library, counted by its users; neither the count nor the cache has a lock.
 */
#include "platform/runtime/font_face.h"
#include "platform/runtime/font_match.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Used only to pick the last-resort file; MatchScalable is given the weight itself.
constexpr int32_t kBoldWeight = 600;

// "Small Fonts" stands for the misc-fixed bitmap faces, by cell height. Fontconfig does not
// index them (Debian rejects bitmap faces by default), so they are opened by path.
constexpr const char* kSmallFontsFamily = "Small Fonts";
constexpr const char* kMiscFixedDir = "/usr/share/fonts/X11/misc/";
struct BitmapStrike {
    int32_t cellHeight;
    const char* file;
};
// Heights must ascend, because SmallFontsFile keeps the last strike that fits.
constexpr BitmapStrike kSmallFontsStrikes[] = {
    {6, "4x6.pcf.gz"}, {7, "5x7.pcf.gz"}, {8, "5x8.pcf.gz"}, {9, "6x9.pcf.gz"},
    {10, "6x10.pcf.gz"}, {12, "6x12.pcf.gz"}, {13, "6x13.pcf.gz"},
};

// One FreeType library for every face; it goes with the last face.
FT_Library library = nullptr;
int libraryUsers = 0;

FT_Library AcquireLibrary() {
    // The count rises only on success, so after a failed start the next caller tries again and
    // nothing is owed to ReleaseLibrary.
    if (libraryUsers == 0 && FT_Init_FreeType(&library) != 0) return nullptr;
    ++libraryUsers;
    return library;
}

void ReleaseLibrary() {
    if (--libraryUsers == 0) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

const char* SmallFontsFile(int32_t pixelSize) {
    // The largest strike no taller than the request, the smallest when all are taller.
    const char* chosen = kSmallFontsStrikes[0].file;
    // A request for 11 pixels passes 10 and stops short of 12, giving 6x10; a request for 5
    // matches nothing and keeps 4x6.
    for (const BitmapStrike& s : kSmallFontsStrikes)
        if (s.cellHeight <= pixelSize) chosen = s.file;
    return chosen;
}

// The files to try, best first.
std::vector<FaceFile> Candidates(const FontRequest& request) {
    std::vector<FaceFile> files;
    if (SameFamilyName(request.family, kSmallFontsFamily))
        files.push_back({std::string(kMiscFixedDir) + SmallFontsFile(request.pixelSize), 0});
    else if (!request.family.empty())
        if (auto f = MatchScalable(request.family, request.weight, request.italic)) files.push_back(*f);
    // Both fallbacks are added even after a match, since a file that was found may still fail to
    // open or to take the size. The last is a fixed path, so the list is never empty.
    if (auto f = MatchScalable(kFallbackFamily, request.weight, request.italic)) files.push_back(*f);
    files.push_back({request.weight >= kBoldWeight ? kFallbackBold : kFallbackRegular, 0});
    return files;
}

struct CachedGlyph {
    int32_t advance = 0;
    int32_t left = 0, top = 0;  // bitmap offset from the pen position on the baseline
    int32_t width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width * height bytes
};

// A FreeType bitmap as one coverage byte per pixel.
void CopyCoverage(const FT_Bitmap& bitmap, CachedGlyph& glyph) {
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int32_t row = 0; row < glyph.height; ++row) {
        // Source rows lie bitmap.pitch bytes apart, padding included; the copy is packed to the
        // glyph's width.
        const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* dst = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
        for (int32_t col = 0; col < glyph.width; ++col) {
            // Mono bitmaps hold eight pixels a byte, the leftmost in the high bit: column 10 is
            // read from byte 1 with mask 0x20.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            else
                dst[col] = src[col];
        }
    }
}

// The unit is 1/64 pixel, and any fraction counts as a whole pixel: 640 gives 10, 641 gives 11.
int32_t RoundUp26Dot6(FT_Pos value) { return static_cast<int32_t>((value + 63) >> 6); }

}  // namespace

int32_t PixelsFromPoints(int32_t points) {
    // At 96 pixels and 72 points to the inch, 9 points give 12 pixels and 10 points give 13.
    return static_cast<int32_t>(std::lround(points * 96.0 / 72.0));
}

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<uint8_t>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                  : (lead >> 3) == 0x1E ? 3 : -1;
        // A stray continuation byte, an impossible lead or a sequence cut off by the end of the
        // text yields one replacement and moves on one byte, so the loop always advances.
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: for E2 82 AC it is 0x0F, leaving 2, and the two
        // continuation bytes build 0x82 and then 0x20AC.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms (C0 80 decodes to 0, below 0x80), surrogates and values past the Unicode
        // range are refused. Only the lead is skipped, so a valid character after a broken
        // sequence survives.
        if (!valid || cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

struct FontFace::Impl {
    FT_Library lib = AcquireLibrary();
    FT_Face face = nullptr;
    std::string path;
    std::string family;
    int32_t loadFlags = FT_LOAD_DEFAULT;
    FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
    int32_t ascender = 0, descender = 0, lineSpacing = 0;
    // Mutable because the const measuring and rendering calls fill it. Later insertions do not
    // move the elements, so references from Glyph stay good.
    mutable std::unordered_map<char32_t, CachedGlyph> glyphs;

    ~Impl() {
        // The face must go before the library, which may be shut down by this very release.
        if (face) FT_Done_Face(face);
        if (lib) ReleaseLibrary();
    }

    bool SetSize(const FontRequest& request) {
        // A bitmap face takes its first strike whatever size was requested; for the small fonts
        // the size was already settled by the choice of file.
        if (!FT_IS_SCALABLE(face)) return face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0;
        FT_Size_RequestRec size{};
        size.type = request.basis == SizeBasis::Cell ? FT_SIZE_REQUEST_TYPE_CELL
                                                     : FT_SIZE_REQUEST_TYPE_NOMINAL;
        // With the resolutions left at zero the height is in 1/64 pixel: 12 pixels become 768.
        // Sizes below 1 count as 1.
        size.height = static_cast<FT_Long>(std::max(1, request.pixelSize)) * 64;
        return FT_Request_Size(face, &size) == 0;
    }

    const CachedGlyph& Glyph(char32_t codepoint) const {
        auto it = glyphs.find(codepoint);
        if (it != glyphs.end()) return it->second;
        // The entry exists before loading, so a glyph that fails stays cached as empty with no
        // advance and is not tried again.
        CachedGlyph& glyph = glyphs[codepoint];
        FT_UInt index = FT_Get_Char_Index(face, codepoint);
        if (FT_Load_Glyph(face, index, loadFlags) == 0 &&
            FT_Render_Glyph(face->glyph, renderMode) == 0) {
            FT_GlyphSlot slot = face->glyph;
            // Rounds to the nearest pixel: 600/64 is 9.375 and gives 9.
            glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            CopyCoverage(slot->bitmap, glyph);
        }
        return glyph;
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const FontRequest& request) {
    for (const FaceFile& file : Candidates(request)) {
        // Each candidate gets a fresh Impl, whose destructor frees the face and the library use
        // when the loop moves on.
        auto impl = std::make_unique<Impl>();
        if (impl->lib == nullptr) return nullptr;
        if (FT_New_Face(impl->lib, file.path.c_str(), file.index, &impl->face) != 0) {
            impl->face = nullptr;
            continue;
        }
        if (!impl->SetSize(request)) continue;
        FT_Face face = impl->face;
        impl->path = file.path;
        impl->family = face->family_name ? face->family_name : "";
        bool mono = request.rendering == GlyphRendering::Mono;
        // Hinting and rendering modes are set as a pair, so outlines are fitted for the kind of
        // bitmap made from them.
        impl->loadFlags = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
        impl->renderMode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
        const FT_Size_Metrics& m = face->size->metrics;
        impl->ascender = RoundUp26Dot6(m.ascender);
        // FreeType's descender is negative below the baseline; negated, it adds to the ascender in
        // TextHeight.
        impl->descender = RoundUp26Dot6(-m.descender);
        impl->lineSpacing = RoundUp26Dot6(m.height);
        return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
    }
    return nullptr;
}

const std::string& FontFace::FilePath() const { return impl_->path; }
const std::string& FontFace::FamilyName() const { return impl_->family; }
bool FontFace::Bold() const { return (impl_->face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
int32_t FontFace::Ascender() const { return impl_->ascender; }
int32_t FontFace::Descender() const { return impl_->descender; }
int32_t FontFace::TextHeight() const { return impl_->ascender + impl_->descender; }
int32_t FontFace::LineSpacing() const { return impl_->lineSpacing; }

int32_t FontFace::TextWidth(std::u32string_view text) const {
    int32_t width = 0;
    for (char32_t c : text) width += impl_->Glyph(c).advance;
    return width;
}

int32_t FontFace::TextWidth(std::string_view utf8) const { return TextWidth(DecodeUtf8(utf8)); }

void FontFace::Render(std::u32string_view text, int32_t x, int32_t y,
                      const std::function<void(const GlyphCoverage&)>& sink) const {
    // `y` is the top of the line, while a glyph's top counts upwards from the baseline: with y 20,
    // ascender 10 and top 7, the bitmap starts at row 23.
    int32_t baseline = y + impl_->ascender;
    int32_t pen = x;
    for (char32_t c : text) {
        const CachedGlyph& g = impl_->Glyph(c);
        // A space has no bitmap, so the sink is not called, but the pen still advances.
        if (g.width > 0 && g.height > 0)
            sink(GlyphCoverage{pen + g.left, baseline - g.top, g.width, g.height, g.width,
                               g.coverage.data()});
        pen += g.advance;
    }
}

void FontFace::Render(std::string_view utf8, int32_t x, int32_t y,
                      const std::function<void(const GlyphCoverage&)>& sink) const {
    Render(DecodeUtf8(utf8), x, y, sink);
}

}  // namespace platform
