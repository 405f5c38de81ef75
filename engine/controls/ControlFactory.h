// CControlFactory: the controls the engine builds from skin element names, in one table that the dialog
// builder asks before it offers a name to the plug-ins and its callback.
#pragma once

#include "engine/controls/ControlUI.h"

namespace SkinUI {

class CControlFactory {
public:
    // A new control, owned by the caller, for an element name ("Label" makes a CLabelUI); null for a name
    // the engine has no control for, and when memory runs out. Names match exactly, as skin names do.
    static CControlUI* CreateControl(LPCWSTR elementName);
};

} // namespace SkinUI
