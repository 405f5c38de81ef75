// CControlFactory: the controls the engine builds from skin element names, in one list of descriptors
// that the dialog builder asks before it offers a name to the plug-ins and its callback.
#pragma once

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUI.h"

#include <cstddef>

namespace SkinUI {

class CControlFactory {
public:
    // A new control, owned by the caller, for an element name ("Label" makes a CLabelUI); null for a name
    // the engine has no control for, and when memory runs out. Names match exactly, as skin names do.
    static CControlUI* CreateControl(LPCWSTR elementName);

    // The element names the engine knows, the built ones first, then the names kept for controls it does
    // not build; for "did you mean" and the reference.
    static size_t GetElementCount();
    static LPCWSTR GetElementName(size_t index);
    static bool IsElementBuilt(size_t index);
    // The descriptor of an element's control, or null when the engine has no such control.
    static const TControlDescriptor* GetDescriptor(LPCWSTR elementName);
    // The same by the class name GetClass answers ("LabelUI").
    static const TControlDescriptor* GetDescriptorOfClass(LPCWSTR className);
};

} // namespace SkinUI
