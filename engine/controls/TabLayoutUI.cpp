// CTabLayoutUI: which page is shown, kept sane as pages come and go.
#include "engine/controls/TabLayoutUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

CTabLayoutUI::CTabLayoutUI() = default;

CTabLayoutUI::~CTabLayoutUI() = default;

LPCWSTR CTabLayoutUI::GetClass() const {
    return descriptor.className;
}

LPVOID CTabLayoutUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

void CTabLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

int CTabLayoutUI::GetCurSel() const {
    return curSel;
}

// Works from curSel alone, so callers store the new index first. The null check covers a curSel
// that names no page.
void CTabLayoutUI::ShowOnly() {
    // Hidden first, so that a focus inside the page going away is dropped before the new page shows.
    for (int i = 0; i < GetCount(); ++i) {
        if (i != curSel)
            GetItemAt(i)->SetVisible(false);
    }
    if (CControlUI* shown = GetItemAt(curSel))
        shown->SetVisible(true);
}

// Both SelectItem overloads and the selectedid attribute end here. Choosing the page already shown
// succeeds without a layout update or a notification.
bool CTabLayoutUI::Select(int index, bool notify) {
    if (index < 0 || index >= GetCount())
        return false;
    if (index == curSel)
        return true;
    const int old = curSel;
    curSel = index;
    ShowOnly();
    NeedUpdate();
    // Sent last, so a handler that asks for GetCurSel or page visibility finds the switch already
    // made.
    if (notify && manager != nullptr)
        manager->SendNotify(this, UITEXT("tabselect"), static_cast<WPARAM>(curSel), static_cast<LPARAM>(old));
    return true;
}

bool CTabLayoutUI::SelectItem(int index) {
    return Select(index, true);
}

bool CTabLayoutUI::SelectItem(CControlUI* control) {
    // A control that is not a child gets a negative index, which Select refuses.
    return Select(GetItemIndex(control), true);
}

bool CTabLayoutUI::SetItemIndex(CControlUI* control, int index) {
    // The page is remembered by pointer because the move can shift its index: with A, B, C and B
    // shown (1), moving A to the end gives B, C, A and curSel becomes 0. The same page stays
    // visible, so nothing is sent.
    CControlUI* shown = GetItemAt(curSel);
    if (!CVerticalLayoutUI::SetItemIndex(control, index))
        return false;
    curSel = GetItemIndex(shown);
    return true;
}

bool CTabLayoutUI::Add(CControlUI* control) {
    if (!CVerticalLayoutUI::Add(control))
        return false;
    // The first page is shown; later ones wait hidden.
    if (curSel < 0)
        curSel = 0;
    control->SetVisible(GetItemIndex(control) == curSel);
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CVerticalLayoutUI::AddAt(control, index))
        return false;
    // The first page becomes the shown one. Otherwise a page inserted at or before the shown one
    // pushes it up: inserting at 1 while 1 is shown makes curSel 2, and the new page starts
    // hidden.
    if (curSel < 0)
        curSel = 0;
    else if (index <= curSel)
        ++curSel;
    control->SetVisible(index == curSel);
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    // Looked up before the base call, since a removed control no longer has an index.
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    const int old = curSel;
    // The control may be gone after this: only its index is used below.
    if (!CVerticalLayoutUI::Remove(control))
        return false;
    const int count = GetCount();
    if (count == 0) {
        curSel = -1;
        return true;
    }
    if (index < curSel)
        --curSel;
    // Compared with the index from before the removal, as curSel may just have been lowered.
    // Removing a hidden page ends here, with no notification.
    if (index != old)
        return true;
    // The following page has slid into the freed index. Removing shown page 2 of three leaves
    // count 2, so curSel becomes 1; removing shown page 0 keeps 0, and "tabselect" then carries 0
    // as both new and old index.
    curSel = index < count ? index : count - 1;
    ShowOnly();
    if (manager != nullptr)
        manager->SendNotify(this, UITEXT("tabselect"), static_cast<WPARAM>(curSel), static_cast<LPARAM>(old));
    return true;
}

void CTabLayoutUI::RemoveAll() {
    // Reset without a notification, as when Remove takes the last page.
    curSel = -1;
    CVerticalLayoutUI::RemoveAll();
}

const TSkinAttribute<CControlUI> CTabLayoutUI::attributeRows[] = {
    {UITEXT("selectedid"), SkinValueForm::Int, "0", "1",
     "the page shown, counted from 0; past the last page the last one, below 0 the first",
     [](CControlUI& c, LPCWSTR v) {
         auto& self = static_cast<CTabLayoutUI&>(c);
         const int count = self.GetCount();
         // Without pages the value is dropped, not kept for pages added later.
         if (count == 0)
             return;
         int index = ParseSkinInt(v);
         if (index < 0)
             index = 0;
         if (index >= count)
             index = count - 1;
         // The skin's own choice is no change a listener needs to hear of.
         self.Select(index, false);
     }},
};

const TControlDescriptor CTabLayoutUI::descriptor = {
    .element = UITEXT("TabLayout"),
    .className = UITEXT("TabLayoutUI"),
    .interfaceName = UITEXT("TabLayout"),
    .create = CreateControlOf<CTabLayoutUI>,
    .base = &CVerticalLayoutUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A vertical layout that shows one child (a page) at a time and sends \"tabselect\" when the "
               "page shown changes; Options with bindtablayoutname pick the page.",
};

} // namespace SkinUI
