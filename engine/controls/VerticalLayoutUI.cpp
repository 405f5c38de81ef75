// CVerticalLayoutUI: the top-to-bottom box layout and its separator drag.
#include "engine/controls/VerticalLayoutUI.h"

#include "engine/controls/ControlUIDetail.h"
#include "engine/controls/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

using detail::ClampToInt;
using detail::SameText;

namespace {
constexpr UINT kDragging = 0x40;
}

CVerticalLayoutUI::CVerticalLayoutUI() = default;

CVerticalLayoutUI::~CVerticalLayoutUI() = default;

LPCWSTR CVerticalLayoutUI::GetClass() const {
    return UITEXT("VerticalLayoutUI");
}

LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR interfaceName) {
    if (SameText(interfaceName, UITEXT("VerticalLayout")))
        return this;
    return CContainerUI::GetInterface(interfaceName);
}

UINT CVerticalLayoutUI::GetControlFlags() const {
    return IsEnabled() && sepSize != 0 ? CONTROLFLAG_SETCURSOR : 0;
}

// The box layout runs in two passes over the visible, non-float children.
//
// Pass 1 (measuring) asks every child for its height (EstimateSize): 0 means "stretch", anything else is
// clamped to the child's minimum, then maximum (so the maximum wins when they conflict), and summed with
// the paddings and the child padding between neighbours. The room left over is divided evenly among the
// stretching children, rounding towards zero; the remainder stays empty below the last child and a
// negative share becomes 0.
//
// Pass 2 (placing) walks the same children top to bottom, asking each again with the height still
// remaining (a child may answer differently once it knows), giving stretching children the share, and
// clamping once more, so that a stretching child with a large minimum gets its minimum. Widths are the
// fixed width or the full content width, clamped. Nothing ever shrinks to fit: children that need more
// than the layout has run past its bottom and are cut off by the container's clip.
//
// All sums run in 64 bits and are saturated when stored, so that skin sizes near the ends of the 32-bit
// range cannot wrap into small or negative rectangles.
void CVerticalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    const RECT content = GetInnerRect(); // scroll bars, which would narrow it further, are never present
    if (items.IsEmpty()) {
        ProcessScrollBar(content, 0, 0);
        return;
    }
    const SIZE available = {detail::RectWidth(content), detail::RectHeight(content)};

    // Pass 1: measuring.
    int64_t fixedTotal = 0;
    int stretching = 0;
    int placed = 0;
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
        if (!child->IsVisible() || child->IsFloat())
            continue;
        int64_t height = child->EstimateSize(available).cy;
        if (height == 0) {
            ++stretching;
        } else {
            if (height < child->GetMinHeight())
                height = child->GetMinHeight();
            if (height > child->GetMaxHeight())
                height = child->GetMaxHeight();
            fixedTotal += height;
        }
        const RECT p = child->GetPadding();
        fixedTotal += int64_t(p.top) + p.bottom;
        ++placed;
    }
    fixedTotal += int64_t(childPadding) * (placed - 1);

    int64_t stretchHeight = 0;
    if (stretching > 0) {
        stretchHeight = (int64_t(available.cy) - fixedTotal) / stretching;
        if (stretchHeight < 0)
            stretchHeight = 0;
    }

    // Pass 2: placing.
    const int64_t x = content.left;
    int64_t y = content.top;
    int64_t remaining = available.cy;
    int64_t needed = 0;
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
        if (!child->IsVisible())
            continue;
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT p = child->GetPadding();
        remaining -= p.top;
        int64_t height = child->EstimateSize(SIZE{available.cx, ClampToInt(remaining)}).cy;
        if (height == 0)
            height = stretchHeight;
        if (height < child->GetMinHeight())
            height = child->GetMinHeight();
        if (height > child->GetMaxHeight())
            height = child->GetMaxHeight();

        int64_t width = child->GetFixedWidth();
        if (width == 0)
            width = int64_t(available.cx) - p.left - p.right;
        if (width < 0)
            width = 0;
        if (width < child->GetMinWidth())
            width = child->GetMinWidth();
        if (width > child->GetMaxWidth())
            width = child->GetMaxWidth();

        const int64_t left = x + p.left;
        const int64_t top = y + p.top;
        child->SetPos(detail::MakeRect(left, top, left + width, top + height));

        y += int64_t(p.top) + height + p.bottom + childPadding;
        needed += int64_t(p.top) + height + p.bottom;
        remaining -= height + p.bottom + childPadding;
    }
    needed += int64_t(childPadding) * (placed - 1);
    ProcessScrollBar(content, 0, ClampToInt(needed));
}

int CVerticalLayoutUI::GetSepHeight() const {
    return sepSize;
}

void CVerticalLayoutUI::SetSepHeight(int size) {
    sepSize = size;
}

bool CVerticalLayoutUI::IsSepImmMode() const {
    return immMode;
}

void CVerticalLayoutUI::SetSepImmMode(bool immediately) {
    if (immMode == immediately)
        return;
    if ((buttonState & kDragging) != 0 && !immMode && manager != nullptr)
        manager->RemovePostPaint(this);
    immMode = immediately;
}

RECT CVerticalLayoutUI::GetThumbRect(bool useNew) const {
    const RECT& r = (useNew && (buttonState & kDragging) != 0) ? newPos : itemRect;
    const int64_t s = sepSize;
    if (s >= 0) {
        int64_t top = r.bottom - s;
        if (top < r.top)
            top = r.top;
        return detail::MakeRect(r.left, top, r.right, r.bottom);
    }
    int64_t bottom = r.top - s;
    if (bottom > r.bottom)
        bottom = r.bottom;
    return detail::MakeRect(r.left, r.top, r.right, bottom);
}

void CVerticalLayoutUI::DoEvent(tagTEventUI& event) {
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
        const int64_t d = int64_t(pt.y) - lastMouse.y;
        lastMouse = pt;
        RECT candidate = newPos;
        if (detail::DragSeparator(candidate.top, candidate.bottom, detail::RectHeight(newPos), sepSize, pt.y,
                                  d, GetMinHeight(), GetMaxHeight())) {
            CUIRect invalid = GetThumbRect(true);
            newPos = candidate;
            fixedSize.cy = detail::RectHeight(candidate);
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
            ::SetCursor(::LoadCursorW(NULL, IDC_SIZENS));
            return;
        }
    }
    CContainerUI::DoEvent(event);
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    if (attrName == nullptr)
        return;
    if (value == nullptr)
        value = UITEXT("");
    if (SameText(attrName, UITEXT("sepheight")))
        SetSepHeight(ParseSkinInt(value));
    else if (SameText(attrName, UITEXT("sepimm")))
        SetSepImmMode(ParseSkinBool(value));
    else
        CContainerUI::SetAttribute(attrName, value);
}

void CVerticalLayoutUI::DoPostPaint(HDC hDC, const RECT&) {
    if ((buttonState & kDragging) != 0 && !immMode)
        CRenderEngine::DrawColor(hDC, detail::DrawableRect(GetThumbRect(true)), 0xAA000000);
}

} // namespace SkinUI
