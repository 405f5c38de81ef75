// Solid fills, pens and paths on a 32-bit DIB: premultiplied source-over blending, the DC's clip and
// origin as they were when the graphics was made, pixel rules of aliased drawing, dash patterns, pen
// alignment, and anti-aliased shapes against per-target goldens.
#include "support/GdiplusTestSupport.h"

#include <algorithm>

namespace {

using namespace gdiplus_test;

// Draws through the GDI+ flat API into small in-memory DIBs and compares the resulting pixels. A
// test makes a DibSurface, sets any clip or origin on its DC, opens a graphics on that DC, draws
// with a brush or pen, and then deletes the GDI+ objects and reads the pixels back. The order
// matters, because DC state is taken over when the graphics is created. Aliased results are mostly
// written out as character pictures, with rows separated by '|', while anti-aliased shapes are
// compared with goldens. The last test handles library startup and shutdown itself.
constexpr uint32_t kWhite = 0xFFFFFFFF;

class GdiplusDraw : public GdiplusTest {
protected:
    // The caller owns the returned graphics and must delete it. A failed creation is recorded
    // without stopping the test, since gtest's ASSERT macros cannot be used in a function that
    // returns a value; the pointer may then be null.
    GpGraphics* graphics_on(const DibSurface& surface) {
        GpGraphics* graphics = nullptr;
        EXPECT_EQ(GdipCreateFromHDC(surface.dc(), &graphics), Ok);
        return graphics;
    }
    // Makes a new graphics for each call, so it picks up whatever clip and origin the DC has at
    // that moment; the viewport origin test depends on this. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    void fill(const DibSurface& surface, ARGB color, int x, int y, int w, int h) {
        GpGraphics* graphics = graphics_on(surface);
        GpSolidFill* brush = nullptr;
        ASSERT_EQ(GdipCreateSolidFill(color, &brush), Ok);
        EXPECT_EQ(GdipFillRectangleI(graphics, brush, x, y, w, h), Ok);
        EXPECT_EQ(GdipDeleteBrush(brush), Ok);
        EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    }
};

// Each term of src·a + dst·(1 − a) is rounded to nearest on its own, in premultiplied values.
TEST_F(GdiplusDraw, FillRectangle_BlendsSourceOverIntoPremultipliedPixels) {
    // Colours are given with straight alpha, destination and result are premultiplied. For
    // 0x80FF0000 over white, red is 128 + 127 = 255 and green is 0 + 127 = 0x7F. Rounding each
    // term shows in 0x01FFFFFF over 0x80808080: the source gives 1, the destination 128 · 254 /
    // 255 = 127.5 less a little, so 127, and the sum is 0x80 again.
    struct Case {
        uint32_t dst;
        ARGB color;
        uint32_t expected;
    } cases[] = {
        {0x00000000, 0x80FF0000, 0x80800000}, {0x00000000, 0xFFFF0000, 0xFFFF0000},
        {0x00000000, 0x01FFFFFF, 0x01010101}, {0x00000000, 0xFE123456, 0xFE123456},
        {0x00000000, 0x7F00FF00, 0x7F007F00}, {0xFFFFFFFF, 0x80FF0000, 0xFFFF7F7F},
        {0xFFFFFFFF, 0xFE123456, 0xFF133557}, {0xFFFFFFFF, 0x7F00FF00, 0xFF80FF80},
        {0xFF0000FF, 0x80FF0000, 0xFF80007F}, {0xFF0000FF, 0x40FFFFFF, 0xFF4040FF},
        {0xFF0000FF, 0xFE123456, 0xFF123457}, {0x80808080, 0x80FF0000, 0xC0C04040},
        {0x80808080, 0x01FFFFFF, 0x80808080}, {0x80808080, 0x40FFFFFF, 0xA0A0A0A0},
        {0x80808080, 0x7F00FF00, 0xBF40BF40}, {0x80808080, 0xFE123456, 0xFF133557},
        {0x80808080, 0x00FFFFFF, 0x80808080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "dst " << c.dst << " colour " << c.color);
        DibSurface surface(3, 3, c.dst);
        fill(surface, c.color, 0, 0, 2, 2);
        EXPECT_EQ(surface.at(0, 0), c.expected);
        EXPECT_EQ(surface.at(1, 1), c.expected);
        // The fill covers columns and rows 0 and 1, so these two pixels lie just past its right
        // and bottom edges and must keep the old value.
        EXPECT_EQ(surface.at(2, 0), c.dst);
        EXPECT_EQ(surface.at(0, 2), c.dst);
    }
}

TEST_F(GdiplusDraw, FillRectangle_AliasedFractionalEdgesRoundToNearestPixel) {
    DibSurface surface(6, 5, 0);
    GpGraphics* graphics = graphics_on(surface);
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(kWhite, &brush), Ok);
    // The edges are x 1.5 to 4.5 and y 1.25 to 3.25. They round to 2 and 5, and to 1 and 3, with
    // the right and bottom edges exclusive, which leaves columns 2 to 4 and rows 1 to 2. Both
    // halves round up.
    EXPECT_EQ(GdipFillRectangle(graphics, brush, 1.5f, 1.25f, 3.0f, 2.0f), Ok);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
    EXPECT_TRUE(pixels_equal(surface,
                             picture("......|..###.|..###.|......|......", {{'.', 0}, {'#', kWhite}}),
                             "fill_fractional"));
}

// The graphics keeps the clip and origin the DC had when it was made.
TEST_F(GdiplusDraw, Graphics_TakesTheDcClipAndOriginAtCreation) {
    const std::vector<std::pair<char, uint32_t>> legend = {{'.', 0}, {'#', kWhite}};
    {
        DibSurface surface(6, 6, 0);
        HRGN clip = CreateRectRgn(2, 2, 5, 5);
        // SelectClipRgn works on a copy of the region, so the handle stays ours: it is selected
        // again below and has to be deleted at the end.
        SelectClipRgn(surface.dc(), clip);
        GpGraphics* graphics = graphics_on(surface);
        // Clearing the DC's clip before drawing means that only a clip held by the graphics itself
        // can limit the fill to cells 2 to 4.
        SelectClipRgn(surface.dc(), nullptr);
        GpSolidFill* brush = nullptr;
        GdipCreateSolidFill(kWhite, &brush);
        GdipFillRectangleI(graphics, brush, 0, 0, 6, 6);
        GdipDeleteGraphics(graphics);
        EXPECT_TRUE(pixels_equal(surface, picture("......|......|..###.|..###.|..###.|......", legend),
                                 "clip_before"));
        // A clip chosen after the graphics was made does not apply to it.
        surface.fill(0);
        graphics = graphics_on(surface);
        SelectClipRgn(surface.dc(), clip);
        // This square lies wholly outside the region, so if the graphics followed the DC's current
        // clip the surface would stay empty.
        GdipFillRectangleI(graphics, brush, 0, 0, 2, 2);
        GdipDeleteGraphics(graphics);
        EXPECT_TRUE(pixels_equal(surface, picture("##....|##....|......|......|......|......", legend),
                                 "clip_after"));
        SelectClipRgn(surface.dc(), nullptr);
        DeleteObject(clip);
        GdipDeleteBrush(brush);
    }
    {
        DibSurface surface(6, 6, 0);
        // The origin is set before fill() makes its graphics, so logical (0, 0) lands on pixel (3,
        // 2) and the square covers columns 3 to 4 and rows 2 to 3.
        SetViewportOrgEx(surface.dc(), 3, 2, nullptr);
        fill(surface, kWhite, 0, 0, 2, 2);
        EXPECT_TRUE(
            pixels_equal(surface, picture("......|......|...##.|...##.|......|......", legend), "origin"));
    }
}

// One pen and line with the picture it must produce. The name labels the comparison and also
// becomes the test's name suffix, so it has to be unique and made of letters, digits or
// underscores.
struct LineCase {
    const char* name;
    DashStyle dash;
    float width;
    int x1, y1, x2, y2;
    const char* expected; // 16 columns × 3 rows centred on y = 1
};

class GdiplusLines : public GdiplusDraw, public ::testing::WithParamInterface<LineCase> {};

// Aliased pens: a one-pixel solid line covers both end points; dash patterns are measured in pen widths
// (dash 3 on 1 off, dot 1 on 1 off, dash-dot 3-1-1-1) and each dash ends before its last point.
TEST_P(GdiplusLines, AliasedPixels) {
    const LineCase& c = GetParam();
    DibSurface surface(16, 3, 0);
    GpGraphics* graphics = graphics_on(surface);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(kWhite, c.width, UnitWorld, &pen), Ok);
    EXPECT_EQ(GdipSetPenDashStyle(pen, c.dash), Ok);
    EXPECT_EQ(GdipDrawLineI(graphics, pen, c.x1, c.y1, c.x2, c.y2), Ok);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
    EXPECT_TRUE(pixels_equal(surface, picture(c.expected, {{'.', 0}, {'#', kWhite}}), c.name));
}

// In "dash3" the pen width scales the pattern: 3 · 3 = 9 pixels on and 3 off, so the second dash
// starts at column 12 and the surface's edge cuts it after 4 pixels. Its three-pixel thickness
// fills all three rows. The dashed lines end at x = 16, one past the last column.
INSTANTIATE_TEST_SUITE_P(Pens, GdiplusLines,
                         ::testing::Values(LineCase{"solid1", DashStyleSolid, 1, 1, 1, 8, 1,
                                                    "................|.########.......|................"},
                                           LineCase{"dot1", DashStyleDot, 1, 0, 1, 16, 1,
                                                    "................|#.#.#.#.#.#.#.#.|................"},
                                           LineCase{"dashdot1", DashStyleDashDot, 1, 0, 1, 16, 1,
                                                    "................|###.#.###.#.###.|................"},
                                           LineCase{"dash3", DashStyleDash, 3, 0, 1, 16, 1,
                                                    "#########...####|#########...####|#########...####"}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// A dashed line that starts far off the surface draws the same dashes as one that starts at the edge in
// the same phase (the distances are whole numbers of dash periods, 36 pixels, for each style here), and
// costs only its visible part: cutting every dash of the longest line took gigabytes and minutes. That
// one is ours only: the system's GDI+ under Wine cuts every dash too.
TEST_F(GdiplusDraw, DashedLineFromFarAway_DrawsTheVisibleDashesOnly) {
    // The patterns repeat every 4, 2 and 6 pen widths, so at widths 1 and 3 the periods are 4, 2,
    // 6, 12, 6 and 18 pixels, and all of them divide 36. A new style or width needs a distance
    // that is a multiple of its period too.
    std::vector<float> starts = {-3600.0f};
#ifndef _WIN32
    // This value is 36 · 27777776 and also a multiple of 64, the spacing of floats of this size,
    // so it is held exactly and the dash phase is not shifted by rounding.
    starts.push_back(-999999936.0f);
#endif
    for (float x1 : starts) {
        for (DashStyle dash : {DashStyleDash, DashStyleDot, DashStyleDashDot}) {
            for (float width : {1.0f, 3.0f}) {
                SCOPED_TRACE(::testing::Message()
                             << "from " << x1 << ", dash " << dash << ", width " << width);
                DibSurface near_start(16, 5, 0), far_start(16, 5, 0);
                // Both lines share the end point and differ only in where they start, so any
                // difference in the pixels comes from how the dashes before the surface are
                // handled.
                for (auto [surface, from] : {std::pair{&near_start, 0.0f}, std::pair{&far_start, x1}}) {
                    GpGraphics* graphics = graphics_on(*surface);
                    GpPen* pen = nullptr;
                    ASSERT_EQ(GdipCreatePen1(kWhite, width, UnitWorld, &pen), Ok);
                    EXPECT_EQ(GdipSetPenDashStyle(pen, dash), Ok);
                    EXPECT_EQ(GdipDrawLine(graphics, pen, from, 2, 3600, 2), Ok);
                    GdipDeletePen(pen);
                    GdipDeleteGraphics(graphics);
                }
                std::vector<uint32_t> expected(near_start.bits(), near_start.bits() + 16 * 5);
                // Without this check two blank surfaces would compare equal and the test would
                // pass with nothing drawn.
                EXPECT_NE(std::count(expected.begin(), expected.end(), kWhite), 0);
                EXPECT_TRUE(pixels_equal(far_start, expected, "far_dashes"));
            }
        }
    }
}

TEST_F(GdiplusDraw, DrawRectangle_OnePixelInsetPenOutlinesBothEdges) {
    DibSurface surface(12, 12, 0);
    GpGraphics* graphics = graphics_on(surface);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(kWhite, 1, UnitWorld, &pen), Ok);
    EXPECT_EQ(GdipSetPenMode(pen, PenAlignmentInset), Ok);
    // Starts at a value other than the one set, so the check below proves that the getter wrote
    // its result.
    PenAlignment alignment = PenAlignmentCenter;
    EXPECT_EQ(GdipGetPenMode(pen, &alignment), Ok);
    EXPECT_EQ(alignment, PenAlignmentInset);
    // A rectangle for the cells 0 to 9 is given with width and height 9.
    EXPECT_EQ(GdipDrawRectangleI(graphics, pen, 0, 0, 9, 9), Ok);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
    EXPECT_TRUE(pixels_equal(surface,
                             picture("##########..|#........#..|#........#..|#........#..|#........#..|"
                                     "#........#..|#........#..|#........#..|#........#..|##########..|"
                                     "............|............",
                                     {{'.', 0}, {'#', kWhite}}),
                             "rect_inset1"));
}

TEST_F(GdiplusDraw, DrawRectangle_WideInsetPen_Golden) {
    DibSurface surface(14, 14, 0);
    GpGraphics* graphics = graphics_on(surface);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFF20C0FF, 3, UnitWorld, &pen), Ok);
    GdipSetPenMode(pen, PenAlignmentInset);
    // The outline starts one pixel in from the top and left, and the surface has spare room on the
    // other sides as well, so a stroke that spilled outwards would show in the comparison.
    GdipDrawRectangleI(graphics, pen, 1, 1, 10, 10);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
    EXPECT_TRUE(matches_golden(surface, "rect_inset3", 8));
}

// A rounded outline of lines and quarter arcs, anti-aliased, with a half-transparent pen.
TEST_F(GdiplusDraw, DrawPath_AntiAliasedRoundRect_Golden) {
    DibSurface surface(24, 16, 0xFF000000);
    GpGraphics* graphics = graphics_on(surface);
    ASSERT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), Ok);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // The right and bottom edges are exclusive: the outline runs along r - 1 = 21 and b - 1 = 13.
    // The arcs take the bounding box of a whole ellipse, hence the doubled radii.
    const int l = 2, t = 2, r = 22, b = 14, rx = 4, ry = 4;
    // The figure starts at (2, 10), goes up the left side and continues clockwise. Each arc sweeps
    // 90 degrees from the angle where the preceding side arrives: 180, 270, 0 and then 90.
    // Segments are joined in the order they are added, so reordering them would draw lines across
    // the shape.
    GdipAddPathLine(path, l, b - ry, l, t + ry);
    GdipAddPathArc(path, l, t, rx * 2, ry * 2, 180, 90);
    GdipAddPathLine(path, l + rx, t, r - rx, t);
    GdipAddPathArc(path, r - rx * 2 - 1, t, rx * 2, ry * 2, 270, 90);
    GdipAddPathLine(path, r - 1, t + ry, r - 1, b - ry);
    GdipAddPathArc(path, r - rx * 2 - 1, b - ry * 2 - 1, rx * 2, ry * 2, 0, 90);
    GdipAddPathLine(path, r - rx, b - 1, l + rx, b - 1);
    GdipAddPathArc(path, l, b - ry * 2 - 1, rx * 2, ry * 2, 90, 90);
    // The last arc ends at (2, 9), and closing adds the short piece back to the start at (2, 10),
    // so the pen makes a join there instead of two line ends.
    EXPECT_EQ(GdipClosePathFigure(path), Ok);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xC0FFFFFF, 1.5f, UnitWorld, &pen), Ok);
    EXPECT_EQ(GdipDrawPath(graphics, pen, path), Ok);
    GdipDeletePen(pen);
    GdipDeletePath(path);
    GdipDeleteGraphics(graphics);
    EXPECT_TRUE(matches_golden(surface, "roundrect_aa", 24));
}

TEST_F(GdiplusDraw, FillRectangle_AntiAliasedFractional_Golden) {
    DibSurface surface(8, 6, 0);
    GpGraphics* graphics = graphics_on(surface);
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xFFFFFFFF, &brush);
    // The rectangle spans x 1.25 to 5.75 and y 1.5 to 4.5. With smoothing on, its edges are
    // blended by coverage instead of rounded, so the result is held in a golden.
    GdipFillRectangle(graphics, brush, 1.25f, 1.5f, 4.5f, 3.0f);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
    EXPECT_TRUE(matches_golden(surface, "fill_aa", 8));
}

TEST_F(GdiplusDraw, InvalidObjectsAreRefused) {
    DibSurface surface(2, 2, 0);
    GpGraphics* graphics = graphics_on(surface);
    EXPECT_EQ(GdipFillRectangleI(graphics, nullptr, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipFillRectangleI(nullptr, nullptr, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipDrawLineI(graphics, nullptr, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipCreateSolidFill(0, nullptr), InvalidParameter);
    EXPECT_EQ(GdipCreatePen1(0, 1, UnitWorld, nullptr), InvalidParameter);
    EXPECT_EQ(GdipDeleteGraphics(nullptr), InvalidParameter);
    // The same graphics must still work after the refused calls.
    EXPECT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), Ok);
    SmoothingMode mode = SmoothingModeInvalid;
    EXPECT_EQ(GdipGetSmoothingMode(graphics, &mode), Ok);
    EXPECT_EQ(mode, SmoothingModeAntiAlias);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    // The refused fill was aimed at this pixel, so it also shows that nothing was painted before
    // the error was returned.
    EXPECT_EQ(surface.at(0, 0), 0u);
}

// Coordinates far outside the surface are clipped away (or refused), never a crash or a stray pixel.
TEST_F(GdiplusDraw, ExtremeCoordinatesTouchNothing) {
    DibSurface surface(8, 8, 0);
    GpGraphics* graphics = graphics_on(surface);
    GpSolidFill* brush = nullptr;
    GpPen* pen = nullptr;
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(kWhite, &brush), Ok);
    ASSERT_EQ(GdipCreatePen1(kWhite, 3, UnitWorld, &pen), Ok);
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // Floats hold whole numbers exactly up to 2^24, about 16.7 million, so big + 5 below is still
    // a different point from big.
    const float big = 1e7f;
    for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        GdipSetSmoothingMode(graphics, mode);
        GdipFillRectangle(graphics, brush, big, big, big, big);
        GdipFillRectangle(graphics, brush, -big, -big, 10, 10);
        // If the negative width were turned round, this would cover x from -10 to 20 and paint the
        // top five rows; it must draw nothing.
        GdipFillRectangle(graphics, brush, 20, 0, -30, 5);
        GdipDrawLine(graphics, pen, big, big, big + 5, big);
        // Crosses the full width of the surface horizontally but far below it, so it has to be
        // rejected by its y alone.
        GdipDrawLine(graphics, pen, -big, 100, big, 100);
        GdipDrawRectangle(graphics, pen, 100, 100, big, big);
    }
    // A sweep of two full turns, added outside the surface. It is drawn after the loop, so only
    // with anti-aliasing on.
    GdipAddPathArc(path, 100, 100, 5000, 5000, 0, 720);
    GdipDrawPath(graphics, pen, path);
    // x + width and y + height do not fit in a signed 32-bit integer here. Wrapped sums could give
    // a rectangle with negative edges, yet the call must report Ok and leave the surface alone.
    EXPECT_EQ(GdipFillRectangleI(graphics, brush, 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0), Ok);
    GdipDeletePath(path);
    GdipDeletePen(pen);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(surface.at(x, y), 0u) << x << "," << y;
}

#ifndef _WIN32
// Wine's GDI+ lets objects be made before startup; the system's (and ours) refuses.
TEST(GdiplusStartupState, CallsBeforeStartupFail) {
    // A non-null marker that is never dereferenced; it lets the check below show that the failed
    // call set the pointer to null.
    GpSolidFill* brush = reinterpret_cast<GpSolidFill*>(1);
    EXPECT_EQ(GdipCreateSolidFill(0xFF000000, &brush), GdiplusNotInitialized);
    EXPECT_EQ(brush, nullptr);
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(GdipCreateSolidFill(0xFF000000, &brush), Ok);
    // GDI+ objects have to be deleted before shutdown, while the library can still release them.
    EXPECT_EQ(GdipDeleteBrush(brush), Ok);
    GdiplusShutdown(token);
    // Shutdown with the only token returns the library to its state before startup, so creation is
    // refused again.
    EXPECT_EQ(GdipCreateSolidFill(0xFF000000, &brush), GdiplusNotInitialized);
}
#endif

} // namespace
