// CControlFactory: the controls the engine builds from skin element names, in one table that the dialog
// builder asks before it offers a name to the plug-ins and its callback.
#pragma once

#include "engine/controls/ControlUI.h"

#include <cstddef>

namespace SkinUI {

class CControlFactory {
public:
    // A new control, owned by the caller, for an element name ("Label" makes a CLabelUI); null for a name
    // the engine has no control for, and when memory runs out. Names match exactly, as skin names do.
    static CControlUI* CreateControl(LPCWSTR elementName);

    // The element names the table lists, in its order, and whether the engine builds each; for "did you
    // mean" and the reference.
    static size_t GetElementCount();
    static LPCWSTR GetElementName(size_t index);
    static bool IsElementBuilt(size_t index);
    // The attribute table of an element's control, or null when the engine has no such control.
    static const TControlAttributes* GetAttributes(LPCWSTR elementName);
    // The same by the class name GetClass answers ("LabelUI").
    static const TControlAttributes* GetAttributesOfClass(LPCWSTR className);
};

} // namespace SkinUI
