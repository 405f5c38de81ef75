// CControlFactory: element name -> control, one descriptor a control.
#include "engine/controls/ControlFactory.h"

#include "engine/controls/ChildLayoutUI.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/CheckBoxUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/controls/GifAnimUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/controls/ProgressUI.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/TextUI.h"
#include "engine/controls/TileLayoutUI.h"
#include "engine/controls/SliderUI.h"
#include "engine/controls/OptionUI.h"
#include "engine/controls/TabLayoutUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/core/UIText.h"

#include <cstddef>
#include <iterator>

namespace SkinUI {

namespace {

// The controls a skin may build.
const TControlDescriptor* const kControls[] = {
    &CControlUI::descriptor,          &CContainerUI::descriptor, &CVerticalLayoutUI::descriptor,
    &CHorizontalLayoutUI::descriptor, &CLabelUI::descriptor,     &CGifAnimUI::descriptor,
    &CScrollBarUI::descriptor,        &CTextUI::descriptor,      &CButtonUI::descriptor,
    &COptionUI::descriptor,           &CCheckBoxUI::descriptor,  &CProgressUI::descriptor,
    &CSliderUI::descriptor,           &CTabLayoutUI::descriptor, &CTileLayoutUI::descriptor,
    &CChildLayoutUI::descriptor,
};

// Element names kept for controls this engine does not build (yet): they reach the plug-ins and the
// builder's callback like any unknown name. ("TreeNode" is none of them: a tree node is attached through
// its parent's tree interface, not as a container child.)
const LPCWSTR kReservedElements[] = {
    UITEXT("Edit"),
    UITEXT("RichEdit"),
    UITEXT("Combo"),
    UITEXT("List"),
    UITEXT("ListHeader"),
    UITEXT("ListHeaderItem"),
    UITEXT("ListTextElement"),
    UITEXT("ListLabelElement"),
    UITEXT("ListContainerElement"),
    UITEXT("DateTime"),
    UITEXT("TreeView"),
    UITEXT("ActiveX"),
    UITEXT("WebBrowser"),
    UITEXT("Flash"),
};

constexpr size_t kBuilt = std::size(kControls);

} // namespace

const TControlDescriptor* CControlFactory::GetDescriptor(LPCWSTR elementName) {
    for (const TControlDescriptor* descriptor : kControls)
        if (SameText(descriptor->element, elementName))
            return descriptor;
    return nullptr;
}

const TControlDescriptor* CControlFactory::GetDescriptorOfClass(LPCWSTR className) {
    for (const TControlDescriptor* descriptor : kControls)
        if (SameText(descriptor->className, className))
            return descriptor;
    return nullptr;
}

CControlUI* CControlFactory::CreateControl(LPCWSTR elementName) {
    const TControlDescriptor* descriptor = GetDescriptor(elementName);
    return descriptor != nullptr ? descriptor->create() : nullptr;
}

size_t CControlFactory::GetElementCount() {
    return kBuilt + std::size(kReservedElements);
}

LPCWSTR CControlFactory::GetElementName(size_t index) {
    if (index < kBuilt)
        return kControls[index]->element;
    return index < GetElementCount() ? kReservedElements[index - kBuilt] : nullptr;
}

bool CControlFactory::IsElementBuilt(size_t index) {
    return index < kBuilt;
}

} // namespace SkinUI
