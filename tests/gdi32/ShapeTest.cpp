// Pens and shapes: line pixels, dash styles, Rectangle and RoundRect outlines and fills.
#include "tests/gdi32/GdiTestSurface.h"

namespace {

// Differs from the black, blue and red that the tests draw with, so a pixel that still has this
// value was not touched.
const uint32_t kBackground = 0x55555555;

TEST(LineTo, PixelsMatchWindows_EndPointExcluded) {
    // Offsets of at most 4 keep both ends inside the 9 by 9 surface. Where the ideal line passes
    // exactly between two pixels, the smaller coordinate wins in either direction: {4, 2} is at y
    // = 4.5 for x = 5 and draws row 4, and {-4, -2} is at y = 3.5 for x = 3 and draws row 3.
    struct {
        int dx, dy;
        const char* mask; // 9 × 9 around the start point (4, 4)
    } cases[] = {
        {4, 1, ".........|.........|.........|.........|....###..|.......#.|.........|.........|........."},
        {4, 2, ".........|.........|.........|.........|....##...|......##.|.........|.........|........."},
        {4, 3, ".........|.........|.........|.........|....#....|.....##..|.......#.|.........|........."},
        {-4, 1, ".........|.........|.........|.........|..###....|.#.......|.........|.........|........."},
        {-4, -2, ".........|.........|.#.......|..##.....|....#....|.........|.........|.........|........."},
        {1, 4, ".........|.........|.........|.........|....#....|....#....|....#....|.....#...|........."},
        {2, 4, ".........|.........|.........|.........|....#....|....#....|.....#...|.....#...|........."},
        {-2, -4, ".........|..#......|...#.....|...#.....|....#....|.........|.........|.........|........."},
        {3, -4, ".........|......#..|.....#...|.....#...|....#....|.........|.........|.........|........."},
        {4, 4, ".........|.........|.........|.........|....#....|.....#...|......#..|.......#.|........."},
        {0, 3, ".........|.........|.........|.........|....#....|....#....|....#....|.........|........."},
        {-3, 0, ".........|.........|.........|.........|..###....|.........|.........|.........|........."},
    };
    for (auto& c : cases) {
        GdiSurface s(9, 9, kBackground);
        MoveToEx(s.dc, 4, 4, nullptr);
        EXPECT_TRUE(LineTo(s.dc, 4 + c.dx, 4 + c.dy));
        // The current position moves to the end point even though that pixel is not drawn, so a
        // following LineTo would start there and draw it.
        POINT pos;
        GetCurrentPositionEx(s.dc, &pos);
        EXPECT_EQ(pos.x, 4 + c.dx);
        EXPECT_EQ(pos.y, 4 + c.dy);
        // On failure the message prints the actual pixels in the form of a table entry, ready to
        // be compared with the expected one.
        EXPECT_TRUE(MaskMatches(s, 0, c.mask, "line_" + std::to_string(c.dx) + "_" + std::to_string(c.dy)))
            << "{" << c.dx << ", " << c.dy << ", \"" << s.mask(0) << "\"},";
    }
}

TEST(LineTo, DashStyles_GapsTakeBackgroundColourWhenOpaque) {
    // Expected colours of the 40 pixels in both background modes. The run lengths are 3 on and 3
    // off for PS_DOT, 18 and 6 for PS_DASH, and 9, 6, 3, 6 for PS_DASHDOT, with the last run cut
    // off at pixel 40.
    struct {
        int style;
        const char* opaque;
        const char* transparent;
    } cases[] = {
        {PS_DOT, "RRRbbbRRRbbbRRRbbbRRRbbbRRRbbbRRRbbbRRRb", "RRR...RRR...RRR...RRR...RRR...RRR...RRR."},
        {PS_DASH, "RRRRRRRRRRRRRRRRRRbbbbbbRRRRRRRRRRRRRRRR", "RRRRRRRRRRRRRRRRRR......RRRRRRRRRRRRRRRR"},
        {PS_DASHDOT, "RRRRRRRRRbbbbbbRRRbbbbbbRRRRRRRRRbbbbbbR", "RRRRRRRRR......RRR......RRRRRRRRR......R"},
    };
    // Turns the row into letters: R for the pen, b for the background colour and a dot for
    // anything else.
    auto row = [](GdiSurface& s) {
        std::string out;
        for (int i = 0; i < s.width; ++i)
            out += s.at(i, 0) == 0x00FF0000 ? 'R' : s.at(i, 0) == 0x000000FF ? 'b' : '.';
        return out;
    };
    for (auto& c : cases) {
        GdiSurface s(40, 1, kBackground);
        HPEN pen = CreatePen(c.style, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(s.dc, pen);
        // Sets the colour of the gaps. The first pass relies on a new DC's background mode being
        // OPAQUE.
        SetBkColor(s.dc, RGB(0, 0, 255));
        MoveToEx(s.dc, 0, 0, nullptr);
        // The end point is excluded, so a line to x = 40 covers exactly the pixels 0 to 39.
        LineTo(s.dc, 40, 0);
        EXPECT_EQ(row(s), c.opaque) << "style " << c.style;
        // Clears the first pass, otherwise its blue gaps would still be there and read as b. The
        // dash pattern starts afresh with the second line, so both strings have their gaps at the
        // same places.
        s.fill(kBackground);
        SetBkMode(s.dc, TRANSPARENT);
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 40, 0);
        EXPECT_EQ(row(s), c.transparent) << "style " << c.style;
        // The pen is taken out of the DC before it is deleted, because a selected GDI object must
        // not be deleted.
        SelectObject(s.dc, old);
        DeleteObject(pen);
    }
}

// 'K' pen (black), 'b' brush (blue), '.' untouched; rows separated by '|'.
std::string shape_mask(GdiSurface& s) {
    std::string out;
    for (int y = 0; y < s.height; ++y) {
        if (y)
            out += '|';
        for (int x = 0; x < s.width; ++x) {
            // Any colour other than the three expected ones becomes '?', which no expected mask
            // contains, so a blended or wrongly coloured pixel fails the comparison.
            uint32_t v = s.at(x, y);
            out += v == 0 ? 'K' : v == 0x000000FF ? 'b' : v == kBackground ? '.' : '?';
        }
    }
    return out;
}

TEST(Shapes, RectangleAndRoundRect_OutlineAndFill) {
    // Box size, corner ellipse, pen choice and expected picture. An ew of 0 selects Rectangle
    // instead of RoundRect. Without a pen Rectangle fills only 7 by 5 of its 8 by 6 box, while
    // RoundRect still reaches the full 10 by 8.
    struct {
        int w, h, ew, eh, null_pen;
        const char* mask;
    } cases[] = {
        {8, 6, 0, 0, 0,
         "..........|.KKKKKKKK.|.KbbbbbbK.|.KbbbbbbK.|.KbbbbbbK.|.KbbbbbbK.|.KKKKKKKK.|.........."},
        // Without a pen Rectangle loses its right column and bottom row.
        {8, 6, 0, 0, 1,
         "..........|.bbbbbbb..|.bbbbbbb..|.bbbbbbb..|.bbbbbbb..|.bbbbbbb..|..........|.........."},
        {10, 8, 4, 4, 0,
         "............|..KKKKKKKK..|.KbbbbbbbbK.|.KbbbbbbbbK.|.KbbbbbbbbK.|.KbbbbbbbbK.|.KbbbbbbbbK.|."
         "KbbbbbbbbK.|"
         "..KKKKKKKK..|............"},
        {10, 8, 4, 4, 1,
         "............|..bbbbbbbb..|.bbbbbbbbbb.|.bbbbbbbbbb.|.bbbbbbbbbb.|.bbbbbbbbbb.|.bbbbbbbbbb.|."
         "bbbbbbbbbb.|"
         "..bbbbbbbb..|............"},
        {12, 10, 6, 6, 0,
         "..............|...KKKKKKKK...|..KbbbbbbbbK..|.KbbbbbbbbbbK.|.KbbbbbbbbbbK.|.KbbbbbbbbbbK.|."
         "KbbbbbbbbbbK.|"
         ".KbbbbbbbbbbK.|.KbbbbbbbbbbK.|..KbbbbbbbbK..|...KKKKKKKK...|.............."},
    };
    for (auto& c : cases) {
        // The shape is drawn at (1, 1), which leaves a border of one untouched pixel on each side
        // where drawing outside the box would show.
        GdiSurface s(c.w + 2, c.h + 2, kBackground);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old_brush = SelectObject(s.dc, brush);
        HGDIOBJ old_pen = SelectObject(s.dc, GetStockObject(c.null_pen ? NULL_PEN : BLACK_PEN));
        if (c.ew == 0)
            EXPECT_TRUE(Rectangle(s.dc, 1, 1, 1 + c.w, 1 + c.h));
        else
            EXPECT_TRUE(RoundRect(s.dc, 1, 1, 1 + c.w, 1 + c.h, c.ew, c.eh));
        std::string name =
            "shape_" + std::to_string(c.w) + "x" + std::to_string(c.h) + "_" + std::to_string(c.ew);
        // The mask is taken once and used for both the comparison and the message. The image is
        // saved only when the two differ, so a passing run writes no file.
        std::string actual = shape_mask(s);
        EXPECT_EQ(actual, c.mask) << name << " (image " << (actual == c.mask ? "" : s.save(name)) << ")";
        // Both old objects go back into the DC before the brush is deleted. The pen is a stock
        // object and needs no deletion.
        SelectObject(s.dc, old_brush);
        SelectObject(s.dc, old_pen);
        DeleteObject(brush);
    }
}

} // namespace
