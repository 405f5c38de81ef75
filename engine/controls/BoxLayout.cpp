// CBoxLayoutUI: the box layout's two passes and its separator drag, written once over the axis.
#include "engine/controls/BoxLayout.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

using detail::ClampToInt;

namespace {

constexpr UINT kDragging = 0x40;

// A rectangle given by its sides along and across the axis, computed in 64 bits and stored saturated.
RECT AxisRect(const BoxAxis& axis, int64_t mainNear, int64_t mainFar, int64_t crossNear, int64_t crossFar) {
    RECT r = {};
    r.*axis.nearEdge = ClampToInt(mainNear);
    r.*axis.farEdge = ClampToInt(mainFar);
    r.*axis.crossNear = ClampToInt(crossNear);
    r.*axis.crossFar = ClampToInt(crossFar);
    return r;
}

int MainExtent(const BoxAxis& axis, const RECT& r) {
    return ClampToInt(int64_t(r.*axis.farEdge) - r.*axis.nearEdge);
}

// One pointer move of a separator drag along the axis. `nearEdge`/`farEdge` are the candidate rectangle's
// sides on the axis, starting as the drag's current newPos, whose size is `oldSize`. The strip sits at the
// far edge for sep >= 0 and at the near edge otherwise; `coord` is the pointer's coordinate on the axis and
// `d` its move. False when the move is ignored.
bool DragSeparator(LONG& nearEdge, LONG& farEdge, int64_t oldSize, int sep, int coord, int64_t d, int minSize,
                   int maxSize) {
    if (sep >= 0) {
        if (d > 0 && coord < int64_t(farEdge) - sep)
            return false; // still before the strip
        if (d < 0 && coord > farEdge)
            return false; // beyond the layout
        farEdge = ClampToInt(int64_t(farEdge) + d);
        if (int64_t(farEdge) - nearEdge <= minSize) {
            if (oldSize <= minSize)
                return false;
            farEdge = ClampToInt(int64_t(nearEdge) + minSize);
        }
        if (int64_t(farEdge) - nearEdge >= maxSize) {
            if (oldSize >= maxSize)
                return false;
            farEdge = ClampToInt(int64_t(nearEdge) + maxSize);
        }
        return true;
    }
    if (d > 0 && coord < nearEdge)
        return false;
    if (d < 0 && coord > int64_t(nearEdge) - sep)
        return false; // past the strip's inner edge
    nearEdge = ClampToInt(int64_t(nearEdge) + d);
    if (int64_t(farEdge) - nearEdge <= minSize) {
        if (oldSize <= minSize)
            return false;
        nearEdge = ClampToInt(int64_t(farEdge) - minSize);
    }
    if (int64_t(farEdge) - nearEdge >= maxSize) {
        if (oldSize >= maxSize)
            return false;
        nearEdge = ClampToInt(int64_t(farEdge) - maxSize);
    }
    return true;
}

} // namespace

template <const BoxAxis& axis> CBoxLayoutUI<axis>::CBoxLayoutUI() = default;

template <const BoxAxis& axis> CBoxLayoutUI<axis>::~CBoxLayoutUI() = default;

template <const BoxAxis& axis> UINT CBoxLayoutUI<axis>::GetControlFlags() const {
    return IsEnabled() && sepSize != 0 ? CONTROLFLAG_SETCURSOR : 0;
}

// The box layout runs in two passes over the visible, non-float children. "Size" below is the size along
// the axis (the height in a vertical box), "cross size" the other one (its width).
//
// Pass 1 (measuring) asks every child for its size (EstimateSize): 0 means "stretch", anything else is
// clamped to the child's minimum, then maximum (so the maximum wins when they conflict), and summed with
// the paddings on the axis and the child padding between neighbours. The room left over is divided evenly
// among the stretching children, rounding towards zero; the remainder stays empty after the last child and
// a negative share becomes 0.
//
// Pass 2 (placing) walks the same children in order, asking each again with the room still remaining on
// the axis (a child may answer differently once it knows), giving stretching children the share, and
// clamping once more, so that a stretching child with a large minimum gets its minimum. Cross sizes are the
// fixed cross size or the full content cross size less the child's cross paddings, clamped; every child
// starts at the content's cross edge plus its padding there. Nothing ever shrinks to fit: children that
// need more than the layout has run past its far edge and are cut off by the container's clip.
//
// Scrolling: the content is the inner rectangle (less the inset and the visible bars). The bar along the
// axis moves every child back by its position; the vertical layout's horizontal bar also moves its children
// left, and its range widens the room across the axis. Last, the layout keeps the horizontal bar's range
// (KeepHorizontalScrollBar) from the width the children need: their total in a horizontal layout, the
// widest child of fixed width in a vertical one, or there the range the application asked for when that
// is more; ProcessScrollBar then places the bars and keeps the vertical one's.
//
// All sums run in 64 bits and are saturated when stored, so that skin sizes near the ends of the 32-bit
// range cannot wrap into small or negative rectangles.
template <const BoxAxis& axis> void CBoxLayoutUI<axis>::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    RECT content = GetInnerRect();
    if (items.IsEmpty()) {
        // Nothing to scroll: a bar the layout keeps goes (and the layout is placed again without it).
        if (KeepHorizontalScrollBar(content, 0))
            return;
        if (axis.emptyIgnoresScrollBars)
            content = detail::MakeRect(int64_t(itemRect.left) + inset.left, int64_t(itemRect.top) + inset.top,
                                       int64_t(itemRect.right) - inset.right,
                                       int64_t(itemRect.bottom) - inset.bottom);
        ProcessScrollBar(content, 0, 0);
        return;
    }
    const CScrollBarUI* mainBar = (this->*axis.mainScrollBar)();
    const CScrollBarUI* crossBar = (this->*axis.crossScrollBar)();
    const bool mainScrolls = mainBar != nullptr && mainBar->IsVisible();
    const bool crossScrolls = crossBar != nullptr && crossBar->IsVisible();
    SIZE available = {detail::RectWidth(content), detail::RectHeight(content)};
    if (crossScrolls)
        available.*axis.crossSize =
            ClampToInt(int64_t(available.*axis.crossSize) + crossBar->GetScrollRange());
    const int64_t mainAvailable = available.*axis.mainSize;
    const int64_t crossAvailable = axis.crossScrolls
                                       ? available.*axis.crossSize
                                       : int64_t(content.*axis.crossFar) - content.*axis.crossNear;

    // Pass 1: measuring.
    int64_t fixedTotal = 0;
    int stretching = 0;
    int placed = 0;
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
        if (!child->IsVisible() || child->IsFloat())
            continue;
        const int64_t size = child->EstimateSize(available).*axis.mainSize;
        if (size == 0)
            ++stretching;
        else
            fixedTotal += ClampChildSize(size, (child->*axis.minMain)(), (child->*axis.maxMain)());
        const RECT p = child->GetPadding();
        fixedTotal += int64_t(p.*axis.nearEdge) + p.*axis.farEdge;
        ++placed;
    }
    fixedTotal += int64_t(childPadding) * (placed - 1);

    int64_t stretchSize = 0;
    if (stretching > 0) {
        stretchSize = (mainAvailable - fixedTotal) / stretching;
        if (stretchSize < 0)
            stretchSize = 0;
    }

    // Pass 2: placing.
    int64_t position = int64_t(content.*axis.nearEdge) - (mainScrolls ? mainBar->GetScrollPos() : 0);
    const int64_t crossPosition =
        int64_t(content.*axis.crossNear) - (axis.crossScrolls && crossScrolls ? crossBar->GetScrollPos() : 0);
    int64_t remaining = mainAvailable;
    int64_t needed = 0;
    int64_t widestFixed = 0; // across the axis, over the children of fixed cross size
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
        if (!child->IsVisible())
            continue;
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT p = child->GetPadding();
        remaining -= p.*axis.nearEdge;
        SIZE room = available;
        room.*axis.mainSize = ClampToInt(remaining);
        int64_t size = child->EstimateSize(room).*axis.mainSize;
        if (size == 0)
            size = stretchSize;
        size = ClampChildSize(size, (child->*axis.minMain)(), (child->*axis.maxMain)());

        const int64_t fixedCross = (child->*axis.fixedCross)();
        int64_t cross = fixedCross;
        if (cross == 0)
            cross = crossAvailable - p.*axis.crossNear - p.*axis.crossFar;
        if (cross < 0)
            cross = 0;
        cross = ClampChildSize(cross, (child->*axis.minCross)(), (child->*axis.maxCross)());
        if (fixedCross != 0 && int64_t(p.*axis.crossNear) + cross + p.*axis.crossFar > widestFixed)
            widestFixed = int64_t(p.*axis.crossNear) + cross + p.*axis.crossFar;

        const int64_t start = position + p.*axis.nearEdge;
        const int64_t crossStart = crossPosition + p.*axis.crossNear;
        child->SetPos(AxisRect(axis, start, start + size, crossStart, crossStart + cross));

        position += int64_t(p.*axis.nearEdge) + size + p.*axis.farEdge + childPadding;
        needed += int64_t(p.*axis.nearEdge) + size + p.*axis.farEdge;
        remaining -= size + p.*axis.farEdge + childPadding;
    }
    needed += int64_t(childPadding) * (placed - 1);
    if (KeepHorizontalScrollBar(content, axis.crossScrolls ? widestFixed : needed))
        return;
    SIZE required = {0, 0};
    required.*axis.mainSize = ClampToInt(needed);
    ProcessScrollBar(content, required.cx, required.cy);
}

// The bar shows while the children need more width than the content has, with the difference as its
// range, and takes its height off the content's bottom; it goes, at position 0, when they fit.
//
// The children were placed for the bar as it was. When it came or went (the room below changed), the new
// range pulled its position back, or (in a vertical layout) the range changed the width of the children
// that fill it, they are placed once more, so that what shows matches the bar; that second layout does
// not ask for a third, whatever it finds.
template <const BoxAxis& axis>
bool CBoxLayoutUI<axis>::KeepHorizontalScrollBar(RECT& content, int64_t neededWidth) {
    CScrollBarUI* bar = horizontalScrollBar;
    if (bar == nullptr)
        return false;
    int64_t room = int64_t(content.right) - content.left;
    if (room < 0)
        room = 0; // a layout smaller than its inset: only children that need room need the bar
    // Across a vertical layout the application may ask for more room than the children need: the
    // children that fill the width become as wide as that.
    if (axis.crossScrolls && room + bar->GetRequestedScrollRange() > neededWidth)
        neededWidth = room + bar->GetRequestedScrollRange();
    const int64_t thickness = bar->GetFixedHeight();
    const bool wasShown = bar->IsVisible();
    const int posBefore = bar->GetScrollPos();
    const int rangeBefore = bar->GetScrollRange();
    if (neededWidth > room) {
        if (!wasShown) {
            bar->SetVisible(true);
            bar->KeepScrollRange(ClampToInt(neededWidth - room));
            bar->SetScrollPos(0);
            content.bottom = ClampToInt(content.bottom - thickness);
        } else {
            bar->KeepScrollRange(ClampToInt(neededWidth - room));
        }
    } else if (wasShown) {
        bar->SetVisible(false);
        bar->KeepScrollRange(0);
        bar->SetScrollPos(0);
        content.bottom = ClampToInt(content.bottom + thickness);
    }
    // Children that fill the width across a vertical layout are as wide as the range makes room for.
    const bool placedAsBefore = wasShown == bar->IsVisible() && posBefore <= bar->GetScrollPos() &&
                                (!axis.crossScrolls || rangeBefore == bar->GetScrollRange());
    if (secondLayout || placedAsBefore)
        return false;
    secondLayout = true;
    SetPos(itemRect);
    secondLayout = false;
    return true;
}

template <const BoxAxis& axis> bool CBoxLayoutUI<axis>::IsSepImmMode() const {
    return immMode;
}

template <const BoxAxis& axis> void CBoxLayoutUI<axis>::SetSepImmMode(bool immediately) {
    if (immMode == immediately)
        return;
    if ((buttonState & kDragging) != 0 && !immMode && manager != nullptr)
        manager->RemovePostPaint(this);
    immMode = immediately;
}

template <const BoxAxis& axis> RECT CBoxLayoutUI<axis>::GetThumbRect(bool useNew) const {
    const RECT& r = (useNew && (buttonState & kDragging) != 0) ? newPos : itemRect;
    const int64_t nearSide = r.*axis.nearEdge;
    const int64_t farSide = r.*axis.farEdge;
    const int64_t s = sepSize;
    int64_t stripNear = nearSide;
    int64_t stripFar = farSide;
    if (s >= 0)
        stripNear = farSide - s;
    else
        stripFar = nearSide - s;
    if constexpr (axis.stripLimitedToLayout) {
        if (stripNear < nearSide)
            stripNear = nearSide;
        if (stripFar > farSide)
            stripFar = farSide;
    }
    return AxisRect(axis, stripNear, stripFar, r.*axis.crossNear, r.*axis.crossFar);
}

template <const BoxAxis& axis> void CBoxLayoutUI<axis>::DoEvent(tagTEventUI& event) {
    if (sepSize == 0) {
        CContainerUI::DoEvent(event);
        return;
    }
    const bool dragging = (buttonState & kDragging) != 0;
    const POINT pt = event.mousePoint;
    if (event.type == EventButtonDown && IsEnabled()) {
        const RECT thumb = GetThumbRect(false);
        if (::PtInRect(&thumb, pt)) {
            buttonState |= kDragging;
            lastMouse = pt;
            newPos = itemRect;
            if (!immMode && manager != nullptr)
                manager->AddPostPaint(this);
            return;
        }
    } else if (event.type == EventButtonUp && dragging) {
        buttonState &= ~kDragging;
        itemRect = newPos;
        if (!immMode && manager != nullptr)
            manager->RemovePostPaint(this);
        NeedParentUpdate();
        return;
    } else if (event.type == EventMouseMove && dragging) {
        const int coord = pt.*axis.coordinate;
        const int64_t d = int64_t(coord) - lastMouse.*axis.coordinate;
        lastMouse = pt;
        RECT candidate = newPos;
        if (DragSeparator(candidate.*axis.nearEdge, candidate.*axis.farEdge, MainExtent(axis, newPos),
                          sepSize, coord, d, (this->*axis.minMain)(), (this->*axis.maxMain)())) {
            CUIRect invalid = GetThumbRect(true);
            newPos = candidate;
            fixedSize.*axis.mainSize = MainExtent(axis, candidate);
            if (immMode) {
                itemRect = candidate;
                NeedParentUpdate();
            } else {
                invalid.Join(GetThumbRect(true));
                invalid.Join(GetThumbRect(false));
                if (manager != nullptr)
                    manager->Invalidate(invalid);
            }
        }
        return;
    } else if (event.type == EventSetCursor && IsEnabled()) {
        const RECT thumb = GetThumbRect(false);
        if (::PtInRect(&thumb, pt)) {
            ::SetCursor(::LoadCursorW(NULL, axis.resizeCursor()));
            return;
        }
    }
    CContainerUI::DoEvent(event);
}

template <const BoxAxis& axis>
const TSkinAttribute<CControlUI> CBoxLayoutUI<axis>::attributeRows[2] = {
    // Stored as it comes, as SetSepHeight / SetSepWidth do.
    {axis.sepAttribute, SkinValueForm::Int, "0", "4",
     "a separator strip this thick at the layout's near edge (negative: at the far edge) that drags to "
     "resize the layout",
     [](CControlUI& c, LPCWSTR v) { static_cast<CBoxLayoutUI&>(c).sepSize = ParseSkinInt(v); }},
    {UITEXT("sepimm"), SkinValueForm::Bool, "false", "true",
     "resize at once while the separator is dragged, instead of on release",
     [](CControlUI& c, LPCWSTR v) { static_cast<CBoxLayoutUI&>(c).SetSepImmMode(ParseSkinBool(v)); }},
};

template <const BoxAxis& axis> void CBoxLayoutUI<axis>::DoPostPaint(HDC hDC, const RECT&) {
    if ((buttonState & kDragging) != 0 && !immMode)
        CRenderEngine::DrawColor(hDC, detail::DrawableRect(GetThumbRect(true)), 0xAA000000);
}

template class CBoxLayoutUI<kVerticalAxis>;
template class CBoxLayoutUI<kHorizontalAxis>;

} // namespace SkinUI
