// The box layouts as splitters: the separator strip, dragging it with the mouse, and the drag preview.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "support/GdiplusTestSupport.h"

#include <memory>

namespace {

using controls_test::ManagedWindow;
using controls_test::W;
using namespace SkinUI;

// Checks how the vertical and horizontal box layouts act as splitters. The tests first look at a
// layout at rest, its strip rectangle and cursor, then send it mouse events and compare the
// rectangle it reports with a table of pointer steps. RunDrag is a template, so one table in
// coordinates along the axis serves both layout kinds. A drag needs its button-down inside the
// strip before any move, and the window's post-paint count shows whether a preview is pending. The
// last test reads the preview's pixels from a bitmap.
struct ThumbCase {
    bool vertical;
    int sep;
    RECT expected;
};

// The sign of the separator picks the edge: 4 puts the strip at the bottom or right, -4 at the top
// or left. The two layouts differ once the separator is larger than the box. The vertical one
// clamps to its own bounds, so 300 in a height of 100 gives 0 to 100, while the horizontal one
// does not, so 300 in a width of 200 gives a left edge of 200 - 300 = -100. The value -2147483647
// is the lowest whose negation still fits an int.
TEST(Separator, ThumbRectanglePerLayoutAndSign) {
    const RECT r = {0, 0, 200, 100};
    const ThumbCase cases[] = {
        {true, 4, {0, 96, 200, 100}},    {true, -4, {0, 0, 200, 4}},
        {true, 0, {0, 100, 200, 100}},   {true, 300, {0, 0, 200, 100}},
        {true, -300, {0, 0, 200, 100}},  {false, 4, {196, 0, 200, 100}},
        {false, -4, {0, 0, 4, 100}},     {false, 300, {-100, 0, 200, 100}},
        {false, -300, {0, 0, 300, 100}}, {false, -2147483647, {0, 0, 2147483647, 100}},
    };
    for (const ThumbCase& c : cases) {
        SCOPED_TRACE(std::string(c.vertical ? "vertical " : "horizontal ") + std::to_string(c.sep));
        if (c.vertical) {
            CVerticalLayoutUI layout;
            layout.SetSepHeight(c.sep);
            layout.SetPos(r);
            EXPECT_RECT(c.expected, layout.GetThumbRect(false));
            // With no button-down sent, asking for the drag rectangle must fall back to the
            // resting one.
            EXPECT_RECT(c.expected, layout.GetThumbRect(true)) << "no drag: the current rectangle";
        } else {
            CHorizontalLayoutUI layout;
            layout.SetSepWidth(c.sep);
            layout.SetPos(r);
            EXPECT_RECT(c.expected, layout.GetThumbRect(false));
        }
    }
}

// Value-initialisation zeroes the remaining event fields, so a handler sees only the type and the
// position.
tagTEventUI Mouse(int type, int x, int y) {
    tagTEventUI event = {};
    event.type = type;
    event.mousePoint = POINT{x, y};
    return event;
}

// The cursor over the strip shows which way the separator moves; elsewhere the layout shows the arrow.
TEST(Separator, SetCursorShowsTheResizeCursorOfTheAxisOverTheStrip) {
    struct CursorCase {
        bool vertical;
        POINT pt;
        LPCWSTR cursor;
    };
    // With a separator of 4 in a 200 by 100 box the strips are y 96 to 100 and x 196 to 200, so 98
    // and 198 hit them and the centre point misses both.
    const CursorCase cases[] = {
        {true, {100, 98}, IDC_SIZENS},
        {true, {100, 50}, IDC_ARROW},
        {false, {198, 50}, IDC_SIZEWE},
        {false, {100, 50}, IDC_ARROW},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(std::string(c.vertical ? "vertical at " : "horizontal at ") + std::to_string(c.pt.x) +
                     "," + std::to_string(c.pt.y));
        CVerticalLayoutUI vertical;
        CHorizontalLayoutUI horizontal;
        // Both layouts are built for each case, but only the chosen one is positioned and gets the
        // event. The cast gives the two branches a common base type, so the reference binds to the
        // layout itself and not to a copy.
        CControlUI& layout = c.vertical ? static_cast<CControlUI&>(vertical) : horizontal;
        vertical.SetSepHeight(4);
        horizontal.SetSepWidth(4);
        layout.SetPos(RECT{0, 0, 200, 100});
        ::SetCursor(NULL);
        tagTEventUI event = Mouse(EventSetCursor, c.pt.x, c.pt.y);
        layout.DoEvent(event);
        // System cursors are shared, so loading the same one again returns the same handle and the
        // handles can be compared. The cursor was cleared before the event, so one left by the
        // previous case cannot satisfy this.
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(NULL, c.cursor));
    }
}

// One step of a drag: the pointer position and the far (or, for a negative separator, near) edge of
// newPos expected after it.
struct Step {
    int type;
    int coord;
    // Not compared for a button-up step, which is why those rows carry 0.
    int edge;
};

// The attributes name both the height and the width form of a limit, because the same row runs
// against both layout kinds. The drags flag says whether the button-down lands in the strip, and
// so whether a post-paint entry is expected in the default mode.
struct DragCase {
    const char* name;
    int sep;
    const char* attributes;
    bool drags;
    std::vector<Step> steps;
    int finalSize; // the layout's size along the axis after the button-up
};

// The layout sits at (0, 0, 200, 100) in a root of the same kind; coordinates are along the layout's axis
// (y for the vertical layout, x for the horizontal one), the other coordinate stays inside the strip.
template <typename Layout> void RunDrag(const DragCase& c, bool vertical) {
    SCOPED_TRACE(std::string(vertical ? "vertical: " : "horizontal: ") + c.name);
    ManagedWindow window(400, 400);
    Layout* root = new Layout;
    Layout* layout = new Layout;
    if (vertical)
        layout->SetAttribute(W("sepheight"), W(std::to_string(c.sep).c_str()));
    else
        layout->SetAttribute(W("sepwidth"), W(std::to_string(c.sep).c_str()));
    layout->ApplyAttributeList(W(c.attributes));
    // A fixed size of 100 along the axis, inside a root of 400, puts the far edge at 100. The step
    // tables are written for that start, so the assertion below stops the run if it does not hold.
    layout->SetAttribute(vertical ? W("height") : W("width"), W("100"));
    ASSERT_TRUE(root->Add(layout));
    ASSERT_TRUE(window.manager().AttachDialog(root));
    root->SetPos(RECT{0, 0, 400, 400});
    const RECT start = layout->GetPos();
    const int farEdge = vertical ? start.bottom : start.right;
    ASSERT_EQ(farEdge, 100);
    // Decides where a move must show up: in the layout's own position when immediate, otherwise
    // only in the drag rectangle and the post-paint list.
    const bool immediate = layout->IsSepImmMode();

    for (const Step& s : c.steps) {
        SCOPED_TRACE("step to " + std::to_string(s.coord));
        tagTEventUI e = vertical ? Mouse(s.type, 50, s.coord) : Mouse(s.type, s.coord, 50);
        layout->Event(e);
        if (s.type == EventButtonUp)
            continue;
        // Passing true asks for the strip at the dragged position. Its outer edge coincides with
        // the layout's moving edge: the far one for a positive separator, the near one for a
        // negative one.
        const RECT thumb = layout->GetThumbRect(true);
        const int edge =
            c.sep >= 0 ? (vertical ? thumb.bottom : thumb.right) : (vertical ? thumb.top : thumb.left);
        EXPECT_EQ(edge, s.edge);
        EXPECT_EQ(window.manager().GetPostPaintCount(), immediate || !c.drags ? 0 : 1);
        if (immediate) {
            const RECT now = layout->GetPos();
            EXPECT_EQ(c.sep >= 0 ? (vertical ? now.bottom : now.right) : (vertical ? now.top : now.left),
                      s.edge);
        }
    }
    // The button-up must have taken the layout off the post-paint list again.
    EXPECT_EQ(window.manager().GetPostPaintCount(), 0);
    root->SetPos(RECT{0, 0, 400, 400}); // the parent's next layout takes the committed size
    EXPECT_EQ(vertical ? layout->GetHeight() : layout->GetWidth(), c.finalSize);
    // The fixed size has to change along with the current one, since the root's layout pass works
    // from it and would otherwise bring back the old 100.
    EXPECT_EQ(vertical ? layout->GetFixedHeight() : layout->GetFixedWidth(), c.finalSize);
}

TEST(Separator, DraggingResizesTheLayoutInBothDirections) {
    // Each move adds the pointer's delta to the edge and then applies the limits: with a minimum
    // of 90, going from 95 to 80 takes 97 to 82, which becomes 90. An ignored move still updates
    // the last pointer position. In the forward case, 60 lies before the strip at 86 to 90, so the
    // edge stays at 90, yet the next move to 87 adds 87 - 60 = 27 and gives 117. The backward case
    // mirrors this: 102 + (101 - 140) = 63. For the negative separator the near edge ends at 3,
    // leaving a size of 100 - 3 = 97.
    const DragCase cases[] = {
        {"one pixel per move towards the far edge",
         4,
         "",
         true,
         {{EventButtonDown, 97, 100},
          {EventMouseMove, 98, 101},
          {EventMouseMove, 99, 102},
          {EventMouseMove, 100, 103},
          {EventButtonUp, 100, 0}},
         103},
        {"back towards the near edge, stopped at the minimum",
         4,
         "minheight=\"90\" minwidth=\"90\"",
         true,
         {{EventButtonDown, 98, 100},
          {EventMouseMove, 95, 97},
          {EventMouseMove, 80, 90},
          {EventMouseMove, 70, 90},
          {EventButtonUp, 70, 0}},
         90},
        {"stopped at the maximum",
         4,
         "maxheight=\"102\" maxwidth=\"102\"",
         true,
         {{EventButtonDown, 99, 100},
          {EventMouseMove, 110, 102},
          {EventMouseMove, 111, 102},
          {EventButtonUp, 111, 0}},
         102},
        {"a forward move still before the strip is ignored",
         4,
         "minheight=\"90\" minwidth=\"90\"",
         true,
         {{EventButtonDown, 98, 100},
          {EventMouseMove, 50, 90},
          {EventMouseMove, 60, 90},
          {EventMouseMove, 87, 117},
          {EventButtonUp, 87, 0}},
         117},
        {"a backward move beyond the layout is ignored",
         4,
         "maxheight=\"102\" maxwidth=\"102\"",
         true,
         {{EventButtonDown, 99, 100},
          {EventMouseMove, 150, 102},
          {EventMouseMove, 140, 102},
          {EventMouseMove, 101, 63},
          {EventButtonUp, 101, 0}},
         63},
        {"a negative separator moves the near edge",
         -4,
         "",
         true,
         {{EventButtonDown, 2, 0}, {EventMouseMove, 3, 1}, {EventMouseMove, 5, 3}, {EventButtonUp, 5, 0}},
         97},
        {"immediate mode resizes on every move",
         4,
         "sepimm=\"true\"",
         true,
         {{EventButtonDown, 97, 100},
          {EventMouseMove, 99, 102},
          {EventMouseMove, 104, 107},
          {EventButtonUp, 104, 0}},
         107},
        {"a button-down outside the strip starts nothing",
         4,
         "",
         false,
         {{EventButtonDown, 50, 100}, {EventMouseMove, 60, 100}, {EventButtonUp, 60, 0}},
         100},
    };
    for (const DragCase& c : cases) {
        RunDrag<CVerticalLayoutUI>(c, true);
        RunDrag<CHorizontalLayoutUI>(c, false);
    }
}

using SeparatorPaint = gdiplus_test::GdiplusTest;

// During a drag in the default mode the layout is painted over by the manager's post-paint pass with a
// translucent black strip where the separator will land; leaving the drag (or switching to the immediate
// mode) takes the layout off the post-paint list.
TEST_F(SeparatorPaint, DragPreviewAndLeavingThePostPaintList) {
    ManagedWindow window(20, 20);
    CVerticalLayoutUI* layout = new CVerticalLayoutUI;
    layout->SetSepHeight(2);
    ASSERT_TRUE(window.manager().AttachDialog(layout));
    layout->SetPos(RECT{0, 0, 10, 10});
    // The strip rests at y 8 to 10, so 9 grabs it. Moving to 11 shifts the bottom edge by 2, from
    // 10 to 12.
    tagTEventUI down = Mouse(EventButtonDown, 5, 9), move = Mouse(EventMouseMove, 5, 11);
    layout->Event(down);
    layout->Event(move);
    ASSERT_EQ(window.manager().GetPostPaintCount(), 1);

    // The surface is larger than the dragged layout, so the loop also proves that nothing is
    // painted to the right of the strip or below it.
    gdiplus_test::DibSurface surface(12, 14, 0);
    layout->DoPostPaint(surface.dc(), RECT{0, 0, 12, 14});
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The strip of height 2 now ends at the dragged bottom edge of 12, which gives y 10
            // and 11 across the layout's width of 10.
            const bool inStrip = x < 10 && y >= 10 && y < 12;
            EXPECT_EQ(surface.at(x, y), inStrip ? 0xAA000000u : 0u) << x << "," << y;
        }
    }

    // The mode changes in mid-drag, with no button-up sent, so the setter itself has to remove the
    // post-paint entry.
    layout->SetSepImmMode(true);
    EXPECT_EQ(window.manager().GetPostPaintCount(), 0);
    // Wipes the strip painted earlier, which would otherwise still be found at the pixel checked
    // below.
    surface.fill(0);
    layout->DoPostPaint(surface.dc(), RECT{0, 0, 12, 14});
    EXPECT_EQ(surface.at(5, 10), 0u) << "no preview in the immediate mode";
}

} // namespace
