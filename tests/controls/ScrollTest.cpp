// Scrolling containers and the scroll bar: the bars' upkeep by the layouts, the steps by keys, wheel and
// mouse, painting, and values that must stay defined.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/markup/DialogBuilder.h"
#include "support/GdiplusTestSupport.h"

#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>

namespace {

using controls_test::ManagedWindow;
using controls_test::W;
using namespace SkinUI;

constexpr RECT kBox = {0, 0, 100, 100};

// `count` children of fixed height `height` (or width, in a horizontal layout) in a layout with the bar
// along its axis; laid out in kBox.
template <typename Layout> Layout* MakeScrolling(int count, int size = 20) {
    Layout* layout = new Layout;
    const bool vertical = std::is_same_v<Layout, CVerticalLayoutUI>;
    layout->SetAttribute(vertical ? W("vscrollbar") : W("hscrollbar"), W("true"));
    for (int i = 0; i < count; ++i) {
        CControlUI* child = new CControlUI;
        if (vertical)
            child->SetFixedHeight(size);
        else
            child->SetFixedWidth(size);
        layout->Add(child);
    }
    layout->SetScrollStepSize(10);
    layout->SetPos(kBox);
    return layout;
}

tagTEventUI Key(WCHAR key) {
    tagTEventUI event = {};
    event.type = EventKeyDown;
    event.keyCode = key;
    return event;
}

tagTEventUI Wheel(WPARAM direction) {
    tagTEventUI event = {};
    event.type = EventScrollWheel;
    event.wParam = direction;
    return event;
}

tagTEventUI Mouse(int type, int x, int y) {
    tagTEventUI event = {};
    event.type = type;
    event.mousePoint = POINT{x, y};
    return event;
}

// 20 children of 20 pixels need 400 of the 100 pixels there are: the bar appears on the right with the
// difference as its range, and the children give up its width.
TEST(Scroll, TheVerticalBarAppearsWithTheOverflowAsItsRange) {
    std::unique_ptr<CVerticalLayoutUI> layout(MakeScrolling<CVerticalLayoutUI>(20));
    CScrollBarUI* bar = layout->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollRange(), 300);
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_RECT((RECT{84, 0, 100, 100}), bar->GetPos());
    EXPECT_RECT((RECT{0, 0, 84, 20}), layout->GetItemAt(0)->GetPos());
    EXPECT_RECT((RECT{0, 380, 84, 400}), layout->GetItemAt(19)->GetPos());
    EXPECT_EQ(layout->GetScrollRange().cy, 300);
    EXPECT_EQ(layout->GetScrollRange().cx, 0);
}

// Keys and the wheel step the position from where it is, within 0..range, and every child moves with it.
TEST(Scroll, KeysAndWheelStepThePositionAndMoveTheChildren) {
    struct StepCase {
        const char* name;
        int start;
        tagTEventUI event;
        int expected;
    };
    const StepCase cases[] = {
        {"wheel down", 0, Wheel(1), 10},         {"wheel up", 50, Wheel(0), 40},
        {"wheel up at the top", 0, Wheel(0), 0}, {"wheel with another value", 50, Wheel(2), 50},
        {"down", 0, Key(VK_DOWN), 10},           {"up", 25, Key(VK_UP), 15},
        {"page down", 0, Key(VK_NEXT), 100},     {"page down near the end", 250, Key(VK_NEXT), 300},
        {"page up", 250, Key(VK_PRIOR), 150},    {"end", 20, Key(VK_END), 300},
        {"home", 120, Key(VK_HOME), 0},          {"another key", 50, Key('A'), 50},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CVerticalLayoutUI> layout(MakeScrolling<CVerticalLayoutUI>(20));
        layout->SetScrollPos(SIZE{0, c.start});
        tagTEventUI event = c.event;
        layout->DoEvent(event);
        EXPECT_EQ(layout->GetScrollPos().cy, c.expected);
        EXPECT_EQ(layout->GetItemAt(0)->GetPos().top, -c.expected);
        EXPECT_EQ(layout->GetItemAt(19)->GetPos().top, 380 - c.expected);
        // A new layout pass places the children where scrolling left them.
        layout->SetPos(kBox);
        EXPECT_EQ(layout->GetItemAt(0)->GetPos().top, -c.expected);
    }
}

// Without a step size a line is 8 pixels more than the default font's height (8 without a manager); a
// horizontal line is 8. A step size of 0 or less keeps the one before.
TEST(Scroll, ALineWithoutAStepSizeFollowsTheDefaultFont) {
    ManagedWindow window(100, 100);
    CVerticalLayoutUI* managed = MakeScrolling<CVerticalLayoutUI>(20);
    std::unique_ptr<CVerticalLayoutUI> loose(MakeScrolling<CVerticalLayoutUI>(20));
    std::unique_ptr<CHorizontalLayoutUI> row(MakeScrolling<CHorizontalLayoutUI>(20));
    for (CContainerUI* c : std::initializer_list<CContainerUI*>{managed, loose.get(), row.get()})
        c->SetAttribute(W("scrollstepsize"), W("-3"));
    EXPECT_EQ(loose->GetScrollStepSize(), 10);
    // Only a new container has no step size.
    CVerticalLayoutUI* fresh[] = {new CVerticalLayoutUI, new CVerticalLayoutUI};
    CHorizontalLayoutUI* freshRow = new CHorizontalLayoutUI;
    ASSERT_TRUE(window.manager().AttachDialog(managed));
    ASSERT_TRUE(managed->Add(fresh[0]));
    std::unique_ptr<CVerticalLayoutUI> alone(fresh[1]);
    std::unique_ptr<CHorizontalLayoutUI> aloneRow(freshRow);
    for (CContainerUI* c : std::initializer_list<CContainerUI*>{fresh[0], fresh[1], freshRow}) {
        c->EnableScrollBar(c != freshRow, c == freshRow);
        for (int i = 0; i < 20; ++i) {
            CControlUI* child = new CControlUI;
            child->SetFixedHeight(20);
            child->SetFixedWidth(20);
            c->Add(child);
        }
        c->SetPos(kBox);
    }
    fresh[0]->LineDown();
    EXPECT_EQ(fresh[0]->GetScrollPos().cy, 8 + window.manager().GetDefaultFontInfo()->metrics.tmHeight);
    fresh[1]->LineDown();
    EXPECT_EQ(fresh[1]->GetScrollPos().cy, 8);
    freshRow->LineRight();
    EXPECT_EQ(freshRow->GetScrollPos().cx, 8);
    row->LineRight();
    EXPECT_EQ(row->GetScrollPos().cx, 10);
}

// The bar's own mouse handling, with the bar at (84, 0, 100, 100): buttons of 16 at both ends, a track of
// 68 and a thumb of 68 * 100 / 400 = 17 pixels that travels 51 pixels over the range of 300.
TEST(Scroll, ButtonsStepALineTheTrackPagesAndTheThumbDrags) {
    struct MouseCase {
        const char* name;
        int start;
        POINT down;
        POINT move;
        int expected;
    };
    const MouseCase cases[] = {
        {"lower button", 0, {92, 90}, {92, 90}, 10},
        {"upper button", 55, {92, 5}, {92, 5}, 45},
        {"track below the thumb", 0, {92, 60}, {92, 60}, 100},
        {"track above the thumb", 300, {92, 20}, {92, 20}, 200},
        {"thumb dragged by a third of its travel", 0, {92, 20}, {92, 37}, 100},
        {"thumb dragged past the end", 0, {92, 20}, {92, 500}, 300},
        {"thumb dragged back past the start", 300, {92, 70}, {92, -200}, 0},
        {"thumb dragged sideways only", 0, {92, 20}, {10, 20}, 0},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CVerticalLayoutUI> layout(MakeScrolling<CVerticalLayoutUI>(20));
        layout->SetScrollPos(SIZE{0, c.start});
        CScrollBarUI* bar = layout->GetVerticalScrollBar();
        tagTEventUI down = Mouse(EventButtonDown, c.down.x, c.down.y);
        tagTEventUI move = Mouse(EventMouseMove, c.move.x, c.move.y);
        tagTEventUI up = Mouse(EventButtonUp, c.move.x, c.move.y);
        bar->Event(down);
        bar->Event(move);
        bar->Event(up);
        EXPECT_EQ(bar->GetScrollPos(), c.expected);
        EXPECT_EQ(layout->GetItemAt(0)->GetPos().top, -c.expected);
        // After the button-up the pointer no longer drags.
        tagTEventUI later = Mouse(EventMouseMove, 92, 95);
        bar->Event(later);
        EXPECT_EQ(bar->GetScrollPos(), c.expected);
    }
}

// Through the window: the button-down on the thumb takes the capture, moves outside the window still drag,
// and the button-up lets go.
TEST(Scroll, ThumbDragHoldsTheCaptureThroughTheWindow) {
    ManagedWindow window(100, 100);
    CVerticalLayoutUI* layout = MakeScrolling<CVerticalLayoutUI>(20);
    ASSERT_TRUE(window.manager().AttachDialog(layout));
    layout->SetPos(kBox);
    CScrollBarUI* bar = layout->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    ASSERT_EQ(window.manager().FindControl(POINT{92, 20}), bar);

    ::SendMessageW(window.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(92, 20));
    EXPECT_EQ(::GetCapture(), window.window());
    ::SendMessageW(window.window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(92, 37));
    EXPECT_EQ(layout->GetScrollPos().cy, 100);
    ::SendMessageW(window.window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 400));
    EXPECT_EQ(layout->GetScrollPos().cy, 300);
    EXPECT_EQ(::GetCapture(), window.window());
    ::SendMessageW(window.window(), WM_LBUTTONUP, 0, MAKELPARAM(150, 400));
    EXPECT_EQ(::GetCapture(), HWND(NULL));
    ::SendMessageW(window.window(), WM_MOUSEMOVE, 0, MAKELPARAM(92, 20));
    EXPECT_EQ(layout->GetScrollPos().cy, 300);
    EXPECT_EQ(layout->GetItemAt(19)->GetPos().bottom, 100) << "the last child ends at the bottom";
}

// Every layout pass brings the bar in line with the children: its range follows them, it goes (position
// and range 0, the children wide again) when they fit, and a range that shrinks under the position pulls
// the children back with it.
TEST(Scroll, TheRangeFollowsChildrenAddedAndRemoved) {
    struct Step {
        const char* name;
        int scrollTo;
        int count;
        bool shown;
        int range;
        int pos;
        int childWidth;
    };
    const Step steps[] = {
        {"twenty", 0, 20, true, 300, 0, 84},       {"scrolled to the end", 300, 20, true, 300, 300, 84},
        {"ten left", 300, 10, true, 100, 100, 84}, {"five fit exactly", 0, 5, false, 0, 0, 100},
        {"three", 0, 3, false, 0, 0, 100},         {"eight again", 0, 8, true, 60, 0, 84},
        {"none", 0, 0, false, 0, 0, 100},
    };
    std::unique_ptr<CVerticalLayoutUI> layout(MakeScrolling<CVerticalLayoutUI>(20));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        layout->SetScrollPos(SIZE{0, s.scrollTo});
        while (layout->GetCount() > s.count)
            ASSERT_TRUE(layout->RemoveAt(layout->GetCount() - 1));
        while (layout->GetCount() < s.count) {
            CControlUI* child = new CControlUI;
            child->SetFixedHeight(20);
            ASSERT_TRUE(layout->Add(child));
        }
        layout->SetPos(kBox);
        CScrollBarUI* bar = layout->GetVerticalScrollBar();
        EXPECT_EQ(bar->IsVisible(), s.shown);
        EXPECT_EQ(bar->GetScrollRange(), s.range);
        EXPECT_EQ(bar->GetScrollPos(), s.pos);
        EXPECT_EQ(layout->GetScrollRange().cy, s.range);
        if (s.count > 0) {
            EXPECT_RECT((RECT{0, -s.pos, s.childWidth, 20 - s.pos}), layout->GetItemAt(0)->GetPos());
            const RECT last = layout->GetItemAt(s.count - 1)->GetPos();
            EXPECT_EQ(last.top, 20 * (s.count - 1) - s.pos);
        }
    }
    // Scrolling is a no-op while the bar is hidden.
    tagTEventUI wheel = Wheel(1);
    layout->DoEvent(wheel);
    EXPECT_EQ(layout->GetScrollPos().cy, 0);
}

// The horizontal layout keeps its own bar: shown below the children while they are wider than the layout,
// taking its height from them, and hidden again when they fit.
TEST(Scroll, TheHorizontalLayoutKeepsItsOwnBar) {
    std::unique_ptr<CHorizontalLayoutUI> row(MakeScrolling<CHorizontalLayoutUI>(10, 30));
    CScrollBarUI* bar = row->GetHorizontalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsHorizontal());
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollRange(), 200);
    EXPECT_RECT((RECT{0, 84, 100, 100}), bar->GetPos());
    EXPECT_RECT((RECT{0, 0, 30, 84}), row->GetItemAt(0)->GetPos());

    row->LineRight();
    EXPECT_RECT((RECT{-10, 0, 20, 84}), row->GetItemAt(0)->GetPos());
    tagTEventUI end = Key(VK_END);
    row->DoEvent(end);
    EXPECT_EQ(row->GetScrollPos().cx, 200);
    EXPECT_EQ(row->GetItemAt(9)->GetPos().right, 100);

    // Fewer children: the range shrinks under the position and the children follow at once.
    for (int i = 0; i < 5; ++i)
        row->RemoveAt(0);
    row->SetPos(kBox);
    EXPECT_EQ(bar->GetScrollRange(), 50);
    EXPECT_EQ(bar->GetScrollPos(), 50);
    EXPECT_RECT((RECT{-50, 0, -20, 84}), row->GetItemAt(0)->GetPos());

    // They fit: the bar goes and the children get the whole height.
    row->RemoveAt(0);
    row->RemoveAt(0);
    row->SetPos(kBox);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollRange(), 0);
    EXPECT_EQ(row->GetScrollPos().cx, 0);
    EXPECT_RECT((RECT{0, 0, 30, 100}), row->GetItemAt(0)->GetPos());

    // Needed again, then no child at all: the bar goes with the last child.
    for (int i = 0; i < 4; ++i) {
        CControlUI* child = new CControlUI;
        child->SetFixedWidth(30);
        row->Add(child);
    }
    row->SetPos(kBox);
    row->EndRight();
    ASSERT_TRUE(bar->IsVisible());
    row->RemoveAll();
    row->SetPos(kBox);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollRange(), 0);
    EXPECT_EQ(bar->GetScrollPos(), 0);
}

// A vertical bar in a horizontal layout has nothing to scroll. A vertical layout keeps its horizontal bar
// from its widest child of fixed width; the children that fill the width become as wide as that, and the
// horizontal position moves them all sideways.
TEST(Scroll, TheBarAcrossTheAxis) {
    std::unique_ptr<CHorizontalLayoutUI> row(MakeScrolling<CHorizontalLayoutUI>(10, 30));
    row->EnableScrollBar(true, true);
    row->SetPos(kBox);
    EXPECT_FALSE(row->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(row->GetHorizontalScrollBar()->GetPos().right, 100);

    std::unique_ptr<CVerticalLayoutUI> column(MakeScrolling<CVerticalLayoutUI>(20));
    column->EnableScrollBar(true, true);
    column->GetItemAt(0)->SetFixedWidth(250);
    column->SetPos(kBox);
    CScrollBarUI* across = column->GetHorizontalScrollBar();
    EXPECT_TRUE(across->IsVisible());
    EXPECT_EQ(column->GetScrollRange().cx, 166);
    EXPECT_EQ(column->GetScrollRange().cy, 316);
    EXPECT_RECT((RECT{0, 84, 84, 100}), across->GetPos());
    EXPECT_RECT((RECT{84, 0, 100, 84}), column->GetVerticalScrollBar()->GetPos());
    EXPECT_RECT((RECT{0, 0, 250, 20}), column->GetItemAt(0)->GetPos());
    EXPECT_RECT((RECT{0, 20, 250, 40}), column->GetItemAt(1)->GetPos());

    column->EndRight();
    EXPECT_RECT((RECT{-166, 20, 84, 40}), column->GetItemAt(1)->GetPos());
    column->SetPos(kBox);
    EXPECT_RECT((RECT{-166, 20, 84, 40}), column->GetItemAt(1)->GetPos());

    // No child of fixed width any more: the bar goes and the children fit the width again.
    column->GetItemAt(0)->SetFixedWidth(0);
    column->SetPos(kBox);
    EXPECT_FALSE(across->IsVisible());
    EXPECT_EQ(column->GetScrollPos().cx, 0);
    EXPECT_EQ(column->GetScrollRange().cy, 300);
    EXPECT_RECT((RECT{0, 20, 84, 40}), column->GetItemAt(1)->GetPos());
}

// The application's range for a vertical layout's horizontal bar stays: the children that fill the width
// are widened through it, a wider child of fixed width stretches it further for as long as it is there,
// and only the application takes it back.
TEST(Scroll, AVerticalLayoutKeepsTheApplicationsRangeAcrossIt) {
    std::unique_ptr<CVerticalLayoutUI> column(MakeScrolling<CVerticalLayoutUI>(2));
    column->EnableScrollBar(true, true);
    column->GetItemAt(0)->SetFixedWidth(250);
    column->SetPos(kBox);
    CScrollBarUI* across = column->GetHorizontalScrollBar();
    ASSERT_TRUE(across->IsVisible());
    ASSERT_EQ(across->GetScrollRange(), 150);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool shown;
        int range;
        int fillingWidth; // of the child without a fixed width
    };
    const Step steps[] = {
        {"the application asks for more", [&] { across->SetScrollRange(300); }, true, 300, 400},
        {"a child of fixed width needs more still", [&] { column->GetItemAt(0)->SetFixedWidth(600); }, true,
         500, 600},
        {"that child is narrow again", [&] { column->GetItemAt(0)->SetFixedWidth(0); }, true, 300, 400},
        {"laid out once more", [] {}, true, 300, 400},
        {"the application takes its range back", [&] { across->SetScrollRange(0); }, false, 0, 100},
        {"and asks again while the bar is hidden", [&] { across->SetScrollRange(40); }, true, 40, 140},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        column->SetPos(kBox);
        EXPECT_EQ(across->IsVisible(), step.shown);
        EXPECT_EQ(across->GetScrollRange(), step.range);
        EXPECT_EQ(column->GetScrollRange().cx, step.range);
        const RECT filling = column->GetItemAt(1)->GetPos();
        EXPECT_EQ(filling.right - filling.left, step.fillingWidth);
    }
    // The range scrolls the children sideways as any other.
    column->EndRight();
    EXPECT_EQ(column->GetItemAt(1)->GetPos().left, -40);
}

// The builder's element "ScrollBar" and the default lists "VScrollBar" / "HScrollBar" style the bars a
// container makes; "vscrollbarstyle" comes on top and "vscrollbar" false takes the bar away.
TEST(Scroll, DefaultListsAndStylesReachTheBars) {
    ManagedWindow window(100, 100);
    window.manager().AddDefaultAttributeList(W("VScrollBar"), W("width=\"10\" thumbcolor=\"#ff0000ff\""));
    window.manager().AddDefaultAttributeList(W("HScrollBar"), W("height=\"6\""));
    CVerticalLayoutUI* layout = new CVerticalLayoutUI;
    ASSERT_TRUE(window.manager().AttachDialog(layout));
    layout->SetAttribute(W("vscrollbarstyle"), W("linesize=\"3\" width=\"12\""));
    layout->SetAttribute(W("hscrollbar"), W("true"));
    CScrollBarUI* vertical = layout->GetVerticalScrollBar();
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->GetFixedWidth(), 12);
    EXPECT_EQ(vertical->GetPartColor(CScrollBarUI::PartThumb, CScrollBarUI::StateNormal), 0xFF0000FFu);
    ASSERT_NE(layout->GetHorizontalScrollBar(), nullptr);
    EXPECT_EQ(layout->GetHorizontalScrollBar()->GetFixedHeight(), 6);
    EXPECT_EQ(vertical->GetManager(), &window.manager());
    layout->SetAttribute(W("vscrollbar"), W("false"));
    EXPECT_EQ(layout->GetVerticalScrollBar(), nullptr);
    EXPECT_NE(layout->GetHorizontalScrollBar(), nullptr);
}

// A skin with both kinds of bar, built, laid out by the window's paint and scrolled by the mouse wheel
// through the window: over the vertical layout the wheel scrolls down, over the horizontal layout (which
// has no vertical bar) it scrolls right.
TEST(Scroll, ASkinWithScrollBarsScrollsByTheWheelThroughTheWindow) {
    ManagedWindow window(120, 100);
    const CUIString skin =
        W("<Window><Default name=\"VScrollBar\" value=\"width=&quot;10&quot;\"/>"
          "<VerticalLayout vscrollbar=\"true\" scrollstepsize=\"7\">"
          "<HorizontalLayout name=\"row\" height=\"40\" hscrollbar=\"true\" "
          "hscrollbarstyle=\"height=&quot;8&quot;\"><Control width=\"300\"/></HorizontalLayout>"
          "<Control height=\"200\"/><ScrollBar name=\"own\" horizontal=\"true\"/></VerticalLayout></Window>");
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(skin), NULL, nullptr, &window.manager());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(window.manager().AttachDialog(root));
    ::InvalidateRect(window.window(), NULL, FALSE);
    ::UpdateWindow(window.window());

    CContainerUI* column = static_cast<CContainerUI*>(root->GetInterface(UITEXT("Container")));
    CContainerUI* row = static_cast<CContainerUI*>(window.manager().FindControl(UITEXT("row")));
    CScrollBarUI* own = static_cast<CScrollBarUI*>(window.manager().FindControl(UITEXT("own")));
    ASSERT_NE(column, nullptr);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(column->GetScrollRange().cy, 156);
    EXPECT_RECT((RECT{110, 0, 120, 100}), column->GetVerticalScrollBar()->GetPos());
    EXPECT_EQ(row->GetScrollRange().cx, 190);
    EXPECT_RECT((RECT{0, 32, 110, 40}), row->GetHorizontalScrollBar()->GetPos());
    EXPECT_RECT((RECT{0, 240, 110, 256}), own->GetPos());

    // The wheel message carries screen coordinates.
    auto wheelDownAt = [&window](int x, int y) {
        POINT pt = {x, y};
        ::ClientToScreen(window.window(), &pt);
        ::SendMessageW(window.window(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    };
    wheelDownAt(50, 60);
    EXPECT_EQ(column->GetScrollPos().cy, 7);
    EXPECT_EQ(row->GetPos().top, -7);
    wheelDownAt(50, 10);
    EXPECT_EQ(row->GetScrollPos().cx, 8);
    EXPECT_EQ(column->GetScrollPos().cy, 7);
    EXPECT_EQ(row->GetItemAt(0)->GetPos().left, -8);
}

using ScrollPaint = gdiplus_test::GdiplusTest;

// The bar paints its track over its whole rectangle, then the buttons and the thumb, each in the colour of
// its state; a state without a colour of its own shows the normal one.
TEST_F(ScrollPaint, PartsInTheColoursOfTheirStates) {
    const uint32_t track = 0xFF202020, button1 = 0xFFFF0000, button2 = 0xFF0000FF, thumb = 0xFF00FF00,
                   thumbPushed = 0xFF008000, disabled = 0xFF808080;
    struct PaintCase {
        const char* name;
        int pos;
        bool enabled;
        bool pushThumb;
        int thumbTop;
        uint32_t thumbColor;
    };
    // The buttons and the track have no disabled colour: they keep theirs.
    const PaintCase cases[] = {
        {"at the top", 0, true, false, 16, thumb},
        {"at the end", 300, true, false, 67, thumb},
        {"thumb pushed", 0, true, true, 16, thumbPushed},
        {"disabled", 0, false, false, 16, disabled},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        ManagedWindow window(100, 100);
        CVerticalLayoutUI* layout = new CVerticalLayoutUI;
        ASSERT_TRUE(window.manager().AttachDialog(layout));
        layout->SetAttribute(
            W("vscrollbarstyle"),
            W("trackcolor=\"#ff202020\" button1color=\"#ffff0000\" button2color=\"#ff0000ff\" "
              "thumbcolor=\"#ff00ff00\" thumbpushedcolor=\"#ff008000\" "
              "thumbdisabledcolor=\"#ff808080\""));
        for (int i = 0; i < 20; ++i) {
            CControlUI* child = new CControlUI;
            child->SetFixedHeight(20);
            child->SetBkColor(0xFFFFFFFF);
            layout->Add(child);
        }
        layout->SetPos(kBox);
        layout->SetScrollPos(SIZE{0, c.pos});
        CScrollBarUI* bar = layout->GetVerticalScrollBar();
        bar->SetEnabled(c.enabled);
        if (c.pushThumb) {
            tagTEventUI down = Mouse(EventButtonDown, 92, c.thumbTop + 1);
            bar->Event(down);
        }
        gdiplus_test::DibSurface surface(100, 100, 0);
        layout->DoPaint(surface.dc(), kBox);
        for (int y = 0; y < 100; ++y) {
            uint32_t expected = track;
            if (y < 16)
                expected = button1;
            else if (y >= 84)
                expected = button2;
            else if (y >= c.thumbTop && y < c.thumbTop + 17)
                expected = c.thumbColor;
            ASSERT_EQ(surface.at(92, y), expected) << "row " << y;
            ASSERT_EQ(surface.at(84, y), expected) << "row " << y;
        }
        EXPECT_EQ(surface.at(83, 50), 0xFFFFFFFFu) << "the children end where the bar begins";
    }
}

// Extreme ranges, positions and sizes give positions within 0..range and a thumb inside the track.
TEST(Scroll, HostileValuesStayDefined) {
    CScrollBarUI bar;
    bar.SetPos(RECT{0, 0, 16, 100});
    struct ValueCase {
        int range;
        int pos;
        int expectedRange;
        int expectedPos;
    };
    const ValueCase cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, INT_MIN, INT_MAX, 0},
        {-5, 3, 0, 0},
        {INT_MIN, INT_MAX, 0, 0},
        {10, 11, 10, 10},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.range) + " " + std::to_string(c.pos));
        bar.SetScrollRange(c.range);
        bar.SetScrollPos(c.pos);
        EXPECT_EQ(bar.GetScrollRange(), c.expectedRange);
        EXPECT_EQ(bar.GetScrollPos(), c.expectedPos);
        const RECT thumb = bar.GetThumbRect(), trackRect = bar.GetTrackRect();
        EXPECT_GE(thumb.top, trackRect.top);
        EXPECT_LE(thumb.bottom, trackRect.bottom);
        EXPECT_GE(thumb.bottom - thumb.top, CScrollBarUI::kMinThumbSize);
    }
    bar.SetLineSize(-4);
    EXPECT_EQ(bar.GetLineSize(), 8);

    // A bar across the whole coordinate range measures and drags without overflow.
    CScrollBarUI tall;
    tall.SetPos(RECT{0, INT_MIN, 16, INT_MAX});
    tall.SetScrollRange(INT_MAX);
    tall.SetScrollPos(INT_MAX / 2);
    const RECT tallThumb = tall.GetThumbRect();
    EXPECT_LT(tallThumb.top, tallThumb.bottom);
    tagTEventUI grab = Mouse(EventButtonDown, 8, tallThumb.top);
    tagTEventUI drag = Mouse(EventMouseMove, 8, INT_MAX);
    tall.Event(grab);
    tall.Event(drag);
    EXPECT_EQ(tall.GetScrollPos(), INT_MAX);

    // A bar too short for its buttons shares its length between them and has no track.
    bar.SetPos(RECT{0, 0, 16, 9});
    EXPECT_RECT((RECT{0, 0, 16, 4}), bar.GetButton1Rect());
    EXPECT_RECT((RECT{0, 4, 16, 9}), bar.GetButton2Rect());
    const RECT noTrack = bar.GetTrackRect();
    EXPECT_TRUE(::IsRectEmpty(&noTrack));

    // Children far beyond the 32-bit range: positions saturate and scrolling back returns to the start.
    std::unique_ptr<CVerticalLayoutUI> layout(new CVerticalLayoutUI);
    layout->EnableScrollBar(true, false);
    for (int i = 0; i < 3; ++i) {
        CControlUI* child = new CControlUI;
        child->SetMaxHeight(INT_MAX);
        child->SetFixedHeight(INT_MAX);
        layout->Add(child);
    }
    layout->SetPos(kBox);
    EXPECT_EQ(layout->GetScrollRange().cy, INT_MAX - 100);
    layout->EndDown();
    layout->PageDown();
    EXPECT_EQ(layout->GetScrollPos().cy, INT_MAX - 100);
    EXPECT_EQ(layout->GetItemAt(0)->GetPos().top, -(INT_MAX - 100));
    layout->HomeUp();
    EXPECT_EQ(layout->GetScrollPos().cy, 0);

    // An inset larger than the container pages by nothing rather than backwards.
    std::unique_ptr<CVerticalLayoutUI> squeezed(MakeScrolling<CVerticalLayoutUI>(20));
    squeezed->SetInset(RECT{0, 200, 0, 200});
    squeezed->SetPos(kBox);
    squeezed->SetScrollPos(SIZE{0, 50});
    ASSERT_EQ(squeezed->GetScrollPos().cy, 50);
    squeezed->PageDown();
    EXPECT_EQ(squeezed->GetScrollPos().cy, 50);
}

// Destroy handlers that scroll, page and ask for new bars while the container is being deleted find
// defined state and leave nothing behind.
// (A container pointer: while the container's own destructor runs, the object is no layout any more.)
CContainerUI* dyingLayout = nullptr;

bool ScrollTheDyingLayout(void*) {
    dyingLayout->EndDown();
    dyingLayout->LineUp();
    dyingLayout->PageDown();
    dyingLayout->SetScrollPos(SIZE{5, 5});
    dyingLayout->EnableScrollBar(true, true);
    dyingLayout->SetPos(kBox);
    return true;
}

TEST(Scroll, ScrollingWhileTheTreeIsTornDownIsHarmless) {
    CVerticalLayoutUI* layout = MakeScrolling<CVerticalLayoutUI>(20);
    layout->EnableScrollBar(true, true);
    layout->SetScrollPos(SIZE{0, 120});
    dyingLayout = layout;
    layout->GetItemAt(3)->destroyHandlers += &ScrollTheDyingLayout;
    layout->GetVerticalScrollBar()->destroyHandlers += &ScrollTheDyingLayout;
    layout->GetHorizontalScrollBar()->destroyHandlers += &ScrollTheDyingLayout;
    delete layout;
    dyingLayout = nullptr;
    SUCCEED() << "no use after free, no leak (checked under the sanitizers)";
}

struct ScrollNotes : INotifyUI {
    int count = 0;
    void Notify(tagTNotifyUI& msg) override {
        if (controls_test::Narrow(msg.type) == "scroll")
            ++count;
    }
};

// A bar of its own (the builder's "ScrollBar") steps by its line size, pages by its length and tells the
// manager's listeners.
TEST(Scroll, ABarWithoutAnOwnerKeepsItsOwnPosition) {
    ManagedWindow window(100, 100);
    ScrollNotes notes;
    window.manager().AddNotifier(&notes);
    CHorizontalLayoutUI* root = new CHorizontalLayoutUI;
    CScrollBarUI* bar = new CScrollBarUI;
    bar->ApplyAttributeList(W("horizontal=\"true\" range=\"500\" value=\"7\" linesize=\"5\""));
    ASSERT_TRUE(root->Add(bar));
    ASSERT_TRUE(window.manager().AttachDialog(root));
    root->SetPos(RECT{0, 0, 100, 16});
    EXPECT_RECT((RECT{0, 0, 100, 16}), bar->GetPos());
    EXPECT_EQ(bar->GetScrollPos(), 7);
    tagTEventUI right = Mouse(EventButtonDown, 95, 8);
    bar->Event(right);
    EXPECT_EQ(bar->GetScrollPos(), 12);
    tagTEventUI page = Mouse(EventButtonDown, 80, 8);
    bar->Event(page);
    EXPECT_EQ(bar->GetScrollPos(), 112);
    tagTEventUI wheel = Wheel(0);
    bar->Event(wheel);
    EXPECT_EQ(bar->GetScrollPos(), 107);
    EXPECT_EQ(notes.count, 3);
    tagTEventUI atStart = Mouse(EventButtonDown, 5, 8);
    bar->SetScrollPos(0);
    bar->Event(atStart);
    EXPECT_EQ(notes.count, 3) << "no move, no notification";
    window.manager().RemoveNotifier(&notes);
}

} // namespace
