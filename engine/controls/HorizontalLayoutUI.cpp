// CHorizontalLayoutUI: the box layout along the horizontal axis (see BoxLayout.h for what that axis picks).
#include "engine/controls/HorizontalLayoutUI.h"

#include "engine/controls/ControlUIDetail.h"

namespace SkinUI {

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

int CHorizontalLayoutUI::GetSepWidth() const {
    return sepSize;
}

void CHorizontalLayoutUI::SetSepWidth(int size) {
    sepSize = size;
}

} // namespace SkinUI
