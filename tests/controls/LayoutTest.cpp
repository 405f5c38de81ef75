// Placement by the plain container, the vertical and the horizontal box layouts.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/VerticalLayoutUI.h"

#include <climits>
#include <memory>

namespace {

using controls_test::W;
using namespace SkinUI;

// One child of a layout case, as attributes.
struct Child {
    // Attribute list in skin syntax, applied before the child joins the layout, so that one SetPos
    // on the layout sees the final sizes, paddings and float flag.
    const char* attributes;
    // In the same coordinates as LayoutCase::rect, not relative to the layout's corner. Not
    // compared when the child is invisible.
    RECT expected;
};

enum class Kind { Vertical, Horizontal, Plain };

// One layout with its children, in the order they are added. That order decides the stacking, and
// the index links a child to its expected rectangle.
struct LayoutCase {
    const char* name;
    Kind kind;
    // Applied before the first child is added; carries inset and childpadding, which shape the
    // room the children get.
    const char* layoutAttributes;
    RECT rect;
    std::vector<Child> children;
};

// Builds an empty layout of the wanted kind. Plain leaves the switch and shares the final return,
// so the function returns a container on every path.
std::unique_ptr<CContainerUI> MakeLayout(Kind kind) {
    switch (kind) {
    case Kind::Vertical:
        return std::make_unique<CVerticalLayoutUI>();
    case Kind::Horizontal:
        return std::make_unique<CHorizontalLayoutUI>();
    case Kind::Plain:
        break;
    }
    return std::make_unique<CContainerUI>();
}

// Places one case and compares the visible children. It returns void because ASSERT_TRUE leaves
// the function on failure; the caller's loop then still goes on with the next case.
void RunLayout(const LayoutCase& c) {
    SCOPED_TRACE(c.name);
    auto layout = MakeLayout(c.kind);
    layout->ApplyAttributeList(W(c.layoutAttributes));
    // Only observes the children, to read their positions back. Nothing here deletes a child once
    // it has been added.
    std::vector<CControlUI*> children;
    for (const Child& spec : c.children) {
        CControlUI* child = new CControlUI;
        child->ApplyAttributeList(W(spec.attributes));
        ASSERT_TRUE(layout->Add(child));
        children.push_back(child);
    }
    // The single placement under test: the children are never positioned directly, so their
    // rectangles result from the layout's own arithmetic.
    layout->SetPos(c.rect);
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i) + ": " + c.children[i].attributes);
        // The position of a hidden child is not part of the contract checked here; its effect
        // shows in where the next visible child lands.
        if (!children[i]->IsVisible())
            continue;
        EXPECT_RECT(c.children[i].expected, children[i]->GetPos());
    }
}

// Fills the expected field of invisible children. RunLayout skips them, so the value is never
// compared.
const RECT kUnplaced = {0, 0, 0, 0};

// Free height is divided in whole pixels: 100 / 3 gives 33 each, and the remaining row stays
// unused below 99. Fixed heights and child paddings are taken off first, so two stretching
// children with a childpadding of 10 get (100 - 10) / 2 = 45.
TEST(VerticalLayout, SharesStretchesClampsAndPads) {
    // Limits do not cause a second division. With one fixed 40, both stretching children have a
    // share of (100 - 40) / 2 = 30; the one with a minimum of 50 takes 50, the other keeps 30, and
    // the column ends at 120, past the layout's 100. Across the column, a child fills the inset
    // content less its own padding: 10 + 5 + 1 = 16 on the left and 110 - 7 - 2 = 101 on the
    // right.
    const LayoutCase cases[] = {
        {"three stretching children share 100 rows, the last row stays empty",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"", {0, 0, 100, 33}}, {"", {0, 33, 100, 66}}, {"", {0, 66, 100, 99}}}},
        {"fixed heights overflow instead of shrinking",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"height=\"60\"", {0, 0, 100, 60}}, {"height=\"60\"", {0, 60, 100, 120}}}},
        {"a stretching child's minimum beats its share",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"minheight=\"50\"", {0, 0, 100, 50}},
          {"height=\"40\"", {0, 50, 100, 90}},
          {"", {0, 90, 100, 120}}}},
        {"the maximum wins over a larger minimum",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"maxheight=\"20\" minheight=\"40\"", {0, 0, 100, 20}}, {"height=\"10\"", {0, 20, 100, 30}}}},
        {"a fixed height is clamped by minimum and maximum",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"height=\"5\" minheight=\"8\"", {0, 0, 100, 8}},
          {"height=\"50\" maxheight=\"30\"", {0, 8, 100, 38}}}},
        {"padding around a single stretching child",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"padding=\"5,6,7,8\"", {5, 6, 93, 92}}}},
        {"child padding between fixed children",
         Kind::Vertical,
         "childpadding=\"4\"",
         {0, 0, 100, 100},
         {{"height=\"10\"", {0, 0, 100, 10}},
          {"height=\"10\"", {0, 14, 100, 24}},
          {"height=\"10\"", {0, 28, 100, 38}}}},
        {"child padding is taken from the stretch share",
         Kind::Vertical,
         "childpadding=\"10\"",
         {0, 0, 100, 100},
         {{"", {0, 0, 100, 45}}, {"", {0, 55, 100, 100}}}},
        {"invisible and float children take no room",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"height=\"10\"", {0, 0, 100, 10}},
          {"height=\"50\" visible=\"false\"", kUnplaced},
          {"float=\"true\" pos=\"5,5,15,15\"", {5, 5, 15, 15}},
          {"height=\"10\"", {0, 10, 100, 20}}}},
        {"inset narrows the content, widths come from the fixed width or the content",
         Kind::Vertical,
         "inset=\"5,6,7,8\"",
         {10, 10, 110, 110},
         {{"width=\"30\" height=\"10\"", {15, 16, 45, 26}},
          {"height=\"10\" padding=\"1,0,2,0\"", {16, 26, 101, 36}}}},
        {"widths are clamped by minimum and maximum",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"height=\"10\" maxwidth=\"50\"", {0, 0, 50, 10}},
          {"height=\"10\" width=\"5\" minwidth=\"20\"", {0, 10, 20, 20}},
          {"height=\"10\" padding=\"60,0,60,0\"", {60, 20, 60, 30}}}},
        {"an inset larger than the layout leaves empty children, never negative ones",
         Kind::Vertical,
         "inset=\"60,60,60,60\"",
         {0, 0, 100, 100},
         {{"", {60, 60, 60, 60}}}},
        {"sizes near the end of the 32-bit range saturate",
         Kind::Vertical,
         "",
         {0, 0, 100, 100},
         {{"height=\"2147483647\" maxheight=\"2147483647\"", {0, 0, 100, INT_MAX}},
          {"height=\"2147483647\" maxheight=\"2147483647\" padding=\"0,2147483647,0,2147483647\"",
           {0, INT_MAX, 100, INT_MAX}},
          {"", {0, INT_MAX, 100, INT_MAX}}}},
    };
    // Every case gets a new layout and new children, so neither positions nor attributes carry
    // over to the next one.
    for (const LayoutCase& c : cases)
        RunLayout(c);
}

// The vertical rules turned by 90 degrees. The strip of 238 in 410 columns leaves 172, so each
// spacer gets 86; with 11 columns and a fixed 4, each gets 7 / 2 = 3 and the row ends at 10.
TEST(HorizontalLayout, SharesStretchesClampsAndPads) {
    // A fixed width counts after clamping: 30 limited to 20, plus two child paddings of 5, leaves
    // 70 of 100, a share of 35. The minimum of 60 overrides that share for the first child, while
    // the last still gets 35 and reaches from 90 to 125.
    const LayoutCase cases[] = {
        {"the splash's strip between two stretching spacers",
         Kind::Horizontal,
         "",
         {0, 135, 410, 143},
         {{"", {0, 135, 86, 143}},
          {"width=\"238\" height=\"8\"", {86, 135, 324, 143}},
          {"", {324, 135, 410, 143}}}},
        {"an odd free width leaves the spare column at the right end",
         Kind::Horizontal,
         "",
         {0, 0, 11, 4},
         {{"", {0, 0, 3, 4}}, {"width=\"4\"", {3, 0, 7, 4}}, {"", {7, 0, 10, 4}}}},
        {"three stretching children share 100 columns",
         Kind::Horizontal,
         "",
         {0, 0, 100, 10},
         {{"", {0, 0, 33, 10}}, {"", {33, 0, 66, 10}}, {"", {66, 0, 99, 10}}}},
        {"heights come from the fixed height or the content less the paddings",
         Kind::Horizontal,
         "inset=\"1,2,3,4\"",
         {0, 0, 100, 50},
         {{"width=\"10\" height=\"5\" padding=\"0,3,0,0\"", {1, 5, 11, 10}},
          {"width=\"10\" padding=\"2,1,0,2\"", {13, 3, 23, 44}},
          {"width=\"10\" maxheight=\"7\"", {23, 2, 33, 9}},
          {"width=\"10\" padding=\"0,30,0,30\"", {33, 32, 43, 32}}}},
        {"minimum, maximum and child padding along the row",
         Kind::Horizontal,
         "childpadding=\"5\"",
         {0, 0, 100, 10},
         {{"minwidth=\"60\"", {0, 0, 60, 10}},
          {"width=\"30\" maxwidth=\"20\"", {65, 0, 85, 10}},
          {"", {90, 0, 125, 10}}}},
        {"float children are placed by their fixed position",
         Kind::Horizontal,
         "",
         {0, 0, 400, 300},
         {{"float=\"true\" pos=\"-100,10,-20,30\"", {300, 10, 380, 30}}, {"width=\"50\"", {0, 0, 50, 300}}}},
        {"widths near the end of the 32-bit range saturate",
         Kind::Horizontal,
         "childpadding=\"2147483647\"",
         {0, 0, 100, 10},
         {{"width=\"2147483647\" maxwidth=\"2147483647\"", {0, 0, INT_MAX, 10}},
          {"width=\"2147483647\" maxwidth=\"2147483647\"", {INT_MAX, 0, INT_MAX, 10}}}},
    };
    for (const LayoutCase& c : cases)
        RunLayout(c);
}

// The plain container does not divide its room: non-float children all receive the whole inner
// rectangle, even one with a fixed width of 10. Float coordinates count from the outer rectangle,
// negative ones from the far edge: -30 and -5 in a height of 300 become 270 and 295.
TEST(ContainerLayout, StacksEveryChildOnTheInnerRectangle) {
    const LayoutCase cases[] = {
        {"inset applies to every non-float child",
         Kind::Plain,
         "inset=\"5,5,5,5\"",
         {0, 0, 400, 300},
         {{"", {5, 5, 395, 295}}, {"width=\"10\"", {5, 5, 395, 295}}}},
        {"float children ignore the inset",
         Kind::Plain,
         "inset=\"5,5,5,5\"",
         {0, 0, 400, 300},
         {{"float=\"true\" pos=\"-100,10,-20,30\"", {300, 10, 380, 30}},
          {"float=\"true\" pos=\"0,0,10,10\"", {0, 0, 10, 10}},
          {"float=\"true\" pos=\"10,-30,20,-5\"", {10, 270, 20, 295}}}},
    };
    for (const LayoutCase& c : cases)
        RunLayout(c);
}

// The offsets are resolved again at each placement, so -100 means 300 in a width of 400 and 400 in
// a width of 500, and the child keeps its width of 80.
TEST(ContainerLayout, FloatChildFollowsTheFarEdgeWhenTheContainerGrows) {
    CContainerUI container;
    CControlUI* child = new CControlUI;
    child->ApplyAttributeList(W("float=\"true\" pos=\"-100,10,-20,30\""));
    ASSERT_TRUE(container.Add(child));
    container.SetPos(RECT{0, 0, 400, 300});
    EXPECT_RECT((RECT{300, 10, 380, 30}), child->GetPos());
    container.SetPos(RECT{0, 0, 500, 300});
    EXPECT_RECT((RECT{400, 10, 480, 30}), child->GetPos());
}

// The first placement only records the container's size; later ones move and grow by the change.
TEST(ContainerLayout, RelativeFloatMovesByItsShareOfTheChange) {
    CContainerUI container;
    CControlUI* child = new CControlUI;
    // The four relative values are percentages of the container's change: move x, move y, grow
    // width, grow height.
    child->ApplyAttributeList(W("float=\"true\" pos=\"10,10,30,20\" relativepos=\"50,0,20,100\""));
    ASSERT_TRUE(container.Add(child));
    container.SetPos(RECT{0, 0, 200, 100});
    EXPECT_RECT((RECT{10, 10, 30, 20}), child->GetPos());
    container.SetPos(RECT{0, 0, 300, 140});
    // The container grew by 100 and 40. Left moves by 50% of 100, from 10 to 60; the width of 20
    // gains 20% of 100 and becomes 40; the height of 10 gains all 40 and becomes 50.
    EXPECT_RECT((RECT{60, 10, 100, 60}), child->GetPos());

    // Percentages and changes at the ends of the range saturate instead of overflowing.
    CControlUI* extreme = new CControlUI;
    extreme->SetFloat(true);
    extreme->SetFixedXY(SIZE{INT_MAX, INT_MAX});
    extreme->SetFixedWidth(INT_MAX);
    extreme->SetRelativePos(SIZE{INT_MAX, INT_MIN}, SIZE{INT_MIN, INT_MAX});
    ASSERT_TRUE(container.Add(extreme));
    // This is the first placement for the new child and sets the size its later changes are
    // measured from. The next one shrinks the container to a single pixel, a change near the full
    // range, which is then multiplied by the extreme percentages.
    container.SetPos(RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    container.SetPos(RECT{0, 0, 1, 1});
    const RECT r = extreme->GetPos();
    // Only the order of the edges is required, not exact coordinates: a wrapped sum could put
    // right before left.
    EXPECT_GE(r.right, r.left);
    EXPECT_GE(r.bottom, r.top);
}

// A rectangle with right < left or bottom < top becomes empty at its left or top edge.
TEST(ControlGeometry, SetPosNormalisesInvertedRectangles) {
    // Given rectangle, then expected one. The axes are treated separately: a right of 5 with a
    // left of 10 becomes 10, while a valid bottom of 30 stays.
    const std::pair<RECT, RECT> cases[] = {
        {{10, 20, 5, 30}, {10, 20, 10, 30}},
        {{10, 20, 15, 5}, {10, 20, 15, 20}},
        {{10, 20, 5, 5}, {10, 20, 10, 20}},
        {{INT_MIN, 0, INT_MAX, 1}, {INT_MIN, 0, INT_MAX, 1}},
    };
    for (const auto& c : cases) {
        CControlUI control;
        control.SetPos(c.first);
        EXPECT_RECT(c.second, control.GetPos());
    }
    CControlUI wide;
    wide.SetPos(RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    // The true distance is 2^32 - 1 and does not fit an int, so the size saturates while the
    // stored edges keep their values.
    EXPECT_EQ(wide.GetWidth(), INT_MAX);
    EXPECT_EQ(wide.GetHeight(), INT_MAX);
    EXPECT_EQ(wide.GetX(), INT_MIN);
}

// A container hands an inverted rectangle to its children as given, less the inset.
TEST(ContainerLayout, ChildrenGetTheArgumentNotTheNormalisedRectangle) {
    CContainerUI container;
    CControlUI* child = new CControlUI;
    ASSERT_TRUE(container.Add(child));
    container.SetAttribute(W("inset"), W("1,1,1,1"));
    container.SetPos(RECT{50, 50, 10, 10});
    // Right and bottom are raised from 10 to 50, the same rule as for a plain control.
    EXPECT_RECT((RECT{50, 50, 50, 50}), container.GetPos());
    EXPECT_RECT((RECT{51, 51, 51, 51}), child->GetPos());
}

} // namespace
