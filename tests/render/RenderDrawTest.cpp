// Colour fills, gradients, lines, outlines, colour adjustment and clips of CRenderEngine, by their pixels.
#include "engine/render/RenderClip.h"
#include "engine/render/RenderDetail.h"
#include "engine/render/RenderEngine.h"
#include "support/GdiplusTestSupport.h"

#include <cstdint>
#include <set>
#include <string>

using gdiplus_test::DibSurface;
using gdiplus_test::GdiplusTest;
using gdiplus_test::picture;
using gdiplus_test::pixels_equal;
using SkinUI::CRenderClip;
using SkinUI::CRenderEngine;

namespace {

using RenderDraw = GdiplusTest;

struct ColorCase {
    uint32_t dst, color, expected;
};

// Source-over into premultiplied pixels, as GDI+ blends on both targets; alpha 0 draws nothing.
TEST_F(RenderDraw, DrawColor_BlendsByTheColoursAlphaInsideTheRectangleOnly) {
    const ColorCase cases[] = {
        {0x00000000, 0x80FF0000, 0x80800000}, {0xFFFFFFFF, 0x80FF0000, 0xFFFF7F7F},
        {0xFF0000FF, 0xFE123456, 0xFF123457}, {0x80808080, 0x40FFFFFF, 0xA0A0A0A0},
        {0x80808080, 0x00FFFFFF, 0x80808080}, {0x12345678, 0x00000000, 0x12345678},
        {0x00000000, 0xFF00FF00, 0xFF00FF00},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.dst << " + " << c.color);
        DibSurface surface(4, 4, c.dst);
        CRenderEngine::DrawColor(surface.dc(), RECT{1, 1, 3, 3}, c.color);
        const auto E = c.expected, D = c.dst;
        EXPECT_TRUE(pixels_equal(surface, picture("....|.xx.|.xx.|....", {{'.', D}, {'x', E}}), "drawcolor"));
    }
}

TEST_F(RenderDraw, DrawColor_EmptyAndInvertedRectanglesDrawNothing) {
    DibSurface surface(4, 4, 0xFF000000);
    CRenderEngine::DrawColor(surface.dc(), RECT{3, 3, 1, 1}, 0xFFFFFFFF);
    CRenderEngine::DrawColor(surface.dc(), RECT{1, 1, 1, 3}, 0xFFFFFFFF);
    CRenderEngine::DrawColor(nullptr, RECT{0, 0, 4, 4}, 0xFFFFFFFF);
    EXPECT_TRUE(pixels_equal(surface, std::vector<uint32_t>(16, 0xFF000000), "drawcolor_empty"));
}

// The system gradient runs per row (or column) from the first colour to the second, weighting
// first * (n - i) + second * i over n in 16 bits per channel and keeping the high byte.
uint32_t Ramp(uint32_t first, uint32_t second, int i, int n) {
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const int64_t a = ((first >> shift) & 0xFF) << 8, b = ((second >> shift) & 0xFF) << 8;
        out |= uint32_t(((a * (n - i) + b * i) / n) >> 8) << shift;
    }
    return out;
}

struct GradientCase {
    const char* name;
    RECT rc;
    uint32_t first, second;
    bool vertical;
};

// Opaque gradients go straight onto the surface, with the vertices at the filled rectangle's corners.
TEST_F(RenderDraw, DrawGradient_OpaqueRunsFromFirstToSecondColourAcrossTheRectangle) {
    const GradientCase cases[] = {
        {"vertical", {1, 2, 4, 6}, 0xFF000000, 0xFFFFFFFF, true},
        {"horizontal", {2, 1, 7, 3}, 0xFFFF0000, 0xFF0000FF, false},
        {"falling", {0, 0, 8, 8}, 0xFFFFFFFF, 0xFF204060, true},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t background = 0xFF102030;
        DibSurface surface(8, 8, background);
        CRenderEngine::DrawGradient(surface.dc(), c.rc, c.first, c.second, c.vertical, 64);
        std::vector<uint32_t> expected(64, background);
        const int n = c.vertical ? c.rc.bottom - c.rc.top : c.rc.right - c.rc.left;
        for (int y = c.rc.top; y < c.rc.bottom; ++y)
            for (int x = c.rc.left; x < c.rc.right; ++x)
                expected[y * 8 + x] = Ramp(c.first, c.second, c.vertical ? y - c.rc.top : x - c.rc.left, n);
        EXPECT_TRUE(pixels_equal(surface, expected, std::string("gradient_") + c.name));
    }
}

// A translucent gradient is drawn into a bitmap of its own, whose corners are (0, 0) and the rectangle's
// size, and blended on with the average alpha: (0x80 + 0xFF) / 2 = 191. The whole rectangle is covered
// and its top row carries the first colour (with the vertices at the rectangle's own coordinates inside
// the temporary bitmap, most of it would stay empty).
TEST_F(RenderDraw, DrawGradient_TranslucentBlendsAnOpaqueRampWithTheAverageAlpha) {
    DibSurface surface(8, 8, 0);
    const RECT rc = {2, 3, 6, 7};
    CRenderEngine::DrawGradient(surface.dc(), rc, 0x80000000, 0xFFFFFFFF, true, 64);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            if (!inside) {
                EXPECT_EQ(surface.at(x, y), 0u) << x << "," << y;
                continue;
            }
            // Opaque ramp pixel v blended at constant alpha 191 over transparent black.
            const uint32_t v = Ramp(0xFF000000, 0xFFFFFFFF, y - rc.top, 4) & 0xFF;
            const uint32_t c = (v * 191 + 127) / 255;
            EXPECT_EQ(surface.at(x, y), 0xBF000000u | c << 16 | c << 8 | c) << x << "," << y;
        }
    }
}

TEST_F(RenderDraw, DrawGradient_NothingForZeroAverageAlphaOrAnEmptyRectangle) {
    DibSurface surface(6, 6, 0xFF445566);
    CRenderEngine::DrawGradient(surface.dc(), RECT{0, 0, 6, 6}, 0x00FFFFFF, 0x01000000, true, 64);
    CRenderEngine::DrawGradient(surface.dc(), RECT{4, 4, 1, 1}, 0xFFFFFFFF, 0xFF000000, true, 64);
    CRenderEngine::DrawGradient(surface.dc(), RECT{4, 4, 1, 1}, 0x80FFFFFF, 0x80000000, false, 4);
    CRenderEngine::DrawGradient(surface.dc(), RECT{1, 1, 1, 5}, 0x80FFFFFF, 0x80000000, false, 4);
    EXPECT_TRUE(pixels_equal(surface, std::vector<uint32_t>(36, 0xFF445566), "gradient_nothing"));
}

// Without the system gradient fill: 2^s bands, band 0 (the second colour) at the bottom or right edge.
TEST_F(RenderDraw, GradientBands_CountAndColoursFollowTheStepCount) {
    struct Case {
        int steps, bands;
    };
    const Case cases[] = {{1, 2},   {3, 2},   {4, 4},   {7, 4},   {8, 8},
                          {16, 16}, {32, 32}, {63, 32}, {64, 64}, {100, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps");
        DibSurface surface(2, 64, 0xFF123456);
        SkinUI::render_detail::FillGradientBands(surface.dc(), RECT{0, 0, 2, 64}, 0xFF000000, 0xFFFFFFFF,
                                                 true, c.steps);
        std::set<uint32_t> colours;
        for (int y = 0; y < 64; ++y)
            colours.insert(surface.at(1, y) & 0x00FFFFFF);
        EXPECT_EQ(static_cast<int>(colours.size()), c.bands);
        const int rows = 64 / c.bands;
        for (int band = 0; band < c.bands; ++band) {
            const uint32_t v = static_cast<uint32_t>(((c.bands - band) * 255) / c.bands);
            EXPECT_EQ(surface.at(0, 63 - band * rows) & 0x00FFFFFF, v << 16 | v << 8 | v) << "band " << band;
        }
    }
}

TEST_F(RenderDraw, GradientBands_HorizontalWithMoreBandsThanPixelsSkipsEmptyBands) {
    DibSurface surface(3, 1, 0xFF123456);
    SkinUI::render_detail::FillGradientBands(surface.dc(), RECT{0, 0, 3, 1}, 0xFF0000FF, 0xFFFF0000, false,
                                             4);
    // Bands 0..3 span [3 - (3 * (i + 1) >> 2), 3 - (3 * i >> 2)): band 0 is empty, bands 1..3 one pixel each.
    // Band i is ((4 - i) * second + i * first) >> 2 per channel.
    EXPECT_EQ(surface.at(2, 0) & 0xFFFFFF, 0xBF003Fu);
    EXPECT_EQ(surface.at(1, 0) & 0xFFFFFF, 0x7F007Fu);
    EXPECT_EQ(surface.at(0, 0) & 0xFFFFFF, 0x3F00BFu);
}

TEST_F(RenderDraw, DrawLine_SolidAndDashedAlongARow) {
    DibSurface surface(24, 3, 0);
    CRenderEngine::DrawLine(surface.dc(), RECT{1, 1, 22, 1}, 1, 0xFFFF0000, DashStyleSolid);
    for (int x = 2; x < 21; ++x)
        EXPECT_EQ(surface.at(x, 1), 0xFFFF0000u) << x;
    for (int x = 0; x < 24; ++x) {
        EXPECT_EQ(surface.at(x, 0), 0u) << x;
        EXPECT_EQ(surface.at(x, 2), 0u) << x;
    }
    surface.fill(0);
    CRenderEngine::DrawLine(surface.dc(), RECT{1, 1, 22, 1}, 1, 0xFFFF0000, DashStyleDash);
    int drawn = 0;
    for (int x = 0; x < 24; ++x)
        drawn += surface.at(x, 1) == 0xFFFF0000u;
    EXPECT_GT(drawn, 5);
    EXPECT_LT(drawn, 19);
}

TEST_F(RenderDraw, DrawRect_OnePixelPenOutlinesPixelsZeroToNine) {
    DibSurface surface(12, 12, 0);
    CRenderEngine::DrawRect(surface.dc(), RECT{0, 0, 10, 10}, 1, 0xFFFFFFFF);
    std::vector<uint32_t> expected(144, 0);
    for (int i = 0; i < 10; ++i) {
        expected[0 * 12 + i] = expected[9 * 12 + i] = 0xFFFFFFFF;
        expected[i * 12 + 0] = expected[i * 12 + 9] = 0xFFFFFFFF;
    }
    EXPECT_TRUE(pixels_equal(surface, expected, "drawrect"));
}

TEST_F(RenderDraw, DrawRoundRect_StraightEdgesDrawnCornersRounded) {
    DibSurface surface(22, 14, 0);
    CRenderEngine::DrawRoundRect(surface.dc(), RECT{1, 1, 21, 13}, 1, 4, 4, 0xFF00FF00);
    for (int x = 7; x < 15; ++x) {
        EXPECT_EQ(surface.at(x, 1), 0xFF00FF00u) << x;
        EXPECT_EQ(surface.at(x, 12), 0xFF00FF00u) << x;
    }
    for (int y = 6; y < 9; ++y) {
        EXPECT_EQ(surface.at(1, y), 0xFF00FF00u) << y;
        EXPECT_EQ(surface.at(20, y), 0xFF00FF00u) << y;
    }
    EXPECT_EQ(surface.at(1, 1), 0u);
    EXPECT_EQ(surface.at(20, 1), 0u);
    EXPECT_EQ(surface.at(1, 12), 0u);
    EXPECT_EQ(surface.at(20, 12), 0u);
    EXPECT_EQ(surface.at(10, 6), 0u);
    EXPECT_EQ(surface.at(0, 6), 0u);
    EXPECT_EQ(surface.at(21, 6), 0u);
}

TEST(RenderColor, AdjustColor_Table) {
    struct Case {
        uint32_t in;
        short h, s, l;
        uint32_t out;
    };
    const Case cases[] = {
        {0x12345678, 180, 100, 100, 0x12345678}, // neutral: bit for bit, alpha included
        {0xFFFF0000, 180, 100, 100, 0xFFFF0000},
        {0xFFFF0000, 300, 100, 100, 0xFF0000FF}, // hue turns the 0xAARRGGBB colour the other way
        {0x12FF0000, 300, 100, 100, 0x120000FF}, // alpha byte kept
        {0xFFFF0000, 180, 100, 50, 0xFF7F0000},  // half lightness
        {0xFF000000, 200, 150, 150, 0xFF000000}, // black stays black
        {0xFFFFFFFF, 90, 0, 100, 0xFFFFFFFF},    // white without saturation stays white
        {0xFF00FF00, 180, 0, 100, 0xFF7F7F7F},   // no saturation: grey of the same lightness
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRenderEngine::AdjustColor(c.in, c.h, c.s, c.l), c.out)
            << std::hex << c.in << " " << std::dec << c.h << "," << c.s << "," << c.l;
}

// --- Clips ---

class RenderClipTest : public GdiplusTest {
protected:
    RenderClipTest() : surface(120, 120, 0) {
        HRGN base = CreateRectRgn(0, 0, 100, 100);
        SelectClipRgn(surface.dc(), base);
        DeleteObject(base);
    }
    // Paints the whole surface white through GDI and reports which of the probe points changed.
    std::string Probe() {
        surface.fill(0);
        HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
        RECT all = {0, 0, 120, 120};
        FillRect(surface.dc(), &all, brush);
        DeleteObject(brush);
        const POINT points[] = {{5, 5}, {20, 20}, {45, 45}, {60, 60}, {95, 95}, {110, 110}};
        std::string out;
        for (const POINT& p : points)
            out += surface.at(p.x, p.y) != 0 ? 'x' : '.';
        return out;
    }
    DibSurface surface;
};

TEST_F(RenderClipTest, GenerateClip_NarrowsUseOldClipWidensAndTheDestructorRestores) {
    EXPECT_EQ(Probe(), "xxxxx.");
    {
        CRenderClip clip;
        CRenderClip::GenerateClip(surface.dc(), RECT{10, 10, 50, 50}, clip);
        EXPECT_EQ(Probe(), ".xx...");
        CRenderClip::UseOldClipBegin(surface.dc(), clip);
        EXPECT_EQ(Probe(), "xxxxx.");
        CRenderClip::UseOldClipEnd(surface.dc(), clip);
        EXPECT_EQ(Probe(), ".xx...");
    }
    EXPECT_EQ(Probe(), "xxxxx.");
    RECT box;
    GetClipBox(surface.dc(), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 100);
}

// A clip reaching past the previous one stays within it also after UseOldClipEnd.
TEST_F(RenderClipTest, UseOldClipEnd_KeepsTheClipInsideThePreviousOne) {
    CRenderClip clip;
    CRenderClip::GenerateClip(surface.dc(), RECT{50, 50, 150, 150}, clip);
    EXPECT_EQ(Probe(), "...xx.");
    CRenderClip::UseOldClipBegin(surface.dc(), clip);
    CRenderClip::UseOldClipEnd(surface.dc(), clip);
    EXPECT_EQ(Probe(), "...xx.");
}

TEST_F(RenderClipTest, GenerateRoundClip_CutsTheCornersOfTheItem) {
    {
        CRenderClip clip;
        CRenderClip::GenerateRoundClip(surface.dc(), RECT{0, 0, 100, 100}, RECT{10, 10, 50, 50}, 10, 10,
                                       clip);
        Probe();
        EXPECT_EQ(surface.at(30, 30), 0xFFFFFFu);
        EXPECT_EQ(surface.at(10, 30), 0xFFFFFFu);
        EXPECT_EQ(surface.at(10, 10), 0u); // the rounded corner
        EXPECT_EQ(surface.at(49, 30), 0xFFFFFFu);
        EXPECT_EQ(surface.at(51, 30), 0u);
        EXPECT_EQ(surface.at(60, 60), 0u);
    }
    EXPECT_EQ(Probe(), "xxxxx.");
}

// A guard that no Generate call filled leaves the DC's clip alone when it goes.
TEST_F(RenderClipTest, UngeneratedClip_DestructorTouchesNothing) {
    {
        CRenderClip clip;
        EXPECT_EQ(clip.hDC, nullptr);
        EXPECT_EQ(clip.hRgn, nullptr);
        EXPECT_EQ(clip.hOldRgn, nullptr);
        CRenderClip::UseOldClipBegin(surface.dc(), clip);
        CRenderClip::UseOldClipEnd(surface.dc(), clip);
    }
    EXPECT_EQ(Probe(), "xxxxx.");
}

// Generating twice with one guard releases the first regions and restores the outermost clip at the end.
TEST_F(RenderClipTest, GeneratingTwiceRestoresTheOriginalClip) {
    {
        CRenderClip clip;
        CRenderClip::GenerateClip(surface.dc(), RECT{10, 10, 50, 50}, clip);
        CRenderClip::GenerateClip(surface.dc(), RECT{40, 40, 70, 70}, clip);
        EXPECT_EQ(Probe(), "..xx..");
    }
    EXPECT_EQ(Probe(), "xxxxx.");
}

} // namespace
