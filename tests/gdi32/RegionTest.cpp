// Regions and clipping: rounded-rectangle spans, set operations, the DC clip and SaveDC/RestoreDC.
#include "tests/gdi32/GdiTestSurface.h"

#include <climits>

namespace {

// "row:first-end" for every row of the region's pixels (end exclusive), scanning a window around it.
std::string region_spans(HRGN rgn, int width, int height) {
    // The scan starts at (0, 0), so pixels at negative coordinates never show up. The caller has
    // to pass a window larger than the region, or a region that is too big would look cut off
    // correctly.
    std::string out;
    for (int y = 0; y < height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (PtInRegion(rgn, x, y)) {
                // The first inside pixel of a row only sets the start. Each later one must
                // directly follow the previous one, otherwise " HOLE" goes into the text ahead of
                // the row's own entry and the comparison with a plain span list fails.
                if (first < 0)
                    first = x;
                else if (last != x - 1)
                    out += " HOLE";
                last = x;
            }
        // A row without pixels adds nothing, so a missing row appears as a gap in the row numbers.
        // The end is the last inside pixel plus one: pixels 3 to 11 in row 3 give "3:3-12".
        if (first >= 0)
            out += (out.empty() ? "" : " ") + std::to_string(y) + ":" + std::to_string(first) + "-" +
                   std::to_string(last + 1);
    }
    return out;
}

// One rounded rectangle: its size, the full width and height of its corner ellipse, and the
// expected region_spans text. Spans are in absolute coordinates, so with the corner at (2, 3) a 12
// wide, 10 high case covers at most columns 2 to 12 and rows 3 to 11.
struct RoundCase {
    int width, height, ellipse_width, ellipse_height;
    const char* spans;
};

// CreateRoundRectRgn(2, 3, 2 + width, 3 + height, ew, eh) as Windows (Wine) builds it: the right column
// and bottom row are outside, corners follow the midpoint-rasterised ellipse.
const RoundCase kRoundCases[] = {
    {12, 10, 4, 4, "3:3-12 4:2-13 5:2-13 6:2-13 7:2-13 8:2-13 9:2-13 10:2-13 11:3-12"},
    {12, 10, 4, 8, "3:4-11 4:3-12 5:2-13 6:2-13 7:2-13 8:2-13 9:2-13 10:3-12 11:4-11"},
    {12, 10, 6, 4, "3:3-12 4:2-13 5:2-13 6:2-13 7:2-13 8:2-13 9:2-13 10:2-13 11:3-12"},
    {12, 10, 8, 8, "3:4-11 4:3-12 5:2-13 6:2-13 7:2-13 8:2-13 9:2-13 10:3-12 11:4-11"},
    {12, 10, 10, 8, "3:5-10 4:3-12 5:2-13 6:2-13 7:2-13 8:2-13 9:2-13 10:3-12 11:5-10"},
    {9, 7, 4, 4, "3:3-9 4:2-10 5:2-10 6:2-10 7:2-10 8:3-9"},
    {9, 7, 8, 6, "3:4-8 4:3-9 5:2-10 6:2-10 7:3-9 8:4-8"},
    {16, 16, 4, 4,
     "3:3-16 4:2-17 5:2-17 6:2-17 7:2-17 8:2-17 9:2-17 10:2-17 11:2-17 12:2-17 13:2-17 14:2-17 15:2-17 "
     "16:2-17 17:3-16"},
    {16, 16, 6, 6,
     "3:4-15 4:3-16 5:2-17 6:2-17 7:2-17 8:2-17 9:2-17 10:2-17 11:2-17 12:2-17 13:2-17 14:2-17 15:2-17 "
     "16:3-16 17:4-15"},
    {16, 16, 8, 12,
     "3:5-14 4:4-15 5:3-16 6:2-17 7:2-17 8:2-17 9:2-17 10:2-17 11:2-17 12:2-17 13:2-17 14:2-17 15:3-16 "
     "16:4-15 17:5-14"},
    {16, 16, 14, 8,
     "3:6-13 4:4-15 5:3-16 6:2-17 7:2-17 8:2-17 9:2-17 10:2-17 11:2-17 12:2-17 13:2-17 14:2-17 15:3-16 "
     "16:4-15 17:6-13"},
    {16, 16, 14, 12,
     "3:6-13 4:5-14 5:4-15 6:3-16 7:2-17 8:2-17 9:2-17 10:2-17 11:2-17 12:2-17 13:2-17 14:3-16 15:4-15 "
     "16:5-14 17:6-13"},
    {15, 6, 10, 4, "3:4-14 4:2-16 5:2-16 6:2-16 7:4-14"},
    {15, 6, 14, 4, "3:5-13 4:2-16 5:2-16 6:2-16 7:5-13"},
};

TEST(CreateRoundRectRgn, EvenCornerEllipses_MatchWindowsSpans) {
    for (const RoundCase& c : kRoundCases) {
        // The offset (2, 3) and the six extra pixels in the scanned window leave a margin on each
        // side. For width 12 the rectangle ends at 14 and the window at 18, so pixels spilling
        // past the right or bottom edge would be reported.
        HRGN rgn = CreateRoundRectRgn(2, 3, 2 + c.width, 3 + c.height, c.ellipse_width, c.ellipse_height);
        ASSERT_NE(rgn, nullptr);
        EXPECT_EQ(region_spans(rgn, c.width + 6, c.height + 6), c.spans)
            << c.width << "x" << c.height << " ellipse " << c.ellipse_width << "x" << c.ellipse_height;
        DeleteObject(rgn);
    }
}

TEST(CreateRoundRectRgn, TinyEllipseOrSwappedCorners_GiveThePlainRectangle) {
    // The corners arrive swapped and are put in order as (1, 1)-(11, 9). The right column and
    // bottom row are then left out as for rounded corners, which makes the box end at 10 and 8
    // although the 0 by 0 ellipse rounds nothing.
    HRGN rgn = CreateRoundRectRgn(11, 9, 1, 1, 0, 0);
    RECT box;
    EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 8);
    DeleteObject(rgn);
}

#ifndef _WIN32
// This platform's limit on corner ellipses (Windows has its own): at the ends of the coordinate range the
// rectangle is still measured exactly, a small corner is built, and a corner ellipse past 65536 pixels a
// side after clamping to the rectangle is refused instead of worked through row by row.
TEST(CreateRoundRectRgn, RangeEndsAndHugeCorners) {
    // This rectangle is 4294967295 pixels wide and high, which does not fit in an int, so sizes
    // have to be worked out in a wider type. The box must still start at INT_MIN and end one short
    // of INT_MAX.
    HRGN small = CreateRoundRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 40, 40);
    ASSERT_NE(small, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(small, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, INT_MIN);
    EXPECT_EQ(box.bottom, INT_MAX - 1);
    DeleteObject(small);
    // Both sides of the rectangle exceed 65536, so clamping does not reduce the ellipse and it
    // sits exactly on the limit, which is still accepted. The loop below starts one above it.
    HRGN wide = CreateRoundRectRgn(0, 0, 70000, 1 << 30, 65536, 65536);
    EXPECT_NE(wide, nullptr);
    DeleteObject(wide);
    // The ellipse height stays at 40, so the width alone causes the refusal. INT_MIN is refused
    // like a huge positive width, and it cannot simply be negated because its magnitude does not
    // fit in an int.
    for (int ellipse : {65537, INT_MAX, INT_MIN}) {
        // Cleared in each round, so the error code checked below must come from this call and not
        // from the previous ellipse.
        SetLastError(0);
        EXPECT_EQ(CreateRoundRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX, ellipse, 40), nullptr) << ellipse;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    }
    // Clamped to a small rectangle first, any ellipse is fine.
    HRGN clamped = CreateRoundRectRgn(0, 0, 11, 11, INT_MIN, INT_MAX);
    EXPECT_NE(clamped, nullptr);
    DeleteObject(clamped);
}
#endif

TEST(CombineRgn, ModesReportComplexityAndBox) {
    // CombineRgn writes into an existing region, so dst is created empty first. The squares a and
    // b overlap in (5, 5)-(10, 10).
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), dst = CreateRectRgn(0, 0, 0, 0);
    // Expected return value and bounding box for each mode. RGN_DIFF removes one corner of a, so
    // the box is still that of a while the result is complex. RGN_COPY takes a and leaves b out of
    // the result.
    struct {
        int mode, result;
        RECT box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},  {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}}, {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
    };
    // The same dst receives each result in turn, so a mode that added to the old contents instead
    // of replacing them would give a wrong box.
    for (auto& c : cases) {
        EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.result) << "mode " << c.mode;
        RECT box;
        GetRgnBox(dst, &box);
        EXPECT_EQ(box.left, c.box.left) << "mode " << c.mode;
        EXPECT_EQ(box.top, c.box.top) << "mode " << c.mode;
        EXPECT_EQ(box.right, c.box.right) << "mode " << c.mode;
        EXPECT_EQ(box.bottom, c.box.bottom) << "mode " << c.mode;
    }
    // Pixel sets, not just boxes.
    CombineRgn(dst, a, b, RGN_XOR);
    // RGN_OR and RGN_XOR have the same box here, and these points tell them apart: (7, 7) lies in
    // both squares and drops out, while (0, 14) is inside the box but in neither square.
    EXPECT_TRUE(PtInRegion(dst, 0, 0));
    EXPECT_FALSE(PtInRegion(dst, 7, 7));
    EXPECT_TRUE(PtInRegion(dst, 14, 14));
    EXPECT_FALSE(PtInRegion(dst, 0, 14));
    HRGN far_away = CreateRectRgn(20, 20, 30, 30);
    // Regions that do not meet give an empty region, reported as NULLREGION, which is a successful
    // result and distinct from ERROR.
    EXPECT_EQ(CombineRgn(dst, a, far_away, RGN_AND), NULLREGION);
    // The marker value shows that neither failure below, an unknown mode or a null destination,
    // touches the last error. Callers can only rely on the ERROR return.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CombineRgn(dst, a, b, 9), ERROR);
    EXPECT_EQ(CombineRgn(nullptr, a, b, RGN_OR), ERROR);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    // Equal pixel sets compare equal whatever way they were built.
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10),
         joined = CreateRectRgn(0, 0, 0, 0);
    // The halves share the edge x = 5 and must merge into one rectangle. If they stayed separate,
    // the result would be reported as complex.
    EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(joined, a));
    // Moving the region to (5, 5)-(15, 15) keeps its shape but not its pixels, so it no longer
    // equals a. The point (14, 14) is its last pixel.
    EXPECT_EQ(OffsetRgn(joined, 5, 5), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(joined, a));
    EXPECT_TRUE(PtInRegion(joined, 14, 14));
    for (HRGN r : {a, b, dst, far_away, left, right, joined})
        DeleteObject(r);
}

TEST(ClipRegion, SelectAndExtSelect_ClipBoxSequence) {
    // The surface size matters to the expected boxes: b reaches to 200, but GetClipBox stops at
    // the bitmap's edges, 100 and 80.
    GdiSurface s(100, 80);
    HRGN a = CreateRectRgn(10, 10, 50, 50), b = CreateRectRgn(40, 40, 200, 200);
    HRGN distant = CreateRectRgn(300, 300, 400, 400);
    // One clip change and what must follow from it: result is what the select call returns,
    // box_type and box are what GetClipBox reports afterwards. The lambdas capture nothing, which
    // lets them convert to the plain function pointer, so the regions come in as arguments.
    struct Step {
        const char* name;
        int (*apply)(HDC, HRGN, HRGN, HRGN);
        int result, box_type;
        RECT box;
    } steps[] = {
        {"select a",
         [](HDC dc, HRGN a, HRGN, HRGN) { return SelectClipRgn(dc, a); },
         SIMPLEREGION,
         SIMPLEREGION,
         {10, 10, 50, 50}},
        {"and b",
         [](HDC dc, HRGN, HRGN b, HRGN) { return ExtSelectClipRgn(dc, b, RGN_AND); },
         SIMPLEREGION,
         SIMPLEREGION,
         {40, 40, 50, 50}},
        {"or a",
         [](HDC dc, HRGN a, HRGN, HRGN) { return ExtSelectClipRgn(dc, a, RGN_OR); },
         SIMPLEREGION,
         SIMPLEREGION,
         {10, 10, 50, 50}},
        {"xor b",
         [](HDC dc, HRGN, HRGN b, HRGN) { return ExtSelectClipRgn(dc, b, RGN_XOR); },
         COMPLEXREGION,
         COMPLEXREGION,
         {10, 10, 100, 80}},
        {"diff a",
         [](HDC dc, HRGN a, HRGN, HRGN) { return ExtSelectClipRgn(dc, a, RGN_DIFF); },
         COMPLEXREGION,
         COMPLEXREGION,
         {40, 40, 100, 80}},
        {"select null",
         [](HDC dc, HRGN, HRGN, HRGN) { return SelectClipRgn(dc, nullptr); },
         SIMPLEREGION,
         SIMPLEREGION,
         {0, 0, 100, 80}},
        {"or a without clip",
         [](HDC dc, HRGN a, HRGN, HRGN) { return ExtSelectClipRgn(dc, a, RGN_OR); },
         SIMPLEREGION,
         SIMPLEREGION,
         {0, 0, 100, 80}},
        {"diff a without clip",
         [](HDC dc, HRGN a, HRGN, HRGN) {
             // Drops the clip left by the previous step, so the difference is taken from the whole
             // surface. What remains is the surface with a hole, whose box is still the full 100
             // by 80.
             SelectClipRgn(dc, nullptr);
             return ExtSelectClipRgn(dc, a, RGN_DIFF);
         },
         COMPLEXREGION,
         COMPLEXREGION,
         {0, 0, 100, 80}},
        {"and b without clip",
         [](HDC dc, HRGN, HRGN b, HRGN) {
             // The reset is needed here: the previous step cut a out of the clip, and intersecting
             // that with b would lack the corner (40, 40)-(50, 50) and come out complex instead of
             // as one rectangle.
             SelectClipRgn(dc, nullptr);
             return ExtSelectClipRgn(dc, b, RGN_AND);
         },
         SIMPLEREGION,
         SIMPLEREGION,
         {40, 40, 100, 80}},
        {"null with RGN_COPY",
         [](HDC dc, HRGN, HRGN, HRGN) { return ExtSelectClipRgn(dc, nullptr, RGN_COPY); },
         SIMPLEREGION,
         SIMPLEREGION,
         {0, 0, 100, 80}},
    };
    // The steps share one DC and build on each other, so their order is part of the test. For
    // example, "or a" gives back exactly a because the clip before it, (40, 40)-(50, 50), already
    // lies inside a.
    for (const Step& st : steps) {
        EXPECT_EQ(st.apply(s.dc, a, b, distant), st.result) << st.name;
        RECT box;
        EXPECT_EQ(GetClipBox(s.dc, &box), st.box_type) << st.name;
        EXPECT_EQ(box.left, st.box.left) << st.name;
        EXPECT_EQ(box.top, st.box.top) << st.name;
        EXPECT_EQ(box.right, st.box.right) << st.name;
        EXPECT_EQ(box.bottom, st.box.bottom) << st.name;
    }
    // A clip wholly outside the bitmap is still a rectangle, but nothing is visible.
    EXPECT_EQ(SelectClipRgn(s.dc, distant), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc, &box), NULLREGION);
    // A null region is accepted with RGN_COPY, as in the last step above, but not with RGN_AND.
    // That failure also leaves the last error alone.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ExtSelectClipRgn(s.dc, nullptr, RGN_AND), ERROR);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    // SelectObject with a region selects a copy of it as the clip.
    EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(s.dc, a)), intptr_t(SIMPLEREGION));
    // Shrinks the original region after it was selected. The clip box must still end at 50, which
    // it would not if the DC referred to the caller's region.
    SetRectRgn(a, 0, 0, 1, 1);
    GetClipBox(s.dc, &box);
    EXPECT_EQ(box.right, 50);
    for (HRGN r : {a, b, distant})
        DeleteObject(r);
}

TEST(ClipRegion, SaveRestoreAndViewport_ClipInDeviceUnits) {
    GdiSurface s(100, 80);
    RECT box;
    // SaveDC returns the level it stored, 1 for the first save on a DC. RestoreDC below takes this
    // number.
    int saved = SaveDC(s.dc);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(IntersectClipRect(s.dc, 5, 6, 20, 30), SIMPLEREGION);
    // From here on a logical point is the device point minus (3, 4). The device clip (5, 6)-(20,
    // 30) therefore reads as (2, 2)-(17, 26).
    SetViewportOrgEx(s.dc, 3, 4, nullptr);
    // The clip stays where it was on the device; GetClipBox answers in logical units.
    GetClipBox(s.dc, &box);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 17);
    EXPECT_EQ(box.bottom, 26);
    // The same numbers now mean the device rectangle (8, 10)-(23, 34). Intersected with the
    // existing clip (5, 6)-(20, 30), that leaves (8, 10)-(20, 30).
    EXPECT_EQ(IntersectClipRect(s.dc, 5, 6, 20, 30), SIMPLEREGION);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 when a clip is set and fills an existing region, in device units, so
    // the viewport origin is not subtracted from the box below.
    EXPECT_EQ(GetClipRgn(s.dc, got), 1);
    EXPECT_EQ(GetRgnBox(got, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 30);
    // Undoes both the viewport origin and the two intersections. No clip was set when the state
    // was saved, so GetClipRgn then returns 0 and the box is the whole surface.
    EXPECT_TRUE(RestoreDC(s.dc, saved));
    EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 80);
    EXPECT_EQ(GetClipRgn(s.dc, got), 0);
    // The restore used up the one saved state. Neither a level that was never reached nor -1,
    // which means the most recent save, finds anything to restore.
    EXPECT_FALSE(RestoreDC(s.dc, 5));
    EXPECT_FALSE(RestoreDC(s.dc, -1));
    // Drawing honours the clip.
    HRGN clip = CreateRectRgn(1, 1, 3, 2);
    // The clip covers just the pixels (1, 1) and (2, 1). The fill covers the whole surface, so the
    // neighbours (3, 1) and (1, 0) show whether the clip's exclusive right edge and its top edge
    // hold.
    SelectClipRgn(s.dc, clip);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    RECT all{0, 0, 100, 80};
    FillRect(s.dc, &all, brush);
    // RGB() puts red in the low byte, but the surface keeps it in bits 16 to 23, so RGB(1, 2, 3)
    // reads back as 0x00010203.
    EXPECT_EQ(s.at(1, 1), 0x00010203u);
    EXPECT_EQ(s.at(2, 1), 0x00010203u);
    EXPECT_EQ(s.at(3, 1), 0u);
    EXPECT_EQ(s.at(1, 0), 0u);
    DeleteObject(brush);
    DeleteObject(clip);
    DeleteObject(got);
}

TEST(ClipRegion, SaveRestoreBringsBackSelectedObjectsAndColours) {
    GdiSurface s(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    SetTextColor(s.dc, RGB(1, 2, 3));
    SetBkMode(s.dc, TRANSPARENT);
    int level = SaveDC(s.dc);
    HGDIOBJ before = SelectObject(s.dc, brush);
    SetTextColor(s.dc, RGB(4, 5, 6));
    SetBkMode(s.dc, OPAQUE);
    // A second save on top of the first. Restoring to the first level must discard this one as
    // well and bring back the values from before the changes.
    SaveDC(s.dc);
    EXPECT_TRUE(RestoreDC(s.dc, level));
    EXPECT_EQ(GetTextColor(s.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(s.dc), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), before);
    // Deleted after the restore, which has put the earlier brush back, so the DC no longer has
    // this one selected.
    EXPECT_TRUE(DeleteObject(brush));
}

} // namespace
