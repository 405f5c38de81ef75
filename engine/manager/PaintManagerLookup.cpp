// CPaintManagerUI: finding controls by name, point and class, and the finders the tree searches use.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <climits>
#include <new>

namespace SkinUI {

namespace {

// Shared by both point searches, so they agree on which controls can be hit.
constexpr UINT kPointSearchFlags = FINDFLAG_VISIBLE | FINDFLAG_HITTEST | FINDFLAG_LAST_CHILD_FIRST;

// A lone "*" matches any control, even one whose GetClass gives null. className must not be null:
// it is read unchecked here, and both class searches reject null first.
bool IsClassMatch(CControlUI* control, LPCWSTR className) {
    if (className[0] == '*' && className[1] == 0)
        return true;
    LPCWSTR own = control->GetClass();
    return own != nullptr && CUIString(own) == className;
}

} // namespace

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (root == nullptr)
        return nullptr;
    return root->FindControl(__FindControlFromPoint, &pt, kPointSearchFlags);
}

// Looks only in nameMap and never walks the tree, unlike FindSubControlByName, which compares the
// name of each visited control without regard to case.
CControlUI* CPaintManagerUI::FindControl(LPCWSTR name) const {
    if (name == nullptr)
        return nullptr;
    return static_cast<CControlUI*>(nameMap.Find(name));
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const {
    CControlUI* start = parent != nullptr ? parent : root;
    if (start == nullptr)
        return nullptr;
    return start->FindControl(__FindControlFromPoint, &pt, kPointSearchFlags);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, LPCWSTR name) const {
    CControlUI* start = parent != nullptr ? parent : root;
    if (start == nullptr || name == nullptr)
        return nullptr;
    return start->FindControl(__FindControlFromName, const_cast<LPWSTR>(name), 0);
}

// index counts matches from 0. The array gets index + 1 slots, and __FindControlFromClass puts
// each match into the first null one. For index 2, the third match fills slot 2 and ends the walk;
// with only two matches slot 2 stays null, and so does the result.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, LPCWSTR className, int index) {
    CControlUI* start = parent != nullptr ? parent : root;
    // INT_MAX is refused because index + 1 would overflow.
    if (start == nullptr || className == nullptr || index < 0 || index == INT_MAX)
        return nullptr;
    foundControls.Resize(index + 1);
    // If the array did not get its size, foundControls[index] below would be out of range.
    if (foundControls.GetSize() != index + 1)
        return nullptr;
    ClassSearchState state = {this, className};
    start->FindControl(__FindControlFromClass, &state, 0);
    return static_cast<CControlUI*>(foundControls[index]);
}

// The result is the manager's own array, not a copy: the next class search overwrites it. It is
// emptied before the arguments are checked, so a bad call gives an empty list rather than old
// matches.
CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* parent, LPCWSTR className) {
    foundControls.Empty();
    CControlUI* start = parent != nullptr ? parent : root;
    if (start == nullptr || className == nullptr)
        return &foundControls;
    ClassSearchState state = {this, className};
    start->FindControl(__FindControlsFromClass, &state, 0);
    return &foundControls;
}

// Holds what the last class search left. After FindSubControlByClass that can include null slots,
// so check the entries.
CStdPtrArray* CPaintManagerUI::GetSubControlsByClass() {
    return &foundControls;
}

CControlUI* CPaintManagerUI::__FindControlFromPoint(CControlUI* control, LPVOID data) {
    const POINT* pt = static_cast<const POINT*>(data);
    const RECT& pos = control->GetPos();
    // PtInRect leaves out the right and bottom edges: a control from x 10 to 20 is hit at 10
    // through 19.
    return ::PtInRect(&pos, *pt) ? control : nullptr;
}

CControlUI* CPaintManagerUI::__FindControlFromName(CControlUI* control, LPVOID data) {
    LPCWSTR name = static_cast<LPCWSTR>(data);
    const CUIString own = control->GetName();
    // Controls without a name are passed over, so searching for an empty name finds nothing.
    if (own.IsEmpty())
        return nullptr;
    return own.CompareNoCase(name) == 0 ? control : nullptr;
}

CControlUI* CPaintManagerUI::__FindControlFromClass(CControlUI* control, LPVOID data) {
    ClassSearchState* state = static_cast<ClassSearchState*>(data);
    if (!IsClassMatch(control, state->className))
        return nullptr;
    CStdPtrArray& found = state->manager->foundControls;
    const int last = found.GetSize() - 1;
    for (int i = 0; i <= last; ++i) {
        if (found[i] == nullptr) {
            found.SetAt(i, control);
            // Returning null keeps the walk going; only the match that fills the last slot is
            // returned.
            return i == last ? control : nullptr;
        }
    }
    return nullptr;
}

CControlUI* CPaintManagerUI::__FindControlsFromClass(CControlUI* control, LPVOID data) {
    ClassSearchState* state = static_cast<ClassSearchState*>(data);
    if (IsClassMatch(control, state->className))
        state->manager->foundControls.Add(control);
    return nullptr;
}

CControlUI* CPaintManagerUI::__FindControlFromUpdate(CControlUI* control, LPVOID) {
    return control->IsUpdateNeeded() ? control : nullptr;
}

CControlUI* CPaintManagerUI::__FindControlFromShortcut(CControlUI* control, LPVOID data) {
    if (!control->IsVisible())
        return nullptr;
    ShortcutSearchState* state = static_cast<ShortcutSearchState*>(data);
    WCHAR shortcut = control->GetShortcut();
    // Only the control's letter is folded, 's' to 'S' for example, so state->character has to be
    // upper case already.
    if (shortcut >= 'a' && shortcut <= 'z')
        shortcut = static_cast<WCHAR>(shortcut - 'a' + 'A');
    // pickNext stays set once the character is met. A label then returns null below, and the next
    // visible control that is not a label is returned whatever its own shortcut is.
    if (shortcut == state->character)
        state->pickNext = true;
    LPCWSTR className = control->GetClass();
    // A label never takes the focus itself: its shortcut selects the next control that can.
    if (className != nullptr && CUIString(className).Find(UITEXT("LabelUI")) >= 0)
        return nullptr;
    return state->pickNext ? control : nullptr;
}

// ---- Option groups
// ------------------------------------------------------------------------------------------

bool CPaintManagerUI::AddOptionGroup(LPCWSTR groupName, CControlUI* control) {
    if (groupName == nullptr)
        return false;
    CStdPtrArray* group = static_cast<CStdPtrArray*>(optionGroups.Find(groupName));
    if (group != nullptr) {
        // A control is listed once per group; adding it again changes nothing and returns false.
        if (group->Find(control) >= 0)
            return false;
        group->Add(control);
        return true;
    }
    group = new (std::nothrow) CStdPtrArray(6);
    if (group == nullptr)
        return false;
    group->Add(control);
    // The map holds only the raw pointer, so an array it did not take must be deleted here or it
    // would leak.
    if (!optionGroups.Insert(groupName, group)) {
        delete group;
        return false;
    }
    return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCWSTR groupName) {
    if (groupName == nullptr)
        return nullptr;
    return static_cast<CStdPtrArray*>(optionGroups.Find(groupName));
}

void CPaintManagerUI::RemoveOptionGroup(LPCWSTR groupName, CControlUI* control) {
    CStdPtrArray* group = GetOptionGroup(groupName);
    if (group == nullptr)
        return;
    const int index = group->Find(control);
    if (index >= 0)
        group->Remove(index);
    // The group goes with its last control, so a pointer from GetOptionGroup must not be kept
    // across this call.
    if (group->IsEmpty()) {
        delete group;
        optionGroups.Remove(groupName);
    }
}

void CPaintManagerUI::RemoveAllOptionGroups() {
    // The arrays are deleted while the map can still find them; after RemoveAll their addresses
    // would be lost.
    for (int i = 0; i < optionGroups.GetSize(); ++i) {
        LPCWSTR key = optionGroups.GetAt(i);
        if (key != nullptr)
            delete static_cast<CStdPtrArray*>(optionGroups.Find(key, false));
    }
    optionGroups.RemoveAll();
}

} // namespace SkinUI
