// Painting of the control base (background colours, gradients, borders, round clip) and the container's
// clipping of its children, checked by pixels. Where the control only makes one drawing call, the
// expected picture is that call made directly on a second surface.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/render/RenderClip.h"
#include "engine/render/RenderEngine.h"
#include "support/GdiplusTestSupport.h"

#include <climits>
#include <functional>

namespace {

using controls_test::W;
using gdiplus_test::DibSurface;
using gdiplus_test::picture;
using gdiplus_test::pixels_equal;
using namespace SkinUI;

using ControlPaint = gdiplus_test::GdiplusTest;

std::vector<uint32_t> PixelsOf(const DibSurface& s) {
    return std::vector<uint32_t>(s.bits(), s.bits() + s.width() * s.height());
}

const RECT kWhole = {0, 0, 8, 8};

// An opaque colour needs only the part being repainted; a translucent one is blended over the whole
// control, also when only part of it is being repainted.
TEST_F(ControlPaint, BackgroundColourCoversThePaintAreaWhenOpaqueAndTheWholeControlOtherwise) {
    const DWORD opaque = 0xFF0000FF;
    const uint32_t blended = 0x80800000; // translucent over transparent black, premultiplied
    struct Case {
        const char* bkcolor;
        const char* expected;
    } cases[] = {
        {"#ff0000ff", "........|.ooo....|.ooo....|.ooo....|.ooo....|.ooo....|.ooo....|........"},
        {"#80ff0000", "........|.tttttt.|.tttttt.|.tttttt.|.tttttt.|.tttttt.|.tttttt.|........"},
        {"#00000000", "........|........|........|........|........|........|........|........"},
        {"#00ffffff", "........|........|........|........|........|........|........|........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bkcolor);
        DibSurface surface(8, 8, 0);
        CControlUI control;
        control.SetAttribute(W("bkcolor"), W(c.bkcolor));
        control.SetPos(RECT{1, 1, 7, 7});
        control.DoPaint(surface.dc(), RECT{0, 0, 4, 8});
        EXPECT_TRUE(pixels_equal(surface, picture(c.expected, {{'.', 0}, {'o', opaque}, {'t', blended}}),
                                 "control_bkcolor"));
    }
}

// A control stretched to the ends of the 32-bit range (a skin can ask for that) paints what can be seen of
// it: the translucent fill covers the surface, the round corners and the border lie far outside it. Huge
// corners too are drawn at once (as the largest corner drawn), not worked through row by row.
TEST_F(ControlPaint, ControlAtTheEndsOfTheRangePaintsWhatCanBeSeen) {
    DibSurface surface(8, 8, 0);
    for (const char* round : {"2147483647,4", "4,247487294", "-2147483648,4"}) {
        SCOPED_TRACE(round);
        surface.fill(0);
        CControlUI control;
        control.ApplyAttributeList(W((std::string("bkcolor=\"#80ff0000\" borderround=\"") + round +
                                      "\" bordersize=\"2147483647\" bordercolor=\"#ff00ff00\"")
                                         .c_str()));
        control.SetPos(RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
        control.DoPaint(surface.dc(), kWhole);
        EXPECT_TRUE(pixels_equal(surface, std::vector<uint32_t>(64, 0x80800000), "control_huge"));
    }

    surface.fill(0);
    CControlUI sides;
    sides.ApplyAttributeList(W("bordersize=\"5,5,5,5\" bordercolor=\"#ff00ff00\" bkcolor=\"#ff0000ff\""));
    sides.SetPos(RECT{INT_MIN, -100, INT_MAX, INT_MAX});
    sides.DoPaint(surface.dc(), kWhole);
    EXPECT_TRUE(pixels_equal(surface, std::vector<uint32_t>(64, 0xFF0000FF), "control_huge_sides"));
}

struct DrawCase {
    const char* name;
    const char* attributes;
    RECT rect;
    bool focused;
    std::function<void(HDC)> expected; // the drawing calls the control must make
};

void RunDrawCases(const std::vector<DrawCase>& cases) {
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t background = 0xFF203040;
        DibSurface actual(12, 12, background), expected(12, 12, background);
        CControlUI control;
        control.ApplyAttributeList(W(c.attributes));
        control.SetPos(c.rect);
        if (c.focused) {
            tagTEventUI event = {};
            event.type = EventSetFocus;
            control.Event(event);
            ASSERT_TRUE(control.IsFocused());
        }
        control.DoPaint(actual.dc(), RECT{0, 0, 12, 12});
        c.expected(expected.dc());
        EXPECT_TRUE(pixels_equal(actual, PixelsOf(expected), std::string("control_draw_") + c.name));
        // Something was drawn at all (the reference is not a no-op by mistake), except where nothing is due.
        if (std::string(c.name).find("nothing") == std::string::npos) {
            EXPECT_NE(PixelsOf(actual), std::vector<uint32_t>(144, background));
        }
    }
}

TEST_F(ControlPaint, GradientsSplitAtTheMiddleRoundedTowardsZero) {
    const RECT r = {1, 1, 11, 10};
    const std::vector<DrawCase> cases = {
        {"two colours", "bkcolor=\"#ff000000\" bkcolor2=\"#ffffffff\"", r, false,
         [r](HDC dc) { CRenderEngine::DrawGradient(dc, r, 0xFF000000, 0xFFFFFFFF, true, 16); }},
        {"three colours", "bkcolor=\"#ffff0000\" bkcolor2=\"#ff00ff00\" bkcolor3=\"#ff0000ff\"", r, false,
         [r](HDC dc) {
             CRenderEngine::DrawGradient(dc, RECT{1, 1, 11, 5}, 0xFFFF0000, 0xFF00FF00, true, 8);
             CRenderEngine::DrawGradient(dc, RECT{1, 5, 11, 10}, 0xFF00FF00, 0xFF0000FF, true, 8);
         }},
        {"three colours above the origin",
         "bkcolor=\"#ffff0000\" bkcolor2=\"#ff00ff00\" bkcolor3=\"#ff0000ff\"", RECT{0, -5, 12, 4}, false,
         [](HDC dc) {
             CRenderEngine::DrawGradient(dc, RECT{0, -5, 12, 0}, 0xFFFF0000, 0xFF00FF00, true, 8);
             CRenderEngine::DrawGradient(dc, RECT{0, 0, 12, 4}, 0xFF00FF00, 0xFF0000FF, true, 8);
         }},
        {"third colour alone draws a plain fill", "bkcolor=\"#ffff0000\" bkcolor3=\"#ff0000ff\"", r, false,
         [r](HDC dc) { CRenderEngine::DrawColor(dc, r, 0xFFFF0000); }},
    };
    RunDrawCases(cases);
}

TEST_F(ControlPaint, BorderForms) {
    const RECT r = {2, 2, 10, 10};
    const std::vector<DrawCase> cases = {
        {"rectangle", "bordersize=\"2\" bordercolor=\"#ff00ff00\"", r, false,
         [r](HDC dc) { CRenderEngine::DrawRect(dc, r, 2, 0xFF00FF00); }},
        {"focused rectangle uses the focus colour",
         "bordersize=\"1\" bordercolor=\"#ff00ff00\" focusbordercolor=\"#ffff0000\"", r, true,
         [r](HDC dc) { CRenderEngine::DrawRect(dc, r, 1, 0xFFFF0000); }},
        {"unfocused rectangle keeps the border colour",
         "bordersize=\"1\" bordercolor=\"#ff00ff00\" focusbordercolor=\"#ffff0000\"", r, false,
         [r](HDC dc) { CRenderEngine::DrawRect(dc, r, 1, 0xFF00FF00); }},
        {"left and right sides", "bordersize=\"1,0,1,0\" bordercolor=\"#ff00ff00\"", r, false,
         [r](HDC dc) {
             CRenderEngine::DrawLine(dc, RECT{r.left, r.top, r.left, r.bottom}, 1, 0xFF00FF00, 0);
             CRenderEngine::DrawLine(dc, RECT{r.right, r.top, r.right, r.bottom}, 1, 0xFF00FF00, 0);
         }},
        {"sides never take the focus colour",
         "bordersize=\"0,2,0,1\" bordercolor=\"#ff00ff00\" focusbordercolor=\"#ffff0000\"", r, true,
         [r](HDC dc) {
             CRenderEngine::DrawLine(dc, RECT{r.left, r.top, r.right, r.top}, 2, 0xFF00FF00, 0);
             CRenderEngine::DrawLine(dc, RECT{r.left, r.bottom, r.right, r.bottom}, 1, 0xFF00FF00, 0);
         }},
        {"round", "bordersize=\"1\" borderround=\"4,4\" bordercolor=\"#ff00ff00\"", r, false,
         [r](HDC dc) {
             CRenderClip clip;
             CRenderClip::GenerateRoundClip(dc, r, r, 4, 4, clip);
             CRenderEngine::DrawRoundRect(dc, r, 1, 4, 4, 0xFF00FF00);
         }},
        {"nothing without colours", "bordersize=\"3\"", r, false, [](HDC) {}},
        {"nothing with a colour but no size", "bordercolor=\"#ff00ff00\"", r, false, [](HDC) {}},
    };
    RunDrawCases(cases);
}

// Round corners clip everything the control paints, its background included.
TEST_F(ControlPaint, RoundCornersClipTheBackground) {
    DibSurface surface(8, 8, 0);
    CControlUI control;
    control.ApplyAttributeList(W("bkcolor=\"#ffffffff\" borderround=\"6,6\""));
    control.SetPos(kWhole);
    control.DoPaint(surface.dc(), kWhole);
    EXPECT_EQ(surface.at(0, 0), 0u);
    EXPECT_EQ(surface.at(7, 7), 0u);
    EXPECT_EQ(surface.at(4, 4), 0xFFFFFFFFu);

    DibSurface expected(8, 8, 0);
    {
        CRenderClip clip;
        CRenderClip::GenerateRoundClip(expected.dc(), kWhole, kWhole, 6, 6, clip);
        CRenderEngine::DrawColor(expected.dc(), kWhole, 0xFFFFFFFF);
    }
    EXPECT_TRUE(pixels_equal(surface, PixelsOf(expected), "control_round_clip"));

    // The clip ends with the paint.
    CRenderEngine::DrawColor(surface.dc(), kWhole, 0xFF0000FF);
    EXPECT_EQ(surface.at(0, 0), 0xFF0000FFu);
}

// A child placed partly outside its container paints only inside it; inside the inset only float children
// paint; later children paint over earlier ones; invisible ones not at all.
TEST_F(ControlPaint, ContainerClipsChildrenToItsRectangleAndInnerRectangle) {
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, Y = 0xFFFFFF00;
    DibSurface surface(8, 8, 0);
    CContainerUI container;
    container.SetAttribute(W("inset"), W("1,1,1,1"));
    CControlUI* plain = new CControlUI;   // overlaps everything, clipped to the inner rectangle
    CControlUI* inInset = new CControlUI; // lies only in the inset: never painted
    CControlUI* floating = new CControlUI;
    CControlUI* hidden = new CControlUI;
    plain->SetBkColor(R);
    inInset->SetBkColor(Y);
    floating->SetBkColor(G);
    floating->SetFloat(true);
    hidden->SetBkColor(B);
    ASSERT_TRUE(container.Add(plain));
    ASSERT_TRUE(container.Add(inInset));
    ASSERT_TRUE(container.Add(floating));
    ASSERT_TRUE(container.Add(hidden));
    container.SetPos(RECT{1, 1, 7, 7});
    plain->SetPos(kWhole);
    inInset->SetPos(RECT{1, 1, 2, 7});
    floating->SetPos(RECT{0, 0, 3, 3});
    hidden->SetPos(kWhole);
    hidden->SetVisible(false);
    container.DoPaint(surface.dc(), kWhole);
    EXPECT_TRUE(
        pixels_equal(surface,
                     picture("........|.gg.....|.ggrrr..|..rrrr..|..rrrr..|..rrrr..|........|........",
                             {{'.', 0}, {'r', R}, {'g', G}}),
                     "container_clip"));

    // A partial repaint reaches the children with the same area and is clipped to it.
    surface.fill(0);
    container.DoPaint(surface.dc(), RECT{4, 0, 8, 4});
    EXPECT_TRUE(
        pixels_equal(surface,
                     picture("........|........|....rr..|....rr..|........|........|........|........",
                             {{'.', 0}, {'r', R}}),
                     "container_partial"));
}

// With the paint area entirely in the inset, only float children are painted.
TEST_F(ControlPaint, PaintAreaInTheInsetReachesOnlyFloatChildren) {
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00;
    DibSurface surface(8, 8, 0);
    CContainerUI container;
    container.SetAttribute(W("inset"), W("2,2,2,2"));
    CControlUI* plain = new CControlUI;
    CControlUI* floating = new CControlUI;
    plain->SetBkColor(R);
    floating->SetBkColor(G);
    floating->SetFloat(true);
    ASSERT_TRUE(container.Add(plain));
    ASSERT_TRUE(container.Add(floating));
    container.SetPos(kWhole);
    plain->SetPos(kWhole);
    floating->SetPos(RECT{0, 0, 8, 1});
    container.DoPaint(surface.dc(), RECT{0, 0, 8, 2});
    EXPECT_TRUE(
        pixels_equal(surface,
                     picture("gggggggg|........|........|........|........|........|........|........",
                             {{'.', 0}, {'g', G}}),
                     "container_inset_float"));
}

// Nested layouts clip to every ancestor.
TEST_F(ControlPaint, NestedContainersClipToEveryAncestor) {
    const uint32_t R = 0xFFFF0000;
    DibSurface surface(8, 8, 0);
    CVerticalLayoutUI outer;
    CVerticalLayoutUI* inner = new CVerticalLayoutUI;
    CControlUI* leaf = new CControlUI;
    leaf->SetBkColor(R);
    ASSERT_TRUE(inner->Add(leaf));
    ASSERT_TRUE(outer.Add(inner));
    outer.SetPos(RECT{0, 0, 5, 8});
    inner->SetPos(RECT{2, 0, 8, 5});
    leaf->SetPos(kWhole);
    outer.DoPaint(surface.dc(), kWhole);
    EXPECT_TRUE(
        pixels_equal(surface,
                     picture("..rrr...|..rrr...|..rrr...|..rrr...|..rrr...|........|........|........",
                             {{'.', 0}, {'r', R}}),
                     "container_nested"));
}

} // namespace
