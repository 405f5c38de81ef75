// TextOut and ExtTextOut: what text does to the pixels of a 32-bit surface.
#include "gdi32_text/TextSurface.h"

namespace {

// GDI ignores alpha: every pixel a glyph touches ends with alpha 0, whatever it had; untouched pixels keep
// their value. Coverage blends the text colour over the old colour per channel.
TEST(TextOutPixels, TouchedPixelsGetAlphaZero_OthersKeepTheirs) {
    for (uint32_t background : {0xFF000000u, 0x00000000u, 0x80402010u}) {
        TextSurface s(40, 24, background);
        s.use_font(UITEXT("DejaVu Sans"), -16);
        SetBkMode(s.dc, TRANSPARENT);
        SetTextColor(s.dc, RGB(255, 255, 255));
        ASSERT_TRUE(TextOutW(s.dc, 2, 2, UITEXT("H"), 1));
        GdiFlush();
        int full = 0, changed = 0;
        for (int i = 0; i < s.width * s.height; ++i) {
            uint32_t p = s.bits[i];
            if (p == background)
                continue;
            ++changed;
            EXPECT_EQ(p >> 24, 0u) << std::hex << background;
            full += p == 0x00FFFFFFu;
        }
        EXPECT_GT(changed, 10);
        EXPECT_GT(full, 10); // the stems are fully covered
    }
}

TEST(TextOutPixels, AntiAliasedEdges_BlendPerChannel) {
    TextSurface s(40, 24, 0xFF000000u);
    s.use_font(UITEXT("DejaVu Sans"), -16);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(255, 0, 0));
    TextOutW(s.dc, 2, 2, UITEXT("o"), 1);
    GdiFlush();
    int partial = 0;
    for (int i = 0; i < s.width * s.height; ++i) {
        uint32_t p = s.bits[i];
        if (p == 0xFF000000u)
            continue;
        EXPECT_EQ(p & 0x0000FFFFu, 0u); // red over black stays pure red
        uint32_t red = (p >> 16) & 0xFF;
        partial += red > 0 && red < 255;
    }
    EXPECT_GT(partial, 4);
}

TEST(TextOutPixels, NonAntialiasedQuality_OnlyFullPixels) {
    TextSurface s(40, 24, 0xFF000000u);
    s.use_font(UITEXT("DejaVu Sans"), -16, FW_NORMAL, false, false, false, NONANTIALIASED_QUALITY);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(255, 255, 255));
    TextOutW(s.dc, 2, 2, UITEXT("o"), 1);
    GdiFlush();
    int drawn = 0;
    for (int i = 0; i < s.width * s.height; ++i) {
        uint32_t p = s.bits[i];
        EXPECT_TRUE(p == 0xFF000000u || p == 0x00FFFFFFu) << std::hex << p;
        drawn += p == 0x00FFFFFFu;
    }
    EXPECT_GT(drawn, 10);
}

// OPAQUE mode fills the text cell: from x for the text's extent, from y for the cell height.
TEST(TextOutPixels, OpaqueMode_FillsExactlyTheCell) {
    TextSurface s(80, 40, 0xFF112233u);
    s.use_font(UITEXT("DejaVu Sans"), -16);
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    SetTextColor(s.dc, RGB(255, 0, 0));
    TextOutW(s.dc, 3, 4, UITEXT("ab"), 2);
    GdiFlush();
    RECT ink = s.ink(0xFF112233u);
    EXPECT_EQ(ink.left, 3);
    EXPECT_EQ(ink.top, 4);
    EXPECT_EQ(ink.right, 3 + s.extent(UITEXT("ab")).cx);
    EXPECT_EQ(ink.bottom, 4 + s.metrics().tmHeight);
    EXPECT_EQ(s.at(3, 4), 0x000000FFu);
}

TEST(ExtTextOutPixels, OpaqueRectangle_FilledExactly_GlyphsMayLeaveIt) {
    TextSurface s(80, 40, 0xFF112233u);
    s.use_font(UITEXT("DejaVu Sans"), -16);
    SetBkMode(s.dc, TRANSPARENT);
    SetBkColor(s.dc, RGB(0, 0, 255));
    const RECT box{10, 10, 30, 20};
    ASSERT_TRUE(ExtTextOutW(s.dc, 0, 0, ETO_OPAQUE, &box, UITEXT(""), 0, nullptr));
    GdiFlush();
    EXPECT_EQ(s.count_not(0xFF112233u), 20 * 10);
    RECT ink = s.ink(0xFF112233u);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 20);
    EXPECT_EQ(s.at(15, 15), 0x000000FFu);

    s.fill(0xFF112233u);
    ExtTextOutW(s.dc, 0, 0, ETO_OPAQUE, &box, UITEXT("W"), 1, nullptr);
    GdiFlush();
    EXPECT_LT(s.ink(0xFF112233u).left, box.left); // unclipped glyph starts left of the box

    s.fill(0xFF112233u);
    ExtTextOutW(s.dc, 0, 0, ETO_CLIPPED, &box, UITEXT("WWWW"), 4, nullptr);
    GdiFlush();
    ink = s.ink(0xFF112233u);
    EXPECT_GE(ink.left, box.left);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.right, box.right);
    EXPECT_LE(ink.bottom, box.bottom);
    EXPECT_GT(ink.right, ink.left);
}

// Underline sits below the baseline, strikeout above it, each a full row across the text's extent.
TEST(TextOutPixels, UnderlineAndStrikeout_AreFullRows) {
    for (bool strike : {false, true}) {
        TextSurface s(80, 30, 0xFF000000u);
        s.use_font(UITEXT("DejaVu Sans"), -16, FW_NORMAL, false, !strike, strike);
        SetBkMode(s.dc, TRANSPARENT);
        SetTextColor(s.dc, RGB(255, 255, 255));
        TextOutW(s.dc, 5, 3, UITEXT("ab"), 2);
        GdiFlush();
        TEXTMETRICW tm = s.metrics();
        int width = s.extent(UITEXT("ab")).cx;
        int full_row = -1;
        for (int y = 0; y < s.height && full_row < 0; ++y) {
            bool full = true;
            for (int x = 5; x < 5 + width - 1; ++x)
                full = full && s.at(x, y) != 0xFF000000u;
            if (full)
                full_row = y;
        }
        int baseline = 3 + tm.tmAscent;
        if (strike) {
            EXPECT_LT(full_row, baseline) << "strikeout";
            EXPECT_GT(full_row, 3) << "strikeout";
        } else {
            EXPECT_GE(full_row, baseline) << "underline";
            EXPECT_LT(full_row, 3 + tm.tmHeight) << "underline";
        }
    }
}

// A box is the same for every missing character; real glyphs differ from one another.
int glyph_difference(const WCHAR* face) {
    TextSurface a(20, 20, 0xFF000000u), b(20, 20, 0xFF000000u);
    for (TextSurface* s : {&a, &b}) {
        s->use_font(face, -16);
        SetBkMode(s->dc, TRANSPARENT);
        SetTextColor(s->dc, RGB(255, 255, 255));
    }
    TextOutW(a.dc, 0, 0, UITEXT("游"), 1);
    TextOutW(b.dc, 0, 0, UITEXT("戏"), 1);
    GdiFlush();
    int differ = 0;
    for (int i = 0; i < 400; ++i)
        differ += a.bits[i] != b.bits[i];
    return differ;
}

TEST(TextOutPixels, ChineseGlyphs_AreDistinctShapesNotBoxes) {
    EXPECT_GT(glyph_difference(kYaHei), 20);
#ifndef _WIN32
    // A Latin face borrows ideographs from an installed CJK face, as Windows links its UI fonts to one.
    // (The Wine prefix of the tests has no linked CJK face, so Wine shows boxes here.)
    EXPECT_GT(glyph_difference(UITEXT("MS Shell Dlg")), 20);
#endif
}

TEST(TextOutErrors, BadArguments) {
    TextSurface s(8, 8);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(TextOutW(nullptr, 0, 0, UITEXT("a"), 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(TextOutW(s.dc, 0, 0, UITEXT("a"), -1));
    EXPECT_TRUE(ExtTextOutW(s.dc, 0, 0, 0, nullptr, UITEXT("a"), 0, nullptr));
    EXPECT_EQ(SetTextAlign(s.dc, TA_BASELINE), UINT(TA_TOP));
    EXPECT_EQ(GetTextAlign(s.dc), UINT(TA_BASELINE));
}

TEST(TextOutAlign, BaselineAndRight_MoveTheText) {
    TextSurface s(100, 40, 0xFF000000u);
    s.use_font(UITEXT("DejaVu Sans"), -16);
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    SetTextAlign(s.dc, TA_RIGHT | TA_BASELINE);
    TextOutW(s.dc, 80, 30, UITEXT("ab"), 2);
    GdiFlush();
    RECT ink = s.ink(0xFF000000u);
    EXPECT_EQ(ink.right, 80);
    EXPECT_EQ(ink.top, 30 - s.metrics().tmAscent);
}

} // namespace
