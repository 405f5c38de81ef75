// Text drawn and measured with a window's fonts, through GDI+ (layered window) and GDI.
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"
#include "support/GdiplusTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using gdiplus_test::DibSurface;
using gdiplus_test::GdiplusTest;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;

namespace {

class TextDraw : public GdiplusTest {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to draw or
    // measure without the font.
    void SetUp() override {
        GdiplusTest::SetUp();
        // The skin's face: its name must reach GDI+ whole whatever the code page (and a face the system
        // lacks still draws, in a stand-in font).
        ASSERT_NE(manager.AddFont(UITEXT("\u5FAE\u8F6F\u96C5\u9ED1"), 16, false, false, false), nullptr);
    }
    // GoogleTest builds a new fixture for each test, so the layered switch set by one test does
    // not carry over into the next.
    CPaintManagerUI manager;
};

// A bounding box with exclusive right and bottom edges. It starts inverted, so the first pixel
// found sets all four sides through min and max, and a right of -1 afterwards means that nothing
// was found.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, white = 0;
};

// Scans the whole surface for pixels that differ from the background in any of the 32 bits, alpha
// included. A single differing pixel at (5, 3) gives left 5, top 3, right 6, bottom 4.
Box Ink(const DibSurface& surface, uint32_t background) {
    Box box;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const uint32_t p = surface.at(x, y);
            if (p == background)
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
            // Counts near-white pixels, leaving out the grey antialiased edges. Alpha is not
            // tested, because GDI leaves that byte zero in the pixels it writes.
            if ((p & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) >= 0xC0 && ((p >> 16) & 0xFF) >= 0xC0)
                ++box.white;
        }
    }
    return box;
}

// The splash's label: colour "#ffffff" (alpha 0) still draws white, centred in its rectangle.
TEST_F(TextDraw, WindowFontDrawsWhiteTextCentredOnBothPaths) {
    for (bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "GDI+ (layered)" : "GDI");
        manager.SetUseLayeredWindow(layered);
        // Both backgrounds are black in their colour channels, so white ink stands out on either
        // path; they differ in alpha, transparent for the layered window and opaque for GDI.
        const uint32_t background = layered ? 0u : 0xFF000000u;
        DibSurface surface(240, 48, background);
        RECT rc = {0, 0, 240, 48};
        CRenderEngine::DrawTextW(surface.dc(), &manager, rc, UITEXT("Loading 123"), 0x00FFFFFF, 0,
                                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        const Box box = Ink(surface, background);
        EXPECT_GT(box.white, 10);
        EXPECT_GT(box.right - box.left, 30);
        EXPECT_NEAR((box.left + box.right) / 2.0, 120.0, 6.0);
        EXPECT_NEAR((box.top + box.bottom) / 2.0, 24.0, 6.0);
        EXPECT_LT(box.bottom - box.top, 30);
        // HasFailure covers the whole test so far, so a failure in the layered pass also saves the
        // picture of the GDI pass.
        if (::testing::Test::HasFailure())
            surface.save(layered ? "text_layered.actual" : "text_gdi.actual");
    }
}

TEST_F(TextDraw, CalcRectMeasuresWithoutDrawing) {
    for (bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "GDI+ (layered)" : "GDI");
        manager.SetUseLayeredWindow(layered);
        DibSurface surface(300, 60, 0);
        // The origin is not zero, so the checks can tell a measured right edge (10 plus the width)
        // from a bare width, and can see that left and top stay put.
        RECT shortRc = {10, 5, 300, 60};
        RECT longRc = shortRc;
        CRenderEngine::DrawTextW(surface.dc(), &manager, shortRc, UITEXT("abc"), 0xFFFFFFFF, 0,
                                 DT_CALCRECT | DT_SINGLELINE);
        CRenderEngine::DrawTextW(surface.dc(), &manager, longRc, UITEXT("abcabcabc"), 0xFFFFFFFF, 0,
                                 DT_CALCRECT | DT_SINGLELINE);
        EXPECT_EQ(shortRc.left, 10);
        EXPECT_EQ(shortRc.top, 5);
        EXPECT_GT(shortRc.right, 10 + 6);
        EXPECT_GT(shortRc.bottom, 5 + 6);
        EXPECT_LT(shortRc.bottom, 5 + 40);
        // Nine characters against three should come out about three times as wide; asking for more
        // than double leaves room for a small fixed padding in both.
        EXPECT_GT(longRc.right - longRc.left, 2 * (shortRc.right - shortRc.left));
        EXPECT_EQ(Ink(surface, 0).right, -1) << "measuring drew something";
    }
}

TEST_F(TextDraw, GetTextSizeMeasuresTheWholeText) {
    DibSurface surface(4, 4, 0);
    const SIZE one = CRenderEngine::GetTextSize(surface.dc(), &manager, UITEXT("abc"), 0, 0);
    const SIZE two = CRenderEngine::GetTextSize(surface.dc(), &manager, UITEXT("abcabc"), 0, 0);
    EXPECT_GT(one.cx, 6);
    EXPECT_GT(one.cy, 6);
    // The tolerance of 2 pixels allows for rounding and for padding that does not double with the
    // text.
    EXPECT_NEAR(two.cx, 2 * one.cx, 2);
    EXPECT_EQ(two.cy, one.cy);
    const SIZE none = CRenderEngine::GetTextSize(surface.dc(), &manager, nullptr, 0, 0);
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
    const SIZE noManager = CRenderEngine::GetTextSize(surface.dc(), nullptr, UITEXT("abc"), 0, 0);
    EXPECT_EQ(noManager.cx, 0);
}

TEST_F(TextDraw, NullTextOrManagerDrawsNothing) {
    DibSurface surface(40, 20, 0);
    RECT rc = {0, 0, 40, 20};
    CRenderEngine::DrawTextW(surface.dc(), &manager, rc, nullptr, 0xFFFFFFFF, 0, DT_SINGLELINE);
    CRenderEngine::DrawTextW(surface.dc(), nullptr, rc, UITEXT("x"), 0xFFFFFFFF, 0, DT_SINGLELINE);
    EXPECT_EQ(Ink(surface, 0).right, -1);
    // DrawTextW can write to its rectangle, as the measuring test shows, so the rectangle is
    // checked as well as the pixels.
    EXPECT_EQ(rc.right, 40);
}

} // namespace
