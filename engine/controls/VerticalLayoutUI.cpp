// CVerticalLayoutUI: the box layout along the vertical axis (see BoxLayout.h for what that axis picks).
#include "engine/controls/VerticalLayoutUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"

namespace SkinUI {

// Joins the vertical box layout to the control machinery: one static descriptor holds its names,
// its factory, its base and its attribute rows, and the class name, interface and attribute
// members all answer from that descriptor. The separator members read and write the inherited
// sepSize.
CVerticalLayoutUI::CVerticalLayoutUI() = default;

CVerticalLayoutUI::~CVerticalLayoutUI() = default;

const TControlDescriptor CVerticalLayoutUI::descriptor = {
    .element = UITEXT("VerticalLayout"),
    .className = UITEXT("VerticalLayoutUI"),
    .interfaceName = UITEXT("VerticalLayout"),
    .create = CreateControlOf<CVerticalLayoutUI>,
    .base = &CContainerUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary =
        "A container that stacks its children from top to bottom; children without a fixed height share "
        "the room left.",
};

LPCWSTR CVerticalLayoutUI::GetClass() const {
    return descriptor.className;
}

LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR interfaceName) {
    return AnswerControlInterface(descriptor, *this, interfaceName);
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, attrName, value);
}

int CVerticalLayoutUI::GetSepHeight() const {
    return sepSize;
}

// The size is stored as given, with no range check, and no new layout is asked for here.
void CVerticalLayoutUI::SetSepHeight(int size) {
    sepSize = size;
}

} // namespace SkinUI
