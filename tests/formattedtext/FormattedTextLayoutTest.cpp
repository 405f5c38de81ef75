// Formatted text laid out: measured sizes, wrapping, alignment, ellipsis, clipping and the link rectangles.
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"
#include "engine/resources/ZipArchive.h"
#include "support/GdiplusTestSupport.h"
#include "tests/package/ZipBuilder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using gdiplus_test::DibSurface;
using gdiplus_test::GdiplusTest;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;
using SkinUI::CUIString;

namespace {

// Fully opaque, so the value is the same with straight or premultiplied alpha, and drawn pixels
// can be compared with it exactly.
constexpr uint32_t kDot = 0xFFFF0000; // the 10 x 10 image "dot"

// A null pointer gives an empty string. Each code unit of 128 or more becomes one '?', so results
// stay printable but different CJK texts of equal length compare equal.
std::string Narrow(LPCWSTR text) {
    std::string s;
    for (; text != nullptr && *text != 0; ++text)
        s += *text < 128 ? static_cast<char>(*text) : '?';
    return s;
}

// RECT has no comparison operator, so the tests compare rectangles as text; a failure then prints
// all four sides of both.
std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Fixture with a window's fonts and image and a surface to draw on. GoogleTest builds a new one
// for each test, so font counts, cached images and pixels start afresh. Expected positions are
// built from Width and Height, which measure with the manager's own fonts, so the tests hold no
// fixed glyph sizes.
class FormattedText : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        // The default font is not one of the numbered custom fonts: after this SetUp the custom
        // font count is 1, for the font added next.
        manager.SetDefaultFont(UITEXT("DejaVu Sans"), 14, false, false, false);
        // Font 0 for text without spaces between words.
        ASSERT_NE(manager.AddFont(UITEXT("WenQuanYi Micro Hei"), 16, false, false, false), nullptr);
        BYTE* pixels = nullptr;
        HBITMAP dot = CRenderEngine::CreateBitmap(NULL, 10, 10, &pixels);
        // The bitmap's memory comes back through the out parameter; stopping here keeps the copy
        // below from writing through a null pointer.
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < 100; ++i)
            std::memcpy(pixels + i * 4, &kDot, 4);
        ASSERT_NE(manager.AddImage(UITEXT("dot"), dot, 10, 10, false), nullptr);
    }

    // Width of plain text in a font of the manager (-1: the default font).
    int Width(LPCWSTR text, int font = -1) {
        // The previous font is kept and selected again before returning, so measuring leaves the
        // device context as it was for the drawing under test.
        HGDIOBJ old = ::SelectObject(surface.dc(), manager.GetFont(font));
        SIZE size = {0, 0};
        int length = 0;
        while (text[length] != 0)
            ++length;
        ::GetTextExtentPoint32W(surface.dc(), text, length, &size);
        ::SelectObject(surface.dc(), old);
        return static_cast<int>(size.cx);
    }
    // The height is tmHeight, ascent plus descent without external leading. The tests expect each
    // text line to take exactly this much, so n plain lines measure n * Height().
    int Height(int font = -1) {
        HGDIOBJ old = ::SelectObject(surface.dc(), manager.GetFont(font));
        TEXTMETRICW m = {};
        ::GetTextMetricsW(surface.dc(), &m);
        ::SelectObject(surface.dc(), old);
        return static_cast<int>(m.tmHeight);
    }

    // Measures markup without links: with DT_CALCRECT the call writes the laid-out extent back
    // into rc, and the size is the difference of its sides. The origin (5, 7) is not zero so that
    // a result that loses the offset shows up; the height of 1000 leaves room for every line of
    // the cases.
    SIZE Calc(LPCWSTR markup, UINT flags, int width) {
        RECT rc = {5, 7, 5 + width, 7 + 1000};
        int links = 0;
        CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, markup, 0xFF000000, nullptr, nullptr, links,
                                    flags | DT_CALCRECT);
        EXPECT_EQ(rc.left, 5);
        EXPECT_EQ(rc.top, 7);
        return SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }

    // Draws and returns the link rectangles and texts; `capacity` entries are offered.
    struct Links {
        std::vector<RECT> rects;
        std::vector<std::string> texts;
    };
    // The count goes in as the capacity and comes back as the number of links filled. rc is a
    // copy, so the caller's rectangle stays as it was.
    Links Draw(LPCWSTR markup, RECT rc, UINT flags, int capacity = 8) {
        // One entry more than offered serves as a sentinel, filled with values no link would have.
        // It also keeps data() non-null for a capacity of 0, so that case differs from passing no
        // arrays.
        std::vector<RECT> rects(static_cast<size_t>(capacity) + 1, RECT{-7, -7, -7, -7});
        std::vector<CUIString> texts(static_cast<size_t>(capacity) + 1, CUIString(UITEXT("untouched")));
        int count = capacity;
        CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, markup, 0xFF000000, rects.data(),
                                    texts.data(), count, flags);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, capacity);
        // Nothing past the capacity is written.
        EXPECT_EQ(rects[static_cast<size_t>(capacity)].left, -7);
        EXPECT_EQ(Narrow(texts[static_cast<size_t>(capacity)].GetData()), "untouched");
        Links links;
        for (int i = 0; i < count; ++i) {
            links.rects.push_back(rects[static_cast<size_t>(i)]);
            links.texts.push_back(Narrow(texts[static_cast<size_t>(i)].GetData()));
        }
        return links;
    }

    // Declared before the surface, so it is destroyed after it.
    CPaintManagerUI manager;
    // Starts as all zero pixels, so a pixel that is not zero has been drawn.
    DibSurface surface{240, 120, 0};
};

TEST_F(FormattedText, CalcRectMeasuresTheLaidOutText) {
    const int H = Height();
    // With a height near zero, the expected H, 2 * H and 3 * H could hardly be told apart.
    ASSERT_GT(H, 8);
    struct Case {
        LPCWSTR markup;
        UINT flags;
        int width;
        // A negative value means no exact width is expected, only one no larger than the width
        // offered.
        int expectedWidth;
        int expectedHeight;
    };
    // Breaks count only between content: "a<n>" is one line, "a<n><n>b" three, and the <p 3> at
    // either end of "a" adds nothing. <p 7> between lines adds 7 pixels, a <p> without a number
    // half a line: with H = 16 the two paragraphs measure 16 + 8 + 16 = 40. DT_SINGLELINE ignores
    // <n>, so "a<n>bb" is as wide as "abb". A line holding only an image takes the image's height,
    // not the font's.
    const Case cases[] = {
        {UITEXT(""), 0, 200, 0, 0},
        {UITEXT("abc"), DT_SINGLELINE, 200, Width(UITEXT("abc")), H},
        {UITEXT("<x 20>{x 15}"), DT_SINGLELINE, 200, 35, H},
        {UITEXT("a<n>bb"), 0, 200, Width(UITEXT("bb")), 2 * H},
        {UITEXT("a\nbb"), 0, 200, Width(UITEXT("bb")), 2 * H},
        {UITEXT("a<n><n>b"), 0, 200, Width(UITEXT("a")), 3 * H},
        {UITEXT("a<n>"), 0, 200, Width(UITEXT("a")), H},
        {UITEXT("a<n>bb"), DT_SINGLELINE, 200, Width(UITEXT("abb")), H},
        {UITEXT("a<p 7>b"), 0, 200, Width(UITEXT("a")), 2 * H + 7},
        {UITEXT("<p>a</p><p>b</p>"), 0, 200, Width(UITEXT("a")), 2 * H + H / 2},
        {UITEXT("<p 3>a<p 3>"), 0, 200, Width(UITEXT("a")), H},
        {UITEXT("<y 30>a</y><n>b"), 0, 200, Width(UITEXT("a")), 30 + H},
        {UITEXT("<i file='dot'>"), DT_SINGLELINE, 200, 10, 10},
        {UITEXT("{i file='dot' dest='0,0,20,6'}"), DT_SINGLELINE, 200, 20, 6},
        {UITEXT("<i file='missing.png'>"), DT_SINGLELINE, 200, 0, 0},
        // Lines wrap after spaces, which hang past the end of the line.
        {UITEXT("aaa bbb"), 0, Width(UITEXT("aaa b")), Width(UITEXT("aaa")), 2 * H},
        {UITEXT("aaa bbb"), DT_SINGLELINE, Width(UITEXT("aaa b")), Width(UITEXT("aaa bbb")), H},
        // A word longer than the line breaks between its characters.
        {UITEXT("abcdef"), 0, Width(UITEXT("abcd")), Width(UITEXT("abcd")), 2 * H},
        // Without a width nothing wraps.
        {UITEXT("aaa bbb"), 0, 0, Width(UITEXT("aaa bbb")), H},
        // Lines below the rectangle are dropped with an ellipsis; the width stays within the rectangle.
        {UITEXT("aaaa bbbb cccc"), DT_SINGLELINE | DT_END_ELLIPSIS, Width(UITEXT("aaaa bb")), -1, H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.markup));
        const SIZE size = Calc(c.markup, c.flags, c.width);
        if (c.expectedWidth >= 0)
            EXPECT_EQ(size.cx, c.expectedWidth);
        else
            EXPECT_LE(size.cx, c.width);
        EXPECT_EQ(size.cy, c.expectedHeight);
    }
    // Bold glyphs are wider, which shows that the variant is used for measuring too. The next
    // check shows that a line's height follows the font used in it, not the default font.
    EXPECT_GT(Calc(UITEXT("<b>abcabc</b>"), DT_SINGLELINE, 200).cx, Width(UITEXT("abcabc")));
    EXPECT_EQ(Calc(UITEXT("<f 0>abc</f>"), DT_SINGLELINE, 200).cy, Height(0));
}

// A rectangle at the end of the coordinate range: the measured sides saturate there, on every target,
// rather than wrapping round to the other end.
TEST_F(FormattedText, CalcRectSaturatesAtTheEndOfTheRange) {
    // Only 5 pixels remain to the right and 3 below, less than "abc" needs, so adding the text's
    // size to left or top would pass INT_MAX.
    RECT rc = {INT_MAX - 5, INT_MAX - 3, INT_MAX, INT_MAX};
    int none = 0;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, UITEXT("abc"), 0, nullptr, nullptr, none,
                                DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(Describe(rc), Describe(RECT{INT_MAX - 5, INT_MAX - 3, INT_MAX, INT_MAX}));
}

TEST_F(FormattedText, EllipsisDropsTheLinesBelowTheRectangle) {
    const int H = Height();
    // Room for exactly two of the three lines.
    RECT rc = {0, 0, 200, 2 * H};
    int none = 0;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, UITEXT("a<n>b<n>c"), 0, nullptr, nullptr, none,
                                DT_CALCRECT | DT_END_ELLIPSIS);
    EXPECT_EQ(rc.bottom, 2 * H);
    // The ellipsis goes on the last line that is kept, so "b" with its ellipsis is the widest line
    // and sets the right side.
    EXPECT_EQ(rc.right, Width(UITEXT("b\u2026")));
    // The measuring call has overwritten the rectangle, so it is set again. Without
    // DT_END_ELLIPSIS all three lines count, even though the third lies below the rectangle.
    rc = {0, 0, 200, 2 * H};
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, UITEXT("a<n>b<n>c"), 0, nullptr, nullptr, none,
                                DT_CALCRECT);
    EXPECT_EQ(rc.bottom, 3 * H);
}

TEST_F(FormattedText, LinksFillOneRectanglePerPieceAndNeverPastTheCapacity) {
    const int H = Height();
    const RECT rc = {10, 20, 230, 100};
    // The first two links report the argument of their tag; the third has none and reports the
    // text it encloses. Tags in braces work like those in angle brackets.
    const LPCWSTR markup = UITEXT("<a one>x</a> <a two>yy</a> {a}three{/a}");
    Links all = Draw(markup, rc, DT_SINGLELINE);
    ASSERT_EQ(all.rects.size(), 3u);
    EXPECT_EQ(all.texts, (std::vector<std::string>{"one", "two", "three"}));
    const int space = Width(UITEXT(" "));
    // The spaces stand between the links and belong to neither rectangle. With "x" 8 and a space 4
    // pixels wide, the second link starts at 10 + 8 + 4 = 22.
    const int x1 = 10 + Width(UITEXT("x")) + space;
    const int x2 = x1 + Width(UITEXT("yy")) + space;
    const RECT expected[] = {{10, 20, 10 + Width(UITEXT("x")), 20 + H},
                             {x1, 20, x1 + Width(UITEXT("yy")), 20 + H},
                             {x2, 20, x2 + Width(UITEXT("three")), 20 + H}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Describe(all.rects[static_cast<size_t>(i)]), Describe(expected[i])) << i;

    // A smaller capacity drops links from the end; those that fit keep the same rectangles as in
    // the full run.
    for (int capacity : {0, 1, 2}) {
        SCOPED_TRACE(capacity);
        Links some = Draw(markup, rc, DT_SINGLELINE, capacity);
        ASSERT_EQ(some.rects.size(), static_cast<size_t>(capacity));
        for (int i = 0; i < capacity; ++i)
            EXPECT_EQ(Describe(some.rects[static_cast<size_t>(i)]), Describe(expected[i]));
    }
    // Without arrays nothing is filled, whatever count was passed in.
    int count = 5;
    // The call takes the rectangle by reference and may write to it, so the constant rc needs a
    // copy.
    RECT place = rc;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, place, markup, 0, nullptr, nullptr, count,
                                DT_SINGLELINE);
    EXPECT_EQ(count, 0);
    // Only rectangles, or only texts.
    RECT rects[3];
    // The count is both input and output, so it is set again before every call; otherwise the 0
    // from the last call would be the new capacity.
    count = 3;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, place, markup, 0, rects, nullptr, count,
                                DT_SINGLELINE);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Describe(rects[2]), Describe(expected[2]));
    CUIString texts[3];
    count = 3;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, place, markup, 0, nullptr, texts, count,
                                DT_SINGLELINE);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Narrow(texts[1].GetData()), "two");
    // A negative capacity fills nothing.
    count = -4;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, place, markup, 0, rects, texts, count, DT_SINGLELINE);
    EXPECT_EQ(count, 0);
}

TEST_F(FormattedText, WrappedLinkGetsTheRectangleOfEachLine) {
    const int H = Height();
    // Exactly as wide as "aaa bbb", so "ccc" moves to the second line. The space before it hangs
    // past the end and is not part of the first link rectangle.
    const RECT rc = {10, 20, 10 + Width(UITEXT("aaa bbb")), 110};
    Links links = Draw(UITEXT("<a go>aaa bbb ccc</a> d"), rc, 0);
    ASSERT_EQ(links.rects.size(), 2u);
    // A link split over two lines takes two entries, each with the full link text, so a hit on
    // either piece finds the same target.
    EXPECT_EQ(links.texts, (std::vector<std::string>{"go", "go"}));
    EXPECT_EQ(Describe(links.rects[0]), Describe(RECT{10, 20, 10 + Width(UITEXT("aaa bbb")), 20 + H}));
    EXPECT_EQ(Describe(links.rects[1]), Describe(RECT{10, 20 + H, 10 + Width(UITEXT("ccc")), 20 + 2 * H}));
}

TEST_F(FormattedText, CjkTextBreaksBetweenAnyTwoCharactersLatinAtSpaces) {
    const int H = Height(0);
    const LPCWSTR cjkLine = UITEXT("xx \u6E38\u620F");
    // The line has room for "xx " and two of the four CJK characters. The break falls between the
    // second and third although no space is there.
    const RECT cjkRc = {0, 0, Width(cjkLine, 0), 200};
    Links cjk = Draw(UITEXT("<f 0><a>xx \u6E38\u620F\u79DF\u53F7</a></f>"), cjkRc, 0);
    ASSERT_EQ(cjk.rects.size(), 2u);
    EXPECT_EQ(Describe(cjk.rects[0]), Describe(RECT{0, 0, Width(cjkLine, 0), H}));
    EXPECT_EQ(Describe(cjk.rects[1]), Describe(RECT{0, H, Width(UITEXT("\u79DF\u53F7"), 0), 2 * H}));
    // Without a tag argument the text is everything the link encloses, across both lines: "xx "
    // and four CJK characters, each narrowed to '?'.
    EXPECT_EQ(cjk.texts[1], "xx ????");

    // There is room for "ab", yet "abcd" moves down whole, since it fits on a line of its own. The
    // first rectangle ends after "xx", without the space.
    const RECT latinRc = {0, 0, Width(UITEXT("xx ab"), 0), 200};
    Links latin = Draw(UITEXT("<f 0><a>xx abcd</a></f>"), latinRc, 0);
    ASSERT_EQ(latin.rects.size(), 2u);
    EXPECT_EQ(Describe(latin.rects[0]), Describe(RECT{0, 0, Width(UITEXT("xx"), 0), H}));
    EXPECT_EQ(Describe(latin.rects[1]), Describe(RECT{0, H, Width(UITEXT("abcd"), 0), 2 * H}));
}

TEST_F(FormattedText, AlignmentFlagsPlaceTheLinesAsForPlainText) {
    const int H = Height();
    const int w = Width(UITEXT("ab"));
    const RECT rc = {10, 10, 210, 110};
    struct Case {
        UINT flags;
        RECT expected;
    };
    // The rectangle is 200 by 100. With w = 16, centring gives a left side of 10 + (200 - 16) / 2
    // = 102 and a right side of 118. The last case has no DT_SINGLELINE: vertical centring applies
    // to a multi-line layout here, while DrawText honours it only for a single line.
    const Case cases[] = {
        {DT_SINGLELINE, {10, 10, 10 + w, 10 + H}},
        {DT_SINGLELINE | DT_RIGHT, {210 - w, 10, 210, 10 + H}},
        {DT_SINGLELINE | DT_CENTER, {10 + (200 - w) / 2, 10, 10 + (200 - w) / 2 + w, 10 + H}},
        {DT_SINGLELINE | DT_BOTTOM, {10, 110 - H, 10 + w, 110}},
        {DT_SINGLELINE | DT_VCENTER, {10, 10 + (100 - H) / 2, 10 + w, 10 + (100 - H) / 2 + H}},
        {DT_CENTER | DT_VCENTER,
         {10 + (200 - w) / 2, 10 + (100 - H) / 2, 10 + (200 - w) / 2 + w, 10 + (100 - H) / 2 + H}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Links links = Draw(UITEXT("<a>ab</a>"), rc, c.flags);
        ASSERT_EQ(links.rects.size(), 1u);
        EXPECT_EQ(Describe(links.rects[0]), Describe(c.expected));
        EXPECT_EQ(links.texts[0], "ab");
    }
    // Each line of a block is aligned on its own.
    Links two = Draw(UITEXT("<a>ab</a><n><a>abab</a>"), rc, DT_RIGHT | DT_BOTTOM);
    ASSERT_EQ(two.rects.size(), 2u);
    // DT_BOTTOM places the block of two lines as a whole, so the first line starts 2 * H above the
    // bottom, while each line meets the right side with its own width.
    EXPECT_EQ(Describe(two.rects[0]), Describe(RECT{210 - w, 110 - 2 * H, 210, 110 - H}));
    EXPECT_EQ(Describe(two.rects[1]), Describe(RECT{210 - Width(UITEXT("abab")), 110 - H, 210, 110}));
}

TEST_F(FormattedText, EllipsisCutsTheLineAndTheLinksBeyondIt) {
    // "cccc" does not fit, and the second link lies wholly beyond the cut, so it gets no entry at
    // all rather than an empty rectangle.
    const RECT rc = {0, 0, Width(UITEXT("aaaa bbbb")), 40};
    Links links = Draw(UITEXT("<a>aaaa bbbb cccc</a><a z>dddd</a>"), rc, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(links.rects.size(), 1u);
    // The first link is cut short enough to leave room for the ellipsis within the rectangle.
    EXPECT_LE(links.rects[0].right + Width(UITEXT("\u2026")), rc.right);
    for (int y = 0; y < surface.height(); ++y)
        for (int x = rc.right; x < surface.width(); ++x)
            ASSERT_EQ(surface.at(x, y), 0u) << "drawn past the rectangle at " << x << "," << y;
}

TEST_F(FormattedText, TextIsClippedToTheRectangleUnlessNoClip) {
    manager.SetUseLayeredWindow(true);
    // Twenty wide letters are far wider than the 40 pixels of the rectangle, so the text has to
    // run into its right side.
    const LPCWSTR markup = UITEXT("<c #FFFFFF>WWWWWWWWWWWWWWWWWWWW</c>");
    RECT rc = {20, 20, 60, 40};
    int none = 0;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, markup, 0, nullptr, nullptr, none, DT_SINGLELINE);
    // Makes sure some text was drawn; a call that drew nothing would also leave the outside empty.
    bool inside = false;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            const bool in = x >= 20 && x < 60 && y >= 20 && y < 40;
            if (!in) {
                ASSERT_EQ(surface.at(x, y), 0u) << x << "," << y;
            }
            inside = inside || (in && surface.at(x, y) != 0);
        }
    EXPECT_TRUE(inside);
    // Drawn over the first result without clearing. That is enough, as the first pass showed every
    // pixel outside to be zero and only pixels to the right of the rectangle are read next.
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, markup, 0, nullptr, nullptr, none,
                                DT_SINGLELINE | DT_NOCLIP);
    bool outside = false;
    for (int x = 60; x < surface.width(); ++x)
        for (int y = 20; y < 40; ++y)
            outside = outside || surface.at(x, y) != 0;
    EXPECT_TRUE(outside);
}

TEST_F(FormattedText, ImagesStandOnTheBaselineAndSelectionFillsTheLine) {
    manager.SetUseLayeredWindow(true);
    const int H = Height();
    RECT rc = {5, 5, 200, 100};
    int none = 0;
    // An image alone: its box is the line.
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, UITEXT("<i file='dot'>"), 0, nullptr, nullptr,
                                none, DT_SINGLELINE);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // The image keeps its 10 x 10 size at the rectangle's corner; the scan to 30 also
            // covers a margin around it that must stay empty.
            const bool in = x >= 5 && x < 15 && y >= 5 && y < 15;
            ASSERT_EQ(surface.at(x, y), in ? kDot : 0u) << x << "," << y;
        }
    // Selection: the default selected colour over the whole line height behind the selected atoms.
    surface.fill(0);
    // Spacers draw no glyphs, so the selection colour can be compared exactly. Only the 12 pixels
    // inside <s> are filled, x from 5 to 16; the 3 after it stay empty.
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, UITEXT("<s><x 12></s><x 3>"), 0, nullptr, nullptr,
                                none, DT_SINGLELINE);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool in = x >= 5 && x < 17 && y >= 5 && y < 5 + H;
            ASSERT_EQ(surface.at(x, y), in ? manager.GetDefaultSelectedBkColor() : 0u) << x << "," << y;
        }
}

// Bold, italic and underlined variants come from the paint manager, made once for each font and kept.
TEST_F(FormattedText, FontVariantsAreMadeOnceAndReused) {
    // Four variants are needed: bold, italic and bold-italic-underlined of the default font, and
    // bold of font 0. With font 0 itself the count becomes 5, and the second round must add none.
    const LPCWSTR markup = UITEXT("<b>b</b><i>i</i><b><i><u>biu</u></i></b><f 0><b>b0</b></f>");
    ASSERT_EQ(manager.GetCustomFontCount(), 1u);
    for (int round = 0; round < 2; ++round) {
        RECT rc = {0, 0, 200, 40};
        int none = 0;
        CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, markup, 0, nullptr, nullptr, none,
                                    DT_SINGLELINE);
        EXPECT_EQ(manager.GetCustomFontCount(), 5u) << "round " << round;
    }
    const HFONT boldDefault = manager.GetFont(UITEXT("DejaVu Sans"), 14, true, false, false);
    ASSERT_NE(boldDefault, nullptr);
    // Reads the weight back from the font handle, so the check does not rest on the lookup alone.
    LOGFONTW lf = {};
    ASSERT_NE(::GetObjectW(boldDefault, sizeof lf, &lf), 0);
    EXPECT_GE(lf.lfWeight, FW_BOLD);
    EXPECT_NE(manager.GetFont(UITEXT("DejaVu Sans"), 14, true, true, true), nullptr);
    EXPECT_NE(manager.GetFont(UITEXT("WenQuanYi Micro Hei"), 16, true, false, false), nullptr);
}

// A thousand fonts each asked for in every style would make seven variants of each: the window makes
// CPaintManagerUI::kMaxFontVariants of them, and the rest of the text keeps the font it varies.
TEST_F(FormattedText, FontVariantsAreBoundedPerWindow) {
    const int fonts = 50; // seven variants of each: past the bound
    std::basic_string<WCHAR> markup;
    for (int i = 0; i < fonts; ++i) {
        ASSERT_NE(manager.AddFont(UITEXT("DejaVu Sans"), 8 + i, false, false, false), nullptr);
        // The seven variants are b, i, bi, biu, bu, u and iu. The index is i + 1 because font 0 is
        // the one added in SetUp.
        const std::string piece =
            "<f " + std::to_string(i + 1) +
            ">a<b>b</b><i>i</i><u>u</u><b><i>bi<u>biu</u></i><u>bu</u></b><i><u>iu</u></i></f>";
        markup.append(piece.begin(), piece.end());
    }
    // The 50 fonts added here and the one from SetUp. Variants share the same list, so the count
    // expected below is this plus the bound; the second round shows that refused variants are not
    // added later.
    const DWORD listed = static_cast<DWORD>(fonts + 1);
    for (int round = 0; round < 2; ++round) {
        RECT rc = {0, 0, 200, 100};
        int none = 0;
        CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, markup.c_str(), 0, nullptr, nullptr, none, 0);
        EXPECT_EQ(manager.GetCustomFontCount(), listed + CPaintManagerUI::kMaxFontVariants)
            << "round " << round;
    }
    // The variants asked for first were made; the last font got none.
    EXPECT_NE(manager.GetFont(UITEXT("DejaVu Sans"), 8, true, false, false), nullptr);
    EXPECT_NE(manager.GetFont(UITEXT("DejaVu Sans"), 8, true, true, true), nullptr);
    // Size 8 + 49 = 57 comes last in the markup, when the bound is already used up. This form of
    // GetFont returns null for a font that is not in the list, and does not make it.
    EXPECT_EQ(manager.GetFont(UITEXT("DejaVu Sans"), 8 + fonts - 1, true, false, false), nullptr);
    // A fresh list may have its own.
    manager.RemoveAllFonts();
    // This becomes font 0 of the emptied list. Its bold variant can be made only if removing the
    // fonts also gives back the room for variants.
    ASSERT_NE(manager.AddFont(UITEXT("DejaVu Sans"), 30, false, false, false), nullptr);
    RECT rc = {0, 0, 200, 100};
    int none = 0;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, UITEXT("<f 0><b>b</b></f>"), 0, nullptr, nullptr,
                                none, 0);
    EXPECT_NE(manager.GetFont(UITEXT("DejaVu Sans"), 30, true, false, false), nullptr);
}

// The layout is made afresh for every paint; an image that fails to load is not read and decoded again at
// every paint, for every tag that names it, but only once more after the window's image cache changed.
TEST_F(FormattedText, ImagesThatFailToLoadAreNotTriedAgainAtEveryPaint) {
    // A valid PNG signature followed by bytes that form no valid chunks, so the entry can be read
    // from the archive but not decoded.
    std::string bad = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 4096; ++i)
        bad += static_cast<char>(i * 7);
    const ziptest::Zip zip = ziptest::BuildZip({{"bad.png", bad, 8}});
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "formatted_bad_image.zip";
    {
        // The inner block closes the stream, so the archive is completely on disk before it is set
        // as the resource file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(zip.bytes.data()),
                  static_cast<std::streamsize>(zip.bytes.size()));
    }
    const std::u16string zipName = path.u16string();
    CPaintManagerUI::SetResourceZip(reinterpret_cast<LPCWSTR>(zipName.c_str()), false);
    // Paints once and returns how many bytes the archive code produced meanwhile. The counter only
    // accumulates, so the difference is taken; 0 means that the paint unpacked nothing.
    auto paint = [&] {
        RECT rc = {0, 0, 200, 100};
        int none = 0;
        const unsigned long long before = SkinUI::GetArchiveBytesProduced();
        CRenderEngine::DrawHtmlText(
            surface.dc(), &manager, rc,
            UITEXT("a<i file='bad.png'>b<i file='bad.png' dest='0,0,5,5'>c<i file='dot'>"), 0, nullptr,
            nullptr, none, 0);
        return SkinUI::GetArchiveBytesProduced() - before;
    };
    EXPECT_GT(paint(), 0u) << "the first paint reads the image";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(paint(), 0u) << "paint " << i;
    // The good image still draws at every paint.
    bool dot = false;
    for (int x = 0; x < surface.width(); ++x)
        for (int y = 0; y < 40; ++y)
            dot = dot || surface.at(x, y) == kDot;
    EXPECT_TRUE(dot);
    // A change of the cache (here an image removed) may have made it loadable: tried once more.
    ASSERT_TRUE(manager.RemoveImage(UITEXT("dot")));
    // Exactly one new attempt: this paint reads the entry again, and the next one must rely on the
    // renewed record of the failure.
    EXPECT_GT(paint(), 0u);
    EXPECT_EQ(paint(), 0u);
    // The resource archive is a static setting that outlives this test, so it is replaced before
    // the file is removed. The error_code overload keeps a failed removal from throwing.
    CPaintManagerUI::SetResourceZip(UITEXT(""), false);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

TEST_F(FormattedText, NullArgumentsDrawNothingAndFillNoLinks) {
    RECT rc = {0, 0, 100, 50};
    RECT rects[2];
    CUIString texts[2];
    // Starts at the arrays' size, so a 0 afterwards shows that the call wrote the count even
    // though it returned without drawing. A caller may loop up to the count without checking its
    // arguments first.
    int count = 2;
    CRenderEngine::DrawHtmlText(surface.dc(), &manager, rc, nullptr, 0, rects, texts, count, 0);
    EXPECT_EQ(count, 0);
    count = 2;
    CRenderEngine::DrawHtmlText(surface.dc(), nullptr, rc, UITEXT("<a>x</a>"), 0, rects, texts, count, 0);
    EXPECT_EQ(count, 0);
    count = 2;
    CRenderEngine::DrawHtmlText(NULL, &manager, rc, UITEXT("<a>x</a>"), 0, rects, texts, count, 0);
    EXPECT_EQ(count, 0);
    // None of the three calls may change the rectangle either.
    EXPECT_EQ(Describe(rc), Describe(RECT{0, 0, 100, 50}));
}

} // namespace
