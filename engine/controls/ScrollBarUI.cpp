// CScrollBarUI: the bar's geometry, its mouse handling and its painting.
#include "engine/controls/ScrollBarUI.h"

#include "engine/controls/ContainerUI.h"
#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

using detail::ClampToInt;

namespace {

// The bar measured along its length ("main") and across it ("cross"), whichever way it lies.
struct Axis {
    // Chooses the coordinates that every method below reads, so the geometry and the mouse code
    // are written once for both directions.
    bool horizontal;

    // The edges are returned in 64 bits, so differences between them cannot overflow even for
    // extreme rectangles.
    int64_t Near(const RECT& r) const { return horizontal ? r.left : r.top; }
    int64_t Far(const RECT& r) const { return horizontal ? r.right : r.bottom; }
    int64_t CrossNear(const RECT& r) const { return horizontal ? r.top : r.left; }
    int64_t CrossFar(const RECT& r) const { return horizontal ? r.bottom : r.right; }
    int64_t Coordinate(POINT pt) const { return horizontal ? pt.x : pt.y; }
    // Replaces only the two edges along the bar and keeps those across it, so each part is as
    // thick as the bar.
    RECT Make(const RECT& r, int64_t mainNear, int64_t mainFar) const {
        return horizontal ? detail::MakeRect(mainNear, r.top, mainFar, r.bottom)
                          : detail::MakeRect(r.left, mainNear, r.right, mainFar);
    }
};

} // namespace

// A new bar stands upright, so it fixes its width and leaves the length open, matching what
// SetHorizontal does when it turns the bar.
CScrollBarUI::CScrollBarUI() {
    fixedSize.cx = kDefaultSize;
}

CScrollBarUI::~CScrollBarUI() = default;

LPCWSTR CScrollBarUI::GetClass() const {
    return descriptor.className;
}

LPVOID CScrollBarUI::GetInterface(LPCWSTR interfaceName) {
    return AnswerControlInterface(descriptor, *this, interfaceName);
}

// Both marks are cleared before the base is told, so a disabled bar keeps neither a highlight nor
// a running drag, and enabling it again does not resume one.
void CScrollBarUI::SetEnabled(bool enable) {
    if (!enable) {
        hotPart = PartNone;
        pushedPart = PartNone;
    }
    CControlUI::SetEnabled(enable);
}

CContainerUI* CScrollBarUI::GetOwner() const {
    return scrollOwner;
}

// Only the pointer is stored. From then on, steps, drags, wheel and key events go to this
// container and no longer change the bar directly.
void CScrollBarUI::SetOwner(CContainerUI* newOwner) {
    scrollOwner = newOwner;
}

bool CScrollBarUI::IsHorizontal() const {
    return horizontal;
}

void CScrollBarUI::SetHorizontal(bool value) {
    if (horizontal == value)
        return;
    horizontal = value;
    // Both sizes are replaced, so a fixed size set before the turn is lost. Setting the direction
    // the bar already has returns earlier and leaves the sizes alone.
    fixedSize = horizontal ? SIZE{0, kDefaultSize} : SIZE{kDefaultSize, 0};
    NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const {
    return range;
}

// Keeps the asked-for range apart from the one in use. KeepScrollRange alone can later change the
// range in use, while GetRequestedScrollRange still gives the number set here.
void CScrollBarUI::SetScrollRange(int newRange) {
    requestedRange = newRange < 0 ? 0 : newRange;
    KeepScrollRange(newRange);
}

int CScrollBarUI::GetRequestedScrollRange() const {
    return requestedRange;
}

// Changes only the range in use. When it shrinks, the position is pulled back with it: at position
// 250, a new range of 200 leaves 200. No "scroll" is sent for that.
void CScrollBarUI::KeepScrollRange(int newRange) {
    if (newRange < 0)
        newRange = 0;
    if (range == newRange)
        return;
    range = newRange;
    if (scrollPos > range)
        scrollPos = range;
    Invalidate();
}

int CScrollBarUI::GetScrollPos() const {
    return scrollPos;
}

// The upper limit is applied before the lower one; as the range is never below 0, the result is
// within 0 to range. This sets and repaints only, and MoveTo adds the notification.
void CScrollBarUI::SetScrollPos(int pos) {
    if (pos > range)
        pos = range;
    if (pos < 0)
        pos = 0;
    if (scrollPos == pos)
        return;
    scrollPos = pos;
    Invalidate();
}

int CScrollBarUI::GetLineSize() const {
    return lineSize;
}

// Zero and negative sizes are ignored and the old step stays, so a line step always moves in the
// direction asked for.
void CScrollBarUI::SetLineSize(int size) {
    if (size > 0)
        lineSize = size;
}

bool CScrollBarUI::GetShowButton1() const {
    return showButton1;
}

void CScrollBarUI::SetShowButton1(bool show) {
    showButton1 = show;
    Invalidate();
}

bool CScrollBarUI::GetShowButton2() const {
    return showButton2;
}

void CScrollBarUI::SetShowButton2(bool show) {
    showButton2 = show;
    Invalidate();
}

// The buttons are square (as long as the bar is thick) at the two ends; when the bar is too short for
// both they share its length and no track is left. The thumb takes the share of the track that the bar's
// own length is of the bar's length plus the range (the part in view against the whole), never less than
// kMinThumbSize, and moves along the rest of the track in proportion to the position. The bar is measured
// within the drawable range, which keeps every product below in 64 bits.
CScrollBarUI::Geometry CScrollBarUI::Measure() const {
    // For example, an upright bar 16 wide and 200 long with both buttons, range 300 and position
    // 150 has buttons of 16 and a track of 168. The thumb is 168 * 200 / 500 = 67 if kMinThumbSize
    // is not larger, the travel is 101 and the offset 50, so the thumb runs from 66 to 133 counted
    // from the near end.
    const Axis axis{horizontal};
    const RECT r = detail::DrawableRect(itemRect);
    const int64_t nearEdge = axis.Near(r);
    const int64_t farEdge = axis.Far(r);
    const int64_t length = farEdge - nearEdge > 0 ? farEdge - nearEdge : 0;
    const int64_t thickness =
        axis.CrossFar(r) - axis.CrossNear(r) > 0 ? axis.CrossFar(r) - axis.CrossNear(r) : 0;
    int64_t size1 = showButton1 ? thickness : 0;
    int64_t size2 = showButton2 ? thickness : 0;
    if (size1 + size2 > length) {
        // A bar 16 thick and 25 long gives the buttons 12 and 13; the second takes the remainder,
        // so no pixel is left between them. A single button that does not fit takes the whole
        // length.
        if (showButton1 && showButton2) {
            size1 = length / 2;
            size2 = length - size1;
        } else {
            size1 = showButton1 ? length : 0;
            size2 = showButton2 ? length : 0;
        }
    }
    // Starts with all rectangles empty, so a part that is not shown or has no room stays empty;
    // the painting skips it and no point falls into it.
    Geometry g = {};
    if (size1 > 0)
        g.button1 = axis.Make(r, nearEdge, nearEdge + size1);
    if (size2 > 0)
        g.button2 = axis.Make(r, farEdge - size2, farEdge);
    const int64_t trackNear = nearEdge + size1;
    const int64_t trackLength = length - size1 - size2;
    // Leaving here also keeps the division below from being by zero: a track with some length
    // means that the bar has some length too.
    if (trackLength <= 0 || thickness <= 0)
        return g;
    g.track = axis.Make(r, trackNear, trackNear + trackLength);
    int64_t thumbLength = trackLength * length / (length + range);
    if (thumbLength < kMinThumbSize)
        thumbLength = kMinThumbSize;
    // Comes after the minimum size, so on a track shorter than kMinThumbSize the thumb fills the
    // track and has no room to travel.
    if (thumbLength > trackLength)
        thumbLength = trackLength;
    const int64_t travel = trackLength - thumbLength;
    // A range of 0 leaves the thumb at the start of the track. At the full range the offset equals
    // the travel, so the thumb touches the far end exactly.
    const int64_t offset = range > 0 ? travel * scrollPos / range : 0;
    g.thumb = axis.Make(r, trackNear + offset, trackNear + offset + thumbLength);
    return g;
}

RECT CScrollBarUI::GetButton1Rect() const {
    return Measure().button1;
}

RECT CScrollBarUI::GetButton2Rect() const {
    return Measure().button2;
}

RECT CScrollBarUI::GetTrackRect() const {
    return Measure().track;
}

RECT CScrollBarUI::GetThumbRect() const {
    return Measure().thumb;
}

// The thumb is asked first because it lies inside the track and would otherwise be taken for it.
// PtInRect leaves out the right and bottom edges, so a point on the border between two
// neighbouring parts belongs to just one of them.
CScrollBarUI::Part CScrollBarUI::PartAt(POINT pt) const {
    const Geometry g = Measure();
    if (::PtInRect(&g.thumb, pt))
        return PartThumb;
    if (::PtInRect(&g.button1, pt))
        return PartButton1;
    if (::PtInRect(&g.button2, pt))
        return PartButton2;
    if (::PtInRect(&g.track, pt))
        return PartTrack;
    return PartNone;
}

// The order of the tests is the priority: disabled, pushed, hot, normal. A part that is both
// pushed and under the mouse looks pushed.
CScrollBarUI::PartState CScrollBarUI::StateOf(Part part) const {
    if (!IsEnabled())
        return StateDisabled;
    if (pushedPart == part)
        return StatePushed;
    // The track's look covers the whole bar, so it is hot wherever the mouse is over the bar.
    if (hotPart == part || (part == PartTrack && hotPart != PartNone))
        return StateHot;
    return StateNormal;
}

// Reuses the const version so that the table of parts exists once. Taking the const away is valid
// because this version is called on an object that is not const.
CScrollBarUI::Look* CScrollBarUI::LookOf(Part part) {
    return const_cast<Look*>(static_cast<const CScrollBarUI*>(this)->LookOf(part));
}

const CScrollBarUI::Look* CScrollBarUI::LookOf(Part part) const {
    switch (part) {
    case PartButton1:
        return &button1Look;
    case PartButton2:
        return &button2Look;
    case PartTrack:
        return &trackLook;
    case PartThumb:
        return &thumbLook;
    // PartNone and any value outside the list give null, and the callers test for that.
    default:
        return nullptr;
    }
}

// The state is used as an array index, so it is checked against both ends first. The stored number
// is returned as it is: 0 means none of its own, and the fallback to the normal colour is made
// only in painting.
DWORD CScrollBarUI::GetPartColor(Part part, PartState state) const {
    const Look* look = LookOf(part);
    if (look == nullptr || state < StateNormal || state >= StateCount)
        return 0;
    return look->color[state];
}

void CScrollBarUI::SetPartColor(Part part, PartState state, DWORD color) {
    Look* look = LookOf(part);
    if (look == nullptr || state < StateNormal || state >= StateCount)
        return;
    look->color[state] = color;
    Invalidate();
}

LPCWSTR CScrollBarUI::GetPartImage(Part part, PartState state) const {
    const Look* look = LookOf(part);
    if (look == nullptr || state < StateNormal || state >= StateCount)
        return UITEXT("");
    return look->image[state].GetAttributeString();
}

// Null is stored as the empty string, which PaintPart takes to mean that the normal image is to be
// used.
void CScrollBarUI::SetPartImage(Part part, PartState state, LPCWSTR image) {
    Look* look = LookOf(part);
    if (look == nullptr || state < StateNormal || state >= StateCount)
        return;
    look->image[state].SetAttributeString(image != nullptr ? image : UITEXT(""));
    Invalidate();
}

// Mouse moves arrive often; repainting only when the part changes keeps a pointer moving within
// one part from redrawing the bar.
void CScrollBarUI::SetHot(Part part) {
    if (hotPart == part)
        return;
    hotPart = part;
    Invalidate();
}

// With an owner the container does the stepping, so its step sizes and the move of its children go
// together; a bar on its own steps its line size, or its length for a page.
void CScrollBarUI::Step(Part cause, int64_t direction) {
    // The track alone asks for a page; any other cause means a line. The wheel relies on this when
    // it passes PartButton1 for both directions.
    const bool page = cause == PartTrack;
    if (scrollOwner != nullptr) {
        if (horizontal) {
            if (page)
                direction < 0 ? scrollOwner->PageLeft() : scrollOwner->PageRight();
            else
                direction < 0 ? scrollOwner->LineLeft() : scrollOwner->LineRight();
        } else {
            if (page)
                direction < 0 ? scrollOwner->PageUp() : scrollOwner->PageDown();
            else
                direction < 0 ? scrollOwner->LineUp() : scrollOwner->LineDown();
        }
        return;
    }
    const Axis axis{horizontal};
    const int64_t length = axis.Far(itemRect) - axis.Near(itemRect);
    // A bar without length still pages by 1, so a page step is never 0. On a bar 200 long at
    // position 150, a page back aims at -50, which SetScrollPos turns into 0.
    const int64_t step = page ? (length > 0 ? length : 1) : lineSize;
    MoveTo(int64_t(scrollPos) + (direction < 0 ? -step : step));
}

// A notification handler may delete the bar: nothing touches it after the notification.
void CScrollBarUI::MoveTo(int64_t pos) {
    // The position arrives in 64 bits because a step added to a position near the top of int would
    // overflow; it is brought back into int before it is used.
    const int wanted = ClampToInt(pos);
    if (scrollOwner != nullptr) {
        // Only the coordinate along this bar is replaced, so the container's scroll position in
        // the other direction stays as it is. This branch neither sets the bar's own position nor
        // sends "scroll".
        SIZE current = scrollOwner->GetScrollPos();
        (horizontal ? current.cx : current.cy) = wanted;
        scrollOwner->SetScrollPos(current);
        return;
    }
    const int before = scrollPos;
    SetScrollPos(wanted);
    // Compares what was really stored, so pushing further at either end of the range sends
    // nothing.
    if (scrollPos != before && manager != nullptr)
        manager->SendNotify(this, UITEXT("scroll"));
}

// Cases that return have dealt with the event; those that break hand it on to the base control at
// the end.
void CScrollBarUI::DoEvent(tagTEventUI& event) {
    const Axis axis{horizontal};
    switch (event.type) {
    case EventButtonDown:
    // A double click is treated as another press, so quick clicks on a button step once for each
    // click.
    case EventDoubleClick: {
        if (!IsEnabled())
            return;
        const Part part = PartAt(event.mousePoint);
        // The pushed part and the repaint are settled before Step, because stepping may send a
        // notification after which the bar must not be touched.
        pushedPart = part;
        Invalidate();
        if (part == PartThumb) {
            // A drag is measured from this point and this position, which stay fixed until the
            // next press on the thumb.
            dragStart = event.mousePoint;
            dragStartPos = scrollPos;
        } else if (part == PartButton1 || part == PartButton2) {
            Step(part, part == PartButton1 ? -1 : 1);
        } else if (part == PartTrack) {
            const RECT thumb = GetThumbRect();
            // The thumb was ruled out by PartAt, so the pointer is either before it or past it.
            // With the thumb from 66 to 133, a press at 40 pages back and one at 150 pages
            // forward.
            Step(part, axis.Coordinate(event.mousePoint) < axis.Near(thumb) ? -1 : 1);
        }
        return;
    }
    case EventButtonUp:
        // Ends a press or a drag wherever the pointer is. A release with nothing pushed causes no
        // repaint.
        if (pushedPart != PartNone) {
            pushedPart = PartNone;
            Invalidate();
        }
        return;
    case EventMouseMove:
        if (pushedPart == PartThumb && IsEnabled()) {
            // The manager holds the capture from the button-down on, so the pointer may be anywhere.
            const Geometry g = Measure();
            // The same travel that Measure uses to place the thumb, so the thumb follows the
            // pointer. It is 0 when the thumb fills the track, and then the drag moves nothing.
            const int64_t travel =
                (axis.Far(g.track) - axis.Near(g.track)) - (axis.Far(g.thumb) - axis.Near(g.thumb));
            if (travel > 0) {
                const int64_t moved = axis.Coordinate(event.mousePoint) - axis.Coordinate(dragStart);
                // Reckoned from the start of the drag and not from the last move, so the rounding
                // does not add up and going back to the start restores the position. With a travel
                // of 101 and a range of 300, 10 pixels move it by 29. Positions beyond the ends
                // are limited later by SetScrollPos for a bar on its own.
                MoveTo(dragStartPos + moved * range / travel);
            }
            return;
        }
        // While a part is pushed, the hot part does not follow the pointer.
        if (pushedPart == PartNone && IsEnabled())
            SetHot(PartAt(event.mousePoint));
        return;
    case EventMouseEnter:
        if (IsEnabled())
            SetHot(PartAt(event.mousePoint));
        return;
    case EventMouseLeave:
        SetHot(PartNone);
        return;
    // The owner is asked before the enabled state is looked at, so the wheel over an owned bar
    // reaches the container even when the bar is disabled.
    case EventScrollWheel:
        if (scrollOwner != nullptr) {
            scrollOwner->DoEvent(event);
            return;
        }
        // The low word gives the direction: 0 steps back and 1 steps forward. Any other value, or
        // a disabled bar, leaves the event to the base control.
        if (IsEnabled() && LOWORD(event.wParam) <= 1) {
            Step(PartButton1, LOWORD(event.wParam) == 0 ? -1 : 1);
            return;
        }
        break;
    case EventKeyDown:
        // The owner's keys scroll it, whichever of the two has the focus.
        if (scrollOwner != nullptr) {
            scrollOwner->DoEvent(event);
            return;
        }
        break;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

namespace {

// The rows below are reached only through this class's descriptor, so the control is always a
// scroll bar.
CScrollBarUI& Bar(CControlUI& control) {
    return static_cast<CScrollBarUI&>(control);
}

// Part and state are template arguments, so each pair becomes a plain function that a row can name
// directly. SetImage below works the same way.
template <CScrollBarUI::Part part, CScrollBarUI::PartState state> void SetColor(CControlUI& c, LPCWSTR v) {
    Bar(c).SetPartColor(part, state, ParseSkinColor(v));
}

template <CScrollBarUI::Part part, CScrollBarUI::PartState state> void SetImage(CControlUI& c, LPCWSTR v) {
    Bar(c).SetPartImage(part, state, v);
}

// A state without its own colour or image uses the normal one.
const TSkinAttribute<CControlUI> scrollBarRows[] = {
    {UITEXT("horizontal"), SkinValueForm::Bool, "false", "true",
     "lies left to right; turning it gives the default thickness 16 across and no fixed length",
     [](CControlUI& c, LPCWSTR v) { Bar(c).SetHorizontal(ParseSkinBool(v)); }},
    {UITEXT("range"), SkinValueForm::Int, "100", "400",
     "the scroll range; below 0 reads as 0. A vertical layout's horizontal bar keeps at least this range",
     [](CControlUI& c, LPCWSTR v) { Bar(c).SetScrollRange(ParseSkinInt(v)); }},
    {UITEXT("value"), SkinValueForm::Int, "0", "40", "the position, kept within 0..range",
     [](CControlUI& c, LPCWSTR v) { Bar(c).SetScrollPos(ParseSkinInt(v)); }},
    {UITEXT("linesize"), SkinValueForm::Int, "8", "20",
     "step of the buttons and wheel for a bar without an owner; 0 or below is ignored",
     [](CControlUI& c, LPCWSTR v) { Bar(c).SetLineSize(ParseSkinInt(v)); }},
    {UITEXT("showbutton1"), SkinValueForm::Bool, "true", "false", "show the button at the start",
     [](CControlUI& c, LPCWSTR v) { Bar(c).SetShowButton1(ParseSkinBool(v)); }},
    {UITEXT("showbutton2"), SkinValueForm::Bool, "true", "false", "show the button at the end",
     [](CControlUI& c, LPCWSTR v) { Bar(c).SetShowButton2(ParseSkinBool(v)); }},
    {UITEXT("trackcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the track (the whole bar), normal",
     SetColor<CScrollBarUI::PartTrack, CScrollBarUI::StateNormal>},
    {UITEXT("trackhotcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the track (the whole bar), under the mouse",
     SetColor<CScrollBarUI::PartTrack, CScrollBarUI::StateHot>},
    {UITEXT("trackpushedcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the track (the whole bar), pushed",
     SetColor<CScrollBarUI::PartTrack, CScrollBarUI::StatePushed>},
    {UITEXT("trackdisabledcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the track (the whole bar), disabled",
     SetColor<CScrollBarUI::PartTrack, CScrollBarUI::StateDisabled>},
    {UITEXT("tracknormalimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the track (the whole bar), normal",
     SetImage<CScrollBarUI::PartTrack, CScrollBarUI::StateNormal>},
    {UITEXT("trackhotimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the track (the whole bar), under the mouse",
     SetImage<CScrollBarUI::PartTrack, CScrollBarUI::StateHot>},
    {UITEXT("trackpushedimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the track (the whole bar), pushed",
     SetImage<CScrollBarUI::PartTrack, CScrollBarUI::StatePushed>},
    {UITEXT("trackdisabledimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the track (the whole bar), disabled",
     SetImage<CScrollBarUI::PartTrack, CScrollBarUI::StateDisabled>},
    {UITEXT("thumbcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90", "colour of the thumb, normal",
     SetColor<CScrollBarUI::PartThumb, CScrollBarUI::StateNormal>},
    {UITEXT("thumbhotcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the thumb, under the mouse", SetColor<CScrollBarUI::PartThumb, CScrollBarUI::StateHot>},
    {UITEXT("thumbpushedcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90", "colour of the thumb, pushed",
     SetColor<CScrollBarUI::PartThumb, CScrollBarUI::StatePushed>},
    {UITEXT("thumbdisabledcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the thumb, disabled", SetColor<CScrollBarUI::PartThumb, CScrollBarUI::StateDisabled>},
    {UITEXT("thumbnormalimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the thumb, normal", SetImage<CScrollBarUI::PartThumb, CScrollBarUI::StateNormal>},
    {UITEXT("thumbhotimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the thumb, under the mouse", SetImage<CScrollBarUI::PartThumb, CScrollBarUI::StateHot>},
    {UITEXT("thumbpushedimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the thumb, pushed", SetImage<CScrollBarUI::PartThumb, CScrollBarUI::StatePushed>},
    {UITEXT("thumbdisabledimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the thumb, disabled", SetImage<CScrollBarUI::PartThumb, CScrollBarUI::StateDisabled>},
    {UITEXT("button1color"), SkinValueForm::ColorArgb, "0", "#FF5A6A90", "colour of the start button, normal",
     SetColor<CScrollBarUI::PartButton1, CScrollBarUI::StateNormal>},
    {UITEXT("button1hotcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the start button, under the mouse",
     SetColor<CScrollBarUI::PartButton1, CScrollBarUI::StateHot>},
    {UITEXT("button1pushedcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the start button, pushed", SetColor<CScrollBarUI::PartButton1, CScrollBarUI::StatePushed>},
    {UITEXT("button1disabledcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the start button, disabled",
     SetColor<CScrollBarUI::PartButton1, CScrollBarUI::StateDisabled>},
    {UITEXT("button1normalimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the start button, normal", SetImage<CScrollBarUI::PartButton1, CScrollBarUI::StateNormal>},
    {UITEXT("button1hotimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the start button, under the mouse",
     SetImage<CScrollBarUI::PartButton1, CScrollBarUI::StateHot>},
    {UITEXT("button1pushedimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the start button, pushed", SetImage<CScrollBarUI::PartButton1, CScrollBarUI::StatePushed>},
    {UITEXT("button1disabledimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the start button, disabled", SetImage<CScrollBarUI::PartButton1, CScrollBarUI::StateDisabled>},
    {UITEXT("button2color"), SkinValueForm::ColorArgb, "0", "#FF5A6A90", "colour of the end button, normal",
     SetColor<CScrollBarUI::PartButton2, CScrollBarUI::StateNormal>},
    {UITEXT("button2hotcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the end button, under the mouse",
     SetColor<CScrollBarUI::PartButton2, CScrollBarUI::StateHot>},
    {UITEXT("button2pushedcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the end button, pushed", SetColor<CScrollBarUI::PartButton2, CScrollBarUI::StatePushed>},
    {UITEXT("button2disabledcolor"), SkinValueForm::ColorArgb, "0", "#FF5A6A90",
     "colour of the end button, disabled", SetColor<CScrollBarUI::PartButton2, CScrollBarUI::StateDisabled>},
    {UITEXT("button2normalimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the end button, normal", SetImage<CScrollBarUI::PartButton2, CScrollBarUI::StateNormal>},
    {UITEXT("button2hotimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the end button, under the mouse", SetImage<CScrollBarUI::PartButton2, CScrollBarUI::StateHot>},
    {UITEXT("button2pushedimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the end button, pushed", SetImage<CScrollBarUI::PartButton2, CScrollBarUI::StatePushed>},
    {UITEXT("button2disabledimage"), SkinValueForm::Image, "", "file='thumb.png' corner='2,2,2,2'",
     "image of the end button, disabled", SetImage<CScrollBarUI::PartButton2, CScrollBarUI::StateDisabled>},
};

} // namespace

// The base entry links straight to the plain control's descriptor, and the row count comes from
// the array.
const TControlDescriptor CScrollBarUI::descriptor = {
    .element = UITEXT("ScrollBar"),
    .className = UITEXT("ScrollBarUI"),
    .interfaceName = UITEXT("ScrollBar"),
    .create = CreateControlOf<CScrollBarUI>,
    .base = &CControlUI::descriptor,
    .rows = scrollBarRows,
    .count = std::size(scrollBarRows),
    .summary = "A scroll bar: buttons at both ends, a track that pages on a click and a thumb to drag; "
               "containers make "
               "their own from the default lists VScrollBar and HScrollBar.",
};

void CScrollBarUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, attrName, value);
}

// Over the control's own background: the track's look across the whole bar, then the buttons, then
// the thumb.
void CScrollBarUI::PaintStatusImage(HDC hDC) {
    const Geometry g = Measure();
    // The track's look gets the whole rectangle and not g.track, so it is painted under the
    // buttons too, and even when no track is left between them.
    PaintPart(hDC, PartTrack, itemRect);
    if (!detail::RectIsEmpty(g.button1))
        PaintPart(hDC, PartButton1, g.button1);
    if (!detail::RectIsEmpty(g.button2))
        PaintPart(hDC, PartButton2, g.button2);
    if (!detail::RectIsEmpty(g.thumb))
        PaintPart(hDC, PartThumb, g.thumb);
}

// Paints one part in its current state: the colour first, then the image over it. Either may be
// absent, and a part with neither shows what was painted below it.
void CScrollBarUI::PaintPart(HDC hDC, Part part, const RECT& rc) {
    Look* look = LookOf(part);
    if (look == nullptr)
        return;
    const PartState state = StateOf(part);
    // The normal colour steps in for a state whose own is 0. If hot is 0 and normal is set, the
    // part keeps its normal colour under the mouse; if both are 0, nothing is filled.
    const DWORD color = look->color[state] != 0 ? look->color[state] : look->color[StateNormal];
    const RECT target = detail::DrawableRect(rc);
    if (color != 0)
        CRenderEngine::DrawColor(hDC, target, GetAdjustColor(color));
    // The image falls back on its own, apart from the colour, so a state may combine its own
    // colour with the normal image.
    CImageAttribute& image =
        look->image[state].GetAttributeString().IsEmpty() ? look->image[StateNormal] : look->image[state];
    if (image.GetAttributeString().IsEmpty() || !image.LoadImageW(manager))
        return;
    CRenderEngine::DrawImage(hDC, manager, target, paintRect, image);
}

} // namespace SkinUI
