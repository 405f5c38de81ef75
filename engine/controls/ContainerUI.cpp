// CContainerUI: the child list, propagation of manager and states, float placement, painting, searching,
// and the two scroll bars it owns with the scrolling steps.
#include "engine/controls/ContainerUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderClip.h"

#include <initializer_list>
#include <new>
#include <vector>

namespace SkinUI {

using detail::ClampToInt;

namespace {

// The container that owns `control`'s children, when it is one and deletes what it holds.
CContainerUI* OwningContainer(CControlUI* control) {
    CContainerUI* container = static_cast<CContainerUI*>(control->GetInterface(UITEXT("Container")));
    return container != nullptr && container->IsAutoDestroy() ? container : nullptr;
}

} // namespace

// Deletes `control` and everything it owns without recursing: a container's children are taken out of
// it and deleted before it (children first, in list order, as its own destructor would), so a tree of any
// depth tears down in constant stack.
void CContainerUI::DestroyTree(CControlUI* control) {
    control->owner = nullptr;
    struct Pending {
        CControlUI* control;
        bool opened;
    };
    std::vector<Pending> stack;
    stack.push_back({control, false});
    while (!stack.empty()) {
        Pending top = stack.back();
        if (!top.opened) {
            stack.back().opened = true;
            CContainerUI* container = OwningContainer(top.control);
            if (container != nullptr && container->items.GetSize() > 0) {
                CStdPtrArray children(container->items);
                container->items.Empty();
                for (int i = children.GetSize() - 1; i >= 0; --i) {
                    CControlUI* child = static_cast<CControlUI*>(children.GetAt(i));
                    child->owner = nullptr;
                    stack.push_back({child, false});
                }
            }
            continue;
        }
        stack.pop_back();
        delete top.control;
    }
}

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    tearingDown = true;
    delayedDestroy = false;
    RemoveAll();
    DeleteScrollBar(verticalScrollBar);
    DeleteScrollBar(horizontalScrollBar);
}

// The field is cleared before the bar goes, so that nothing its destroy handlers reach finds it half gone.
void CContainerUI::DeleteScrollBar(CScrollBarUI*& bar) {
    CScrollBarUI* doomed = bar;
    bar = nullptr;
    delete doomed;
}

LPCWSTR CContainerUI::GetClass() const {
    return descriptor.className;
}

LPVOID CContainerUI::GetInterface(LPCWSTR interfaceName) {
    return AnswerControlInterface(descriptor, *this, interfaceName);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= items.GetSize())
        return nullptr;
    return static_cast<CControlUI*>(items.GetAt(index));
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    if (control == nullptr)
        return -1;
    return items.Find(control);
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    const int old = GetItemIndex(control);
    if (old < 0)
        return false;
    NeedUpdate();
    items.Remove(old);
    if (items.InsertAt(index, control))
        return true;
    // An index outside the list must not orphan the child: it goes back where it was.
    items.InsertAt(old, control);
    return false;
}

int CContainerUI::GetCount() const {
    return items.GetSize();
}

int CContainerUI::DepthFromRoot() const {
    int depth = 0;
    for (const CControlUI* c = this; c != nullptr && depth <= kMaxControlDepth; c = c->owner)
        ++depth;
    return depth;
}

// The tree stays within kMaxControlDepth levels and never gets a cycle, and every control is held by at
// most one container (a second holder would delete it a second time). Depth is counted through the
// containers that hold each control, which are known from the moment of Add, so trees built top-down
// are checked as well as those built bottom-up.
bool CContainerUI::CanAdopt(CControlUI* control) {
    if (control == nullptr || control == this || control->owner != nullptr)
        return false;
    const int depth = DepthFromRoot();
    if (depth >= kMaxControlDepth)
        return false;
    for (const CControlUI* c = owner; c != nullptr; c = c->owner)
        if (c == control)
            return false;
    const int room = kMaxControlDepth - depth;
    return detail::SubtreeHeight(control, room, this) <= room;
}

// A child leaving the list drops its links to this container: one that lives on (autoDestroy false)
// must not walk up to the container after the container is gone.
void CContainerUI::Release(CControlUI* control) {
    control->owner = nullptr;
    if (control->parent == this)
        control->parent = nullptr;
}

void CContainerUI::ForgetChild(CControlUI* control) {
    const int index = items.Find(control);
    if (index >= 0)
        items.Remove(index);
    control->owner = nullptr;
}

bool CContainerUI::Add(CControlUI* control) {
    return Insert(control, -1);
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
    // An index outside the list is refused before anything happens to the control, which would otherwise
    // stay attached to this container's manager and parent link while in no list.
    if (index < 0 || index > items.GetSize())
        return false;
    return Insert(control, index);
}

bool CContainerUI::Insert(CControlUI* control, int index) {
    if (!CanAdopt(control))
        return false;
    if (manager != nullptr)
        manager->InitControls(control, this);
    if (IsVisible())
        NeedUpdate();
    else
        control->SetInternVisible(false);
    if (!(index < 0 ? items.Add(control) : items.InsertAt(index, control)))
        return false;
    control->owner = this;
    return true;
}

void CContainerUI::Discard(CControlUI* control) {
    // Under a manager a child may be removed while one of its own handlers is still on the stack, so
    // the manager deletes it later from a posted message.
    if (delayedDestroy && manager != nullptr)
        manager->AddDelayedCleanup(control);
    else
        DestroyTree(control);
}

bool CContainerUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    NeedUpdate();
    items.Remove(index);
    Release(control);
    if (autoDestroy)
        Discard(control);
    return true;
}

bool CContainerUI::RemoveAt(int index) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr)
        return false;
    return Remove(control);
}

void CContainerUI::RemoveAll() {
    // The list is emptied before any child goes, so a destroy handler that looks at this container
    // sees no half-deleted child.
    CStdPtrArray removed(items);
    items.Empty();
    for (int i = 0; i < removed.GetSize(); ++i)
        Release(static_cast<CControlUI*>(removed.GetAt(i)));
    if (autoDestroy) {
        for (int i = 0; i < removed.GetSize(); ++i)
            Discard(static_cast<CControlUI*>(removed.GetAt(i)));
    }
    NeedUpdate();
}

RECT CContainerUI::GetInset() const {
    return inset;
}

void CContainerUI::SetInset(RECT rc) {
    inset = rc;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const {
    return childPadding;
}

void CContainerUI::SetChildPadding(int paddingSize) {
    childPadding = paddingSize;
    NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const {
    return autoDestroy;
}

void CContainerUI::SetAutoDestroy(bool value) {
    autoDestroy = value;
}

bool CContainerUI::IsDelayedDestroy() const {
    return delayedDestroy;
}

void CContainerUI::SetDelayedDestroy(bool value) {
    delayedDestroy = value;
}

bool CContainerUI::IsMouseChildEnabled() const {
    return mouseChildEnabled;
}

void CContainerUI::SetMouseChildEnabled(bool enable) {
    mouseChildEnabled = enable;
}

int CContainerUI::FindSelectable(int index, bool forward) const {
    const int count = GetCount();
    if (count == 0)
        return -1;
    if (index < 0)
        index = 0;
    if (index >= count)
        index = count - 1;
    auto selectable = [this](int i) {
        CControlUI* c = GetItemAt(i);
        return c != nullptr && c->GetInterface(UITEXT("ListItem")) != nullptr && c->IsVisible() &&
               c->IsEnabled();
    };
    if (forward) {
        for (int i = index; i < count; ++i)
            if (selectable(i))
                return i;
        return -1;
    }
    for (int i = index; i >= 0; --i)
        if (selectable(i))
            return i;
    return FindSelectable(0, true);
}

void CContainerUI::SetManager(CPaintManagerUI* newManager, CControlUI* newParent, bool init) {
    for (int i = 0; i < items.GetSize(); ++i)
        static_cast<CControlUI*>(items.GetAt(i))->SetManager(newManager, this, init);
    if (verticalScrollBar != nullptr)
        verticalScrollBar->SetManager(newManager, this, init);
    if (horizontalScrollBar != nullptr)
        horizontalScrollBar->SetManager(newManager, this, init);
    CControlUI::SetManager(newManager, newParent, init);
}

RECT CContainerUI::GetInnerRect() const {
    int64_t right = int64_t(itemRect.right) - inset.right;
    int64_t bottom = int64_t(itemRect.bottom) - inset.bottom;
    if (verticalScrollBar != nullptr && verticalScrollBar->IsVisible())
        right -= verticalScrollBar->GetFixedWidth();
    if (horizontalScrollBar != nullptr && horizontalScrollBar->IsVisible())
        bottom -= horizontalScrollBar->GetFixedHeight();
    return detail::MakeRect(int64_t(itemRect.left) + inset.left, int64_t(itemRect.top) + inset.top, right,
                            bottom);
}

void CContainerUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    if (items.IsEmpty())
        return;
    // The argument as given, not as normalised by the base: an inverted rectangle stays inverted here.
    const RECT inner = detail::MakeRect(int64_t(rc.left) + inset.left, int64_t(rc.top) + inset.top,
                                        int64_t(rc.right) - inset.right, int64_t(rc.bottom) - inset.bottom);
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
        if (!child->IsVisible())
            continue;
        if (child->IsFloat())
            SetFloatPos(i);
        else
            child->SetPos(inner);
    }
}

void CContainerUI::SetVisible(bool show) {
    if (visible == show)
        return;
    CControlUI::SetVisible(show);
    for (int i = 0; i < items.GetSize(); ++i)
        static_cast<CControlUI*>(items.GetAt(i))->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool show) {
    CControlUI::SetInternVisible(show);
    for (int i = 0; i < items.GetSize(); ++i)
        static_cast<CControlUI*>(items.GetAt(i))->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enable) {
    if (enabled == enable)
        return;
    enabled = enable;
    for (int i = 0; i < items.GetSize(); ++i)
        static_cast<CControlUI*>(items.GetAt(i))->SetEnabled(enable);
    Invalidate();
}

void CContainerUI::SetMouseEnabled(bool enable) {
    if (verticalScrollBar != nullptr)
        verticalScrollBar->SetMouseEnabled(enable);
    if (horizontalScrollBar != nullptr)
        horizontalScrollBar->SetMouseEnabled(enable);
    mouseEnabled = enable;
}

void CContainerUI::DoEvent(tagTEventUI& event) {
    if (!mouseEnabled && event.type >= EventMouseMove && event.type <= EventScrollWheel) {
        if (parent != nullptr) {
            parent->DoEvent(event);
        } else {
            CControlUI::DoEvent(event);
        }
        return;
    }
    if (event.type == EventSetFocus) {
        focused = true;
        return;
    }
    if (event.type == EventKillFocus) {
        focused = false;
        return;
    }
    if (ScrollByInput(false, event) || ScrollByInput(true, event))
        return;
    CControlUI::DoEvent(event);
}

// The keys Page Up, Page Down, End, Home, Up and Down, and the wheel's two directions, scroll along the
// bar given when it can scroll; true when the event was one of them.
bool CContainerUI::ScrollByInput(bool horizontal, const tagTEventUI& event) {
    const CScrollBarUI* bar = horizontal ? horizontalScrollBar : verticalScrollBar;
    if (bar == nullptr || !bar->IsVisible() || !bar->IsEnabled())
        return false;
    using Step = void (CContainerUI::*)();
    // Page back, page forward, to the end, to the start, a line back, a line forward.
    static constexpr Step kVerticalSteps[] = {&CContainerUI::PageUp,  &CContainerUI::PageDown,
                                              &CContainerUI::EndDown, &CContainerUI::HomeUp,
                                              &CContainerUI::LineUp,  &CContainerUI::LineDown};
    static constexpr Step kHorizontalSteps[] = {&CContainerUI::PageLeft, &CContainerUI::PageRight,
                                                &CContainerUI::EndRight, &CContainerUI::HomeLeft,
                                                &CContainerUI::LineLeft, &CContainerUI::LineRight};
    int step = -1;
    if (event.type == EventKeyDown) {
        switch (event.keyCode) {
        case VK_PRIOR:
            step = 0;
            break;
        case VK_NEXT:
            step = 1;
            break;
        case VK_END:
            step = 2;
            break;
        case VK_HOME:
            step = 3;
            break;
        case VK_UP:
            step = 4;
            break;
        case VK_DOWN:
            step = 5;
            break;
        default:
            break;
        }
    } else if (event.type == EventScrollWheel && LOWORD(event.wParam) <= 1) {
        step = LOWORD(event.wParam) == 0 ? 4 : 5;
    }
    if (step < 0)
        return false;
    (this->*(horizontal ? kHorizontalSteps : kVerticalSteps)[step])();
    return true;
}

const TSkinAttribute<CControlUI> CContainerUI::attributeRows[] = {
    {UITEXT("inset"), SkinValueForm::Rect, "0,0,0,0", "4,4,4,4", "inner margins around the children",
     [](CControlUI& c, LPCWSTR v) { static_cast<CContainerUI&>(c).SetInset(ParseSkinRect(v)); }},
    {UITEXT("mousechild"), SkinValueForm::Bool, "true", "false", "whether the mouse reaches the children",
     [](CControlUI& c, LPCWSTR v) { static_cast<CContainerUI&>(c).SetMouseChildEnabled(ParseSkinBool(v)); }},
    {UITEXT("vscrollbar"), SkinValueForm::Bool, "false", "true", "show a vertical scroll bar",
     [](CControlUI& c, LPCWSTR v) {
         auto& self = static_cast<CContainerUI&>(c);
         self.EnableScrollBar(ParseSkinBool(v), self.horizontalScrollBar != nullptr);
     }},
    {UITEXT("vscrollbarstyle"), SkinValueForm::Text, "", "width=\"8\"",
     "attribute list for the vertical scroll bar; also turns it on",
     [](CControlUI& c, LPCWSTR v) {
         auto& self = static_cast<CContainerUI&>(c);
         self.EnableScrollBar(true, self.horizontalScrollBar != nullptr);
         if (self.verticalScrollBar != nullptr)
             self.verticalScrollBar->ApplyAttributeList(v);
     }},
    {UITEXT("hscrollbar"), SkinValueForm::Bool, "false", "true", "show a horizontal scroll bar",
     [](CControlUI& c, LPCWSTR v) {
         auto& self = static_cast<CContainerUI&>(c);
         self.EnableScrollBar(self.verticalScrollBar != nullptr, ParseSkinBool(v));
     }},
    {UITEXT("hscrollbarstyle"), SkinValueForm::Text, "", "height=\"8\"",
     "attribute list for the horizontal scroll bar; also turns it on",
     [](CControlUI& c, LPCWSTR v) {
         auto& self = static_cast<CContainerUI&>(c);
         self.EnableScrollBar(self.verticalScrollBar != nullptr, true);
         if (self.horizontalScrollBar != nullptr)
             self.horizontalScrollBar->ApplyAttributeList(v);
     }},
    {UITEXT("childpadding"), SkinValueForm::Int, "0", "6", "room between neighbouring children",
     [](CControlUI& c, LPCWSTR v) { static_cast<CContainerUI&>(c).SetChildPadding(ParseSkinInt(v)); }},
    {UITEXT("scrollstepsize"), SkinValueForm::Int, "0", "30",
     "pixels one scroll step moves; 0 for the default",
     [](CControlUI& c, LPCWSTR v) { static_cast<CContainerUI&>(c).SetScrollStepSize(ParseSkinInt(v)); }},
};

const TControlDescriptor CContainerUI::descriptor = {
    .element = UITEXT("Container"),
    .className = UITEXT("ContainerUI"),
    .interfaceName = UITEXT("Container"),
    .create = CreateControlOf<CContainerUI>,
    .base = &CControlUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A control with children, each placed over the whole inner rectangle (inside inset).",
    // Its list face, which is not the control's own address.
    .otherInterface = [](CControlUI& c, LPCWSTR name) -> LPVOID {
        if (!SameText(name, UITEXT("IContainer")))
            return nullptr;
        return static_cast<IContainerUI*>(static_cast<CContainerUI*>(&c));
    },
};

void CContainerUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, attrName, value);
}

void CContainerUI::DoPaint(HDC hDC, const RECT& paint) {
    RECT outer;
    if (!detail::IntersectRects(outer, paint, itemRect))
        return;
    CRenderClip outerClip;
    CRenderClip::GenerateClip(hDC, outer, outerClip);
    CControlUI::DoPaint(hDC, paint);
    PaintChildren(hDC, paint);
    // The bars go over the children: they sit outside the inner rectangle, but a float child may reach
    // there.
    RECT unused;
    for (CScrollBarUI* bar : {verticalScrollBar, horizontalScrollBar}) {
        if (bar != nullptr && bar->IsVisible() && detail::IntersectRects(unused, paint, bar->GetPos()))
            bar->DoPaint(hDC, paint);
    }
}

void CContainerUI::PaintChildren(HDC hDC, const RECT& paint) {
    if (items.IsEmpty())
        return;
    const RECT innerRect = GetInnerRect();
    RECT inner;
    RECT unused;
    if (!detail::IntersectRects(inner, paint, innerRect)) {
        // Only float children can show outside the inner rectangle.
        for (int i = 0; i < items.GetSize(); ++i) {
            CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
            if (!child->IsVisible() || !detail::IntersectRects(unused, paint, child->GetPos()))
                continue;
            if (child->IsFloat() && detail::IntersectRects(unused, itemRect, child->GetPos()))
                child->DoPaint(hDC, paint);
        }
        return;
    }
    CRenderClip innerClip;
    CRenderClip::GenerateClip(hDC, inner, innerClip);
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
        if (!child->IsVisible() || !detail::IntersectRects(unused, paint, child->GetPos()))
            continue;
        if (child->IsFloat()) {
            if (!detail::IntersectRects(unused, itemRect, child->GetPos()))
                continue;
            CRenderClip::UseOldClipBegin(hDC, innerClip);
            child->DoPaint(hDC, paint);
            CRenderClip::UseOldClipEnd(hDC, innerClip);
        } else if (detail::IntersectRects(unused, innerRect, child->GetPos())) {
            child->DoPaint(hDC, paint);
        }
    }
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if ((flags & FINDFLAG_VISIBLE) != 0 && !IsVisible())
        return nullptr;
    if ((flags & FINDFLAG_ENABLED) != 0 && !IsEnabled())
        return nullptr;
    const bool hitTest = (flags & FINDFLAG_HITTEST) != 0;
    POINT pt = {};
    if (hitTest) {
        if (data == nullptr)
            return nullptr;
        pt = *static_cast<const POINT*>(data);
        if (!::PtInRect(&itemRect, pt))
            return nullptr;
        if (!mouseChildEnabled) {
            CControlUI* bar = FindInScrollBars(proc, data, flags);
            return bar != nullptr ? bar : CControlUI::FindControl(proc, data, flags);
        }
    }
    if (CControlUI* bar = FindInScrollBars(proc, data, flags))
        return bar;
    if ((flags & FINDFLAG_SELF_FIRST) != 0) {
        CControlUI* self = CControlUI::FindControl(proc, data, flags);
        if (self != nullptr)
            return self;
    }

    // A finder may change the list while the search runs; indices outside it are skipped.
    const RECT inner = GetInnerRect();
    const int count = items.GetSize();
    const bool backwards = (flags & FINDFLAG_LAST_CHILD_FIRST) != 0;
    for (int n = 0; n < count; ++n) {
        CControlUI* child = GetItemAt(backwards ? count - 1 - n : n);
        if (child == nullptr)
            continue;
        CControlUI* found = child->FindControl(proc, data, flags);
        if (found == nullptr)
            continue;
        if (!hitTest || found->IsFloat() || ::PtInRect(&inner, pt))
            return found;
    }
    if ((flags & FINDFLAG_SELF_FIRST) != 0)
        return nullptr;
    return CControlUI::FindControl(proc, data, flags);
}

CControlUI* CContainerUI::FindInScrollBars(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if (verticalScrollBar != nullptr) {
        if (CControlUI* found = verticalScrollBar->FindControl(proc, data, flags))
            return found;
    }
    if (horizontalScrollBar != nullptr)
        return horizontalScrollBar->FindControl(proc, data, flags);
    return nullptr;
}

namespace {

bool Shows(const CScrollBarUI* bar) {
    return bar != nullptr && bar->IsVisible();
}

} // namespace

SIZE CContainerUI::GetScrollPos() const {
    return SIZE{Shows(horizontalScrollBar) ? horizontalScrollBar->GetScrollPos() : 0,
                Shows(verticalScrollBar) ? verticalScrollBar->GetScrollPos() : 0};
}

SIZE CContainerUI::GetScrollRange() const {
    return SIZE{Shows(horizontalScrollBar) ? horizontalScrollBar->GetScrollRange() : 0,
                Shows(verticalScrollBar) ? verticalScrollBar->GetScrollRange() : 0};
}

// The children move by what the bars actually moved, after the bars kept the position in range.
void CContainerUI::SetScrollPos(SIZE pos) {
    int64_t dx = 0;
    int64_t dy = 0;
    if (Shows(verticalScrollBar)) {
        const int before = verticalScrollBar->GetScrollPos();
        verticalScrollBar->SetScrollPos(pos.cy);
        dy = int64_t(verticalScrollBar->GetScrollPos()) - before;
    }
    if (Shows(horizontalScrollBar)) {
        const int before = horizontalScrollBar->GetScrollPos();
        horizontalScrollBar->SetScrollPos(pos.cx);
        dx = int64_t(horizontalScrollBar->GetScrollPos()) - before;
    }
    if (dx == 0 && dy == 0)
        return;
    // A child's SetPos runs its size handlers, which may change the list: indices outside it are skipped.
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (child == nullptr || !child->IsVisible() || child->IsFloat())
            continue;
        const RECT r = child->GetPos();
        child->SetPos(detail::MakeRect(r.left - dx, r.top - dy, r.right - dx, r.bottom - dy));
    }
    Invalidate();
}

void CContainerUI::SetScrollStepSize(int size) {
    if (size > 0)
        scrollStepSize = size;
}

int CContainerUI::GetScrollStepSize() const {
    return scrollStepSize;
}

int CContainerUI::VerticalLineSize() const {
    if (scrollStepSize > 0)
        return scrollStepSize;
    if (manager == nullptr)
        return 8;
    const tagTFontInfo* font = manager->GetDefaultFontInfo();
    return 8 + (font != nullptr ? font->metrics.tmHeight : 0);
}

// A page is what the inner rectangle shows along the direction. A container smaller than its inset shows
// nothing and pages by nothing, rather than backwards.
int CContainerUI::VerticalPageSize() const {
    int64_t page = int64_t(detail::RectHeight(itemRect)) - inset.top - inset.bottom;
    if (Shows(horizontalScrollBar))
        page -= horizontalScrollBar->GetFixedHeight();
    return page > 0 ? ClampToInt(page) : 0;
}

int CContainerUI::HorizontalPageSize() const {
    int64_t page = int64_t(detail::RectWidth(itemRect)) - inset.left - inset.right;
    if (Shows(verticalScrollBar))
        page -= verticalScrollBar->GetFixedWidth();
    return page > 0 ? ClampToInt(page) : 0;
}

void CContainerUI::ScrollBy(int64_t dx, int64_t dy) {
    const SIZE pos = GetScrollPos();
    SetScrollPos(SIZE{ClampToInt(pos.cx + dx), ClampToInt(pos.cy + dy)});
}

void CContainerUI::LineUp() {
    ScrollBy(0, -int64_t(VerticalLineSize()));
}

void CContainerUI::LineDown() {
    ScrollBy(0, VerticalLineSize());
}

void CContainerUI::PageUp() {
    ScrollBy(0, -int64_t(VerticalPageSize()));
}

void CContainerUI::PageDown() {
    ScrollBy(0, VerticalPageSize());
}

void CContainerUI::HomeUp() {
    SetScrollPos(SIZE{GetScrollPos().cx, 0});
}

void CContainerUI::EndDown() {
    SetScrollPos(SIZE{GetScrollPos().cx, GetScrollRange().cy});
}

void CContainerUI::LineLeft() {
    ScrollBy(-int64_t(scrollStepSize > 0 ? scrollStepSize : 8), 0);
}

void CContainerUI::LineRight() {
    ScrollBy(scrollStepSize > 0 ? scrollStepSize : 8, 0);
}

void CContainerUI::PageLeft() {
    ScrollBy(-int64_t(HorizontalPageSize()), 0);
}

void CContainerUI::PageRight() {
    ScrollBy(HorizontalPageSize(), 0);
}

void CContainerUI::HomeLeft() {
    SetScrollPos(SIZE{0, GetScrollPos().cy});
}

void CContainerUI::EndRight() {
    SetScrollPos(SIZE{GetScrollRange().cx, GetScrollPos().cy});
}

CScrollBarUI* CContainerUI::MakeScrollBar(bool horizontal) {
    CScrollBarUI* bar = new (std::nothrow) CScrollBarUI;
    if (bar == nullptr)
        return nullptr;
    bar->SetOwner(this);
    bar->SetHorizontal(horizontal);
    bar->SetManager(manager, nullptr, false);
    if (manager != nullptr)
        bar->ApplyAttributeList(
            manager->GetDefaultAttributeList(horizontal ? UITEXT("HScrollBar") : UITEXT("VScrollBar")));
    return bar;
}

// While the container is being deleted no new bar is made: its destructor has no second chance to
// delete one that a destroy handler asked for.
void CContainerUI::EnableScrollBar(bool enableVertical, bool enableHorizontal) {
    if (!enableVertical)
        DeleteScrollBar(verticalScrollBar);
    else if (verticalScrollBar == nullptr && !tearingDown)
        verticalScrollBar = MakeScrollBar(false);
    if (!enableHorizontal)
        DeleteScrollBar(horizontalScrollBar);
    else if (horizontalScrollBar == nullptr && !tearingDown)
        horizontalScrollBar = MakeScrollBar(true);
    NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const {
    return verticalScrollBar;
}

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const {
    return horizontalScrollBar;
}

// Called by the layouts at the end of their SetPos with the inner rectangle and the room the children
// need. The horizontal bar only gets its place here: its range is the horizontal layout's business.
//
// The vertical bar appears when the children need more height than there is: it is shown at position 0
// and the container lays itself out once more, narrower by the bar (scrollProcessing marks that second
// pass, which must not hide the bar again). It goes when the children fit, and the container lays itself
// out again without it. Otherwise it takes its place on the right and the new range; when that range
// pulled the position back, the children are placed again for the new position.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    (void)cxRequired;
    if (Shows(horizontalScrollBar))
        horizontalScrollBar->SetPos(detail::MakeRect(
            rc.left, rc.bottom, rc.right, int64_t(rc.bottom) + horizontalScrollBar->GetFixedHeight()));
    if (verticalScrollBar == nullptr)
        return;
    const int64_t height = detail::RectHeight(rc);
    if (cyRequired > height && !verticalScrollBar->IsVisible()) {
        verticalScrollBar->SetVisible(true);
        verticalScrollBar->KeepScrollRange(ClampToInt(cyRequired - height));
        verticalScrollBar->SetScrollPos(0);
        scrollProcessing = true;
        SetPos(itemRect);
        scrollProcessing = false;
        return;
    }
    if (!verticalScrollBar->IsVisible())
        return;
    const int64_t range = cyRequired - height;
    if (range <= 0 && !scrollProcessing) {
        verticalScrollBar->SetVisible(false);
        verticalScrollBar->SetScrollPos(0);
        verticalScrollBar->KeepScrollRange(0);
        SetPos(itemRect);
        return;
    }
    verticalScrollBar->SetPos(detail::MakeRect(
        rc.right, rc.top, int64_t(rc.right) + verticalScrollBar->GetFixedWidth(), rc.bottom));
    // Children that need less room once the bar narrows them leave nothing to scroll: the bar goes
    // rather than scroll over a made-up distance.
    const int newRange = range > 0 ? ClampToInt(range) : 0;
    if (verticalScrollBar->GetScrollRange() == newRange)
        return;
    const int before = verticalScrollBar->GetScrollPos();
    verticalScrollBar->KeepScrollRange(newRange);
    if (newRange == 0) {
        verticalScrollBar->SetVisible(false);
        verticalScrollBar->SetScrollPos(0);
    }
    if (before > verticalScrollBar->GetScrollPos())
        SetPos(itemRect);
}

// Every figure is taken in 64 bits and the result saturated, so that fixed positions and sizes from a
// skin, however large, and relative percentages of any size change cannot overflow.
void CContainerUI::SetFloatPos(int index) {
    CControlUI* child = GetItemAt(index);
    if (child == nullptr || !child->IsVisible() || !child->IsFloat())
        return;
    const SIZE xy = child->GetFixedXY();
    const int64_t w = child->GetFixedWidth();
    const int64_t h = child->GetFixedHeight();
    const RECT& r = itemRect;
    int64_t left, top, right, bottom;
    if (xy.cx >= 0) {
        left = int64_t(r.left) + xy.cx;
        right = left + w;
    } else {
        left = int64_t(r.right) - w + xy.cx;
        right = int64_t(r.right) + xy.cx;
    }
    if (xy.cy >= 0) {
        top = int64_t(r.top) + xy.cy;
        bottom = top + h;
    } else {
        top = int64_t(r.bottom) - h + xy.cy;
        bottom = int64_t(r.bottom) + xy.cy;
    }
    const int width = detail::RectWidth(r);
    const int height = detail::RectHeight(r);
    if (child->IsRelativePos()) {
        const tagTRelativePosUI rel = child->GetRelativePos();
        if (rel.parentSize.cx != 0) {
            const int64_t dW = ClampToInt(int64_t(width) - rel.parentSize.cx);
            const int64_t dH = ClampToInt(int64_t(height) - rel.parentSize.cy);
            left += rel.moveXPercent * dW / 100;
            top += rel.moveYPercent * dH / 100;
            right = left + rel.zoomXPercent * dW / 100 + w;
            bottom = top + rel.zoomYPercent * dH / 100 + h;
        }
        child->SetRelativeParentSize(SIZE{width, height});
    }
    child->SetPos(detail::MakeRect(left, top, right, bottom));
}

CControlUI* CContainerUI::FindSubControl(LPCWSTR subName) {
    if (manager == nullptr)
        return nullptr;
    return manager->FindSubControlByName(this, subName);
}

CUIString CContainerUI::GetSubControlText(LPCWSTR subName) {
    CControlUI* c = FindSubControl(subName);
    return c != nullptr ? c->GetText() : CUIString();
}

CUIString CContainerUI::GetSubControlUserData(LPCWSTR subName) {
    CControlUI* c = FindSubControl(subName);
    return c != nullptr ? c->GetUserData() : CUIString();
}

int CContainerUI::GetSubControlFixedWdith(LPCWSTR subName) {
    CControlUI* c = FindSubControl(subName);
    return c != nullptr ? c->GetFixedWidth() : -1;
}

int CContainerUI::GetSubControlFixedHeight(LPCWSTR subName) {
    CControlUI* c = FindSubControl(subName);
    return c != nullptr ? c->GetFixedHeight() : -1;
}

bool CContainerUI::SetSubControlText(LPCWSTR subName, LPCWSTR value) {
    CControlUI* c = FindSubControl(subName);
    if (c == nullptr)
        return false;
    c->SetText(value);
    return true;
}

bool CContainerUI::SetSubControlUserData(LPCWSTR subName, LPCWSTR value) {
    CControlUI* c = FindSubControl(subName);
    if (c == nullptr)
        return false;
    c->SetUserData(value);
    return true;
}

bool CContainerUI::SetSubControlFixedWdith(LPCWSTR subName, int cx) {
    CControlUI* c = FindSubControl(subName);
    if (c == nullptr)
        return false;
    c->SetFixedWidth(cx);
    return true;
}

bool CContainerUI::SetSubControlFixedHeight(LPCWSTR subName, int cy) {
    CControlUI* c = FindSubControl(subName);
    if (c == nullptr)
        return false;
    c->SetFixedHeight(cy);
    return true;
}

} // namespace SkinUI
