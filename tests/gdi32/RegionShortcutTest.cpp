// Intersecting two single rectangles takes a shortcut past the band sweep, and rectangles that share no row
// are made a region without a union per rectangle; each must give the same canonical region as the plain
// way, including empty, touching, nested and inverted inputs.
#ifndef _WIN32
#include "platform/gdi32/gdi32_private.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using skinwin32::Region;

Region FromRect(const RECT& r, bool empty) {
    Region region;
    if (!empty)
        region.set_rect(r.left, r.top, r.right, r.bottom);
    return region;
}

void ExpectSame(const Region& a, const Region& b) {
    ASSERT_EQ(a.rects.size(), b.rects.size());
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.extents.left, b.extents.left);
    EXPECT_EQ(a.extents.top, b.extents.top);
    EXPECT_EQ(a.extents.right, b.extents.right);
    EXPECT_EQ(a.extents.bottom, b.extents.bottom);
}

TEST(RegionShortcut, TwoRectanglesIntersectAsTheBandSweepDoes) {
    std::mt19937 random(12221);
    std::uniform_int_distribution<int> coord(-20, 20);
    for (int i = 0; i < 20000; ++i) {
        const RECT ra = {coord(random), coord(random), coord(random), coord(random)};
        const RECT rb = {coord(random), coord(random), coord(random), coord(random)};
        const bool emptyA = i % 17 == 0, emptyB = i % 19 == 0;
        const Region a = FromRect(ra, emptyA), b = FromRect(rb, emptyB);
        Region quick, swept;
        ASSERT_TRUE(Region::combine(quick, a, b, RGN_AND));
        ASSERT_TRUE(Region::combine_banded(swept, a, b, RGN_AND));
        ExpectSame(quick, swept);
        // In place, as clipping does it (with a rectangle in order: an inverted one clips to nothing there).
        const RECT ordered = {std::min(rb.left, rb.right), std::min(rb.top, rb.bottom),
                              std::max(rb.left, rb.right), std::max(rb.top, rb.bottom)};
        Region inPlace = a;
        inPlace.intersect_rect(ordered);
        Region sweptInPlace;
        Region::combine_banded(sweptInPlace, a, FromRect(ordered, false), RGN_AND);
        ExpectSame(inPlace, sweptInPlace);
        if (HasFatalFailure())
            return;
    }
}

// Scanline lists (one rectangle per row or run of rows, in any order, with gaps, repeats of the same span
// and empty or inverted rows) and lists whose rectangles overlap, which keep to the union.
TEST(RegionShortcut, RectanglesSharingNoRowBecomeTheRegionTheUnionGives) {
    std::mt19937 random(879928494);
    std::uniform_int_distribution<int> coord(-6, 6), height(-1, 3), count(0, 12), gap(0, 2);
    for (int i = 0; i < 5000; ++i) {
        std::vector<RECT> rects;
        int y = coord(random);
        const int n = count(random);
        for (int k = 0; k < n; ++k) {
            const int h = height(random);
            const int left = coord(random), right = i % 3 == 0 ? left + 4 : coord(random);
            rects.push_back(RECT{left, y, right, y + h});
            y += std::max(h, 0) + gap(random);
        }
        if (i % 2 == 0)
            std::shuffle(rects.begin(), rects.end(), random);
        if (i % 7 == 0 && !rects.empty())
            rects.push_back(rects.front()); // overlapping: the union's way
        ExpectSame(Region::from_rects(rects), Region::from_rects_by_union(rects));
        if (HasFatalFailure())
            return;
    }
}

} // namespace
#endif
