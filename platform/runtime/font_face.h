#pragma once
// One FreeType face at one size, found through fontconfig: what the runtime's image text and
// the graphics device's font object both draw with. A family the machine lacks falls back to
// DejaVu Sans (fonts-dejavu-core); "Small Fonts" maps to a misc-fixed bitmap face of
// xfonts-base, since a scalable face at 5 px is not legible.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class GlyphRendering {
    AntiAliased,  // coverage 0..255
    Mono,         // coverage only 0 or 255: hinted and thresholded by FreeType
};

enum class SizeBasis {
    Em,    // the size is the em height (a font size in pixels)
    Cell,  // the size is ascender + descender (a line of text)
};

struct FontRequest {
    std::string family;  // empty: the default sans face
    int32_t pixelSize = 16;
    SizeBasis basis = SizeBasis::Em;
    int32_t weight = 400;  // 100..900 as font weights go: 400 regular, 600 and up bold
    bool italic = false;
    GlyphRendering rendering = GlyphRendering::AntiAliased;
};

// One rendered glyph: `width` x `height` coverage bytes, `pitch` bytes a row, to be placed
// with its top-left pixel at (x, y).
struct GlyphCoverage {
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    int32_t pitch = 0;
    const uint8_t* coverage = nullptr;
};

// Points at 96 dots per inch, as the desktop reports them: 12 pt is 16 px.
int32_t PixelsFromPoints(int32_t points);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Gives fontconfig's configuration back; the runtime's shutdown calls it once its fonts are
// gone. Faces already open stay usable, and the next face to be found loads it again.
void ReleaseFontconfig();

class FontFace {
public:
    // Null only when not even the fallback face can be opened.
    static std::unique_ptr<FontFace> Open(const FontRequest& request);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& FilePath() const;    // the file that was opened
    const std::string& FamilyName() const;  // as the face names itself
    bool Bold() const;
    int32_t Ascender() const;    // pixels from the top of a line to the baseline
    int32_t Descender() const;   // pixels from the baseline to the bottom of a line
    int32_t TextHeight() const;  // Ascender() + Descender(): the height of one line
    int32_t LineSpacing() const; // baseline to baseline

    // Sum of the glyph advances in pixels (no kerning, as the desktop's text calls do).
    int32_t TextWidth(std::u32string_view text) const;
    int32_t TextWidth(std::string_view utf8) const;

    // Renders one line whose top-left corner is (x, y): the baseline is y + Ascender(). Calls
    // `sink` once for each glyph with visible pixels, left to right; glyphs are cached, so the
    // coverage is valid only during the call.
    void Render(std::u32string_view text, int32_t x, int32_t y,
                const std::function<void(const GlyphCoverage&)>& sink) const;
    void Render(std::string_view utf8, int32_t x, int32_t y,
                const std::function<void(const GlyphCoverage&)>& sink) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
