// CControlFactory: element name -> control, one line a control.
#include "engine/controls/ControlFactory.h"

#include "engine/controls/ContainerUI.h"
#include "engine/controls/ControlAttributes.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/controls/GifAnimUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/VerticalLayoutUI.h"

#include <cstddef>
#include <new>

namespace SkinUI {

namespace {

typedef CControlUI* (*CreateFn)();

template <class T> CControlUI* Create() {
    return new (std::nothrow) T;
}

struct Entry {
    LPCWSTR name;
    size_t length; // compared first: most names are told apart by their length alone
    CreateFn create;
    const TControlAttributes* attributes;
};

template <size_t N>
constexpr Entry Control(const WCHAR (&name)[N], CreateFn create,
                        const TControlAttributes* attributes = nullptr) {
    return Entry{name, N - 1, create, attributes};
}

// The element names a skin may use. The names with a null create function belong to controls this engine
// does not have (yet): they reach the plug-ins and the builder's callback like any unknown name, and a
// control that comes to implement one replaces its null here. ("TreeNode" is no entry: a tree node is
// attached through its parent's tree interface, not as a container child.)
constexpr Entry kControls[] = {
    Control(UITEXT("Control"), Create<CControlUI>, &CControlUI::attributeTable),
    Control(UITEXT("Container"), Create<CContainerUI>, &CContainerUI::attributeTable),
    Control(UITEXT("VerticalLayout"), Create<CVerticalLayoutUI>, &CVerticalLayoutUI::attributeTable),
    Control(UITEXT("HorizontalLayout"), Create<CHorizontalLayoutUI>, &CHorizontalLayoutUI::attributeTable),
    Control(UITEXT("Label"), Create<CLabelUI>, &CLabelUI::attributeTable),
    Control(UITEXT("GifAnim"), Create<CGifAnimUI>, &CGifAnimUI::attributeTable),
    Control(UITEXT("Text"), nullptr),
    Control(UITEXT("Button"), nullptr),
    Control(UITEXT("Option"), nullptr),
    Control(UITEXT("CheckBox"), nullptr),
    Control(UITEXT("Edit"), nullptr),
    Control(UITEXT("RichEdit"), nullptr),
    Control(UITEXT("Combo"), nullptr),
    Control(UITEXT("List"), nullptr),
    Control(UITEXT("ListHeader"), nullptr),
    Control(UITEXT("ListHeaderItem"), nullptr),
    Control(UITEXT("ListTextElement"), nullptr),
    Control(UITEXT("ListLabelElement"), nullptr),
    Control(UITEXT("ListContainerElement"), nullptr),
    Control(UITEXT("Progress"), nullptr),
    Control(UITEXT("Slider"), nullptr),
    Control(UITEXT("ScrollBar"), Create<CScrollBarUI>, &CScrollBarUI::attributeTable),
    Control(UITEXT("DateTime"), nullptr),
    Control(UITEXT("TreeView"), nullptr),
    Control(UITEXT("TabLayout"), nullptr),
    Control(UITEXT("TileLayout"), nullptr),
    Control(UITEXT("ChildLayout"), nullptr),
    Control(UITEXT("ActiveX"), nullptr),
    Control(UITEXT("WebBrowser"), nullptr),
    Control(UITEXT("Flash"), nullptr),
};

const Entry* Find(LPCWSTR elementName) {
    if (elementName == nullptr)
        return nullptr;
    size_t length = 0;
    while (elementName[length] != 0)
        ++length;
    for (const Entry& entry : kControls) {
        if (entry.length == length && SameText(entry.name, elementName))
            return &entry;
    }
    return nullptr;
}

} // namespace

CControlUI* CControlFactory::CreateControl(LPCWSTR elementName) {
    const Entry* entry = Find(elementName);
    return entry != nullptr && entry->create != nullptr ? entry->create() : nullptr;
}

size_t CControlFactory::GetElementCount() {
    return sizeof(kControls) / sizeof(kControls[0]);
}

LPCWSTR CControlFactory::GetElementName(size_t index) {
    return index < GetElementCount() ? kControls[index].name : nullptr;
}

bool CControlFactory::IsElementBuilt(size_t index) {
    return index < GetElementCount() && kControls[index].create != nullptr;
}

const TControlAttributes* CControlFactory::GetAttributes(LPCWSTR elementName) {
    const Entry* entry = Find(elementName);
    return entry != nullptr ? entry->attributes : nullptr;
}

const TControlAttributes* CControlFactory::GetAttributesOfClass(LPCWSTR className) {
    if (className == nullptr)
        return nullptr;
    for (const Entry& entry : kControls)
        if (entry.attributes != nullptr && SameText(entry.attributes->className, className))
            return entry.attributes;
    return nullptr;
}

} // namespace SkinUI
