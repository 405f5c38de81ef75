// COptionUI: the selected state, option groups, the bound tab page and the selected looks.
#include "engine/controls/OptionUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/TabLayoutUI.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

COptionUI::COptionUI() = default;

// Leaving here takes this pointer out of the manager's group list, which would otherwise go on
// holding an option that no longer exists.
COptionUI::~COptionUI() {
    LeaveGroup();
}

LPCWSTR COptionUI::GetClass() const {
    return descriptor.className;
}

LPVOID COptionUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

// A manager alone does not count: the option also needs a parent or has to be the window's root.
// SetManager, SetGroup and SetSelected ask this before they join a group or switch a page.
bool COptionUI::InTree() const {
    return manager != nullptr && (parent != nullptr || manager->GetRoot() == this);
}

// The base runs first, because InTree and the comparison below have to see the new manager and
// parent. An option moved from one window to another leaves the old group and then joins the group
// of the same name in the new one; one that stays in the same window passes through both calls
// unchanged.
void COptionUI::SetManager(CPaintManagerUI* newManager, CControlUI* newParent, bool init) {
    CButtonUI::SetManager(newManager, newParent, init);
    const bool inTree = InTree();
    if (!inTree || groupManager != manager)
        LeaveGroup();
    if (inTree)
        JoinGroup();
}

// Does nothing without a group name, without a manager or when already a member, so it may be
// called again freely. groupManager is set only once the list is seen to hold this option, and
// that makes it the single mark of membership.
void COptionUI::JoinGroup() {
    if (group.IsEmpty() || manager == nullptr || groupManager == manager)
        return;
    manager->AddOptionGroup(group, this);
    // The list is read back to find out whether the add worked, and the same list then serves the
    // search for another selected member.
    CStdPtrArray* members = manager->GetOptionGroup(group);
    if (members == nullptr || members->Find(this) < 0)
        return; // out of memory: the option works on its own
    groupManager = manager;
    // Two selected options meeting in a group: the one that joins last (later in the skin) stays selected.
    // This is the skin's starting state, not a change anyone made, so nobody is told.
    if (!selected)
        return;
    const CUIString name = group;
    for (int i = 0; i < members->GetSize(); ++i) {
        auto* other = static_cast<CControlUI*>(members->GetAt(i));
        // GetInterface returns an untyped pointer, which is taken back to CControlUI first and
        // only then down to COptionUI. A null answer stays null through both casts and is skipped
        // below.
        auto* option =
            static_cast<COptionUI*>(static_cast<CControlUI*>(other->GetInterface(UITEXT("Option"))));
        if (option != nullptr && option != this && option->selected) {
            // The field is written directly instead of through SetSelected, which keeps this
            // silent and leaves the bound tab page alone.
            option->selected = false;
            option->Invalidate();
        }
    }
}

// Needs the group name under which the option joined, so it has to run before `group` changes. A
// second call finds groupManager null and does nothing.
void COptionUI::LeaveGroup() {
    if (groupManager == nullptr)
        return;
    CPaintManagerUI* from = groupManager;
    // Membership is cleared before the manager is called, so during that call the option already
    // counts as belonging to no group.
    groupManager = nullptr;
    from->RemoveOptionGroup(group, this);
}

LPCWSTR COptionUI::GetGroup() const {
    return group;
}

// Null and the empty string both mean no group. Outside a tree only the name is kept, and
// SetManager does the joining later. A selected option that joins this way unselects the selected
// member it finds there, without a notification.
void COptionUI::SetGroup(LPCWSTR name) {
    if (!groupsAllowed)
        return;
    const CUIString wanted = name != nullptr ? name : UITEXT("");
    if (group == wanted)
        return;
    // The old name is still in place here, which RemoveOptionGroup needs to find the right list.
    LeaveGroup();
    group = wanted;
    if (InTree())
        JoinGroup();
}

bool COptionUI::IsSelected() const {
    return selected;
}

// The order is: own state, then the other members, then the bound page, then the own notification.
// With A selected in a group of A and B, SetSelected(true) on B first sends "selectchanged" with 0
// from A and then with 1 from B.
void COptionUI::SetSelected(bool select, bool notify) {
    // A click on an option of a group that is already selected ends here: no "selectchanged" is
    // sent and the bound page is not chosen again.
    if (selected == select)
        return;
    // Set before the others are told, so a listener that hears of their unselection already finds
    // this option selected.
    selected = select;
    Invalidate();
    if (select && groupManager != nullptr) {
        // The list is looked up afresh each step: a listener told of an unselect may change the groups.
        const CUIString name = group;
        for (int i = 0;; ++i) {
            CStdPtrArray* members = groupManager != nullptr ? groupManager->GetOptionGroup(name) : nullptr;
            if (members == nullptr || i >= members->GetSize())
                break;
            auto* other = static_cast<CControlUI*>(members->GetAt(i));
            auto* option =
                static_cast<COptionUI*>(static_cast<CControlUI*>(other->GetInterface(UITEXT("Option"))));
            // The inner call passes false and so never enters this loop itself; the recursion goes
            // one level deep. Members that are not selected are left out and send nothing.
            if (option != nullptr && option != this && option->IsSelected())
                option->SetSelected(false, notify);
        }
    }
    // Not while the builder lends the option a manager: the window may still hold another skin's tree.
    if (select && InTree())
        SelectBoundTab();
    // Sent after the bound page has been chosen, so a listener finds the tab layout already asked
    // to switch.
    if (notify && manager != nullptr)
        manager->SendNotify(this, UITEXT("selectchanged"), select ? 1 : 0, 0);
}

// Quietly does nothing when no layout is named, the index is negative, or the named control is
// missing or is not a TabLayout.
void COptionUI::SelectBoundTab() {
    if (manager == nullptr || bindTabLayoutName.IsEmpty() || bindTabIndex < 0)
        return;
    CControlUI* found = manager->FindControl(bindTabLayoutName);
    if (found == nullptr)
        return;
    auto* tabs =
        static_cast<CTabLayoutUI*>(static_cast<CControlUI*>(found->GetInterface(UITEXT("TabLayout"))));
    if (tabs != nullptr)
        tabs->SelectItem(bindTabIndex);
}

bool COptionUI::Activate() {
    // The plain control's check is called here, past CButtonUI, because the button's own Activate
    // sends "click" and that has to wait until the state has changed.
    if (!CControlUI::Activate())
        return false;
    // The state first, so that a "click" listener sees the new one.
    if (!group.IsEmpty())
        SetSelected(true);
    else
        SetSelected(!selected);
    return CButtonUI::Activate();
}

// Selected looks take the place of the normal, hot and focused ones; the disabled and pushed looks still
// win. The selected fore image (a check mark, say) is drawn in every state.
void COptionUI::PaintBkColor(HDC hDC) {
    const bool enabled = IsEnabled();
    // The order matches the conditions below one for one, since the index that ChooseLook returns
    // is used to read this array. A new state has to be added to both at the same place.
    const DWORD colors[] = {disabledBkColor, pushedBkColor, selectedBkColor, hotBkColor, focusedBkColor};
    const int chosen = ChooseLook({{!enabled, colors[0] != 0},
                                   {IsPushed(), colors[1] != 0},
                                   {selected, colors[2] != 0},
                                   {IsHot(), colors[3] != 0},
                                   {enabled && IsFocused(), colors[4] != 0}});
    if (chosen < 0)
        CLabelUI::PaintBkColor(hDC);
    else
        FillBackground(hDC, colors[chosen]);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    const bool enabled = IsEnabled();
    // Also tied by position to the list below. The selected and hot image stands before the plain
    // selected one, so it gets the first chance while the mouse is over a selected option.
    CImageAttribute* images[] = {&disabledImage, &pushedImage, &selectedHotImage,
                                 &selectedImage, &hotImage,    &focusedImage};
    auto has = [](const CImageAttribute* image) { return !image->GetAttributeString().IsEmpty(); };
    const int chosen = ChooseLook({{!enabled, has(images[0])},
                                   {IsPushed(), has(images[1])},
                                   {selected && IsHot(), has(images[2])},
                                   {selected, has(images[3])},
                                   {IsHot(), has(images[4])},
                                   {enabled && IsFocused(), has(images[5])}});
    // The normal image serves both when no state image was chosen and when the chosen one could
    // not be drawn.
    if (chosen < 0 || !DrawImage(hDC, *images[chosen]))
        DrawFirstImage(hDC, {&normalImage});

    // The fore image is drawn after the state image and so lies on top of it. The selected one
    // comes first, ahead of pushed and hot, and there is no test for the enabled state.
    CImageAttribute* fore[] = {&selectedForeImage, &pushedForeImage, &hotForeImage};
    const int chosenFore =
        ChooseLook({{selected, has(fore[0])}, {IsPushed(), has(fore[1])}, {IsHot(), has(fore[2])}});
    if (chosenFore < 0 || !DrawImage(hDC, *fore[chosenFore]))
        DrawFirstImage(hDC, {&foreImage});
}

void COptionUI::PaintText(HDC hDC) {
    const bool enabled = IsEnabled();
    const DWORD colors[] = {pushedTextColor, selectedTextColor, hotTextColor, focusedTextColor};
    // Every condition asks for the enabled state, so a disabled option gets no choice and passes
    // 0, as does an enabled one with no matching colour.
    const int chosen = ChooseLook({{enabled && IsPushed(), colors[0] != 0},
                                   {enabled && selected, colors[1] != 0},
                                   {enabled && IsHot(), colors[2] != 0},
                                   {enabled && IsFocused(), colors[3] != 0}});
    PaintTextIn(hDC, chosen < 0 ? 0 : colors[chosen]);
}

LPCWSTR COptionUI::GetBindTabLayoutName() const {
    return bindTabLayoutName;
}

// Only stores the name, as SetBindTabIndex only stores the index. Both are read when the option
// next becomes selected; a page already showing does not change.
void COptionUI::SetBindTabLayoutName(LPCWSTR name) {
    bindTabLayoutName = name;
}

int COptionUI::GetBindTabIndex() const {
    return bindTabIndex;
}

void COptionUI::SetBindTabIndex(int index) {
    bindTabIndex = index;
}

// Makes a getter and a setter for one image field. The setter repaints on each call without
// comparing, unlike the colour setters below.
#define SKINUI_OPTION_IMAGE(Name, field)                                                                     \
    LPCWSTR COptionUI::Get##Name() const {                                                                   \
        return field.GetAttributeString();                                                                   \
    }                                                                                                        \
    void COptionUI::Set##Name(LPCWSTR image) {                                                               \
        field.SetAttributeString(image);                                                                     \
        Invalidate();                                                                                        \
    }

SKINUI_OPTION_IMAGE(SelectedImage, selectedImage)
SKINUI_OPTION_IMAGE(SelectedHotImage, selectedHotImage)
SKINUI_OPTION_IMAGE(SelectedForeImage, selectedForeImage)

#undef SKINUI_OPTION_IMAGE

DWORD COptionUI::GetSelectedBkColor() const {
    return selectedBkColor;
}

void COptionUI::SetSelectedBkColor(DWORD color) {
    if (selectedBkColor == color)
        return;
    selectedBkColor = color;
    Invalidate();
}

DWORD COptionUI::GetSelectedTextColor() const {
    return selectedTextColor;
}

void COptionUI::SetSelectedTextColor(DWORD color) {
    if (selectedTextColor == color)
        return;
    selectedTextColor = color;
    Invalidate();
}

// Each row casts the control down to COptionUI, which holds because SetAttribute hands over this
// descriptor together with an option. The "selected" row passes false for notify, so loading a
// skin sends no "selectchanged".
const TSkinAttribute<CControlUI> COptionUI::attributeRows[] = {
    {UITEXT("selected"), SkinValueForm::Bool, "false", "true",
     "starts selected; of the selected options of a group the last in the skin stays selected",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetSelected(ParseSkinBool(v), false); }},
    {UITEXT("group"), SkinValueForm::Text, "", "tabs",
     "options of a window with the same group are exclusive and a click selects; without a group a click "
     "toggles (not for CheckBox)",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetGroup(v); }},
    {UITEXT("selectedimage"), SkinValueForm::Image, "", "tab_on.png",
     "state image when selected (states: disabled > pushed > selected > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetSelectedImage(v); }},
    {UITEXT("selectedhotimage"), SkinValueForm::Image, "", "tab_on_hot.png",
     "state image when selected and under the mouse, before selectedimage",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetSelectedHotImage(v); }},
    {UITEXT("selectedforeimage"), SkinValueForm::Image, "", "check.png",
     "image drawn over the state image in every state while selected (a check mark)",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetSelectedForeImage(v); }},
    {UITEXT("selectedbkcolor"), SkinValueForm::ColorArgb, "0", "#FF3A6EA5",
     "background colour when selected (states: disabled > pushed > selected > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetSelectedBkColor(ParseSkinColor(v)); }},
    {UITEXT("selectedtextcolor"), SkinValueForm::ColorRgb, "0", "#FFFFFF",
     "text colour when selected; 0 keeps textcolor (states: disabled > pushed > selected > hot > focused)",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetSelectedTextColor(ParseSkinColor(v)); }},
    {UITEXT("bindtablayoutname"), SkinValueForm::Text, "", "pages",
     "name of a TabLayout of the window whose page bindtabindex this option shows when it gets selected",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetBindTabLayoutName(v); }},
    {UITEXT("bindtabindex"), SkinValueForm::Int, "-1", "0",
     "the page of bindtablayoutname shown when this option gets selected; -1 none",
     [](CControlUI& c, LPCWSTR v) { static_cast<COptionUI&>(c).SetBindTabIndex(ParseSkinInt(v)); }},
};

// The count is taken from the array, so a row added to attributeRows needs no change here. The
// base entry links to the button's descriptor.
const TControlDescriptor COptionUI::descriptor = {
    .element = UITEXT("Option"),
    .className = UITEXT("OptionUI"),
    .interfaceName = UITEXT("Option"),
    .create = CreateControlOf<COptionUI>,
    .base = &CButtonUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A button with a selected state: in a group a click selects it and unselects the others, "
               "without one a click toggles it; sends \"selectchanged\" (wParam 1 selected, 0 not) and "
               "\"click\".",
};

void COptionUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

} // namespace SkinUI
