// CControlUI: appearance setters and the attribute vocabulary every control element understands.
#include "engine/controls/ControlUI.h"

#include "engine/controls/ControlUIDetail.h"
#include "engine/core/SkinValue.h"

namespace SkinUI {

using detail::ClampToInt;

namespace {

// Background colours tolerate any leading blanks and control characters before their "#"; border colours
// read the plain form.
DWORD ReadBkColor(LPCWSTR value) {
    while (*value >= 1 && *value <= 32)
        ++value;
    return ParseSkinColor(value);
}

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

void CControlUI::SetBkColor(DWORD color) {
    if (bkColor == color)
        return;
    bkColor = color;
    Invalidate();
}

DWORD CControlUI::GetBkColor2() const {
    return bkColor2;
}

void CControlUI::SetBkColor2(DWORD color) {
    if (bkColor2 == color)
        return;
    bkColor2 = color;
    Invalidate();
}

DWORD CControlUI::GetBkColor3() const {
    return bkColor3;
}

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
    if (image == nullptr)
        image = UITEXT("");
    if (bkImage.GetAttributeString() == image)
        return;
    bkImage.SetAttributeString(image);
    Invalidate();
}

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

void CControlUI::SetFocusBorderColor(DWORD color) {
    if (focusBorderColor == color)
        return;
    focusBorderColor = color;
    Invalidate();
}

bool CControlUI::IsColorHSL() const {
    return colorHSL;
}

void CControlUI::SetColorHSL(bool hsl) {
    if (colorHSL == hsl)
        return;
    colorHSL = hsl;
    Invalidate();
}

int CControlUI::GetBorderSize() const {
    return borderSize;
}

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

void CControlUI::SetBorderStyle(int style) {
    borderStyle = style;
    Invalidate();
}

SIZE CControlUI::GetBorderRound() const {
    return borderRound;
}

void CControlUI::SetBorderRound(SIZE cxyRound) {
    borderRound = cxyRound;
    Invalidate();
}

void CControlUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    if (attrName == nullptr)
        return;
    if (value == nullptr)
        value = UITEXT("");
    auto is = [attrName](const WCHAR* candidate) { return SameText(attrName, candidate); };

    if (is(UITEXT("bkimage")))
        SetBkImage(value);
    else if (is(UITEXT("normalimage")))
        SetNormalImage(value);
    else if (is(UITEXT("hotimage")))
        SetHotImage(value);
    else if (is(UITEXT("pushedimage")))
        SetPushedImage(value);
    else if (is(UITEXT("focusedimage")))
        SetFocusedImage(value);
    else if (is(UITEXT("disabledimage")))
        SetDisabledImage(value);
    else if (is(UITEXT("foreimage")))
        SetForeImage(value);
    else if (is(UITEXT("pos"))) {
        // Negative coordinates count from the parent's far edges; the size is taken in 64 bits so that
        // "-2147483648,0,2147483647,0" saturates instead of wrapping into a negative (ignored) width.
        const RECT rc = ParseSkinRect(value);
        SIZE xy = {rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
        SetFixedXY(xy);
        SetFixedWidth(ClampToInt(int64_t(rc.right) - rc.left));
        SetFixedHeight(ClampToInt(int64_t(rc.bottom) - rc.top));
    } else if (is(UITEXT("relativepos"))) {
        const RECT rc = ParseSkinRect(value);
        SetRelativePos(SIZE{rc.left, rc.top}, SIZE{rc.right, rc.bottom});
    } else if (is(UITEXT("padding")))
        SetPadding(ParseSkinRect(value));
    else if (is(UITEXT("bkcolor")) || is(UITEXT("bkcolor1")))
        SetBkColor(ReadBkColor(value));
    else if (is(UITEXT("bkcolor2")))
        SetBkColor2(ReadBkColor(value));
    else if (is(UITEXT("bkcolor3")))
        SetBkColor3(ReadBkColor(value));
    else if (is(UITEXT("bordercolor")))
        SetBorderColor(ParseSkinColor(value));
    else if (is(UITEXT("focusbordercolor")))
        SetFocusBorderColor(ParseSkinColor(value));
    else if (is(UITEXT("colorhsl")))
        SetColorHSL(ParseSkinBool(value));
    else if (is(UITEXT("bordersize"))) {
        if (HasComma(value)) {
            SetBorderSize(ParseSkinRect(value));
        } else {
            SetBorderSize(ParseSkinInt(value));
            SetBorderSize(RECT{});
        }
    } else if (is(UITEXT("leftbordersize")))
        SetLeftBorderSize(ParseSkinInt(value));
    else if (is(UITEXT("topbordersize")))
        SetTopBorderSize(ParseSkinInt(value));
    else if (is(UITEXT("rightbordersize")))
        SetRightBorderSize(ParseSkinInt(value));
    else if (is(UITEXT("bottombordersize")))
        SetBottomBorderSize(ParseSkinInt(value));
    else if (is(UITEXT("borderstyle")))
        SetBorderStyle(ParseSkinInt(value));
    else if (is(UITEXT("borderround")))
        SetBorderRound(ParseSkinSize(value));
    else if (is(UITEXT("width")))
        SetFixedWidth(ParseSkinInt(value));
    else if (is(UITEXT("height")))
        SetFixedHeight(ParseSkinInt(value));
    else if (is(UITEXT("minwidth")))
        SetMinWidth(ParseSkinInt(value));
    else if (is(UITEXT("minheight")))
        SetMinHeight(ParseSkinInt(value));
    else if (is(UITEXT("maxwidth")))
        SetMaxWidth(ParseSkinInt(value));
    else if (is(UITEXT("maxheight")))
        SetMaxHeight(ParseSkinInt(value));
    else if (is(UITEXT("name")))
        SetName(value);
    else if (is(UITEXT("text")))
        SetText(value);
    else if (is(UITEXT("tooltip")))
        SetToolTip(value);
    else if (is(UITEXT("userdata")))
        SetUserData(value);
    else if (is(UITEXT("enabled")))
        SetEnabled(ParseSkinBool(value));
    else if (is(UITEXT("mouse")))
        SetMouseEnabled(ParseSkinBool(value));
    else if (is(UITEXT("keyboard")))
        SetKeyboardEnabled(ParseSkinBool(value));
    else if (is(UITEXT("visible")))
        SetVisible(ParseSkinBool(value));
    else if (is(UITEXT("float")))
        SetFloat(ParseSkinBool(value));
    else if (is(UITEXT("shortcut")))
        SetShortcut(value[0]);
    else if (is(UITEXT("menu")))
        SetContextMenuUsed(ParseSkinBool(value));
    else if (is(UITEXT("virtualwnd")))
        SetVirtualWnd(value);
}

// name="value" pairs separated by exactly one space; anything else ends the list where it stands.
CControlUI* CControlUI::ApplyAttributeList(LPCWSTR list) {
    if (list == nullptr)
        return this;
    LPCWSTR p = list;
    while (*p != 0) {
        LPCWSTR nameStart = p;
        while (*p != 0 && *p != '=')
            ++p;
        if (*p != '=' || p[1] != '"')
            break;
        const CUIString attrName(nameStart, static_cast<int>(p - nameStart));
        p += 2;
        LPCWSTR valueStart = p;
        while (*p != 0 && *p != '"')
            ++p;
        if (*p != '"')
            break;
        const CUIString value(valueStart, static_cast<int>(p - valueStart));
        SetAttribute(attrName, value);
        if (p[1] != ' ')
            break;
        p += 2;
    }
    return this;
}

} // namespace SkinUI
