// CCheckBoxUI: an option without a group.
#include "engine/controls/CheckBoxUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/core/SkinValue.h"

namespace SkinUI {

// Makes a two-state control out of an option by clearing groupsAllowed on construction, before any
// attribute can be applied to it. Checked is the option's selected state under another name:
// IsChecked and SetChecked pass straight through, so there is no second flag to keep in step.
CCheckBoxUI::CCheckBoxUI() {
    groupsAllowed = false;
}

CCheckBoxUI::~CCheckBoxUI() = default;

LPCWSTR CCheckBoxUI::GetClass() const {
    return descriptor.className;
}

LPVOID CCheckBoxUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

void CCheckBoxUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

bool CCheckBoxUI::IsChecked() const {
    return IsSelected();
}

void CCheckBoxUI::SetChecked(bool checked, bool notify) {
    SetSelected(checked, notify);
}

// The row passes false for notify, so a starting state read from the skin does not ask for a
// notification as a change by the user would.
const TSkinAttribute<CControlUI> CCheckBoxUI::attributeRows[] = {
    {UITEXT("checked"), SkinValueForm::Bool, "false", "true", "starts checked (the same as selected)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CCheckBoxUI&>(c).SetChecked(ParseSkinBool(v), false); }},
};

const TControlDescriptor CCheckBoxUI::descriptor = {
    .element = UITEXT("CheckBox"),
    .className = UITEXT("CheckBoxUI"),
    .interfaceName = UITEXT("CheckBox"),
    .create = CreateControlOf<CCheckBoxUI>,
    .base = &COptionUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "An option that is never in a group: a click, Space or Return toggles it and it sends "
               "\"selectchanged\" (wParam 1 checked, 0 not) and \"click\"; its check mark is "
               "selectedforeimage or selectedimage.",
};

} // namespace SkinUI
