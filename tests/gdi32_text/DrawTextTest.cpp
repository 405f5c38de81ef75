// DrawText: measured rectangles, line breaking, prefixes, tabs, ellipsis, alignment and clipping.
#include "gdi32_text/TextSurface.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

#ifdef _WIN32
// True when the tests run against the system's own DrawText. It switches off the checks on
// saturated results, which that implementation does not promise.
constexpr bool kSystemDrawText = true;
#else
constexpr bool kSystemDrawText = false;
#endif

// Counts WCHAR units up to the terminator, so the string must be terminated. Callers multiply by
// sizeof(WCHAR) where they need bytes.
int len(const WCHAR* s) {
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

// Gives each test a 200 by 80 opaque black surface with a 16 pixel font, plus one helper that
// measures and one that paints. Expectations are built from the font's own metrics and extents, so
// few of them depend on fixed pixel numbers.
class DrawTextFixture : public ::testing::Test {
protected:
    DrawTextFixture() : s(200, 80, 0xFF000000u) {
        s.use_font(UITEXT("DejaVu Sans"), -16);
        // Taken once for the constructor's font. A test that selects another font has to ask for
        // the metrics again.
        line = s.metrics().tmHeight;
    }
    // Measures without drawing and returns the rectangle as DrawTextW changed it. The height
    // passed in is 0, so the returned bottom comes from the text alone. The function's own return
    // value is handed out through result when the caller wants it.
    RECT calc(const WCHAR* text, int width, UINT flags, int* result = nullptr) {
        RECT r{0, 0, width, 0};
        int h = DrawTextW(s.dc, text, -1, &r, flags | DT_CALCRECT);
        if (result)
            *result = h;
        return r;
    }
    // Paints white text on black and returns the ink's bounding box.
    RECT paint(const WCHAR* text, RECT r, UINT flags) {
        // Each call starts from a clean surface and a transparent text background, so the box
        // holds the ink of this text only. The DC's clip region is left as it is.
        s.fill(0xFF000000u);
        SetBkMode(s.dc, TRANSPARENT);
        SetTextColor(s.dc, RGB(255, 255, 255));
        DrawTextW(s.dc, text, -1, &r, flags);
        return s.ink(0xFF000000u);
    }
    TextSurface s;
    int line = 0;
};

// The expected value is a number of lines, which the test multiplies by the line height, so the
// cases do not depend on the font's exact height.
struct LineCase {
    const WCHAR* text;
    int width;
    UINT flags;
    int lines;
};

class DrawTextLines : public DrawTextFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DrawTextLines, CalcRect_CountsLines) {
    const LineCase& c = GetParam();
    int result = 0;
    RECT r = calc(c.text, c.width, c.flags, &result);
    // With the rectangle starting at 0, the returned height and the rectangle's height must agree.
    EXPECT_EQ(result, c.lines * line);
    EXPECT_EQ(r.bottom - r.top, c.lines * line);
}

// Words break at spaces and never inside (unless DT_EDITCONTROL); a line fits when it does with its
// trailing spaces; line ends start new lines unless DT_SINGLELINE; a final line end adds no line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextLines,
    ::testing::Values(LineCase{UITEXT("abc def ghi"), 1000, DT_WORDBREAK, 1},
                      LineCase{UITEXT("abc def ghi"), 60, DT_WORDBREAK, 2},
                      LineCase{UITEXT("abc def ghi"), 54, DT_WORDBREAK, 3},
                      LineCase{UITEXT("abc def ghi"), 0, DT_WORDBREAK, 3},
                      LineCase{UITEXT("abc def ghi"), 40, 0, 1},
                      LineCase{UITEXT("abcdefghijklmnop"), 40, DT_WORDBREAK, 1},
                      LineCase{UITEXT("abcdefghijklmnop"), 40, DT_WORDBREAK | DT_EDITCONTROL, 4},
                      LineCase{UITEXT("   abc"), 30, DT_WORDBREAK, 2},
                      LineCase{UITEXT("abc\ndef"), 100, 0, 2}, LineCase{UITEXT("abc\r\ndef\r\n"), 100, 0, 2},
                      LineCase{UITEXT("abc\ndef"), 100, DT_SINGLELINE, 1},
                      LineCase{UITEXT("abc def\nghi"), 40, DT_WORDBREAK, 3}));

TEST_F(DrawTextFixture, CalcRect_WidthIsWidestLine_WithTrailingSpaces) {
    // Each width gives a different widest line: all on one line at 1000, "abc " above "def ghi" at
    // 60, and one word per line at 54, where "abc " is the widest and its trailing space counts.
    RECT r = calc(UITEXT("abc def ghi"), 1000, DT_WORDBREAK);
    EXPECT_EQ(r.right, s.extent(UITEXT("abc def ghi")).cx);
    r = calc(UITEXT("abc def ghi"), 60, DT_WORDBREAK);
    EXPECT_EQ(r.right, s.extent(UITEXT("def ghi")).cx);
    r = calc(UITEXT("abc def ghi"), 54, DT_WORDBREAK);
    EXPECT_EQ(r.right, s.extent(UITEXT("abc ")).cx);
    // An unbreakable word widens the rectangle.
    r = calc(UITEXT("abcdefghijklmnop"), 40, DT_WORDBREAK);
    // The rectangle ends up wider than the 40 pixels asked for, so a caller cannot assume that
    // word breaking keeps it within the given width.
    EXPECT_EQ(r.right, s.extent(UITEXT("abcdefghijklmnop")).cx);
}

TEST_F(DrawTextFixture, CalcRect_SingleLineOffsets_AreInTheResult) {
    RECT r{0, 10, 100, 50};
    int h = DrawTextW(s.dc, UITEXT("abc"), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
    // The result runs from the rectangle's top to the bottom of the text, so it includes the
    // centring offset. The two halves are rounded separately: a line height of 19 would give 20 -
    // 9 = 11 as the offset, not (40 - 19) / 2 = 10.
    EXPECT_EQ(h, 40 / 2 - line / 2 + line);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 10 + h);
    EXPECT_EQ(r.right, s.extent(UITEXT("abc")).cx);

    r = RECT{0, 10, 100, 50};
    h = DrawTextW(s.dc, UITEXT("abc"), -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_CALCRECT);
    // The offset is 40 - line, and adding the line itself gives the full height of the box
    // whatever the font.
    EXPECT_EQ(h, 40);
    EXPECT_EQ(r.bottom, 50);

    // Without DT_SINGLELINE the vertical flags do nothing.
    r = RECT{0, 0, 100, 100};
    // DT_CALCRECT is not set here, so this call really draws. Its result is still just the two
    // lines, without a centring offset.
    EXPECT_EQ(DrawTextW(s.dc, UITEXT("a\nb"), -1, &r, DT_VCENTER), 2 * line);
    // Centring is not part of the measured rectangle.
    r = RECT{0, 10, 100, 50};
    DrawTextW(s.dc, UITEXT("abc"), -1, &r, DT_SINGLELINE | DT_CENTER | DT_CALCRECT);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, s.extent(UITEXT("abc")).cx);
}

// Rectangles at the ends of the int range: every placement is defined (extents and offsets do not wrap
// around), measured results saturate, and nothing is drawn outside the surface.
TEST_F(DrawTextFixture, RectanglesAtTheEndsOfTheIntRange_PlaceAndMeasureWithoutWrapping) {
    // The first box is 2167734531 high and the last one 4000000000 wide, both more than an int
    // holds. The second spans the whole range, and the third is the same box turned upside down.
    const RECT rects[] = {
        {0, -33686019, 100, 2134048512},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {-2000000000, 10, 2000000000, 50},
    };
    const UINT flags[] = {DT_SINGLELINE | DT_VCENTER | DT_CENTER, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT,
                          DT_WORDBREAK | DT_CENTER, DT_SINGLELINE | DT_END_ELLIPSIS | DT_RIGHT};
    for (const RECT& rc : rects) {
        for (UINT f : flags) {
            // Measuring writes to the rectangle, so each flag set works on its own copy.
            RECT r = rc;
            const int h = DrawTextW(s.dc, UITEXT("abc def"), -1, &r, f | DT_CALCRECT);
            // An upside-down box places the text above its top, as its negative height says. Windows' own
            // DrawText lets these sums wrap around; ours saturates them, so only ours is held to a result.
            if (!kSystemDrawText && rc.bottom >= rc.top) {
                EXPECT_GE(r.bottom, r.top) << "flags " << f;
                EXPECT_GE(h, 0) << "flags " << f;
            }
            // The returned ink box is not checked. The point is that painting with such a
            // rectangle completes, whatever the measurement gave.
            paint(UITEXT("abc def"), rc, f);
        }
    }
    // A box taller than int holds: centred text lands at the middle, saturated into range.
    RECT r = {0, -33686019, 100, 2134048512};
    const int h = DrawTextW(s.dc, UITEXT("abc"), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
    if (!kSystemDrawText) {
        // The height is summed in 64 bits because it does not fit in an int. Half of it is
        // 1083867265, which does, so the expected value can be converted back.
        EXPECT_EQ(h, int((int64_t(2134048512) + 33686019) / 2 - line / 2 + line));
    }
}

TEST_F(DrawTextFixture, CalcRect_EmptyText_CollapsesTheRectangle) {
    RECT r{5, 5, 40, 30};
    // The return value and the rectangle differ here: one line height is returned although the
    // rectangle shrinks to its top left corner.
    EXPECT_EQ(DrawTextW(s.dc, UITEXT(""), -1, &r, DT_CALCRECT), line);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 5);
}

// The text with its & marks and the text whose width it should have. A single & disappears, a
// doubled one counts once, and one at the very end stays.
struct PrefixCase {
    const WCHAR* text;
    UINT flags;
    const WCHAR* shown;
};
class DrawTextPrefix : public DrawTextFixture, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(DrawTextPrefix, CalcRect_MeasuresTheShownText) {
    EXPECT_EQ(calc(GetParam().text, 200, GetParam().flags).right, s.extent(GetParam().shown).cx);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawTextPrefix,
                         ::testing::Values(PrefixCase{UITEXT("a&bc"), 0, UITEXT("abc")},
                                           PrefixCase{UITEXT("a&&bc"), 0, UITEXT("a&bc")},
                                           PrefixCase{UITEXT("abc&"), 0, UITEXT("abc&")},
                                           PrefixCase{UITEXT("a&&bc"), DT_NOPREFIX, UITEXT("a&&bc")},
                                           PrefixCase{UITEXT("x\ty"), 0, UITEXT("x\ty")}));

TEST_F(DrawTextFixture, Prefix_UnderlinesTheMarkedCharacterOnly) {
    RECT plain = paint(UITEXT("ab"), RECT{0, 0, 200, 80}, DT_NOPREFIX);
    RECT marked = paint(UITEXT("a&b"), RECT{0, 0, 200, 80}, 0);
    EXPECT_GT(marked.bottom, plain.bottom); // the underline hangs below the glyphs
    int a = s.extent(UITEXT("a")).cx;
    // The bottom of the ink box is exclusive, so this is the lowest inked row, which holds the
    // underline and no glyph pixels. Its first pixel must be where "b" starts, one "a" to the
    // right.
    int row = marked.bottom - 1;
    int first = -1;
    for (int x = 0; x < 200 && first < 0; ++x)
        if (s.at(x, row) != 0xFF000000u)
            first = x;
    EXPECT_EQ(first, a);
}

// Tab stops lie at multiples of eight average widths from the left edge, not at a fixed distance
// from the text before them. In "ab\tb\tc" the last letter therefore starts at the second stop, 16
// widths in.
TEST_F(DrawTextFixture, ExpandTabs_StopsEveryEightAverageCharacters) {
    TEXTMETRICW tm = s.metrics();
    EXPECT_EQ(calc(UITEXT("a\tb"), 200, DT_EXPANDTABS).right,
              8 * tm.tmAveCharWidth + s.extent(UITEXT("b")).cx);
    EXPECT_EQ(calc(UITEXT("ab\tb\tc"), 400, DT_EXPANDTABS).right,
              16 * tm.tmAveCharWidth + s.extent(UITEXT("c")).cx);
}

TEST_F(DrawTextFixture, EndEllipsis_ShortensToFit) {
    const WCHAR* text = UITEXT("abcdefghijklmnop");
    RECT r = calc(text, 60, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(r.right, 60);
    // The lower bound makes sure no more text is dropped than necessary: the space left over must
    // be less than about one "m", the widest letter in the string.
    EXPECT_GE(r.right, 60 - s.extent(UITEXT("m")).cx - 1);
    // Nothing fits: only the dots remain.
    EXPECT_EQ(calc(text, 0, DT_SINGLELINE | DT_END_ELLIPSIS).right, s.extent(UITEXT("...")).cx);

    // DT_MODIFYSTRING writes the shortened text back, so it needs a writable buffer instead of the
    // literal. The 16 letters and their terminator leave plenty of the 32 units free.
    WCHAR buffer[32] = {};
    std::memcpy(buffer, text, (len(text) + 1) * sizeof(WCHAR));
    RECT box{0, 0, 60, 40};
    DrawTextW(s.dc, buffer, -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    int n = len(buffer);
    // Stops the test here, because the comparisons below use n - 3 as an offset and a length.
    ASSERT_GT(n, 3);
    EXPECT_EQ(std::memcmp(buffer + n - 3, UITEXT("..."), 3 * sizeof(WCHAR)), 0);
    // What stands before the dots must be an unchanged beginning of the original text.
    EXPECT_EQ(std::memcmp(buffer, text, (n - 3) * sizeof(WCHAR)), 0);
    EXPECT_LE(s.extent(buffer).cx, 60);
}

// Alignment measured on the painted ink: moving the text moves its ink by exactly as much.
TEST_F(DrawTextFixture, Alignment_MovesInkByTheFreeSpace) {
    const RECT box{10, 5, 190, 75};
    // The free width already has the text's extent taken off, while free_y is the full box height
    // of 70 and has the line height subtracted in the checks below.
    const int free_x = (box.right - box.left) - s.extent(UITEXT("Wj")).cx;
    const int free_y = (box.bottom - box.top);
    RECT left = paint(UITEXT("Wj"), box, DT_SINGLELINE);
    RECT center = paint(UITEXT("Wj"), box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT right = paint(UITEXT("Wj"), box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    ASSERT_NE(left.right, 0);
    // Differences between two paintings cancel out the gap between a glyph's ink and its cell, so
    // the free space can be checked exactly although ink and extent differ.
    EXPECT_EQ(center.left - left.left, free_x / 2);
    EXPECT_EQ(right.left - left.left, free_x);
    EXPECT_EQ(center.top - left.top, free_y / 2 - line / 2);
    EXPECT_EQ(right.top - left.top, free_y - line);
    // Equal ink widths show that centring only moved the text and did not cut any of it off.
    EXPECT_EQ(center.right - center.left, left.right - left.left);
}

TEST_F(DrawTextFixture, Clip_NothingOutsideTheRectangle_UnlessNoClip) {
    // The box is 40 by 10, too narrow for ten letters and too low for one line, so clipping has
    // work to do at the right and bottom edges.
    const RECT box{20, 20, 60, 30};
    RECT clipped = paint(UITEXT("WWWWWWWWWW"), box, DT_SINGLELINE);
    EXPECT_GE(clipped.left, box.left);
    EXPECT_GE(clipped.top, box.top);
    EXPECT_LE(clipped.right, box.right);
    EXPECT_LE(clipped.bottom, box.bottom);
    RECT free = paint(UITEXT("WWWWWWWWWW"), box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(free.right, box.right);
    EXPECT_GT(free.bottom, box.bottom);

    // The DC's clip region holds as well.
    IntersectClipRect(s.dc, 0, 0, 30, 80);
    // DT_NOCLIP lifts only the limit of the rectangle passed in. The DC's own clip still ends the
    // ink at 30, and the check for ink above 0 rules out passing because nothing was painted.
    RECT dc_clipped = paint(UITEXT("WWWWWWWWWW"), RECT{0, 0, 200, 80}, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_LE(dc_clipped.right, 30);
    EXPECT_GT(dc_clipped.right, 0);
    SelectClipRgn(s.dc, nullptr);
}

TEST_F(DrawTextFixture, CjkText_BreaksBetweenIdeographs) {
    // The font changes here, so the fixture's line no longer applies and the checks ask for the
    // metrics again.
    s.use_font(kYaHei, -16);
    int result = 0;
    RECT r = calc(kCaption, 50, DT_WORDBREAK, &result);
    EXPECT_EQ(result, 3 * s.metrics().tmHeight);
    // 48 is three times the font size of 16, the most that fits into 50, since a fourth step would
    // need 64. At 410 the whole caption fits on one line of 124.
    EXPECT_EQ(r.right, 48);
    r = calc(kCaption, 410, DT_WORDBREAK, &result);
    EXPECT_EQ(result, s.metrics().tmHeight);
    EXPECT_EQ(r.right, 124);
}

TEST_F(DrawTextFixture, BadArguments_DrawNothing) {
    RECT r{0, 0, 10, 10};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DrawTextW(nullptr, UITEXT("abc"), 3, &r, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    RECT unchanged{0, 0, 10, 10};
    // A count of 0 leaves the rectangle untouched and still returns one line height, unlike an
    // empty terminated string, which collapses the rectangle.
    EXPECT_EQ(DrawTextW(s.dc, UITEXT("abc"), 0, &unchanged, DT_CALCRECT), line);
    EXPECT_EQ(unchanged.right, 10);
    EXPECT_EQ(unchanged.bottom, 10);
}

} // namespace
