// Intersecting two single rectangles takes a shortcut past the band sweep; both must give the same
// canonical region, including empty, touching, nested and inverted inputs.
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

} // namespace
#endif
