/*
 * Checks how text becomes glyph bitmaps: points to pixels, UTF-8 to code points, a font request to
 * an opened face, and a face to coverage bytes handed to a callback. The face tests fill a
 * FontRequest, change one field and open it again, so two faces differ in that field alone. They
 * depend on the DejaVu Sans and misc-fixed fonts being installed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/runtime/font_face.h"

namespace platform {
namespace {

TEST(PixelsFromPoints, NinetySixDotsPerInch) {
    // A point is 1/72 inch, so pixels are points * 96 / 72, rounded to the nearest: 12 gives 16, 4
    // gives 5.33 and so 5, 5 gives 6.67 and so 7.
    EXPECT_EQ(PixelsFromPoints(12), 16);
    EXPECT_EQ(PixelsFromPoints(9), 12);
    EXPECT_EQ(PixelsFromPoints(4), 5);  // 5.33
    EXPECT_EQ(PixelsFromPoints(5), 7);  // 6.67
}

TEST(DecodeUtf8, CodePointsAndReplacements) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Bad input costs one U+FFFD for each byte that cannot be used, and decoding resumes at the
    // next byte. In "\xC3(" the parenthesis therefore survives, and the three bytes of the
    // surrogate give three replacements.
    const Case cases[] = {
        {"FPS: 60", U"FPS: 60"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFFz", U"a\uFFFDz"},               // a byte that starts nothing
        {"\xC3", U"\uFFFD"},                   // cut short at the end
        {"\xC3(", U"\uFFFD("},                 // continuation missing
        {"\xC0\xAF", U"\uFFFD\uFFFD"},         // overlong form of '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

std::set<int> CoverageValues(const FontFace& face, const std::string& text) {
    std::set<int> values;
    face.Render(text, 0, 0, [&](const GlyphCoverage& g) {
        // The loop covers whole rows of pitch bytes, so padding past the glyph's width is
        // collected along with its pixels.
        for (int i = 0; i < g.height * g.pitch; ++i) values.insert(g.coverage[i]);
    });
    return values;
}

TEST(FontFace, DefaultFaceIsDejaVuSansAndBoldFromWeight600) {
    FontRequest request;
    request.weight = 600;
    auto bold = FontFace::Open(request);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->FamilyName(), "DejaVu Sans");
    EXPECT_TRUE(bold->Bold());
    request.weight = 400;
    auto regular = FontFace::Open(request);
    ASSERT_TRUE(regular);
    EXPECT_FALSE(regular->Bold());
    EXPECT_GT(bold->TextWidth("FPS: 60"), regular->TextWidth("FPS: 60"));
}

TEST(FontFace, MissingFamilyFallsBackToDejaVuSans) {
    FontRequest request;
    request.family = "Nonexistent Face 12345";
    auto face = FontFace::Open(request);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->FamilyName(), "DejaVu Sans");
}

TEST(FontFace, SmallFontsIsTheMiscFixedBitmapFace) {
    FontRequest request;
    request.family = "Small Fonts";
    request.pixelSize = 5;
    auto face = FontFace::Open(request);
    ASSERT_TRUE(face);
    EXPECT_NE(face->FilePath().find("/misc/4x6.pcf.gz"), std::string::npos);
    EXPECT_EQ(face->TextHeight(), 6);
    // Eight letters at 4 pixels each make 32.
    EXPECT_EQ(face->TextWidth("Chipmunk"), 32);  // a fixed 4-pixel advance
}

TEST(FontFace, AntiAliasedHasGreysAndMonoOnlyFullCoverage) {
    FontRequest request;
    request.pixelSize = 16;
    auto smooth = FontFace::Open(request);
    request.rendering = GlyphRendering::Mono;
    auto mono = FontFace::Open(request);
    ASSERT_TRUE(smooth && mono);
    std::set<int> greys = CoverageValues(*smooth, "Chipmunk");
    // More than two distinct values means that at least one lies between 0 and 255.
    EXPECT_GT(greys.size(), 2u);
    EXPECT_EQ(CoverageValues(*mono, "Chipmunk"), (std::set<int>{0, 255}));
}

TEST(FontFace, CellSizeIsTheLineHeight) {
    FontRequest request;
    request.pixelSize = 16;
    request.basis = SizeBasis::Cell;
    auto cell = FontFace::Open(request);
    request.basis = SizeBasis::Em;
    auto em = FontFace::Open(request);
    ASSERT_TRUE(cell && em);
    // With the Cell basis, 16 is the height of the whole line, give or take a pixel of rounding.
    // With Em it is the size of the em square, and the line comes out taller.
    EXPECT_NEAR(cell->TextHeight(), 16, 1);
    EXPECT_GT(em->TextHeight(), cell->TextHeight());
}

TEST(FontFace, GlyphsSitOnTheBaselineInsideTheLine) {
    FontRequest request;
    request.pixelSize = 20;
    auto face = FontFace::Open(request);
    ASSERT_TRUE(face);
    // The extremes start beyond any real position, so the first glyph replaces them.
    int top = 1 << 30, bottom = -1, left = 1 << 30, calls = 0;
    face->Render("Hxg", 10, 100, [&](const GlyphCoverage& g) {
        top = std::min(top, g.y);
        bottom = std::max(bottom, g.y + g.height);
        left = std::min(left, g.x);
        ++calls;
    });
    EXPECT_EQ(calls, 3);
    // The y given to Render is the top of the line, not the baseline, which lies Ascender() pixels
    // further down.
    EXPECT_GE(top, 100);
    EXPECT_LE(bottom, 100 + face->TextHeight());
    EXPECT_GT(bottom, 100 + face->Ascender());  // the g descends below the baseline
    EXPECT_GE(left, 10);
    EXPECT_LT(left, 14);
}

}  // namespace
}  // namespace platform
