// CControlUI: tree links, geometry, state, invalidation, events and search.
#include "engine/controls/ControlUI.h"

#include "engine/controls/ContainerUI.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/manager/PaintManagerUI.h"

#include <vector>

namespace SkinUI {

namespace detail {

// Counts levels with the control itself as 1, so a container holding one label gives 2 and null
// gives 0. An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. A
// tree deeper than limit and one that contains forbidden both return limit + 1, so the caller
// needs a single comparison.
int SubtreeHeight(CControlUI* control, int limit, const CControlUI* forbidden) {
    if (control == nullptr)
        return 0;
    struct Entry {
        CControlUI* control;
        int level;
    };
    std::vector<Entry> stack;
    stack.push_back({control, 1});
    int height = 0;
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        if (e.control == forbidden)
            return limit + 1;
        if (e.level > height)
            height = e.level;
        if (height > limit)
            return limit + 1;
        // The cast holds only if the answer is exactly an IContainerUI pointer. A control that
        // answers null is a leaf.
        IContainerUI* container = static_cast<IContainerUI*>(e.control->GetInterface(UITEXT("IContainer")));
        if (container == nullptr)
            continue;
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* child = container->GetItemAt(i);
            if (child != nullptr)
                stack.push_back({child, e.level + 1});
        }
    }
    return height;
}

} // namespace detail

using detail::ClampToInt;

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // Deleted while still in a container's list: the container must not keep the pointer.
    if (owner != nullptr)
        owner->ForgetChild(this);
    // The derived parts are already destroyed when these handlers run, so a virtual call they make
    // on this control reaches the CControlUI version.
    if (destroyHandlers)
        destroyHandlers(this);
    if (manager != nullptr)
        manager->ReapObjects(this);
}

CUIString CControlUI::GetName() const {
    return name;
}

void CControlUI::SetName(LPCWSTR newName) {
    name = newName;
}

LPCWSTR CControlUI::GetClass() const {
    return descriptor.className;
}

LPVOID CControlUI::GetInterface(LPCWSTR interfaceName) {
    return AnswerControlInterface(descriptor, *this, interfaceName);
}

UINT CControlUI::GetControlFlags() const {
    return 0;
}

bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

CPaintManagerUI* CControlUI::GetManager() const {
    return manager;
}

void CControlUI::SetManager(CPaintManagerUI* newManager, CControlUI* newParent, bool init) {
    manager = newManager;
    parent = newParent;
    // Both links are set before Init, so init handlers can use GetManager and GetParent. A control
    // without a parent is not initialised here, and a repeated call with init set runs Init again.
    if (init && parent != nullptr)
        Init();
}

CControlUI* CControlUI::GetParent() const {
    return parent;
}

CUIString CControlUI::GetText() const {
    return text;
}

void CControlUI::SetText(LPCWSTR newText) {
    if (text == newText)
        return;
    text = newText;
    Invalidate();
}

const RECT& CControlUI::GetPos() const {
    return itemRect;
}

void CControlUI::SetPos(RECT rc) {
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;

    // Starts from the old rectangle so that the area the control leaves is repainted too; an empty
    // old one covers nothing, so the new one stands in for it.
    CUIRect invalidate = detail::RectIsEmpty(itemRect) ? CUIRect(rc) : CUIRect(itemRect);
    itemRect = rc;
    // Without a manager only the rectangle is stored: no size handler runs, a float control keeps
    // its fixed values and updateNeeded stays as it was.
    if (manager == nullptr)
        return;

    // A size handler may call SetPos again. The nested call moves the control but skips the
    // handlers, which could otherwise recurse without end; the steps below then use the rectangle
    // the handler left.
    if (!inSizeEvent) {
        inSizeEvent = true;
        if (sizeHandlers)
            sizeHandlers(this);
        inSizeEvent = false;
    }

    // Writes the new place back into the fixed values, keeping the edge each was measured from.
    // With a parent from 0 to 200 and fixedXY.cx at -10, a rectangle from 120 to 180 gives 180 -
    // 200 = -20. The fields are set directly because the setters would ask for another layout.
    if (floating && parent != nullptr) {
        const RECT& p = parent->GetPos();
        fixedXY.cx = fixedXY.cx >= 0 ? ClampToInt(int64_t(itemRect.left) - p.left)
                                     : ClampToInt(int64_t(itemRect.right) - p.right);
        fixedXY.cy = fixedXY.cy >= 0 ? ClampToInt(int64_t(itemRect.top) - p.top)
                                     : ClampToInt(int64_t(itemRect.bottom) - p.bottom);
        fixedSize.cx = detail::RectWidth(itemRect);
        fixedSize.cy = detail::RectHeight(itemRect);
    }

    // Cleared after the handlers, so an update they asked of this control counts as done.
    updateNeeded = false;
    invalidate.Join(itemRect);

    for (CControlUI* p = parent; p != nullptr; p = p->GetParent()) {
        RECT clipped;
        if (!::IntersectRect(&clipped, &invalidate, &p->GetPos()))
            return;
        invalidate = clipped;
    }
    // Tested again because a size handler may have detached the control from its manager.
    if (manager != nullptr)
        manager->Invalidate(invalidate);
}

int CControlUI::GetWidth() const {
    return detail::RectWidth(itemRect);
}

int CControlUI::GetHeight() const {
    return detail::RectHeight(itemRect);
}

int CControlUI::GetX() const {
    return itemRect.left;
}

int CControlUI::GetY() const {
    return itemRect.top;
}

RECT CControlUI::GetPadding() const {
    return padding;
}

void CControlUI::SetPadding(RECT rc) {
    padding = rc;
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const {
    return fixedXY;
}

// A float control is placed by its own fixed values, so only it needs a new layout; any other control
// changes how its parent shares out the room.
static void AfterSizeChange(CControlUI* control) {
    if (control->IsFloat())
        control->NeedUpdate();
    else
        control->NeedParentUpdate();
}

// Negative values are accepted: SetPos reads them as distances from the parent's right and bottom
// edges.
void CControlUI::SetFixedXY(SIZE xy) {
    fixedXY = xy;
    AfterSizeChange(this);
}

int CControlUI::GetFixedWidth() const {
    return fixedSize.cx;
}

void CControlUI::SetFixedWidth(int cx) {
    // A negative width is ignored. An equal one still asks for a layout, unlike in the minimum and
    // maximum setters.
    if (cx < 0)
        return;
    fixedSize.cx = cx;
    AfterSizeChange(this);
}

int CControlUI::GetFixedHeight() const {
    return fixedSize.cy;
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0)
        return;
    fixedSize.cy = cy;
    AfterSizeChange(this);
}

int CControlUI::GetMinWidth() const {
    return minSize.cx;
}

void CControlUI::SetMinWidth(int cx) {
    if (cx < 0 || cx == minSize.cx)
        return;
    minSize.cx = cx;
    AfterSizeChange(this);
}

int CControlUI::GetMaxWidth() const {
    return maxSize.cx;
}

void CControlUI::SetMaxWidth(int cx) {
    if (cx < 0 || cx == maxSize.cx)
        return;
    maxSize.cx = cx;
    AfterSizeChange(this);
}

int CControlUI::GetMinHeight() const {
    return minSize.cy;
}

void CControlUI::SetMinHeight(int cy) {
    if (cy < 0 || cy == minSize.cy)
        return;
    minSize.cy = cy;
    AfterSizeChange(this);
}

int CControlUI::GetMaxHeight() const {
    return maxSize.cy;
}

void CControlUI::SetMaxHeight(int cy) {
    if (cy < 0 || cy == maxSize.cy)
        return;
    maxSize.cy = cy;
    AfterSizeChange(this);
}

// Turns relative placing on even when the percentages are zero. No layout is asked for here.
void CControlUI::SetRelativePos(SIZE move, SIZE zoom) {
    relativePos.moveXPercent = move.cx;
    relativePos.moveYPercent = move.cy;
    relativePos.zoomXPercent = zoom.cx;
    relativePos.zoomYPercent = zoom.cy;
    relativePos.relative = true;
}

void CControlUI::SetRelativeParentSize(SIZE size) {
    relativePos.parentSize = size;
}

tagTRelativePosUI CControlUI::GetRelativePos() const {
    return relativePos;
}

bool CControlUI::IsRelativePos() const {
    return relativePos.relative;
}

CUIString CControlUI::GetToolTip() const {
    return toolTip;
}

void CControlUI::SetToolTip(LPCWSTR newText) {
    CUIString value(newText);
    value.Replace(UITEXT("<n>"), UITEXT("\r\n"));
    toolTip = value;
}

void CControlUI::SetToolTipWidth(int width) {
    toolTipWidth = width;
}

int CControlUI::GetToolTipWidth() const {
    return toolTipWidth;
}

WCHAR CControlUI::GetShortcut() const {
    return shortcut;
}

void CControlUI::SetShortcut(WCHAR ch) {
    shortcut = ch;
}

bool CControlUI::IsContextMenuUsed() const {
    return menuUsed;
}

void CControlUI::SetContextMenuUsed(bool used) {
    menuUsed = used;
}

const CUIString& CControlUI::GetUserData() {
    return userData;
}

void CControlUI::SetUserData(LPCWSTR newText) {
    userData = newText;
}

UINT CControlUI::GetTag() const {
    return tag;
}

void CControlUI::SetTag(UINT newTag) {
    tag = newTag;
}

bool CControlUI::IsVisible() const {
    return visible && internVisible;
}

void CControlUI::SetVisible(bool show) {
    if (visible == show)
        return;
    // Taken before the change so that a layout is asked for only when the effective state changes:
    // with internVisible off, switching visible alters nothing on screen. NeedParentUpdate serves
    // both ways, while NeedUpdate would do nothing on a control just hidden.
    const bool wasVisible = IsVisible();
    visible = show;
    focused = false;
    if (!show && manager != nullptr && manager->GetFocus() == this)
        manager->SetFocus(nullptr);
    if (IsVisible() != wasVisible)
        NeedParentUpdate();
}

// Unlike SetVisible, this asks for no layout or repaint; that is left to the caller.
void CControlUI::SetInternVisible(bool show) {
    internVisible = show;
    if (!show && manager != nullptr && manager->GetFocus() == this)
        manager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const {
    return enabled;
}

void CControlUI::SetEnabled(bool enable) {
    if (enabled == enable)
        return;
    enabled = enable;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const {
    return mouseEnabled;
}

void CControlUI::SetMouseEnabled(bool enable) {
    mouseEnabled = enable;
}

bool CControlUI::IsKeyboardEnabled() const {
    return keyboardEnabled;
}

void CControlUI::SetKeyboardEnabled(bool enable) {
    keyboardEnabled = enable;
}

bool CControlUI::IsFocused() const {
    return focused;
}

void CControlUI::SetFocus() {
    if (manager != nullptr)
        manager->SetFocus(this);
}

bool CControlUI::IsFloat() const {
    return floating;
}

void CControlUI::SetFloat(bool isFloat) {
    if (floating == isFloat)
        return;
    floating = isFloat;
    // AfterSizeChange would not do: a control just turned float would ask only for itself, while
    // its siblings have to share out the room again.
    NeedParentUpdate();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if ((flags & FINDFLAG_VISIBLE) != 0 && !IsVisible())
        return nullptr;
    if ((flags & FINDFLAG_ENABLED) != 0 && !IsEnabled())
        return nullptr;
    // data is read as a POINT only under this flag. PtInRect leaves out the right and bottom
    // edges: in a rectangle from 0 to 100, 99 hits and 100 misses.
    if ((flags & FINDFLAG_HITTEST) != 0) {
        if (!mouseEnabled || data == nullptr)
            return nullptr;
        const POINT pt = *static_cast<const POINT*>(data);
        if (!::PtInRect(&itemRect, pt))
            return nullptr;
    }
    return proc != nullptr ? proc(this, data) : nullptr;
}

void CControlUI::Init() {
    DoInit();
    if (initHandlers)
        initHandlers(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(tagTEventUI& event) {
    // A false answer from the handlers stops the event here, so neither DoEvent nor the ancestors
    // see it.
    if (eventHandlers(&event))
        DoEvent(event);
}

void CControlUI::DoEvent(tagTEventUI& event) {
    switch (event.type) {
    case EventSetCursor:
        ::SetCursor(::LoadCursorW(NULL, IDC_ARROW));
        return;
    case EventSetFocus:
        focused = true;
        Invalidate();
        return;
    case EventKillFocus:
        focused = false;
        Invalidate();
        return;
    case EventTimer:
        if (manager != nullptr)
            manager->SendNotify(this, UITEXT("timer"), event.wParam, event.lParam, false);
        return;
    case EventContextMenu:
        // A control that uses no menu lets the event bubble up, so the nearest ancestor that does
        // use one sends the notification in its own name.
        if (IsContextMenuUsed()) {
            if (manager != nullptr)
                manager->SendNotify(this, UITEXT("menu"), event.wParam, event.lParam, false);
            return;
        }
        break;
    default:
        break;
    }
    // Calls DoEvent, not Event, so the parent's event handlers are not asked about an event that
    // comes up from a child.
    if (parent != nullptr)
        parent->DoEvent(event);
}

SIZE CControlUI::EstimateSize(SIZE) {
    return fixedSize;
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}

CUIString CControlUI::GetVirtualWnd() const {
    // The nearest name wins, so one set on a container covers its subtree except where a
    // descendant sets its own.
    for (const CControlUI* c = this; c != nullptr; c = c->parent) {
        if (!c->virtualWnd.IsEmpty())
            return c->virtualWnd;
    }
    return CUIString();
}

void CControlUI::SetVirtualWnd(LPCWSTR newName) {
    virtualWnd = newName;
    if (manager != nullptr)
        manager->UsedVirtualWnd(true);
}

// IsVisible looks at this control's flags alone, so a hidden ancestor does not stop the repaint.
void CControlUI::Invalidate() {
    // Without a manager there is nowhere to invalidate, so the ancestors need not be walked.
    if (!IsVisible() || manager == nullptr)
        return;
    RECT area = itemRect;
    for (CControlUI* p = parent; p != nullptr; p = p->GetParent()) {
        RECT clipped;
        if (!::IntersectRect(&clipped, &area, &p->GetPos()))
            return;
        area = clipped;
    }
    if (manager != nullptr)
        manager->Invalidate(area);
}

bool CControlUI::IsUpdateNeeded() const {
    return updateNeeded;
}

void CControlUI::NeedUpdate() {
    // A hidden control drops the request. Otherwise the flag stays set until SetPos runs under a
    // manager; no layout happens in this call.
    if (!IsVisible())
        return;
    updateNeeded = true;
    Invalidate();
    if (manager != nullptr)
        manager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
    if (parent != nullptr) {
        // A hidden parent ignores both calls, yet the manager is still told below. A control
        // without a parent has to ask for its own layout instead.
        parent->NeedUpdate();
        parent->Invalidate();
    } else {
        NeedUpdate();
    }
    if (manager != nullptr)
        manager->NeedUpdate();
}

} // namespace SkinUI
