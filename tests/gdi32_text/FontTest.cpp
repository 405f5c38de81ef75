// Font objects and measuring: descriptions, stock fonts, metrics and extents.
#include "gdi32_text/TextSurface.h"

#include <cstring>
#include <string_view>

namespace {

// Checks font descriptions and text measurements without looking at a single pixel. The metric,
// extent and face tests select a font into the device context of a small TextSurface and read
// numbers back through it, so use_font has to come first, and its choice holds until the next
// use_font. The font object tests need no surface: they read a description back from a handle with
// GetObject, and delete the handles they created but not the stock font. MetricsCase supplies one
// face and one signed height to each run of the parameterised FontMetrics test.
struct MetricsCase {
    const WCHAR* face;
    int height;
};

class FontMetrics : public ::testing::TestWithParam<MetricsCase> {};

// A negative height asks for the em: the cell is em + internal leading. A positive one asks for the cell.
TEST_P(FontMetrics, CellIsAscentPlusDescent_EmOrCellAsRequested) {
    TextSurface s(8, 8);
    s.use_font(GetParam().face, GetParam().height);
    TEXTMETRICW tm = s.metrics();
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // With YaHei at -16 the cell is 19 high, as the next test pins down, so the internal leading
    // has to be 3 for 19 - 3 = 16 to hold.
    if (GetParam().height < 0)
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -GetParam().height);
    else
        EXPECT_EQ(tm.tmHeight, GetParam().height);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmItalic, 0);
}

// Two faces run with both signs of the height. The made-up name must still yield a usable
// substitute font that obeys the same rules.
INSTANTIATE_TEST_SUITE_P(Faces, FontMetrics,
                         ::testing::Values(MetricsCase{kYaHei, -16}, MetricsCase{kYaHei, 16},
                                           MetricsCase{UITEXT("DejaVu Sans"), -16},
                                           MetricsCase{UITEXT("DejaVu Sans"), 16},
                                           MetricsCase{UITEXT("MS Shell Dlg"), -11},
                                           MetricsCase{UITEXT("NoSuchFaceAtAll"), -16}));

// The splash's font: WenQuanYi stands in for Microsoft YaHei with the same cell on every target.
TEST(FontMetricsYaHei, SixteenPixels_CellOf19_IdeographsOneEmWide) {
    TextSurface s(8, 8);
    s.use_font(kYaHei, -16);
    TEXTMETRICW tm = s.metrics();
    EXPECT_EQ(tm.tmHeight, 19);
    EXPECT_EQ(tm.tmAscent, 15);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(s.extent(UITEXT("游")).cx, 16);
    // Seven ideographs of 16 pixels make 112, which leaves 12 pixels for the three dots.
    EXPECT_EQ(s.extent(kCaption).cx, 124);
    EXPECT_EQ(s.extent(kCaption).cy, 19);
}

TEST(FontStyles, BoldItalicUnderlineStrikeout_ReportedAsGdiDoes) {
    TextSurface s(8, 8);
    s.use_font(UITEXT("DejaVu Sans"), -16);
    // Copied before the second use_font, which replaces and deletes the regular font.
    TEXTMETRICW regular = s.metrics();
    int regular_width = s.extent(UITEXT("abc")).cx;
    s.use_font(UITEXT("DejaVu Sans"), -16, FW_BOLD, true, true, true);
    TEXTMETRICW tm = s.metrics();
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // Metrics report a style that is on as 255, whereas the description read back by GetObject
    // further down holds 1.
    EXPECT_EQ(tm.tmItalic, 255);
    EXPECT_EQ(tm.tmUnderlined, 255);
    EXPECT_EQ(tm.tmStruckOut, 255);
    EXPECT_EQ(tm.tmHeight, regular.tmHeight);
    EXPECT_GT(s.extent(UITEXT("abc")).cx, regular_width);
}

TEST(TextExtent, GrowsWithText_EmptyIsZero_BadArgumentsFail) {
    TextSurface s(8, 8);
    s.use_font(UITEXT("DejaVu Sans"), -16);
    TEXTMETRICW tm = s.metrics();
    SIZE a = s.extent(UITEXT("a")), ab = s.extent(UITEXT("ab")), abc = s.extent(UITEXT("abc"));
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(ab.cx, a.cx);
    EXPECT_GT(abc.cx, ab.cx);
    EXPECT_EQ(abc.cy, tm.tmHeight);

    // Starts as 5 by 5 so that the zeros below prove the call wrote them. Even the height is 0 for
    // empty text, not the cell height.
    SIZE size{5, 5};
    EXPECT_TRUE(GetTextExtentPoint32W(s.dc, UITEXT("a"), 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_FALSE(GetTextExtentPoint32W(s.dc, UITEXT("a"), -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, UITEXT("a"), 1, &size));

    int fit = -1;
    int dx[3] = {};
    // The limit is exactly the width of "ab", so it counts as inclusive: two characters fit. The
    // running widths and the total size still cover all three characters, including the one past
    // the limit.
    EXPECT_TRUE(GetTextExtentExPointW(s.dc, UITEXT("abc"), 3, ab.cx, &fit, dx, &size));
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[0], a.cx);
    EXPECT_EQ(dx[1], ab.cx);
    EXPECT_EQ(dx[2], abc.cx);
    EXPECT_EQ(size.cx, abc.cx);
}

TEST(FontObjects, CreateAndGetObject_RoundTripTheDescription) {
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);

    HFONT font = CreateFontW(-16, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, kYaHei);
    ASSERT_NE(font, nullptr);
    // A null buffer asks only for the size the description needs.
    EXPECT_EQ(GetObjectW(font, 0, nullptr), int(sizeof(LOGFONTW)));
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
    // Five units are the four characters of the name and its terminator, so a longer name with the
    // same start would fail.
    EXPECT_EQ(std::memcmp(lf.lfFaceName, kYaHei, 5 * sizeof(WCHAR)), 0);

    LOGFONTA la{};
    ASSERT_EQ(GetObjectA(font, sizeof la, &la), int(sizeof la));
    EXPECT_EQ(la.lfHeight, -16);
    EXPECT_EQ(la.lfWeight, FW_BOLD);
    // The narrow face name is the wide one in the ANSI code page (UTF-8 on this platform, so "微软雅黑"
    // survives; a Western code page gives question marks).
    char expected[LF_FACESIZE] = {};
    // The length of -1 converts the terminator too. Computing the expected name keeps the test
    // independent of the code page in use.
    WideCharToMultiByte(CP_ACP, 0, kYaHei, -1, expected, LF_FACESIZE, nullptr, nullptr);
    EXPECT_STREQ(la.lfFaceName, expected);
    DeleteObject(font);

    LOGFONTA narrow{};
    narrow.lfHeight = 12;
    std::strcpy(narrow.lfFaceName, "DejaVu Sans");
    // The opposite direction: a narrow description goes in and is read back wide. Its 11
    // characters plus terminator give the 12 units compared below.
    font = CreateFontIndirectA(&narrow);
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_EQ(std::memcmp(lf.lfFaceName, UITEXT("DejaVu Sans"), 12 * sizeof(WCHAR)), 0);
    DeleteObject(font);
}

#ifndef _WIN32
// A narrow face name is UTF-8 here; bytes that are not (overlong, past U+10FFFF, cut short, no lead byte
// at all) each become U+FFFD instead of a made-up character, a stray terminator or a surrogate.
TEST(FontObjects, NarrowFaceNameOfMalformedUtf8) {
    // The first case splits its literals before B because a hex escape takes every hex digit that
    // follows, and B is one. The expected count is one U+FFFD per bad byte, not per sequence: the
    // four bytes starting with F4 give four, and the two bytes of a cut-short three-byte character
    // give two.
    struct Case {
        const char* face;
        std::u16string_view wide;
    } cases[] = {
        {"A\xF8\x80"
         "B",
         u"A\xFFFD\xFFFD"
         u"B"},
        {"\xC0\xAF", u"\xFFFD\xFFFD"},
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"\xE4\xB8", u"\xFFFD\xFFFD"},
    };
    for (const Case& c : cases) {
        LOGFONTA narrow{};
        narrow.lfHeight = 12;
        std::strcpy(narrow.lfFaceName, c.face);
        HFONT font = CreateFontIndirectA(&narrow);
        ASSERT_NE(font, nullptr) << c.face;
        LOGFONTW lf{};
        ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), int(sizeof lf));
        // The view ends at the first terminator, so a stray one inside the name would shorten it
        // and fail the comparison.
        EXPECT_EQ(std::u16string_view(lf.lfFaceName), c.wide) << c.face;
        DeleteObject(font);
    }
}
#endif

TEST(FontObjects, DefaultGuiFont_IsMsShellDlgEightPoint) {
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), int(sizeof lf));
    // Eight points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the minus
    // sign asks for the em.
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(std::memcmp(lf.lfFaceName, UITEXT("MS Shell Dlg"), 13 * sizeof(WCHAR)), 0);
}

TEST(TextFace, ReportsTheRequestedStandInName) {
    TextSurface s(8, 8);
    s.use_font(kYaHei, -16);
    // Without a buffer the call returns the length needed, four characters plus the terminator.
    EXPECT_EQ(GetTextFaceW(s.dc, 0, nullptr), 5);
    WCHAR face[LF_FACESIZE] = {};
    EXPECT_EQ(GetTextFaceW(s.dc, LF_FACESIZE, face), 5);
    EXPECT_EQ(std::memcmp(face, kYaHei, 5 * sizeof(WCHAR)), 0);
    // Filled with ones so that the zero in the last place must come from the call. Three units
    // hold two characters and a terminator, and the return value counts all three.
    WCHAR small[3] = {1, 1, 1};
    EXPECT_EQ(GetTextFaceW(s.dc, 3, small), 3);
    EXPECT_EQ(small[2], 0);
}

} // namespace
