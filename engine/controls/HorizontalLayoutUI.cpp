// CHorizontalLayoutUI: the box layout along the horizontal axis (see BoxLayout.h for what that axis picks).
#include "engine/controls/HorizontalLayoutUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"

namespace SkinUI {

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;

CHorizontalLayoutUI::~CHorizontalLayoutUI() = default;

// The class declares no attributeRows, so rows and count come from the table it inherits. Lookups
// continue at CContainerUI's descriptor through base, which means an attribute added to that
// inherited table needs no change here.
const TControlDescriptor CHorizontalLayoutUI::descriptor = {
    .element = UITEXT("HorizontalLayout"),
    .className = UITEXT("HorizontalLayoutUI"),
    .interfaceName = UITEXT("HorizontalLayout"),
    .create = CreateControlOf<CHorizontalLayoutUI>,
    .base = &CContainerUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A container that lines its children up from left to right; children without a fixed width "
               "share the room left.",
};

LPCWSTR CHorizontalLayoutUI::GetClass() const {
    return descriptor.className;
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR interfaceName) {
    return AnswerControlInterface(descriptor, *this, interfaceName);
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, attrName, value);
}

int CHorizontalLayoutUI::GetSepWidth() const {
    return sepSize;
}

// Stores the value as given, negative numbers included, in the inherited field that GetSepWidth
// reads. Nothing here asks for a new layout or a repaint.
void CHorizontalLayoutUI::SetSepWidth(int size) {
    sepSize = size;
}

} // namespace SkinUI
