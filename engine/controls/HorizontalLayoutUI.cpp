// CHorizontalLayoutUI: the left-to-right box layout and its separator drag.
#include "engine/controls/HorizontalLayoutUI.h"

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

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;

CHorizontalLayoutUI::~CHorizontalLayoutUI() = default;

LPCWSTR CHorizontalLayoutUI::GetClass() const {
    return UITEXT("HorizontalLayoutUI");
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR interfaceName) {
    if (SameText(interfaceName, UITEXT("HorizontalLayout")))
        return this;
    return CContainerUI::GetInterface(interfaceName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const {
    return IsEnabled() && sepSize != 0 ? CONTROLFLAG_SETCURSOR : 0;
}

// The same two passes as the vertical layout with the axes exchanged (see there): widths are measured,
// shared out and clamped along the row, and every child's height is its fixed height or the content
// height less its paddings. Children start at the content's top plus their top padding. Sums run in
// 64 bits and are saturated when stored.
void CHorizontalLayoutUI::SetPos(RECT rc) {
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
        int64_t width = child->EstimateSize(available).cx;
        if (width == 0) {
            ++stretching;
        } else {
            if (width < child->GetMinWidth())
                width = child->GetMinWidth();
            if (width > child->GetMaxWidth())
                width = child->GetMaxWidth();
            fixedTotal += width;
        }
        const RECT p = child->GetPadding();
        fixedTotal += int64_t(p.left) + p.right;
        ++placed;
    }
    fixedTotal += int64_t(childPadding) * (placed - 1);

    int64_t stretchWidth = 0;
    if (stretching > 0) {
        stretchWidth = (int64_t(available.cx) - fixedTotal) / stretching;
        if (stretchWidth < 0)
            stretchWidth = 0;
    }

    // Pass 2: placing.
    int64_t x = content.left;
    int64_t remaining = available.cx;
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
        remaining -= p.left;
        int64_t width = child->EstimateSize(SIZE{ClampToInt(remaining), available.cy}).cx;
        if (width == 0)
            width = stretchWidth;
        if (width < child->GetMinWidth())
            width = child->GetMinWidth();
        if (width > child->GetMaxWidth())
            width = child->GetMaxWidth();

        int64_t height = child->GetFixedHeight();
        if (height == 0)
            height = int64_t(available.cy) - p.top - p.bottom;
        if (height < 0)
            height = 0;
        if (height < child->GetMinHeight())
            height = child->GetMinHeight();
        if (height > child->GetMaxHeight())
            height = child->GetMaxHeight();

        const int64_t left = x + p.left;
        const int64_t top = int64_t(content.top) + p.top;
        child->SetPos(detail::MakeRect(left, top, left + width, top + height));

        x += int64_t(p.left) + width + p.right + childPadding;
        needed += int64_t(p.left) + width + p.right;
        remaining -= width + p.right + childPadding;
    }
    needed += int64_t(childPadding) * (placed - 1);
    // The layout's own horizontal scroll bar would be kept here; it is never present.
    ProcessScrollBar(content, ClampToInt(needed), 0);
}

int CHorizontalLayoutUI::GetSepWidth() const {
    return sepSize;
}

void CHorizontalLayoutUI::SetSepWidth(int size) {
    sepSize = size;
}

bool CHorizontalLayoutUI::IsSepImmMode() const {
    return immMode;
}

void CHorizontalLayoutUI::SetSepImmMode(bool immediately) {
    if (immMode == immediately)
        return;
    if ((buttonState & kDragging) != 0 && !immMode && manager != nullptr)
        manager->RemovePostPaint(this);
    immMode = immediately;
}

RECT CHorizontalLayoutUI::GetThumbRect(bool useNew) const {
    // Unlike the vertical strip, this one is not limited to the rectangle.
    const RECT& r = (useNew && (buttonState & kDragging) != 0) ? newPos : itemRect;
    const int64_t s = sepSize;
    if (s >= 0)
        return detail::MakeRect(r.right - s, r.top, r.right, r.bottom);
    return detail::MakeRect(r.left, r.top, r.left - s, r.bottom);
}

void CHorizontalLayoutUI::DoEvent(tagTEventUI& event) {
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
        const int64_t d = int64_t(pt.x) - lastMouse.x;
        lastMouse = pt;
        RECT candidate = newPos;
        if (detail::DragSeparator(candidate.left, candidate.right, detail::RectWidth(newPos), sepSize, pt.x,
                                  d, GetMinWidth(), GetMaxWidth())) {
            CUIRect invalid = GetThumbRect(true);
            newPos = candidate;
            fixedSize.cx = detail::RectWidth(candidate);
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
            ::SetCursor(::LoadCursorW(NULL, IDC_SIZEWE));
            return;
        }
    }
    CContainerUI::DoEvent(event);
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    if (attrName == nullptr)
        return;
    if (value == nullptr)
        value = UITEXT("");
    if (SameText(attrName, UITEXT("sepwidth")))
        SetSepWidth(ParseSkinInt(value));
    else if (SameText(attrName, UITEXT("sepimm")))
        SetSepImmMode(ParseSkinBool(value));
    else
        CContainerUI::SetAttribute(attrName, value);
}

void CHorizontalLayoutUI::DoPostPaint(HDC hDC, const RECT&) {
    if ((buttonState & kDragging) != 0 && !immMode)
        CRenderEngine::DrawColor(hDC, detail::DrawableRect(GetThumbRect(true)), 0xAA000000);
}

} // namespace SkinUI
