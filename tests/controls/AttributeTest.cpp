// The attribute vocabulary of the control base, the container and the box layouts, and attribute lists.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/VerticalLayoutUI.h"

#include <climits>
#include <functional>

namespace {

using controls_test::Narrow;
using controls_test::W;
using namespace SkinUI;

// A control with some fields set to values that no attribute in the table gives, so that "left
// unchanged" can be told from "set to 0".
void Preset(CControlUI& c) {
    // Most size cases read these back: width="-5" is ignored, so 7 remains, while width="abc" is
    // written as 0.
    c.SetFixedWidth(7);
    c.SetFixedHeight(9);
    // The overall size 3 and the four sides of 4 are separate fields, so the border cases can tell
    // which of them an attribute wrote.
    c.SetBorderSize(3);
    c.SetBorderSize(RECT{4, 4, 4, 4});
    // Both colours are non-zero so that a value which parses to 0 shows as a write, and a misspelt
    // name such as "BkColor" shows as 0x11111111 left in place.
    c.SetBkColor(0x11111111);
    c.SetBorderColor(0x22222222);
}

struct AttributeCase {
    const char* name;
    const char* value;
    // Runs after the attribute has been set. It gets the base type, so a row about a derived class
    // must downcast, which is valid only if the factory given to RunCases builds that class.
    std::function<void(CControlUI&)> check;
};

// Each row gets a new control from make, so no row depends on the ones before it. Whatever make
// sets itself is in place before Preset runs, and Preset overwrites it where the two touch the
// same field.
void RunCases(const std::vector<AttributeCase>& cases, const std::function<CControlUI*()>& make) {
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=\"" + c.value + "\"");
        CControlUI* control = make();
        Preset(*control);
        control->SetAttribute(W(c.name), W(c.value));
        // An ASSERT that fails inside a check returns from that lambda only, so the delete below
        // still runs and the remaining rows are still tried.
        c.check(*control);
        delete control;
    }
}

TEST(ControlAttributes, ColoursBooleansTextsAndSizes) {
    // Colour digits are read as one 32-bit hex number: "#12" gives 0x12, nine digits overflow to
    // 0xFFFFFFFF, and a letter that is no hex digit or a second "#" gives 0. "bkcolor1" writes the
    // same field as "bkcolor". The 9999 expected for maxheight="-3" is the control's own starting
    // value, as Preset does not touch it.
    const std::vector<AttributeCase> cases = {
        // Background colours skip leading blanks and one "#"; six digits leave alpha 0.
        {"bkcolor", "#ffffff", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0x00FFFFFFu); }},
        {"bkcolor", "#ff3ed161", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0xFF3ED161u); }},
        {"bkcolor", "ffffff", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0x00FFFFFFu); }},
        {"bkcolor", " #ff3ed161", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0xFF3ED161u); }},
        {"bkcolor", "\t\r\n #12", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0x12u); }},
        {"bkcolor", "#zzzzzz", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0u); }},
        {"bkcolor", "##ff", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0u); }},
        {"bkcolor", "#123456789", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0xFFFFFFFFu); }},
        {"bkcolor1", "#ff000001", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0xFF000001u); }},
        {"bkcolor2", " #ff000002", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor2(), 0xFF000002u); }},
        {"bkcolor3", "#ff000003", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor3(), 0xFF000003u); }},
        // Border colours take a "#" only in the first position: a blank before it reads as 0.
        {"bordercolor", " #ff3ed161", [](CControlUI& c) { EXPECT_EQ(c.GetBorderColor(), 0u); }},
        {"bordercolor", "#ff3ed161", [](CControlUI& c) { EXPECT_EQ(c.GetBorderColor(), 0xFF3ED161u); }},
        {"focusbordercolor", " #ff3ed161", [](CControlUI& c) { EXPECT_EQ(c.GetFocusBorderColor(), 0u); }},
        {"focusbordercolor", "#80ff0000",
         [](CControlUI& c) { EXPECT_EQ(c.GetFocusBorderColor(), 0x80FF0000u); }},
        {"colorhsl", "true", [](CControlUI& c) { EXPECT_TRUE(c.IsColorHSL()); }},
        // Booleans: exactly "true".
        {"visible", "TRUE", [](CControlUI& c) { EXPECT_FALSE(c.IsVisible()); }},
        {"visible", "1", [](CControlUI& c) { EXPECT_FALSE(c.IsVisible()); }},
        {"visible", "true", [](CControlUI& c) { EXPECT_TRUE(c.IsVisible()); }},
        {"enabled", "false", [](CControlUI& c) { EXPECT_FALSE(c.IsEnabled()); }},
        {"mouse", "no", [](CControlUI& c) { EXPECT_FALSE(c.IsMouseEnabled()); }},
        {"keyboard", "False", [](CControlUI& c) { EXPECT_FALSE(c.IsKeyboardEnabled()); }},
        {"float", "true", [](CControlUI& c) { EXPECT_TRUE(c.IsFloat()); }},
        {"menu", "true", [](CControlUI& c) { EXPECT_TRUE(c.IsContextMenuUsed()); }},
        // Texts.
        {"name", "spacer", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetName()), "spacer"); }},
        {"text", "hello", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetText()), "hello"); }},
        {"userdata", "u", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetUserData()), "u"); }},
        {"tooltip", "a<n>b<n>", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetToolTip()), "a\r\nb\r\n"); }},
        {"shortcut", "Qx", [](CControlUI& c) { EXPECT_EQ(c.GetShortcut(), WCHAR('Q')); }},
        {"shortcut", "", [](CControlUI& c) { EXPECT_EQ(c.GetShortcut(), WCHAR(0)); }},
        {"virtualwnd", "page", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetVirtualWnd()), "page"); }},
        {"bkimage", "bk\\a.png", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetBkImage()), "bk\\a.png"); }},
        {"foreimage", "f.png", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetForeImage()), "f.png"); }},
        {"normalimage", "n.png", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetNormalImage()), "n.png"); }},
        {"hotimage", "h.png", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetHotImage()), "h.png"); }},
        {"pushedimage", "p.png", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetPushedImage()), "p.png"); }},
        {"focusedimage", "o.png", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetFocusedImage()), "o.png"); }},
        {"disabledimage", "d.png", [](CControlUI& c) { EXPECT_EQ(Narrow(c.GetDisabledImage()), "d.png"); }},
        // Sizes: negative values are ignored, text without digits is 0, huge values saturate.
        {"width", "-5", [](CControlUI& c) { EXPECT_EQ(c.GetFixedWidth(), 7); }},
        {"width", "abc", [](CControlUI& c) { EXPECT_EQ(c.GetFixedWidth(), 0); }},
        {"width", "99999999999", [](CControlUI& c) { EXPECT_EQ(c.GetFixedWidth(), INT_MAX); }},
        {"height", "135", [](CControlUI& c) { EXPECT_EQ(c.GetFixedHeight(), 135); }},
        {"minwidth", "-1", [](CControlUI& c) { EXPECT_EQ(c.GetMinWidth(), 0); }},
        {"minwidth", "12", [](CControlUI& c) { EXPECT_EQ(c.GetMinWidth(), 12); }},
        {"minheight", "13", [](CControlUI& c) { EXPECT_EQ(c.GetMinHeight(), 13); }},
        {"maxwidth", "14", [](CControlUI& c) { EXPECT_EQ(c.GetMaxWidth(), 14); }},
        {"maxheight", "-3", [](CControlUI& c) { EXPECT_EQ(c.GetMaxHeight(), 9999); }},
        {"padding", "5,6",
         [](CControlUI& c) {
             // Numbers missing from the end of the list read as 0. The extra parentheses keep the
             // commas inside the braces from splitting the macro's arguments.
             EXPECT_RECT((RECT{5, 6, 0, 0}), c.GetPadding());
         }},
        {"padding", "1,2,3,4,5",
         [](CControlUI& c) {
             // A fifth number is dropped, not treated as an error that voids the first four.
             EXPECT_RECT((RECT{1, 2, 3, 4}), c.GetPadding());
         }},
        // Borders: a single number sets the size and clears the sides; a list sets only the sides.
        {"bordersize", "2",
         [](CControlUI& c) {
             // The size goes from Preset's 3 to 2, and the sides go from 4 to 0.
             EXPECT_EQ(c.GetBorderSize(), 2);
             // The OR of the four sides is 0 only when each of them is 0, so one check covers them
             // all.
             EXPECT_EQ(c.GetLeftBorderSize() | c.GetTopBorderSize() | c.GetRightBorderSize() |
                           c.GetBottomBorderSize(),
                       0);
         }},
        {"bordersize", "1,0,1,0",
         [](CControlUI& c) {
             // Still Preset's 3: the list form does not touch the overall size.
             EXPECT_EQ(c.GetBorderSize(), 3);
             EXPECT_EQ(c.GetLeftBorderSize(), 1);
             EXPECT_EQ(c.GetTopBorderSize(), 0);
             EXPECT_EQ(c.GetRightBorderSize(), 1);
             EXPECT_EQ(c.GetBottomBorderSize(), 0);
         }},
        {"bordersize", "1,2,,",
         [](CControlUI& c) {
             // An empty place in the list counts as 0 and is written, so the right side drops from
             // 4 to 0 and does not keep its old value.
             EXPECT_EQ(c.GetBorderSize(), 3);
             EXPECT_EQ(c.GetLeftBorderSize(), 1);
             EXPECT_EQ(c.GetTopBorderSize(), 2);
             EXPECT_EQ(c.GetRightBorderSize(), 0);
         }},
        {"leftbordersize", "5", [](CControlUI& c) { EXPECT_EQ(c.GetLeftBorderSize(), 5); }},
        {"topbordersize", "6", [](CControlUI& c) { EXPECT_EQ(c.GetTopBorderSize(), 6); }},
        {"rightbordersize", "7", [](CControlUI& c) { EXPECT_EQ(c.GetRightBorderSize(), 7); }},
        {"bottombordersize", "8", [](CControlUI& c) { EXPECT_EQ(c.GetBottomBorderSize(), 8); }},
        {"borderstyle", "2", [](CControlUI& c) { EXPECT_EQ(c.GetBorderStyle(), 2); }},
        {"borderround", "4,5",
         [](CControlUI& c) {
             EXPECT_EQ(c.GetBorderRound().cx, 4);
             EXPECT_EQ(c.GetBorderRound().cy, 5);
         }},
        {"relativepos", "50,0,10,20",
         [](CControlUI& c) {
             // Giving the attribute also turns the relative flag on. The numbers are read as both
             // moves first, then both zooms, with x before y in each pair.
             const tagTRelativePosUI r = c.GetRelativePos();
             EXPECT_TRUE(r.relative);
             EXPECT_EQ(r.moveXPercent, 50);
             EXPECT_EQ(r.moveYPercent, 0);
             EXPECT_EQ(r.zoomXPercent, 10);
             EXPECT_EQ(r.zoomYPercent, 20);
         }},
        // Names are case-sensitive and unknown ones are ignored.
        {"BkColor", "#ff000000", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0x11111111u); }},
        {"bkcolor ", "#ff000000", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0x11111111u); }},
        {"nosuch", "1", [](CControlUI& c) { EXPECT_EQ(c.GetFixedWidth(), 7); }},
        {"inset", "1,1,1,1", [](CControlUI& c) { EXPECT_EQ(c.GetFixedWidth(), 7); }},
    };
    // The rows run on the base class itself, which is why "inset", a name the container adds,
    // counts as unknown here.
    RunCases(cases, [] { return new CControlUI; });
}

struct PosCase {
    const char* value;
    // Expected results: the fixed position, then the fixed size. A size of 7 by 9 means that
    // Preset's values were kept.
    SIZE xy;
    int width, height;
};

// Negative coordinates count from the far edges; the size is r - l and b - t, saturated, and a negative
// size leaves the fixed size as it was.
TEST(ControlAttributes, PosSetsFixedPositionAndSize) {
    // For "-100,10,-20,30" the width is -20 - -100 = 80, and because the left is negative the x
    // position is taken from the right, -20. "1,2,," reads as 1,2,0,0, so the sizes -1 and -2 are
    // refused and 7 by 9 stays. With the extreme left and right the difference is 4294967295,
    // which is cut to INT_MAX instead of wrapping to -1. The empty text reads as four zeros, and a
    // size of 0 is accepted.
    const PosCase cases[] = {
        {"10,20,110,70", {10, 20}, 100, 50},
        {"-100,10,-20,30", {-20, 10}, 80, 20},
        {"0,0,0,0", {0, 0}, 0, 0},
        {"1,2,,", {1, 2}, 7, 9},
        {"5,5,1,1", {5, 5}, 7, 9},
        {"-2147483648,0,2147483647,2147483647", {2147483647, 0}, INT_MAX, INT_MAX},
        {"-99999999999,-99999999999,99999999999,99999999999", {INT_MAX, INT_MAX}, INT_MAX, INT_MAX},
        {"", {0, 0}, 0, 0},
    };
    for (const PosCase& c : cases) {
        SCOPED_TRACE(c.value);
        CControlUI control;
        // Without this the rows with a negative size could not show that the old size survives.
        Preset(control);
        control.SetAttribute(W("pos"), W(c.value));
        EXPECT_EQ(control.GetFixedXY().cx, c.xy.cx);
        EXPECT_EQ(control.GetFixedXY().cy, c.xy.cy);
        EXPECT_EQ(control.GetFixedWidth(), c.width);
        EXPECT_EQ(control.GetFixedHeight(), c.height);
    }
}

// The last rows use names from the base control to show that the container passes on what it does
// not know. "sepheight" is known to neither, so no cursor flag appears.
TEST(ContainerAttributes, OwnNamesFirstTheRestGoToTheBase) {
    const std::vector<AttributeCase> cases = {
        {"inset", "5,5,5,5",
         [](CControlUI& c) {
             EXPECT_RECT((RECT{5, 5, 5, 5}), static_cast<CContainerUI&>(c).GetInset());
         }},
        {"inset", "1,2",
         [](CControlUI& c) {
             EXPECT_RECT((RECT{1, 2, 0, 0}), static_cast<CContainerUI&>(c).GetInset());
         }},
        {"childpadding", "4",
         [](CControlUI& c) { EXPECT_EQ(static_cast<CContainerUI&>(c).GetChildPadding(), 4); }},
        {"mousechild", "false",
         [](CControlUI& c) { EXPECT_FALSE(static_cast<CContainerUI&>(c).IsMouseChildEnabled()); }},
        {"scrollstepsize", "0",
         [](CControlUI& c) { EXPECT_EQ(static_cast<CContainerUI&>(c).GetScrollStepSize(), 10); }},
        {"scrollstepsize", "-4",
         [](CControlUI& c) { EXPECT_EQ(static_cast<CContainerUI&>(c).GetScrollStepSize(), 10); }},
        {"scrollstepsize", "12",
         [](CControlUI& c) { EXPECT_EQ(static_cast<CContainerUI&>(c).GetScrollStepSize(), 12); }},
        {"vscrollbar", "true",
         [](CControlUI& c) {
             // Turning the bar on creates it with this container as its owner. The bar for the
             // other direction must stay null.
             CScrollBarUI* bar = static_cast<CContainerUI&>(c).GetVerticalScrollBar();
             ASSERT_NE(bar, nullptr);
             EXPECT_FALSE(bar->IsHorizontal());
             EXPECT_EQ(bar->GetOwner(), &c);
             EXPECT_EQ(static_cast<CContainerUI&>(c).GetHorizontalScrollBar(), nullptr);
         }},
        {"hscrollbarstyle", "height=\"4\" thumbcolor=\"#ff00ff00\"",
         [](CControlUI& c) {
             // The style alone is enough to create the bar, with no "hscrollbar" before it. Its
             // value is itself an attribute list, applied to the new bar: height and thumbcolor
             // end up there, not on the container.
             CScrollBarUI* bar = static_cast<CContainerUI&>(c).GetHorizontalScrollBar();
             ASSERT_NE(bar, nullptr);
             EXPECT_TRUE(bar->IsHorizontal());
             EXPECT_EQ(bar->GetFixedHeight(), 4);
             EXPECT_EQ(bar->GetPartColor(CScrollBarUI::PartThumb, CScrollBarUI::StateNormal), 0xFF00FF00u);
             EXPECT_EQ(static_cast<CContainerUI&>(c).GetVerticalScrollBar(), nullptr);
         }},
        {"bkcolor", "#ff102030", [](CControlUI& c) { EXPECT_EQ(c.GetBkColor(), 0xFF102030u); }},
        {"width", "40", [](CControlUI& c) { EXPECT_EQ(c.GetFixedWidth(), 40); }},
        {"sepheight", "4", [](CControlUI& c) { EXPECT_EQ(c.GetControlFlags(), 0u); }},
    };
    RunCases(cases, [] {
        CContainerUI* c = new CContainerUI;
        // The known starting step for the "scrollstepsize" rows: 0 and -4 are refused and leave
        // 10, while 12 replaces it.
        c->SetScrollStepSize(10);
        return c;
    });
}

TEST(LayoutAttributes, SeparatorAndImmediateModePerLayout) {
    CVerticalLayoutUI vertical;
    // The separator of a vertical layout has a height only, so the width is ignored and no cursor
    // flag is raised.
    vertical.SetAttribute(W("sepwidth"), W("5"));
    EXPECT_EQ(vertical.GetSepHeight(), 0);
    EXPECT_EQ(vertical.GetControlFlags(), 0u);
    // Unlike "width" or "height", a separator size may be negative and keeps its sign.
    vertical.SetAttribute(W("sepheight"), W("-4"));
    vertical.SetAttribute(W("sepimm"), W("true"));
    vertical.SetAttribute(W("childpadding"), W("3"));
    EXPECT_EQ(vertical.GetSepHeight(), -4);
    EXPECT_TRUE(vertical.IsSepImmMode());
    EXPECT_EQ(vertical.GetChildPadding(), 3);
    // A non-zero separator makes an enabled layout ask for cursor messages, and -4 counts as
    // non-zero.
    EXPECT_EQ(vertical.GetControlFlags(), CONTROLFLAG_SETCURSOR);
    // Disabling alone takes the flag away, although the separator height is still set.
    vertical.SetEnabled(false);
    EXPECT_EQ(vertical.GetControlFlags(), 0u);

    CHorizontalLayoutUI horizontal;
    horizontal.SetAttribute(W("sepheight"), W("5"));
    EXPECT_EQ(horizontal.GetSepWidth(), 0);
    horizontal.SetAttribute(W("sepwidth"), W("6"));
    // Only the exact text "true" switches the mode on, so it stays off here. The flag checked
    // below is raised all the same, as it does not depend on the mode.
    horizontal.SetAttribute(W("sepimm"), W("TRUE"));
    EXPECT_EQ(horizontal.GetSepWidth(), 6);
    EXPECT_FALSE(horizontal.IsSepImmMode());
    EXPECT_EQ(horizontal.GetControlFlags(), CONTROLFLAG_SETCURSOR);
}

TEST(Identity, ClassesAndInterfaces) {
    CControlUI control;
    CContainerUI container;
    CVerticalLayoutUI vertical;
    CHorizontalLayoutUI horizontal;
    // Class names end in "UI", while the interface names asked for below do not.
    EXPECT_EQ(Narrow(control.GetClass()), "ControlUI");
    EXPECT_EQ(Narrow(container.GetClass()), "ContainerUI");
    EXPECT_EQ(Narrow(vertical.GetClass()), "VerticalLayoutUI");
    EXPECT_EQ(Narrow(horizontal.GetClass()), "HorizontalLayoutUI");

    EXPECT_EQ(control.GetInterface(W("Control")), &control);
    // Interface names are case-sensitive, and an unknown or null name gives null.
    EXPECT_EQ(control.GetInterface(W("control")), nullptr);
    EXPECT_EQ(control.GetInterface(W("Container")), nullptr);
    EXPECT_EQ(control.GetInterface(nullptr), nullptr);
    EXPECT_EQ(container.GetInterface(W("Container")), &container);
    // A base class may lie at a different address inside the object. Callers cast the result
    // straight to the interface they named, so the pointer must already be the one for that base;
    // the casts here compare exactly that address.
    EXPECT_EQ(container.GetInterface(W("IContainer")), static_cast<IContainerUI*>(&container));
    EXPECT_EQ(container.GetInterface(W("Control")), static_cast<CControlUI*>(&container));
    EXPECT_EQ(vertical.GetInterface(W("VerticalLayout")), &vertical);
    // A layout answers to its own name and to those of its bases, but not to that of its sibling.
    EXPECT_EQ(vertical.GetInterface(W("HorizontalLayout")), nullptr);
    EXPECT_EQ(vertical.GetInterface(W("IContainer")), static_cast<IContainerUI*>(&vertical));
    EXPECT_EQ(horizontal.GetInterface(W("HorizontalLayout")), &horizontal);
    EXPECT_EQ(horizontal.GetInterface(W("Container")), static_cast<CContainerUI*>(&horizontal));
}

struct ListCase {
    const char* list;
    int width, height; // expected fixed size afterwards (starting from 7 x 9)
};

TEST(AttributeLists, PairsNeedQuotesAndExactlyOneSpaceBetween) {
    // Pairs take effect as they are read, so a fault later in the list leaves the earlier ones
    // applied: with no space between the pairs the width becomes 5 and the height stays 9. A value
    // without its opening or closing quote is not applied. A pair with an empty name does not stop
    // the reading, and an empty value reads as 0. In the last row the height takes the 1 before
    // the comma and the width of -3 is refused.
    const ListCase cases[] = {
        {"width=\"5\" height=\"6\"", 5, 6},
        {"width=\"5\"height=\"6\"", 5, 9},
        {"width=\"5\"  height=\"6\"", 5, 9},
        {"width=5 height=\"6\"", 7, 9},
        {"width=\"5", 7, 9},
        {"width", 7, 9},
        {"width=\"5\" ", 5, 9},
        {"=\"1\" width=\"5\"", 5, 9},
        {" width=\"5\"", 7, 9},
        {"\nwidth=\"5\"", 7, 9},
        {"width=\"\" height=\"6\"", 0, 6},
        {"", 7, 9},
        {"height=\"1,2,,\" width=\"-3\"", 7, 1},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.list);
        CControlUI control;
        Preset(control);
        // The control itself is returned even when the list is malformed, so the result says
        // nothing about whether the pairs were applied.
        EXPECT_EQ(control.ApplyAttributeList(W(c.list)), &control);
        EXPECT_EQ(control.GetFixedWidth(), c.width);
        EXPECT_EQ(control.GetFixedHeight(), c.height);
    }
    CControlUI control;
    // A null list is accepted and still returns the control.
    EXPECT_EQ(control.ApplyAttributeList(nullptr), &control);
}

// The list goes through the control's own SetAttribute, so derived names work.
TEST(AttributeLists, ReachTheDerivedAttributeTable) {
    CVerticalLayoutUI layout;
    // One name from each level: "sepheight" from the vertical layout, "inset" from the container
    // and "bkcolor" from the base control.
    layout.ApplyAttributeList(W("sepheight=\"3\" inset=\"1,2,3,4\" bkcolor=\"#ff000001\""));
    EXPECT_EQ(layout.GetSepHeight(), 3);
    EXPECT_RECT((RECT{1, 2, 3, 4}), layout.GetInset());
    EXPECT_EQ(layout.GetBkColor(), 0xFF000001u);
}

} // namespace
