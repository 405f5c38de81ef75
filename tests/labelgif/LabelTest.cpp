// The label: its attribute vocabulary, focus and other events, the size it asks its layout for (with and
// without a manager, measured or fixed), and the pixels of its text, the splash's caption among them.
#include "engine/controls/LabelUI.h"
#include "engine/markup/DialogBuilder.h"
#include "tests/builder/SkinTestSupport.h"
#include "support/GdiplusTestSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using gdiplus_test::DibSurface;

using namespace SkinUI;
using skintest::ManagedWindow;
using skintest::Narrow;
using skintest::W;

// One row sets attributes on a fresh label and gives the value expected from each getter
// afterwards. The order in `attributes` matters because a later one can undo an earlier one:
// "valign top" sets DT_SINGLELINE and a following "align left" clears it again.
struct AttributeCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> attributes; // applied in this order
    // DT_LEFT and DT_TOP are 0 in the Windows headers, so left and top alignment show up here only
    // as the absence of the other bits.
    UINT style;
    DWORD textColor;
    DWORD disabledColor;
    // Index into the manager's font list; -1 means that no font was chosen.
    int font;
    RECT padding;
    bool html;
    bool autoWidth;
};

TEST(Label, AttributesSetStyleColoursFontPaddingAndFlags) {
    const RECT none = {0, 0, 0, 0};
    // Expected values differ from the first row just where an attribute acts. A six-digit colour
    // leaves the top byte 0 ("#ffffff" gives 0x00FFFFFF), an unreadable font number gives 0 and
    // not the initial -1, a three-number padding leaves the bottom at 0, and "yes" switches
    // endellipsis off as it is not "true".
    const AttributeCase cases[] = {
        {"initial", {}, DT_VCENTER, 0, 0, -1, none, false, false},
        {"align right", {{"align", "right"}}, DT_VCENTER | DT_RIGHT, 0, 0, -1, none, false, false},
        {"align center after right",
         {{"align", "right"}, {"align", "center"}},
         DT_VCENTER | DT_CENTER,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"align left clears centre, right and single line",
         {{"valign", "top"}, {"align", "center"}, {"align", "left"}},
         0,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"left and center in one value end centred",
         {{"align", "left center"}},
         DT_VCENTER | DT_CENTER,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"right clears single line",
         {{"valign", "top"}, {"align", "right"}},
         DT_RIGHT,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"align words are case-sensitive", {{"align", "Right"}}, DT_VCENTER, 0, 0, -1, none, false, false},
        {"valign bottom", {{"valign", "bottom"}}, DT_BOTTOM | DT_SINGLELINE, 0, 0, -1, none, false, false},
        {"valign top", {{"valign", "top"}}, DT_SINGLELINE, 0, 0, -1, none, false, false},
        {"valign center after bottom",
         {{"valign", "bottom"}, {"valign", "center"}},
         DT_VCENTER | DT_SINGLELINE,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"endellipsis on and off",
         {{"endellipsis", "true"}},
         DT_VCENTER | DT_END_ELLIPSIS,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"endellipsis off",
         {{"endellipsis", "true"}, {"endellipsis", "yes"}},
         DT_VCENTER,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"the splash's label",
         {{"align", "center"}, {"font", "0"}, {"textcolor", "#ffffff"}},
         DT_VCENTER | DT_CENTER,
         0x00FFFFFF,
         0,
         0,
         none,
         false,
         false},
        {"eight-digit colour",
         {{"textcolor", "#ff3ed161"}},
         DT_VCENTER,
         0xFF3ED161,
         0,
         -1,
         none,
         false,
         false},
        {"colour without #", {{"textcolor", "ff3ed161"}}, DT_VCENTER, 0xFF3ED161, 0, -1, none, false, false},
        {"a space before # gives 0",
         {{"textcolor", "#ff112233"}, {"textcolor", " #ff3ed161"}},
         DT_VCENTER,
         0,
         0,
         -1,
         none,
         false,
         false},
        {"disabled colour",
         {{"disabledtextcolor", "#80a0b0c0"}},
         DT_VCENTER,
         0,
         0x80A0B0C0,
         -1,
         none,
         false,
         false},
        {"font and padding",
         {{"font", " 3"}, {"textpadding", "4,1,5"}},
         DT_VCENTER,
         0,
         0,
         3,
         {4, 1, 5, 0},
         false,
         false},
        {"unreadable font", {{"font", "two"}}, DT_VCENTER, 0, 0, 0, none, false, false},
        {"html and measured width",
         {{"showhtml", "true"}, {"autocalcwidth", "true"}},
         DT_VCENTER,
         0,
         0,
         -1,
         none,
         true,
         true},
        {"only exactly true is true",
         {{"showhtml", "TRUE"}, {"autocalcwidth", "1"}},
         DT_VCENTER,
         0,
         0,
         -1,
         none,
         false,
         false},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new label for each row, so that no attribute of an earlier row carries over.
        CLabelUI label;
        for (const auto& attribute : c.attributes)
            label.SetAttribute(W(attribute.first).c_str(), W(attribute.second).c_str());
        EXPECT_EQ(label.GetTextStyle(), c.style);
        EXPECT_EQ(label.GetTextColor(), c.textColor);
        EXPECT_EQ(label.GetDisabledTextColor(), c.disabledColor);
        EXPECT_EQ(label.GetFont(), c.font);
        const RECT padding = label.GetTextPadding();
        // RECT has no comparison operator, so the four sides are compared one by one.
        EXPECT_TRUE(padding.left == c.padding.left && padding.top == c.padding.top &&
                    padding.right == c.padding.right && padding.bottom == c.padding.bottom);
        EXPECT_EQ(label.IsShowHtml(), c.html);
        EXPECT_EQ(label.GetAutoCalcWidth(), c.autoWidth);
    }
    // Everything else is the control base's.
    CLabelUI label;
    label.SetAttribute(UITEXT("width"), UITEXT("40"));
    label.SetAttribute(UITEXT("text"), UITEXT("hi"));
    EXPECT_EQ(label.GetFixedWidth(), 40);
    EXPECT_EQ(Narrow(label.GetText()), "hi");
}

TEST(Label, IdentityAndEvents) {
    CContainerUI parent;
    auto* label = new CLabelUI;
    parent.Add(label);
    EXPECT_EQ(Narrow(label->GetClass()), "LabelUI");
    // GetInterface returns an untyped pointer that the caller casts back, so both names must give
    // the label's own address. The name is matched with its case: "label" finds nothing.
    EXPECT_EQ(label->GetInterface(UITEXT("Label")), static_cast<LPVOID>(label));
    EXPECT_EQ(label->GetInterface(UITEXT("Control")), static_cast<LPVOID>(label));
    EXPECT_EQ(label->GetInterface(UITEXT("label")), nullptr);

    // The event goes straight to the label with nothing but its type set. Neither a window nor a
    // manager takes part, so the focus flag must follow from the event alone.
    tagTEventUI event = {};
    event.type = EventSetFocus;
    label->Event(event);
    EXPECT_TRUE(label->IsFocused());
    event.type = EventKillFocus;
    label->Event(event);
    EXPECT_FALSE(label->IsFocused());
}

// Without a manager there is no font to measure with. Text, measured width and padding therefore
// add nothing: the width is 0 rather than the 8 of the side paddings, until a fixed size is set.
TEST(Label, EstimateSizeWithoutManagerIsTheFixedSize) {
    CLabelUI label;
    label.SetText(UITEXT("some text"));
    label.SetAutoCalcWidth(true);
    label.SetTextPadding({4, 0, 4, 0});
    // The 500 x 500 on offer must not leak into the answer either.
    SIZE size = label.EstimateSize({500, 500});
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    label.SetFixedWidth(30);
    label.SetFixedHeight(16);
    size = label.EstimateSize({500, 500});
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(size.cy, 16);
}

// Gives each test a window with two known fonts and an attached, empty root. Package use is
// switched off, so results do not depend on a skin.
class LabelWithManager : public ::testing::Test {
protected:
    void SetUp() override {
        skintest::StartEngine();
        skintest::UseNoPackage();
        ASSERT_NE(wnd.window, nullptr);
        // The order of the two calls fixes the indexes the tests use: the size 21 font is 0 and
        // the size 12 font is 1.
        ASSERT_NE(wnd.manager.AddFont(UITEXT("Arial"), 21, false, false, false), nullptr);
        ASSERT_NE(wnd.manager.AddFont(UITEXT("Arial"), 12, false, false, false), nullptr);
        root = new CContainerUI;
        ASSERT_TRUE(wnd.manager.AttachDialog(root));
    }
    // The root is attached before a label is added, and the label must pick up the manager from
    // it; the first test below asserts this, and the measuring tests rely on it.
    CLabelUI* AddLabel() {
        auto* label = new CLabelUI;
        root->Add(label);
        return label;
    }
    // The result of GetFontInfo is used unchecked, so `font` should be one of the two indexes
    // added in SetUp.
    int TextHeight(int font) { return wnd.manager.GetFontInfo(font)->metrics.tmHeight; }

    ManagedWindow wnd;
    CContainerUI* root = nullptr;
};

TEST_F(LabelWithManager, EstimateSizeAsksForTheFontsHeightPlusFourOrTheFixedHeight) {
    CLabelUI* label = AddLabel();
    ASSERT_EQ(label->GetManager(), &wnd.manager);
    label->SetFont(0);
    // A height of 0 would reduce the sums below to a bare 4 and prove nothing about the font.
    ASSERT_GT(TextHeight(0), 0);
    // With no space on offer, the height can come only from the font: a text height of 24 would
    // give 28. The width stays 0, as it is neither fixed nor measured.
    SIZE size = label->EstimateSize({0, 0});
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, TextHeight(0) + 4);
    label->SetFont(1);
    EXPECT_EQ(label->EstimateSize({0, 0}).cy, TextHeight(1) + 4);
    label->SetFont(99); // past the list: the default font
    EXPECT_EQ(label->EstimateSize({0, 0}).cy, wnd.manager.GetDefaultFontInfo()->metrics.tmHeight + 4);
    // Fixed sizes win over the font: 16 is returned as it stands, without the 4 added to a text
    // height.
    label->SetFixedWidth(70);
    label->SetFixedHeight(16);
    size = label->EstimateSize({0, 0});
    EXPECT_EQ(size.cx, 70);
    EXPECT_EQ(size.cy, 16);
}

TEST_F(LabelWithManager, AutoCalcWidthFixesTheMeasuredWidthPlusPaddingAtEveryEstimate) {
    CLabelUI* label = AddLabel();
    label->SetFont(0);
    label->SetText(UITEXT("Loading..."));
    label->SetAutoCalcWidth(true);
    label->SetTextPadding({4, 0, 4, 0});
    // The expected width is measured here independently, on the manager's DC with font 0 selected,
    // because a text extent depends on the device and the selected font.
    HDC dc = wnd.manager.GetPaintDC();
    ASSERT_NE(dc, nullptr);
    auto measured = [&](LPCWSTR text) {
        // The previous font is selected again after measuring, so the DC goes back to the manager
        // as it was found.
        HGDIOBJ old = ::SelectObject(dc, wnd.manager.GetFont(0));
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
        ::SelectObject(dc, old);
        return static_cast<int>(extent.cx);
    };
    SIZE size = label->EstimateSize({0, 0});
    ASSERT_GT(measured(UITEXT("Loading...")), 0);
    // The 8 is the left padding of 4 plus the right padding of 4.
    EXPECT_EQ(size.cx, measured(UITEXT("Loading...")) + 8);
    // The estimate stores its result as the fixed width. The longer text that follows shows that
    // this stored width is replaced by a new measurement and not taken for one set by the skin.
    EXPECT_EQ(label->GetFixedWidth(), size.cx);
    label->SetText(UITEXT("Loading... done"));
    EXPECT_EQ(label->EstimateSize({0, 0}).cx, measured(UITEXT("Loading... done")) + 8);
}

// The smallest rectangle holding every pixel of the surface whose colour bytes are not 0; empty when there
// is none.
RECT InkOf(const DibSurface& surface) {
    // Starts inside out, so the first coloured pixel replaces all four sides. A single pixel at
    // (5, 7) ends as {5, 7, 6, 8}.
    RECT ink = {surface.width(), surface.height(), 0, 0};
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if ((surface.at(x, y) & 0x00FFFFFF) != 0) {
                // The type is spelled out because RECT holds LONG and x is an int, from which
                // std::min could not deduce one type.
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                // Right and bottom are exclusive, one past the last coloured pixel, as usual for a
                // RECT.
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    // A coloured pixel makes `right` at least 1, so 0 means that none was found. Text painted in
    // black would count as none too, which is why the tests paint in bright colours.
    if (ink.right == 0)
        ink = {0, 0, 0, 0};
    return ink;
}

TEST_F(LabelWithManager, PaintsInTheDefaultColourThenKeepsItAndInTheDisabledColourWhenDisabled) {
    // Both defaults must be in place before the first paint, because that is when a label with
    // colour 0 takes them over.
    wnd.manager.SetDefaultFontColor(0xFF00FF00);
    wnd.manager.SetDefaultDisabledColor(0xFF0000FF);
    CLabelUI* label = AddLabel();
    label->SetText(UITEXT("Wg"));
    label->SetFont(0);
    RECT place = {10, 10, 110, 50};
    label->SetPos(place);
    DibSurface surface(120, 60);
    const RECT everything = {0, 0, 120, 60};
    label->DoPaint(surface.dc(), everything);
    EXPECT_EQ(label->GetTextColor(), 0xFF00FF00u) << "0 became the manager's default at the first paint";
    EXPECT_EQ(label->GetDisabledTextColor(), 0xFF0000FFu);
    // Red is set after the paint, so a getter that looked up the current default would now return
    // red instead of green.
    wnd.manager.SetDefaultFontColor(0xFFFF0000);
    EXPECT_EQ(label->GetTextColor(), 0xFF00FF00u) << "and stays when the default changes later";
    const RECT ink = InkOf(surface);
    ASSERT_LT(ink.left, ink.right) << "nothing was drawn";
    EXPECT_GE(ink.left, place.left);
    EXPECT_LE(ink.right, place.right);
    bool sawFull = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const uint32_t rgb = surface.at(x, y) & 0x00FFFFFF;
            // The mask covers the red and blue bytes. Antialiased edges may be any darker green,
            // such as 0x00008000, and background pixels between the strokes pass as well.
            EXPECT_EQ(rgb & 0x00FF00FF, 0u) << "green text only, at " << x << "," << y;
            sawFull = sawFull || rgb == 0x0000FF00;
        }
    // The mask check alone would accept very dim green, so at least one pixel must have the full
    // colour.
    EXPECT_TRUE(sawFull);

    // A second surface keeps the green of the first paint out of the check for blue.
    DibSurface disabled(120, 60);
    label->SetEnabled(false);
    label->DoPaint(disabled.dc(), everything);
    const RECT ink2 = InkOf(disabled);
    ASSERT_LT(ink2.left, ink2.right);
    for (int y = ink2.top; y < ink2.bottom; ++y)
        for (int x = ink2.left; x < ink2.right; ++x)
            EXPECT_EQ(disabled.at(x, y) & 0x00FFFF00, 0u) << "blue text only, at " << x << "," << y;
}

TEST_F(LabelWithManager, DrawsOneLineAlwaysAndNothingForEmptyText) {
    CLabelUI* label = AddLabel();
    label->SetFont(1);
    // Setting valign first matters: it turns DT_SINGLELINE on, and the next call must turn it off.
    // In the other order the flag would stay set and the test would not show that painting forces
    // one line by itself.
    label->SetAttribute(UITEXT("valign"), UITEXT("top"));
    label->SetAttribute(UITEXT("align"), UITEXT("left")); // clears the single-line flag of the style
    label->SetTextColor(0xFFFFFFFF);
    // The place is much taller than a line, so further lines would show up in the ink rather than
    // be clipped away.
    RECT place = {0, 0, 200, 100};
    label->SetPos(place);
    const RECT everything = {0, 0, 200, 100};
    DibSurface oneLine(200, 100);
    label->SetText(UITEXT("AB\nCD\nEF"));
    label->DoPaint(oneLine.dc(), everything);
    const RECT ink = InkOf(oneLine);
    ASSERT_LT(ink.top, ink.bottom);
    EXPECT_LE(ink.bottom - ink.top, TextHeight(1)) << "three lines drawn as one";

    DibSurface empty(200, 100);
    label->SetText(UITEXT(""));
    label->DoPaint(empty.dc(), everything);
    const RECT none = InkOf(empty);
    // InkOf returns an empty rectangle when nothing was drawn, so a right side of 0 is enough to
    // tell.
    EXPECT_EQ(none.right, 0);
}

// With "showhtml" the text is markup: its tags take no room and change how it is drawn; without it the
// same text is drawn as it stands.
TEST_F(LabelWithManager, ShowHtmlDrawsAndMeasuresTheMarkup) {
    CLabelUI* label = AddLabel();
    label->SetAttribute(UITEXT("showhtml"), UITEXT("true"));
    label->SetAttribute(UITEXT("autocalcwidth"), UITEXT("true"));
    label->SetText(UITEXT("{c #FF0000}Wg{/c}"));
    // The label's own colour is green, so any red in the picture must come from the {c} tag.
    label->SetTextColor(0xFF00FF00);
    HDC dc = wnd.manager.GetPaintDC();
    ASSERT_NE(dc, nullptr);
    // The label's font is never set here and stays at -1, so the reference width is taken with the
    // font the manager gives for -1.
    HGDIOBJ old = ::SelectObject(dc, wnd.manager.GetFont(-1));
    SIZE extent = {};
    ::GetTextExtentPoint32W(dc, UITEXT("Wg"), 2, &extent);
    ::SelectObject(dc, old);
    // There is no padding, so the estimate must equal the width of "Wg" exactly.
    EXPECT_EQ(label->EstimateSize({0, 0}).cx, extent.cx) << "measured without its tags";

    const RECT place = {0, 0, 200, 40};
    const RECT everything = {0, 0, 200, 40};
    label->SetPos(place);
    DibSurface html(200, 40);
    label->DoPaint(html.dc(), everything);
    const RECT ink = InkOf(html);
    ASSERT_LT(ink.left, ink.right) << "nothing was drawn";
    // One pixel of slack is allowed past the measured width.
    EXPECT_LE(ink.right, extent.cx + 1) << "the tags were drawn as text";
    bool red = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            // The mask covers green and blue, so a single glyph edge in the label's own colour
            // would fail.
            EXPECT_EQ(html.at(x, y) & 0x0000FFFF, 0u) << "red text only, at " << x << "," << y;
            red = red || (html.at(x, y) & 0x00FFFFFF) == 0x00FF0000;
        }
    EXPECT_TRUE(red);

    label->SetShowHtml(false);
    DibSurface plain(200, 40);
    label->DoPaint(plain.dc(), everything);
    // The text starts at the left in both paints, so the tag characters drawn as text push the
    // right edge further out.
    EXPECT_GT(InkOf(plain).right, ink.right) << "without showhtml the tags are text";
}

// The splash's caption: built from the package, laid out by the splash's tree, painted as the layered
// window paints it.
TEST(SplashLabel, CaptionIsCentredInWhiteInFontZero) {
    skintest::StartEngine();
    // The package has to be in use before Create, which loads the named skin file from it.
    ASSERT_TRUE(skintest::UseEmbeddedPackage());
    ManagedWindow wnd;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &wnd.manager);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(wnd.manager.AttachDialog(root));
    RECT client = {0, 0, 410, 280};
    // Setting the root's position lays out the tree; the label's position is read only after this.
    root->SetPos(client);
    CStdPtrArray* labels = wnd.manager.FindSubControlsByClass(root, UITEXT("LabelUI"));
    // Exactly one label may match, so that entry 0 is the caption beyond doubt.
    ASSERT_EQ(labels->GetSize(), 1);
    auto* label = static_cast<CLabelUI*>(labels->GetAt(0));
    // The font's height depends on the system, so the expected bottom is written in terms of it.
    const int T = wnd.manager.GetFontInfo(0)->metrics.tmHeight;
    ASSERT_GT(T, 0);
    const RECT pos = label->GetPos();
    EXPECT_EQ(pos.left, 0);
    EXPECT_EQ(pos.top, 153);
    EXPECT_EQ(pos.right, 410);
    // The height is 157 + T - 153 = T + 4, the text height plus four that a label without a fixed
    // height asks for. With T = 16 the label would end at 173.
    EXPECT_EQ(pos.bottom, 157 + T);

    DibSurface surface(410, 280);
    // Painting the label alone, not the root, keeps the strip and the background out of the ink.
    label->DoPaint(surface.dc(), client);
    skintest::UseNoPackage();
    const RECT ink = InkOf(surface);
    ASSERT_LT(ink.left, ink.right) << "nothing was drawn";
    EXPECT_GE(ink.left, pos.left);
    EXPECT_LE(ink.right, pos.right);
    EXPECT_GE(ink.top, pos.top);
    EXPECT_LE(ink.bottom, pos.bottom);
    // Centred across the width, give or take the glyphs' own side bearings.
    EXPECT_LE(std::abs((ink.left - pos.left) - (pos.right - ink.right)), 4);
    // White: every drawn pixel is grey (antialiased edges) or white, and the strokes are white.
    int white = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const uint32_t p = surface.at(x, y);
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            EXPECT_TRUE(r == g && g == b) << std::hex << p << " at " << std::dec << x << "," << y;
            // Values of 0xFE and 0xFF both count as white, which leaves room for a rounding step
            // in the text drawing.
            white += r >= 0xFE ? 1 : 0;
        }
    // Dim grey text would pass the equal-channel check above, so some pixels must reach white.
    EXPECT_GT(white, 0);
}

} // namespace
