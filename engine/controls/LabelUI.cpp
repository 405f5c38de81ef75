/*
 * Shows one line of text inside a control, plain or as markup. The attribute rows turn skin values
 * into fields, with alignment and ellipsis kept as DT_ bits in textStyle. Both measuring and
 * painting pass those bits to CRenderEngine, so a change to them affects the size as well as the
 * picture. EstimateSize may write the measured width into fixedSize, and PaintText draws within
 * the item rectangle less the padding. Colours left at 0 are filled in from the manager at the
 * first paint that has one.
 */
#include "engine/controls/LabelUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/core/SkinValue.h"
#include "engine/core/UIText.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

namespace {

// Case-sensitive substring search that restarts at each character, so a value may hold several
// words: "top center" matches both "top" and "center". The inner loop cannot run past the end of
// text, because its terminator differs from any remaining character of word. Null or empty text
// matches nothing.
bool Contains(LPCWSTR text, LPCWSTR word) {
    if (text == nullptr)
        return false;
    for (; *text != 0; ++text) {
        LPCWSTR t = text;
        LPCWSTR w = word;
        while (*w != 0 && *t == *w) {
            ++t;
            ++w;
        }
        if (*w == 0)
            return true;
    }
    return false;
}

} // namespace

CLabelUI::CLabelUI() = default;

CLabelUI::~CLabelUI() = default;

LPCWSTR CLabelUI::GetClass() const {
    return descriptor.className;
}

LPVOID CLabelUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

// Focus events end here and do not reach CControlUI; every other event is passed on to it.
void CLabelUI::DoEvent(tagTEventUI& event) {
    // A label only records the focus; it has nothing that shows it, so nothing to repaint.
    if (event.type == EventSetFocus) {
        focused = true;
        return;
    }
    if (event.type == EventKillFocus) {
        focused = false;
        return;
    }
    CControlUI::DoEvent(event);
}

namespace {

// The null entry ends the list, as the attribute row passes the array without a count.
const LPCWSTR kAlignWords[] = {UITEXT("left"), UITEXT("center"), UITEXT("right"), nullptr};
const LPCWSTR kVAlignWords[] = {UITEXT("top"), UITEXT("center"), UITEXT("bottom"), nullptr};

} // namespace

// The setters downcast without a check, so this table may only be applied to a CLabelUI or a class
// derived from it.
const TSkinAttribute<CControlUI> CLabelUI::attributeRows[] = {
    {UITEXT("align"), SkinValueForm::Keywords, "left", "center",
     "horizontal alignment of the text: left, center or right",
     [](CControlUI& c, LPCWSTR value) {
         auto& self = static_cast<CLabelUI&>(c);
         // DT_LEFT is 0, so left is chosen by clearing the other bits. The three tests are
         // independent and run in order: "center right" first sets DT_CENTER, then the last test
         // clears it and sets DT_RIGHT, so right wins.
         if (Contains(value, UITEXT("left")))
             self.textStyle &= ~(DT_CENTER | DT_RIGHT | DT_SINGLELINE);
         if (Contains(value, UITEXT("center"))) {
             self.textStyle &= ~DT_RIGHT;
             self.textStyle |= DT_CENTER;
         }
         if (Contains(value, UITEXT("right"))) {
             self.textStyle &= ~(DT_CENTER | DT_SINGLELINE);
             self.textStyle |= DT_RIGHT;
         }
     },
     kAlignWords},
    {UITEXT("valign"), SkinValueForm::Keywords, "center", "top",
     "vertical alignment of the text: top, center or bottom",
     [](CControlUI& c, LPCWSTR value) {
         auto& self = static_cast<CLabelUI&>(c);
         // DT_TOP is 0 as well, so top only clears bits. DT_SINGLELINE is set in each case because
         // DT_VCENTER and DT_BOTTOM work only on single-line text.
         if (Contains(value, UITEXT("top"))) {
             self.textStyle &= ~(DT_VCENTER | DT_BOTTOM);
             self.textStyle |= DT_SINGLELINE;
         }
         if (Contains(value, UITEXT("center"))) {
             self.textStyle &= ~DT_BOTTOM;
             self.textStyle |= DT_VCENTER | DT_SINGLELINE;
         }
         if (Contains(value, UITEXT("bottom"))) {
             self.textStyle &= ~DT_VCENTER;
             self.textStyle |= DT_BOTTOM | DT_SINGLELINE;
         }
     },
     kVAlignWords},
    {UITEXT("endellipsis"), SkinValueForm::Bool, "false", "true", "end text that does not fit with \"...\"",
     [](CControlUI& c, LPCWSTR value) {
         auto& self = static_cast<CLabelUI&>(c);
         if (ParseSkinBool(value))
             self.textStyle |= DT_END_ELLIPSIS;
         else
             self.textStyle &= ~DT_END_ELLIPSIS;
     }},
    {UITEXT("font"), SkinValueForm::FontIndex, "-1", "0", "the font of the text",
     [](CControlUI& c, LPCWSTR value) { static_cast<CLabelUI&>(c).SetFont(ParseSkinInt(value)); }},
    {UITEXT("textcolor"), SkinValueForm::ColorRgb, "0", "#ffffff",
     "text colour; 0 takes the window's defaultfontcolor",
     [](CControlUI& c, LPCWSTR value) { static_cast<CLabelUI&>(c).SetTextColor(ParseSkinColor(value)); }},
    {UITEXT("disabledtextcolor"), SkinValueForm::ColorRgb, "0", "#808080",
     "text colour when disabled; 0 takes the window's disabledfontcolor",
     [](CControlUI& c, LPCWSTR value) {
         static_cast<CLabelUI&>(c).SetDisabledTextColor(ParseSkinColor(value));
     }},
    {UITEXT("textpadding"), SkinValueForm::Rect, "0,0,0,0", "4,0,4,0",
     "margins between the edges and the text",
     [](CControlUI& c, LPCWSTR value) { static_cast<CLabelUI&>(c).SetTextPadding(ParseSkinRect(value)); }},
    {UITEXT("showhtml"), SkinValueForm::Bool, "false", "true",
     "draw the text as formatted text (see formatted-text.md)",
     [](CControlUI& c, LPCWSTR value) { static_cast<CLabelUI&>(c).SetShowHtml(ParseSkinBool(value)); }},
    {UITEXT("autocalcwidth"), SkinValueForm::Bool, "false", "true", "take the width the text needs",
     [](CControlUI& c, LPCWSTR value) { static_cast<CLabelUI&>(c).SetAutoCalcWidth(ParseSkinBool(value)); }},
};

const TControlDescriptor CLabelUI::descriptor = {
    .element = UITEXT("Label"),
    .className = UITEXT("LabelUI"),
    .interfaceName = UITEXT("Label"),
    .create = CreateControlOf<CLabelUI>,
    .base = &CControlUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "One line of text in one of the skin's fonts, aligned inside the control.",
};

void CLabelUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

// The width is settled first, since the fixed-height path hands over to CControlUI afterwards and
// must find the new fixedSize.cx. For example, text measured 80 wide with a padding of 4 on each
// side stores 88.
SIZE CLabelUI::EstimateSize(SIZE available) {
    // Measuring needs the manager's DC and fonts; a label without one can only report what was fixed.
    if (manager == nullptr)
        return CControlUI::EstimateSize(available);
    if (autoCalcWidth) {
        RECT measured = {0, 0, 0, 0};
        // Markup is measured as it is drawn, on one line: its tags take no room.
        if (showHtml) {
            int links = 0;
            CRenderEngine::DrawHtmlText(manager->GetPaintDC(), manager, measured, text, textColor, nullptr,
                                        nullptr, links, textStyle | DT_SINGLELINE | DT_CALCRECT);
        } else {
            CRenderEngine::DrawTextW(manager->GetPaintDC(), manager, measured, text, textColor, font,
                                     textStyle | DT_CALCRECT);
        }
        // Set directly: the layout asking for the size is already running, no new one is needed.
        fixedSize.cx = measured.right - measured.left + textPadding.left + textPadding.right;
    }
    if (fixedSize.cy != 0)
        return CControlUI::EstimateSize(available);
    // Without a fixed height, the label takes the font's height plus 4: a tmHeight of 16 gives 20,
    // and an unknown font gives 4.
    const tagTFontInfo* info = manager->GetFontInfo(font);
    const int textHeight = info != nullptr ? info->metrics.tmHeight : 0;
    SIZE size = {fixedSize.cx, textHeight + 4};
    return size;
}

// A default replaces the 0 in the field itself, so later paints keep that colour even if the
// manager's default changes, and the getter then returns it. Setting the colour back to 0 makes
// the next paint fetch the default again.
DWORD CLabelUI::TextColorToPaint() {
    if (manager != nullptr) {
        if (textColor == 0)
            textColor = manager->GetDefaultFontColor();
        if (disabledTextColor == 0)
            disabledTextColor = manager->GetDefaultDisabledColor();
    }
    return IsEnabled() ? textColor : disabledTextColor;
}

// An item spanning 10 to 110 with a left and right padding of 4 gives 14 to 106. Nothing is
// clamped, so padding wider than the item yields a rectangle with right below left.
RECT CLabelUI::TextRect() const {
    RECT rc = itemRect;
    rc.left += textPadding.left;
    rc.right -= textPadding.right;
    rc.top += textPadding.top;
    rc.bottom -= textPadding.bottom;
    return rc;
}

void CLabelUI::PaintText(HDC hDC) {
    const DWORD color = TextColorToPaint();
    RECT rc = TextRect();
    if (text.IsEmpty())
        return;
    // The left and right alignments clear DT_SINGLELINE, so it is put back here; vertical
    // alignment depends on it.
    const UINT style = textStyle | DT_SINGLELINE;
    if (showHtml) {
        // The call needs a variable for the link count, but a label passes no link buffers and
        // ignores the result.
        int links = 0;
        CRenderEngine::DrawHtmlText(hDC, manager, rc, text, color, nullptr, nullptr, links, style);
    } else {
        CRenderEngine::DrawTextW(hDC, manager, rc, text, color, font, style);
    }
}

bool CLabelUI::GetAutoCalcWidth() const {
    return autoCalcWidth;
}

// Takes effect at the next EstimateSize. Switching it off leaves the last measured width in
// fixedSize.cx.
void CLabelUI::SetAutoCalcWidth(bool value) {
    autoCalcWidth = value;
}

DWORD CLabelUI::GetTextColor() const {
    return textColor;
}

void CLabelUI::SetTextColor(DWORD color) {
    textColor = color;
    Invalidate();
}

DWORD CLabelUI::GetDisabledTextColor() const {
    return disabledTextColor;
}

void CLabelUI::SetDisabledTextColor(DWORD color) {
    disabledTextColor = color;
    Invalidate();
}

int CLabelUI::GetFont() const {
    return font;
}

void CLabelUI::SetFont(int index) {
    font = index;
    Invalidate();
}

UINT CLabelUI::GetTextStyle() const {
    return textStyle;
}

// Replaces the whole set of bits, including those set by align, valign and endellipsis.
void CLabelUI::SetTextStyle(UINT style) {
    textStyle = style;
    Invalidate();
}

RECT CLabelUI::GetTextPadding() const {
    return textPadding;
}

// Only a repaint is requested; an automatic width takes in the new padding when the size is next
// estimated.
void CLabelUI::SetTextPadding(RECT rc) {
    textPadding = rc;
    Invalidate();
}

bool CLabelUI::IsShowHtml() const {
    return showHtml;
}

void CLabelUI::SetShowHtml(bool value) {
    if (showHtml == value)
        return;
    showHtml = value;
    Invalidate();
}

} // namespace SkinUI
