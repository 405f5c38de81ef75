// The attribute table of a control class and its dispatch: SetAttribute of every control looks the name
// up in its class's rows and falls back to its base class; the reference and the diagnostics read the same
// rows.
#pragma once

#include "engine/core/SkinAttribute.h"

#include <cstddef>

namespace SkinUI {

class CControlUI;

struct TControlAttributes {
    LPCWSTR element;                        // the element name ("Label")
    LPCWSTR className;                      // what GetClass answers ("LabelUI")
    const TControlAttributes* base;         // the base class's table, or null
    const TSkinAttribute<CControlUI>* rows; // this class's own rows
    size_t count;
    const char* summary; // one line for the reference
};

// Applies the row of `table` (its own rows only) named `name`: checks the value when diagnostics are
// wanted, then calls the row's handler. False when the table has no such row.
bool ApplyControlAttribute(const TControlAttributes& table, CControlUI& control, LPCWSTR name, LPCWSTR value);

// Reports `name` as unknown to the control's class, when that class has a table; controls of plug-ins and
// callbacks, whose attributes are not known here, are left alone.
void ReportUnknownControlAttribute(CControlUI& control, LPCWSTR name);

} // namespace SkinUI
