// CControlUI: appearance setters and the attribute vocabulary every control element understands.
#include "engine/controls/ControlUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/core/SkinValue.h"

namespace SkinUI {

using detail::ClampToInt;

namespace {

// Background colours tolerate any leading blanks and control characters before their "#"; border colours
// read the plain form.
DWORD ReadBkColor(LPCWSTR value) {
    // Skips characters 1 to 32, so a tab and a space before "#FF202020" are dropped and parsing
    // starts at the "#". The terminator is 0, below the range, so an all-blank value ends the loop
    // too.
    while (*value >= 1 && *value <= 32)
        ++value;
    return ParseSkinColor(value);
}

// Tells the two forms of bordersize apart: "1" has no comma and is one width, "1,0,1,0" is read as
// four. The value must not be null.
bool HasComma(LPCWSTR value) {
    for (; *value != 0; ++value)
        if (*value == ',')
            return true;
    return false;
}

} // namespace

DWORD CControlUI::GetBkColor() const {
    return bkColor;
}

// Colour 0 means no background at all: PaintBkColor then returns at once, even with bkColor2 or
// bkColor3 set. An unchanged colour returns early and costs no repaint.
void CControlUI::SetBkColor(DWORD color) {
    if (bkColor == color)
        return;
    bkColor = color;
    Invalidate();
}

DWORD CControlUI::GetBkColor2() const {
    return bkColor2;
}

// A non-zero value turns the plain fill into a gradient from bkColor, and 0 turns it back. It
// shows only while bkColor is non-zero too.
void CControlUI::SetBkColor2(DWORD color) {
    if (bkColor2 == color)
        return;
    bkColor2 = color;
    Invalidate();
}

DWORD CControlUI::GetBkColor3() const {
    return bkColor3;
}

// Takes part only when bkColor and bkColor2 are both non-zero; PaintBkColor then draws two
// gradients that meet at bkColor2 in the middle.
void CControlUI::SetBkColor3(DWORD color) {
    if (bkColor3 == color)
        return;
    bkColor3 = color;
    Invalidate();
}

LPCWSTR CControlUI::GetBkImage() const {
    return bkImage.GetAttributeString();
}

void CControlUI::SetBkImage(LPCWSTR image) {
    // Null is replaced first, so the comparison and SetAttributeString below get a valid string
    // pointer.
    if (image == nullptr)
        image = UITEXT("");
    if (bkImage.GetAttributeString() == image)
        return;
    bkImage.SetAttributeString(image);
    Invalidate();
}

// Generates a getter and a setter per image field: (HotImage, hotImage) gives GetHotImage and
// SetHotImage. Unlike SetBkImage, these setters hand the pointer on as it came, null included, and
// repaint on every call, even when the string is the same.
#define SKINUI_IMAGE_ACCESSORS(Name, field)                                                                  \
    LPCWSTR CControlUI::Get##Name() const {                                                                  \
        return field.GetAttributeString();                                                                   \
    }                                                                                                        \
    void CControlUI::Set##Name(LPCWSTR image) {                                                              \
        field.SetAttributeString(image);                                                                     \
        Invalidate();                                                                                        \
    }

SKINUI_IMAGE_ACCESSORS(NormalImage, normalImage)
SKINUI_IMAGE_ACCESSORS(HotImage, hotImage)
SKINUI_IMAGE_ACCESSORS(PushedImage, pushedImage)
SKINUI_IMAGE_ACCESSORS(FocusedImage, focusedImage)
SKINUI_IMAGE_ACCESSORS(DisabledImage, disabledImage)
SKINUI_IMAGE_ACCESSORS(ForeImage, foreImage)

#undef SKINUI_IMAGE_ACCESSORS

DWORD CControlUI::GetBorderColor() const {
    return borderColor;
}

void CControlUI::SetBorderColor(DWORD color) {
    if (borderColor == color)
        return;
    borderColor = color;
    Invalidate();
}

DWORD CControlUI::GetFocusBorderColor() const {
    return focusBorderColor;
}

// Used in place of borderColor while the control is focused, and only when borderSize is above 0;
// with 0 here the focused control keeps borderColor.
void CControlUI::SetFocusBorderColor(DWORD color) {
    if (focusBorderColor == color)
        return;
    focusBorderColor = color;
    Invalidate();
}

bool CControlUI::IsColorHSL() const {
    return colorHSL;
}

// The stored colours stay as they are. GetAdjustColor reads the flag at each paint, so a repaint
// is all it takes for the change to show.
void CControlUI::SetColorHSL(bool hsl) {
    if (colorHSL == hsl)
        return;
    colorHSL = hsl;
    Invalidate();
}

int CControlUI::GetBorderSize() const {
    return borderSize;
}

// Leaves sideBorders alone. While one of the sides is above 0, a square, unfocused border is drawn
// from the sides and this width does not show.
void CControlUI::SetBorderSize(int size) {
    if (borderSize == size)
        return;
    borderSize = size;
    Invalidate();
}

void CControlUI::SetBorderSize(RECT rc) {
    sideBorders = rc;
    Invalidate();
}

int CControlUI::GetLeftBorderSize() const {
    return sideBorders.left;
}

// One positive side is enough to switch PaintBorder from the uniform frame to separate lines. With
// borderSize 1 and only this side set to 3, an unfocused square control gets a 3 wide left line
// and no others.
void CControlUI::SetLeftBorderSize(int size) {
    sideBorders.left = size;
    Invalidate();
}

int CControlUI::GetTopBorderSize() const {
    return sideBorders.top;
}

void CControlUI::SetTopBorderSize(int size) {
    sideBorders.top = size;
    Invalidate();
}

int CControlUI::GetRightBorderSize() const {
    return sideBorders.right;
}

void CControlUI::SetRightBorderSize(int size) {
    sideBorders.right = size;
    Invalidate();
}

int CControlUI::GetBottomBorderSize() const {
    return sideBorders.bottom;
}

void CControlUI::SetBottomBorderSize(int size) {
    sideBorders.bottom = size;
    Invalidate();
}

int CControlUI::GetBorderStyle() const {
    return borderStyle;
}

// Reaches only the DrawLine calls for per-side borders; the uniform, focus and rounded frames are
// drawn without it.
void CControlUI::SetBorderStyle(int style) {
    borderStyle = style;
    Invalidate();
}

SIZE CControlUI::GetBorderRound() const {
    return borderRound;
}

// Serves twice in painting: DoPaint clips the control to the rounded shape, and PaintBorder draws
// a rounded frame when borderSize is above 0. One positive component is enough to switch both on.
void CControlUI::SetBorderRound(SIZE cxyRound) {
    borderRound = cxyRound;
    Invalidate();
}

// Background colours tolerate blanks before their "#" (ReadBkColor); border colours read the plain form.
const TSkinAttribute<CControlUI> CControlUI::attributeRows[] = {
    {UITEXT("bkimage"), SkinValueForm::Image, "", "bk\\loading.png",
     "background image, drawn over the background colour", [](CControlUI& c, LPCWSTR v) { c.SetBkImage(v); }},
    {UITEXT("normalimage"), SkinValueForm::Image, "", "file='btn.png' source='0,0,80,24'",
     "state image of the normal state (for controls that draw states)",
     [](CControlUI& c, LPCWSTR v) { c.SetNormalImage(v); }},
    {UITEXT("hotimage"), SkinValueForm::Image, "", "btn_hot.png", "state image under the mouse",
     [](CControlUI& c, LPCWSTR v) { c.SetHotImage(v); }},
    {UITEXT("pushedimage"), SkinValueForm::Image, "", "btn_down.png", "state image while pushed",
     [](CControlUI& c, LPCWSTR v) { c.SetPushedImage(v); }},
    {UITEXT("focusedimage"), SkinValueForm::Image, "", "btn_focus.png", "state image with the focus",
     [](CControlUI& c, LPCWSTR v) { c.SetFocusedImage(v); }},
    {UITEXT("disabledimage"), SkinValueForm::Image, "", "btn_off.png", "state image when disabled",
     [](CControlUI& c, LPCWSTR v) { c.SetDisabledImage(v); }},
    {UITEXT("foreimage"), SkinValueForm::Image, "", "mark.png", "image drawn over the state images",
     [](CControlUI& c, LPCWSTR v) { c.SetForeImage(v); }},
    {UITEXT("pos"), SkinValueForm::Rect, "0,0,0,0", "10,10,110,40",
     "fixed position and size (left,top,right,bottom; negative left or top counts from the parent's far "
     "edges); with float=\"true\" relative to the parent",
     [](CControlUI& c, LPCWSTR v) {
         // The size is taken in 64 bits so that "-2147483648,0,2147483647,0" saturates instead of
         // wrapping into a negative (ignored) width.
         const RECT rc = ParseSkinRect(v);
         // Each axis is chosen on its own. "10,10,110,40" gives xy 10,10 and size 100 by 30.
         // "-110,10,-10,40" has a negative left, so x becomes the right value -10, while y stays
         // 10 and the size is again 100 by 30.
         SIZE xy = {rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
         c.SetFixedXY(xy);
         c.SetFixedWidth(ClampToInt(int64_t(rc.right) - rc.left));
         c.SetFixedHeight(ClampToInt(int64_t(rc.bottom) - rc.top));
     }},
    {UITEXT("relativepos"), SkinValueForm::Rect, "0,0,0,0", "50,0,100,0",
     "move x,y and zoom x,y percentages of a float control when its parent resizes",
     [](CControlUI& c, LPCWSTR v) {
         // The rectangle is only a carrier for four percentages: "50,0,100,0" gives move 50,0 and
         // zoom 100,0.
         const RECT rc = ParseSkinRect(v);
         c.SetRelativePos(SIZE{rc.left, rc.top}, SIZE{rc.right, rc.bottom});
     }},
    {UITEXT("padding"), SkinValueForm::Rect, "0,0,0,0", "4,0,4,0", "outer margins the parent's layout keeps",
     [](CControlUI& c, LPCWSTR v) { c.SetPadding(ParseSkinRect(v)); }},
    {UITEXT("bkcolor"), SkinValueForm::ColorArgb, "0", "#FF202020", "background colour",
     [](CControlUI& c, LPCWSTR v) { c.SetBkColor(ReadBkColor(v)); }},
    {UITEXT("bkcolor1"), SkinValueForm::ColorArgb, "0", "#FF202020", "the same as bkcolor",
     [](CControlUI& c, LPCWSTR v) { c.SetBkColor(ReadBkColor(v)); }},
    {UITEXT("bkcolor2"), SkinValueForm::ColorArgb, "0", "#FF404040",
     "second gradient colour: with it the background is a vertical gradient",
     [](CControlUI& c, LPCWSTR v) { c.SetBkColor2(ReadBkColor(v)); }},
    {UITEXT("bkcolor3"), SkinValueForm::ColorArgb, "0", "#FF202020",
     "third gradient colour: the gradient runs bkcolor, bkcolor2, bkcolor3",
     [](CControlUI& c, LPCWSTR v) { c.SetBkColor3(ReadBkColor(v)); }},
    {UITEXT("bordercolor"), SkinValueForm::ColorArgb, "0", "#FF808080", "border colour",
     [](CControlUI& c, LPCWSTR v) { c.SetBorderColor(ParseSkinColor(v)); }},
    {UITEXT("focusbordercolor"), SkinValueForm::ColorArgb, "0", "#FF3399FF", "border colour with the focus",
     [](CControlUI& c, LPCWSTR v) { c.SetFocusBorderColor(ParseSkinColor(v)); }},
    {UITEXT("colorhsl"), SkinValueForm::Bool, "false", "true",
     "adjust colours by the paint manager's hue, saturation and lightness",
     [](CControlUI& c, LPCWSTR v) { c.SetColorHSL(ParseSkinBool(v)); }},
    {UITEXT("bordersize"), SkinValueForm::IntOrRect, "0", "1",
     "border width on all sides, or per side (left,top,right,bottom)",
     [](CControlUI& c, LPCWSTR v) {
         // The four-value form sets only the sides and keeps any earlier borderSize, which the
         // rounded and focus borders go on using.
         if (HasComma(v)) {
             c.SetBorderSize(ParseSkinRect(v));
         } else {
             c.SetBorderSize(ParseSkinInt(v));
             // Clears side widths left by an earlier attribute; otherwise one positive side would
             // keep PaintBorder on separate lines. Order matters as a result: leftbordersize has
             // to follow a single-value bordersize to have an effect.
             c.SetBorderSize(RECT{});
         }
     }},
    {UITEXT("leftbordersize"), SkinValueForm::Int, "0", "1", "left border width",
     [](CControlUI& c, LPCWSTR v) { c.SetLeftBorderSize(ParseSkinInt(v)); }},
    {UITEXT("topbordersize"), SkinValueForm::Int, "0", "1", "top border width",
     [](CControlUI& c, LPCWSTR v) { c.SetTopBorderSize(ParseSkinInt(v)); }},
    {UITEXT("rightbordersize"), SkinValueForm::Int, "0", "1", "right border width",
     [](CControlUI& c, LPCWSTR v) { c.SetRightBorderSize(ParseSkinInt(v)); }},
    {UITEXT("bottombordersize"), SkinValueForm::Int, "0", "1", "bottom border width",
     [](CControlUI& c, LPCWSTR v) { c.SetBottomBorderSize(ParseSkinInt(v)); }},
    {UITEXT("borderstyle"), SkinValueForm::Int, "0", "2", "pen style of the border (0 solid)",
     [](CControlUI& c, LPCWSTR v) { c.SetBorderStyle(ParseSkinInt(v)); }},
    {UITEXT("borderround"), SkinValueForm::Size, "0,0", "4,4", "corner rounding of the border (cx,cy)",
     [](CControlUI& c, LPCWSTR v) { c.SetBorderRound(ParseSkinSize(v)); }},
    {UITEXT("width"), SkinValueForm::Int, "0", "238", "fixed width; 0 lets the layout decide",
     [](CControlUI& c, LPCWSTR v) { c.SetFixedWidth(ParseSkinInt(v)); }},
    {UITEXT("height"), SkinValueForm::Int, "0", "135", "fixed height; 0 lets the layout decide",
     [](CControlUI& c, LPCWSTR v) { c.SetFixedHeight(ParseSkinInt(v)); }},
    {UITEXT("minwidth"), SkinValueForm::Int, "0", "40", "smallest width the layout gives",
     [](CControlUI& c, LPCWSTR v) { c.SetMinWidth(ParseSkinInt(v)); }},
    {UITEXT("minheight"), SkinValueForm::Int, "0", "20", "smallest height the layout gives",
     [](CControlUI& c, LPCWSTR v) { c.SetMinHeight(ParseSkinInt(v)); }},
    {UITEXT("maxwidth"), SkinValueForm::Int, "9999", "400", "largest width the layout gives",
     [](CControlUI& c, LPCWSTR v) { c.SetMaxWidth(ParseSkinInt(v)); }},
    {UITEXT("maxheight"), SkinValueForm::Int, "9999", "300", "largest height the layout gives",
     [](CControlUI& c, LPCWSTR v) { c.SetMaxHeight(ParseSkinInt(v)); }},
    {UITEXT("name"), SkinValueForm::Text, "", "GifAnim_1", "the name the window finds the control by",
     [](CControlUI& c, LPCWSTR v) { c.SetName(v); }},
    {UITEXT("text"), SkinValueForm::Text, "", "Loading...", "the control's text",
     [](CControlUI& c, LPCWSTR v) { c.SetText(v); }},
    {UITEXT("tooltip"), SkinValueForm::Text, "", "Start the game", "tooltip text",
     [](CControlUI& c, LPCWSTR v) { c.SetToolTip(v); }},
    {UITEXT("userdata"), SkinValueForm::Text, "", "42", "text the program may read back",
     [](CControlUI& c, LPCWSTR v) { c.SetUserData(v); }},
    {UITEXT("enabled"), SkinValueForm::Bool, "true", "false", "whether the control takes input",
     [](CControlUI& c, LPCWSTR v) { c.SetEnabled(ParseSkinBool(v)); }},
    {UITEXT("mouse"), SkinValueForm::Bool, "true", "false", "whether the mouse reaches the control",
     [](CControlUI& c, LPCWSTR v) { c.SetMouseEnabled(ParseSkinBool(v)); }},
    {UITEXT("keyboard"), SkinValueForm::Bool, "true", "false", "whether the keyboard reaches the control",
     [](CControlUI& c, LPCWSTR v) { c.SetKeyboardEnabled(ParseSkinBool(v)); }},
    {UITEXT("visible"), SkinValueForm::Bool, "true", "false", "whether the control shows",
     [](CControlUI& c, LPCWSTR v) { c.SetVisible(ParseSkinBool(v)); }},
    {UITEXT("float"), SkinValueForm::Bool, "false", "true", "placed by pos instead of the parent's layout",
     [](CControlUI& c, LPCWSTR v) { c.SetFloat(ParseSkinBool(v)); }},
    {UITEXT("shortcut"), SkinValueForm::Char, "", "S", "keyboard shortcut character",
     [](CControlUI& c, LPCWSTR v) { c.SetShortcut(v[0]); }},
    {UITEXT("menu"), SkinValueForm::Bool, "false", "true", "send a menu notification on right click",
     [](CControlUI& c, LPCWSTR v) { c.SetContextMenuUsed(ParseSkinBool(v)); }},
    {UITEXT("virtualwnd"), SkinValueForm::Text, "", "page1", "the virtual window its notifications go to",
     [](CControlUI& c, LPCWSTR v) { c.SetVirtualWnd(v); }},
};

// Has to stand below the table: the header declares attributeRows without a bound, and std::size
// needs the complete array type that the definition above supplies. A row added to the table is
// then counted by itself. The base is null because CControlUI derives from no other control.
const TControlDescriptor CControlUI::descriptor = {
    .element = UITEXT("Control"),
    .className = UITEXT("ControlUI"),
    .interfaceName = UITEXT("Control"),
    .create = CreateControlOf<CControlUI>,
    .base = nullptr,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary =
        "The base of every control: position, size, colours, images, border and state. Every control element "
        "takes these attributes.",
};

// The static descriptor named here is CControlUI's own, also when the object is of a derived
// class. A class with attributes of its own therefore has to override this method and pass its own
// descriptor.
void CControlUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, attrName, value);
}

// name="value" pairs separated by exactly one space; anything else ends the list where it stands.
CControlUI* CControlUI::ApplyAttributeList(LPCWSTR list) {
    if (list == nullptr)
        return this;
    LPCWSTR p = list;
    // Traced on width="40" height="20": the name runs to the equals sign, p skips that and the
    // opening quote, and the value runs to the next quote. SetAttribute gets width and 40, then p
    // moves over the quote and the space to height. Pairs already applied stay applied when a
    // later one is malformed.
    while (*p != 0) {
        LPCWSTR nameStart = p;
        while (*p != 0 && *p != '=')
            ++p;
        if (*p != '=' || p[1] != '"')
            break;
        // The name, and the value below, are copied out because neither is terminated inside the
        // list, while SetAttribute takes plain string pointers.
        const CUIString attrName(nameStart, static_cast<int>(p - nameStart));
        p += 2;
        LPCWSTR valueStart = p;
        while (*p != 0 && *p != '"')
            ++p;
        // A value without its closing quote is dropped, not applied in part.
        if (*p != '"')
            break;
        const CUIString value(valueStart, static_cast<int>(p - valueStart));
        // The call is virtual, so a derived class sees the pairs through its own SetAttribute, in
        // list order; a name given twice is applied twice.
        SetAttribute(attrName, value);
        // One space must follow the closing quote for the list to go on. A single space at the
        // very end is accepted: p lands on the terminator and the loop condition stops.
        if (p[1] != ' ')
            break;
        p += 2;
    }
    return this;
}

} // namespace SkinUI
