// CProgressUI: the value held within its range, the part of the bar it covers and the painting of it.
#include "engine/controls/ProgressUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/core/SkinValue.h"
#include "engine/core/UIFormat.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

using detail::DrawableRect;
using detail::kDrawLimit;
using detail::MakeRect;
using detail::RectIsEmpty;

CProgressUI::CProgressUI() = default;

CProgressUI::~CProgressUI() = default;

LPCWSTR CProgressUI::GetClass() const {
    return descriptor.className;
}

LPVOID CProgressUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

void CProgressUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

// One operand is widened before the subtraction, so limits at the two ends of int give 4294967295
// and do not overflow. A maximum at or below the minimum gives 0, which the other methods read as
// an empty bar.
int64_t CProgressUI::Range() const {
    const int64_t range = int64_t(maxValue) - minValue;
    return range > 0 ? range : 0;
}

// With a minimum of 50, a value of 80 has a share of 30. It is 0 when there is no range.
int64_t CProgressUI::Share(int of) const {
    return Range() > 0 ? int64_t(of) - minValue : 0;
}

// The reversed or empty range is tested first and always gives the minimum. With 0 to 100, a
// wanted 130 becomes 100 and a wanted -5 becomes 0.
int CProgressUI::Held(int wanted) const {
    if (maxValue <= minValue || wanted < minValue)
        return minValue;
    return wanted > maxValue ? maxValue : wanted;
}

// The length is at most the drawable range (27 bits) and the share at most 32 bits: the product fits.
int64_t CProgressUI::Covered(int of, int64_t length) const {
    const int64_t range = Range();
    if (range <= 0 || length <= 0)
        return 0;
    // Multiplying before dividing keeps the precision, and the result is cut down to whole pixels:
    // 42 of 0 to 100 over 200 pixels covers 84, while 1 of 0 to 1000 covers none.
    return length * Share(of) / range;
}

// A horizontal bar grows from its left edge. An upright one keeps its bottom and moves its top:
// from 10 to 110 at a quarter of the range, the covered part runs from 85 to 110.
RECT CProgressUI::ForeRectAt(int of) const {
    const RECT r = DrawableRect(itemRect);
    if (horizontal)
        return MakeRect(r.left, r.top, r.left + Covered(of, int64_t(r.right) - r.left), r.bottom);
    return MakeRect(r.left, r.bottom - Covered(of, int64_t(r.bottom) - r.top), r.right, r.bottom);
}

RECT CProgressUI::GetForeRect() const {
    return ForeRectAt(value);
}

// Compares whole pixels, not values. On a bar 200 pixels long with a range of 0 to 1000, going
// from 0 to 4 changes nothing, while going to 5 covers the first pixel.
bool CProgressUI::LookChangedFrom(int before) const {
    const RECT was = ForeRectAt(before);
    const RECT now = ForeRectAt(value);
    return was.left != now.left || was.top != now.top || was.right != now.right || was.bottom != now.bottom;
}

void CProgressUI::PaintStatusImage(HDC hDC) {
    const RECT fore = GetForeRect();
    // Past this point the covered part has some length, so Range() is above 0 and the divisions by
    // it below cannot be by zero.
    if (RectIsEmpty(fore))
        return;
    if (foreColor != 0)
        CRenderEngine::DrawColor(hDC, fore, GetAdjustColor(foreColor));
    if (!foreImage.LoadImageW(manager))
        return;
    // The image is placed by a destination relative to the control (and, cropped, by the part of its
    // source that the share covers), so the covered part replaces any dest the skin gave.
    const RECT item = DrawableRect(itemRect);
    // For a bar at left 50 whose covered part runs from 50 to 134, this gives 0 to 84.
    const RECT dest = {fore.left - item.left, fore.top - item.top, fore.right - item.left,
                       fore.bottom - item.top};
    RECT source = foreImage.GetSource();
    // Without stretching, the source is cut by the same share as the bar. At 42 percent, a source
    // from 0 to 300 keeps 0 to 126 when horizontal; when upright it keeps the lower part, 174 to
    // 300.
    if (!stretchForeImage) {
        // A skin's source may reach far outside the image; the renderer brings it inside later. Its length
        // is taken within the drawable range here, so that the product with the share stays within 64 bits.
        auto part = [](int64_t length) { return length < 0 ? 0 : length > kDrawLimit ? kDrawLimit : length; };
        const int64_t range = Range();
        if (horizontal)
            source.right = static_cast<LONG>(source.left + part(int64_t(source.right) - source.left) *
                                                               Share(value) / range);
        else
            source.top = static_cast<LONG>(source.bottom -
                                           part(int64_t(source.bottom) - source.top) * Share(value) / range);
        // A small share of a short source can round down to no pixels even though the bar itself
        // covers some; then only the colour shows.
        if (RectIsEmpty(source))
            return;
    }
    // Eight numbers of at most 11 characters and 23 fixed characters make 111, so the text and its
    // terminator fit.
    WCHAR modify[160];
    UIFormat(modify, static_cast<int>(std::size(modify)), UITEXT("dest='%d,%d,%d,%d' source='%d,%d,%d,%d'"),
             static_cast<int>(dest.left), static_cast<int>(dest.top), static_cast<int>(dest.right),
             static_cast<int>(dest.bottom), static_cast<int>(source.left), static_cast<int>(source.top),
             static_cast<int>(source.right), static_cast<int>(source.bottom));
    DrawImage(hDC, foreImage, modify);
}

bool CProgressUI::IsHorizontal() const {
    return horizontal;
}

void CProgressUI::SetHorizontal(bool value) {
    if (horizontal == value)
        return;
    horizontal = value;
    Invalidate();
}

int CProgressUI::GetMinValue() const {
    return minValue;
}

// The value is pulled inside the new range at once. If the minimum passes the maximum for a
// moment, the value moves up to the minimum and stays there when the maximum is raised afterwards,
// which is why the order of calls matters.
void CProgressUI::SetMinValue(int min) {
    minValue = min;
    value = Held(value);
    Invalidate();
}

int CProgressUI::GetMaxValue() const {
    return maxValue;
}

void CProgressUI::SetMaxValue(int max) {
    maxValue = max;
    value = Held(value);
    Invalidate();
}

int CProgressUI::GetValue() const {
    return value;
}

// Compares the held value, so asking for 150 and then 200 on a bar of 0 to 100 changes something
// only the first time.
void CProgressUI::SetValue(int wanted) {
    const int held = Held(wanted);
    if (held == value)
        return;
    // The old value has to be kept, because LookChangedFrom compares it with the one already
    // stored in the field.
    const int before = value;
    value = held;
    if (LookChangedFrom(before))
        Invalidate();
}

bool CProgressUI::IsStretchForeImage() const {
    return stretchForeImage;
}

void CProgressUI::SetStretchForeImage(bool stretch) {
    if (stretchForeImage == stretch)
        return;
    stretchForeImage = stretch;
    Invalidate();
}

DWORD CProgressUI::GetForeColor() const {
    return foreColor;
}

void CProgressUI::SetForeColor(DWORD color) {
    if (foreColor == color)
        return;
    foreColor = color;
    Invalidate();
}

namespace {

// Valid only for controls that reach the rows through the progress bar's own descriptor, as
// SetAttribute below the constructors arranges.
CProgressUI& ProgressOf(CControlUI& control) {
    return static_cast<CProgressUI&>(control);
}

} // namespace

// The range comes before the value in a skin: the value is held within the range at the time it is set.
const TSkinAttribute<CControlUI> CProgressUI::attributeRows[] = {
    {UITEXT("min"), SkinValueForm::Int, "0", "0", "the value at which the bar is empty",
     [](CControlUI& c, LPCWSTR v) { ProgressOf(c).SetMinValue(ParseSkinInt(v)); }},
    {UITEXT("max"), SkinValueForm::Int, "100", "1000",
     "the value at which the bar is full; at or below min the bar stays empty",
     [](CControlUI& c, LPCWSTR v) { ProgressOf(c).SetMaxValue(ParseSkinInt(v)); }},
    {UITEXT("value"), SkinValueForm::Int, "0", "42", "the value, held within min..max (set those first)",
     [](CControlUI& c, LPCWSTR v) { ProgressOf(c).SetValue(ParseSkinInt(v)); }},
    {UITEXT("hor"), SkinValueForm::Bool, "true", "false",
     "fills left to right; false stands the bar upright, filling from the bottom up",
     [](CControlUI& c, LPCWSTR v) { ProgressOf(c).SetHorizontal(ParseSkinBool(v)); }},
    {UITEXT("isstretchfore"), SkinValueForm::Bool, "false", "true",
     "squeeze foreimage into the covered part; false shows the covered part of the full-size image",
     [](CControlUI& c, LPCWSTR v) { ProgressOf(c).SetStretchForeImage(ParseSkinBool(v)); }},
    {UITEXT("forecolor"), SkinValueForm::ColorArgb, "0", "#FF3ED161",
     "colour of the covered part, under foreimage",
     [](CControlUI& c, LPCWSTR v) { ProgressOf(c).SetForeColor(ParseSkinColor(v)); }},
};

// The base entry links to the label's descriptor, and the row count follows the array by itself.
const TControlDescriptor CProgressUI::descriptor = {
    .element = UITEXT("Progress"),
    .className = UITEXT("ProgressUI"),
    .interfaceName = UITEXT("Progress"),
    .create = CreateControlOf<CProgressUI>,
    .base = &CLabelUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A bar filled with foreimage or forecolor by the share of its value between min and max.",
};

} // namespace SkinUI
