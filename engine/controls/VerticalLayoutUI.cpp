// CVerticalLayoutUI: the box layout along the vertical axis (see BoxLayout.h for what that axis picks).
#include "engine/controls/VerticalLayoutUI.h"

#include "engine/controls/ControlUIDetail.h"

namespace SkinUI {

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

int CVerticalLayoutUI::GetSepHeight() const {
    return sepSize;
}

void CVerticalLayoutUI::SetSepHeight(int size) {
    sepSize = size;
}

} // namespace SkinUI
