// Block transfers and fills: BitBlt, StretchBlt, PatBlt, FillRect, SetPixel/GetPixel.
#include "tests/gdi32/GdiTestSurface.h"

namespace {

// The transfer maps destination column x to source column x - 2 and row y to y - 1. Columns 2 to 5
// therefore receive source columns 0 to 3, while column 1 would need source column -1 and keeps
// its fill.
TEST(BitBlt, CopiesAllFourBytes_ClippedToSourceAndDestination) {
    GdiSurface src(4, 3), dst(6, 5, 0xEEEEEEEE);
    // Every pixel encodes its own position, row in the second hex digit and column in the last,
    // with a high byte of 0x80 that shows whether the fourth byte is copied too.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src.at(x, y) = 0x80000000u | uint32_t(y * 16 + x);
    // Source origin one pixel before the bitmap: that column is not transferred.
    ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 6, 3, src.dc, -1, 0, SRCCOPY));
    const uint32_t E = 0xEEEEEEEE;
    const uint32_t expected_row1[6] = {E, E, 0x80000000, 0x80000001, 0x80000002, 0x80000003};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(dst.at(x, 1), expected_row1[x]) << "x " << x;
    // Source row 2, column 0: 2 * 16 + 0 = 0x20.
    EXPECT_EQ(dst.at(2, 3), 0x80000020u);
    // The transfer covers rows 1 to 3, so row 4 lies just below it.
    EXPECT_EQ(dst.at(2, 4), E);
    EXPECT_EQ(dst.at(0, 0), E);
}

// Shifts four pixels one step to the right over themselves. A plain left-to-right copy would read
// pixels it had already overwritten and leave 1 everywhere.
TEST(BitBlt, OverlappingCopyWithinOneSurface) {
    GdiSurface s(5, 1);
    for (int x = 0; x < 5; ++x)
        s.at(x, 0) = uint32_t(x + 1);
    ASSERT_TRUE(BitBlt(s.dc, 1, 0, 4, 1, s.dc, 0, 0, SRCCOPY));
    const uint32_t expected[5] = {1, 1, 2, 3, 4};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(s.at(x, 0), expected[x]);
}

// When shrinking, the tabled columns equal round((i + 1) * from / to) - 1 and the rows round(i *
// from / to), halves rounded up. For 10 to 4 the columns are 2, 4, 7, 9 and the rows 0, 3, 5, 8.
TEST(StretchBlt, ColorOnColor_NearestPixelMapping) {
    // Enlarging maps both axes alike; shrinking picks different source pixels across and down.
    struct {
        int from, to;
        // Source column, or source row, expected at each destination position; both lists need as
        // many entries as the destination size.
        std::vector<uint32_t> indices, rows;
    } cases[] = {
        {3, 7, {0, 0, 1, 1, 1, 2, 2}, {0, 0, 1, 1, 1, 2, 2}},
        {7, 3, {1, 4, 6}, {0, 2, 5}},
        {4, 10, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3}, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3}},
        {10, 4, {2, 4, 7, 9}, {0, 3, 5, 8}},
        {5, 8, {0, 0, 1, 2, 2, 3, 4, 4}, {0, 0, 1, 2, 2, 3, 4, 4}},
        {8, 5, {1, 2, 4, 5, 7}, {0, 2, 3, 5, 6}},
        {2, 9, {0, 0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {9, 2, {4, 8}, {0, 5}},
        {3, 5, {0, 0, 1, 2, 2}, {0, 0, 1, 2, 2}},
        {5, 3, {1, 2, 4}, {0, 2, 3}},
    };
    for (auto& c : cases) {
        GdiSurface src(c.from, 1), dst(c.to, 1, 0xEEEEEEEE);
        // The same case turned on its side, so both axes are checked with one set of sizes.
        GdiSurface vsrc(1, c.from), vdst(1, c.to, 0xEEEEEEEE);
        for (int i = 0; i < c.from; ++i)
            src.at(i, 0) = vsrc.at(0, i) = 0x80000000u | uint32_t(i);
        // The mode is taken from the destination DC. The default, BLACKONWHITE, would combine
        // dropped pixels with kept ones when shrinking, and the index values would be lost.
        SetStretchBltMode(dst.dc, COLORONCOLOR);
        SetStretchBltMode(vdst.dc, COLORONCOLOR);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, c.to, 1, src.dc, 0, 0, c.from, 1, SRCCOPY));
        ASSERT_TRUE(StretchBlt(vdst.dc, 0, 0, 1, c.to, vsrc.dc, 0, 0, 1, c.from, SRCCOPY));
        for (int i = 0; i < c.to; ++i) {
            EXPECT_EQ(dst.at(i, 0), 0x80000000u | c.indices[size_t(i)])
                << c.from << " -> " << c.to << " at " << i;
            EXPECT_EQ(vdst.at(0, i), 0x80000000u | c.rows[size_t(i)])
                << c.from << " -> " << c.to << " row " << i;
        }
        SaveIfFailed(dst, "stretch_" + std::to_string(c.from) + "_" + std::to_string(c.to));
        SaveIfFailed(vdst, "stretch_rows_" + std::to_string(c.from) + "_" + std::to_string(c.to));
    }
}

// From x = 5 a width of -4 covers columns 5 down to 2, the starting column included. Source pixel
// 0 lands at 5 and pixel 3 at 2.
TEST(StretchBlt, NegativeDestinationWidth_MirrorsEndingAtTheOrigin) {
    GdiSurface src(4, 1), dst(6, 1, 0xEEEEEEEE);
    for (int i = 0; i < 4; ++i)
        src.at(i, 0) = 0xFF000000u | uint32_t(i);
    ASSERT_TRUE(StretchBlt(dst.dc, 5, 0, -4, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    const uint32_t expected[6] = {0xEEEEEEEE, 0xEEEEEEEE, 0xFF000003, 0xFF000002, 0xFF000001, 0xFF000000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dst.at(i, 0), expected[i]) << i;
}

// Each operation gets one pixel of the row, and the last pixel stays untouched to show that none
// of them spills over.
TEST(Fills, BrushAndPatternOperations_WriteAlphaLikeWindows) {
    GdiSurface s(5, 1, 0xAABBCCDD);
    HBRUSH brush = CreateSolidBrush(RGB(0x10, 0x20, 0x30));
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(FillRect(s.dc, &r, brush), 1);
    // PatBlt paints with the brush selected into the DC, whereas FillRect is handed its brush.
    HGDIOBJ old = SelectObject(s.dc, brush);
    EXPECT_TRUE(PatBlt(s.dc, 1, 0, 1, 1, PATCOPY));
    EXPECT_TRUE(PatBlt(s.dc, 2, 0, 1, 1, BLACKNESS));
    EXPECT_TRUE(PatBlt(s.dc, 3, 0, 1, 1, WHITENESS));
    // GDI colours land with alpha 0, WHITENESS sets every bit.
    EXPECT_EQ(s.at(0, 0), 0x00102030u);
    // A COLORREF keeps red in the lowest byte and the pixel keeps blue there, so RGB(0x10, 0x20,
    // 0x30) is stored as 0x00102030.
    EXPECT_EQ(s.at(1, 0), 0x00102030u);
    EXPECT_EQ(s.at(2, 0), 0x00000000u);
    EXPECT_EQ(s.at(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(4, 0), 0xAABBCCDDu);
    // The brush has to leave the DC before it is deleted.
    SelectObject(s.dc, old);
    DeleteObject(brush);

    s.fill(0xAABBCCDD);
    EXPECT_EQ(SetPixel(s.dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(s.at(0, 0), 0x00010203u);
    // The alpha byte 0xAA does not show up in the returned colour.
    EXPECT_EQ(GetPixel(s.dc, 1, 0), RGB(0xBB, 0xCC, 0xDD));
    // Column 9 is outside the five-pixel surface, and CLR_INVALID is the failure value.
    EXPECT_EQ(GetPixel(s.dc, 9, 0), CLR_INVALID);
}

TEST(Fills, FrameRectAndFillRgn) {
    GdiSurface s(5, 4);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    RECT r{0, 0, 5, 4};
    EXPECT_NE(FrameRect(s.dc, &r, brush), 0);
    EXPECT_TRUE(MaskMatches(s, 0x000000FF, "#####|#...#|#...#|#####", "framerect"));
    // Clears the frame, which would otherwise show up in the next mask.
    s.fill(0);
    // Right and bottom are exclusive, so the region is the two pixels (1, 1) and (2, 1).
    HRGN rgn = CreateRectRgn(1, 1, 3, 2);
    EXPECT_TRUE(FillRgn(s.dc, rgn, brush));
    EXPECT_TRUE(MaskMatches(s, 0x000000FF, ".....|.##..|.....|.....", "fillrgn"));
    // FillRgn takes over neither the region nor the brush, so both are still the test's to delete.
    DeleteObject(rgn);
    DeleteObject(brush);
}

} // namespace
