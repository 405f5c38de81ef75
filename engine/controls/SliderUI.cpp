// CSliderUI: where the thumb lies for a value and which value lies under the pointer, the user's input
// that moves it, and its painting.
#include "engine/controls/SliderUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderClip.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

using detail::ClampToInt;
using detail::DrawableRect;
using detail::MakeRect;
using detail::RectIsEmpty;

CSliderUI::CSliderUI() = default;

CSliderUI::~CSliderUI() = default;

LPCWSTR CSliderUI::GetClass() const {
    return descriptor.className;
}

LPVOID CSliderUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

UINT CSliderUI::GetControlFlags() const {
    return CONTROLFLAG_TABSTOP;
}

void CSliderUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

void CSliderUI::SetEnabled(bool enable) {
    if (!enable) {
        // A drag cut short by disabling reports nothing: a disabled control never notifies.
        dragging = false;
        thumbHot = false;
    }
    CProgressUI::SetEnabled(enable);
}

// The thumb is never longer than the slider; it travels the rest of the length, and the value's share of
// the range is the share of that travel it has moved from the minimum's end. All within the drawable range
// (27 bits), so products with a range of 32 bits stay within 64.
CSliderUI::Track CSliderUI::Measure() const {
    const RECT r = DrawableRect(itemRect);
    const int64_t length = horizontal ? int64_t(r.right) - r.left : int64_t(r.bottom) - r.top;
    int64_t thumb = horizontal ? thumbSize.cx : thumbSize.cy;
    if (thumb > length)
        thumb = length;
    if (thumb < 0)
        thumb = 0;
    return Track{length, thumb, length - thumb};
}

int64_t CSliderUI::ThumbOffsetAt(int of) const {
    const Track t = Measure();
    const int64_t range = Range();
    if (range <= 0 || t.travel <= 0)
        return 0;
    return t.travel * Share(of) / range;
}

// Across the slider the thumb is centred and keeps its own size, also when that is larger than the
// slider (painting clips it to the control).
RECT CSliderUI::ThumbRectAt(int of) const {
    const RECT r = DrawableRect(itemRect);
    const Track t = Measure();
    const int64_t offset = ThumbOffsetAt(of);
    if (horizontal) {
        const int64_t top = r.top + (int64_t(r.bottom) - r.top - thumbSize.cy) / 2;
        return MakeRect(r.left + offset, top, r.left + offset + t.thumb, top + thumbSize.cy);
    }
    const int64_t left = r.left + (int64_t(r.right) - r.left - thumbSize.cx) / 2;
    return MakeRect(left, r.bottom - offset - t.thumb, left + thumbSize.cx, r.bottom - offset);
}

RECT CSliderUI::GetThumbRect() const {
    return ThumbRectAt(value);
}

// Counted in pixels from the minimum's end: the left column of a horizontal slider and the bottom row of
// a vertical one are 0, so a thumb at offset o covers the distances o up to o + its length.
int64_t CSliderUI::DistanceOf(POINT pt) const {
    const RECT r = DrawableRect(itemRect);
    return horizontal ? int64_t(pt.x) - r.left : int64_t(r.bottom) - 1 - pt.y;
}

int CSliderUI::ValueAtOffset(int64_t offset) const {
    const Track t = Measure();
    const int64_t range = Range();
    if (range <= 0 || t.travel <= 0)
        return value;
    if (offset < 0)
        offset = 0;
    if (offset > t.travel)
        offset = t.travel;
    return Held(ClampToInt(minValue + (offset * range * 2 + t.travel) / (t.travel * 2)));
}

bool CSliderUI::LookChangedFrom(int before) const {
    return CProgressUI::LookChangedFrom(before) || ThumbOffsetAt(before) != ThumbOffsetAt(value);
}

void CSliderUI::MoveTo(int64_t wanted) {
    const int before = value;
    SetValue(ClampToInt(wanted));
    if (value != before && manager != nullptr)
        manager->SendNotify(this, UITEXT("valuechanged"), static_cast<WPARAM>(static_cast<INT_PTR>(value)),
                            static_cast<LPARAM>(before));
}

void CSliderUI::MoveBy(int64_t delta) {
    MoveTo(int64_t(value) + delta);
}

void CSliderUI::SetHot(bool hot) {
    if (thumbHot == hot)
        return;
    thumbHot = hot;
    Invalidate();
}

void CSliderUI::EndDrag() {
    if (!dragging)
        return;
    dragging = false;
    Invalidate();
}

void CSliderUI::DoEvent(tagTEventUI& event) {
    // Input reaches a hidden control only through a drag it was in when it was hidden, or by hand.
    const bool live = IsEnabled() && IsVisible();
    const POINT pt = event.mousePoint;
    switch (event.type) {
    case EventButtonDown:
    case EventDoubleClick: {
        if (!live)
            return;
        const RECT thumb = GetThumbRect();
        if (::PtInRect(&thumb, pt)) {
            // The manager holds the capture from the button-down until the button-up.
            dragging = true;
            dragStartValue = value;
            dragGrab = DistanceOf(pt) - ThumbOffsetAt(value);
            Invalidate();
            return;
        }
        if (::PtInRect(&itemRect, pt))
            MoveBy(DistanceOf(pt) < ThumbOffsetAt(value) ? -int64_t(step) : int64_t(step));
        return;
    }
    case EventMouseMove: {
        if (!dragging) {
            if (live) {
                const RECT thumb = GetThumbRect();
                SetHot(::PtInRect(&thumb, pt) != FALSE);
            }
            return;
        }
        if (!live) {
            EndDrag();
            return;
        }
        const int before = value;
        SetValue(ValueAtOffset(DistanceOf(pt) - dragGrab));
        if (value != before && sendMove && manager != nullptr)
            manager->SendNotify(this, UITEXT("movevaluechanged"),
                                static_cast<WPARAM>(static_cast<INT_PTR>(value)),
                                static_cast<LPARAM>(before));
        return;
    }
    case EventButtonUp: {
        if (!dragging)
            return;
        EndDrag();
        if (!live)
            return;
        // The value settles where the button went up, which may lie past the last move.
        SetValue(ValueAtOffset(DistanceOf(pt) - dragGrab));
        const RECT thumb = GetThumbRect();
        SetHot(::PtInRect(&thumb, pt) != FALSE && ::PtInRect(&itemRect, pt) != FALSE);
        if (value != dragStartValue && manager != nullptr)
            manager->SendNotify(this, UITEXT("valuechanged"),
                                static_cast<WPARAM>(static_cast<INT_PTR>(value)),
                                static_cast<LPARAM>(dragStartValue));
        return;
    }
    case EventMouseEnter:
        if (live && !dragging) {
            const RECT thumb = GetThumbRect();
            SetHot(::PtInRect(&thumb, pt) != FALSE);
        }
        return;
    case EventMouseLeave:
        SetHot(false);
        return;
    case EventScrollWheel:
        // A disabled slider lets the wheel go on to its parents, which may scroll.
        if (!live || LOWORD(event.wParam) > 1)
            break;
        if (!dragging)
            MoveBy(LOWORD(event.wParam) == 0 ? int64_t(step) : -int64_t(step));
        return;
    case EventKeyDown: {
        if (!live || dragging)
            break;
        // A page is a tenth of the range, and never less than a step.
        const int64_t page = Range() / 10 > step ? Range() / 10 : step;
        switch (event.keyCode) {
        case VK_LEFT:
        case VK_DOWN:
            MoveBy(-int64_t(step));
            return;
        case VK_RIGHT:
        case VK_UP:
            MoveBy(step);
            return;
        case VK_HOME:
            MoveTo(minValue);
            return;
        case VK_END:
            MoveTo(maxValue);
            return;
        case VK_PRIOR:
            MoveBy(page);
            return;
        case VK_NEXT:
            MoveBy(-page);
            return;
        default:
            break;
        }
        break;
    }
    case EventSetFocus:
    case EventKillFocus:
        // Unlike a label, a slider may show its focus (focusbordercolor): repaint.
        CControlUI::DoEvent(event);
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

CSliderUI::ThumbState CSliderUI::GetThumbState() const {
    if (dragging)
        return ThumbPushed;
    return thumbHot ? ThumbHot : ThumbNormal;
}

bool CSliderUI::IsDragging() const {
    return dragging;
}

void CSliderUI::PaintStatusImage(HDC hDC) {
    CProgressUI::PaintStatusImage(hDC);
    const RECT thumb = GetThumbRect();
    RECT shown = {};
    if (!detail::IntersectRects(shown, thumb, paintRect))
        return;
    const ThumbState state = GetThumbState();
    const DWORD color = thumbColor[state] != 0 ? thumbColor[state] : thumbColor[ThumbNormal];
    if (color != 0)
        CRenderEngine::DrawColor(hDC, shown, GetAdjustColor(color));
    CImageAttribute& image =
        thumbImage[state].GetAttributeString().IsEmpty() ? thumbImage[ThumbNormal] : thumbImage[state];
    if (image.GetAttributeString().IsEmpty() || !image.LoadImageW(manager))
        return;
    // The image is laid on the thumb as on a control of its own (its dest, if any, counts from the
    // thumb); a thumb thicker than the slider is cut at the slider's edges, not squeezed into them.
    CRenderClip clip;
    if (shown.left != thumb.left || shown.top != thumb.top || shown.right != thumb.right ||
        shown.bottom != thumb.bottom)
        CRenderClip::GenerateClip(hDC, paintRect, clip);
    CRenderEngine::DrawImage(hDC, manager, thumb, paintRect, image);
}

SIZE CSliderUI::GetThumbSize() const {
    return thumbSize;
}

void CSliderUI::SetThumbSize(SIZE size) {
    thumbSize = SIZE{size.cx > 0 ? size.cx : 0, size.cy > 0 ? size.cy : 0};
    Invalidate();
}

LPCWSTR CSliderUI::GetThumbImage(ThumbState state) const {
    if (state < ThumbNormal || state >= ThumbStateCount)
        return UITEXT("");
    return thumbImage[state].GetAttributeString();
}

void CSliderUI::SetThumbImage(ThumbState state, LPCWSTR image) {
    if (state < ThumbNormal || state >= ThumbStateCount)
        return;
    thumbImage[state].SetAttributeString(image != nullptr ? image : UITEXT(""));
    Invalidate();
}

DWORD CSliderUI::GetThumbColor(ThumbState state) const {
    if (state < ThumbNormal || state >= ThumbStateCount)
        return 0;
    return thumbColor[state];
}

void CSliderUI::SetThumbColor(ThumbState state, DWORD color) {
    if (state < ThumbNormal || state >= ThumbStateCount || thumbColor[state] == color)
        return;
    thumbColor[state] = color;
    Invalidate();
}

int CSliderUI::GetStep() const {
    return step;
}

void CSliderUI::SetStep(int newStep) {
    if (newStep > 0)
        step = newStep;
}

bool CSliderUI::IsSendMove() const {
    return sendMove;
}

void CSliderUI::SetSendMove(bool send) {
    sendMove = send;
}

namespace {

CSliderUI& Slider(CControlUI& control) {
    return static_cast<CSliderUI&>(control);
}

template <CSliderUI::ThumbState state> void SetThumbColorRow(CControlUI& c, LPCWSTR v) {
    Slider(c).SetThumbColor(state, ParseSkinColor(v));
}

template <CSliderUI::ThumbState state> void SetThumbImageRow(CControlUI& c, LPCWSTR v) {
    Slider(c).SetThumbImage(state, v);
}

} // namespace

// A thumb state without its own colour or image uses the normal one.
const TSkinAttribute<CControlUI> CSliderUI::attributeRows[] = {
    {UITEXT("thumbsize"), SkinValueForm::Size, "10,10", "12,20",
     "width and height of the thumb; along the slider it is never longer than the slider",
     [](CControlUI& c, LPCWSTR v) { Slider(c).SetThumbSize(ParseSkinSize(v)); }},
    {UITEXT("thumbimage"), SkinValueForm::Image, "", "thumb.png", "image of the thumb",
     SetThumbImageRow<CSliderUI::ThumbNormal>},
    {UITEXT("thumbhotimage"), SkinValueForm::Image, "", "thumb_hot.png", "image of the thumb under the mouse",
     SetThumbImageRow<CSliderUI::ThumbHot>},
    {UITEXT("thumbpushedimage"), SkinValueForm::Image, "", "thumb_down.png",
     "image of the thumb while it is dragged", SetThumbImageRow<CSliderUI::ThumbPushed>},
    {UITEXT("thumbcolor"), SkinValueForm::ColorArgb, "0", "#FFFFFFFF", "colour of the thumb, under its image",
     SetThumbColorRow<CSliderUI::ThumbNormal>},
    {UITEXT("thumbhotcolor"), SkinValueForm::ColorArgb, "0", "#FFE0E0E0",
     "colour of the thumb under the mouse", SetThumbColorRow<CSliderUI::ThumbHot>},
    {UITEXT("thumbpushedcolor"), SkinValueForm::ColorArgb, "0", "#FFC0C0C0",
     "colour of the thumb while it is dragged", SetThumbColorRow<CSliderUI::ThumbPushed>},
    {UITEXT("step"), SkinValueForm::Int, "1", "5",
     "what a key, a wheel notch or a click on the track moves the value by; 0 or below is ignored",
     [](CControlUI& c, LPCWSTR v) { Slider(c).SetStep(ParseSkinInt(v)); }},
    {UITEXT("sendmove"), SkinValueForm::Bool, "true", "false",
     "send movevaluechanged while the thumb is dragged",
     [](CControlUI& c, LPCWSTR v) { Slider(c).SetSendMove(ParseSkinBool(v)); }},
};

const TControlDescriptor CSliderUI::descriptor = {
    .element = UITEXT("Slider"),
    .className = UITEXT("SliderUI"),
    .interfaceName = UITEXT("Slider"),
    .create = CreateControlOf<CSliderUI>,
    .base = &CProgressUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A progress bar with a thumb the mouse, the wheel and the keys move.",
};

} // namespace SkinUI
