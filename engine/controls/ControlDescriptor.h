// A control class described once: the element name a skin builds it from, the names GetClass and
// GetInterface answer, how to make one, its own attribute rows and the class it extends. The factory
// lists descriptors; GetClass, GetInterface and SetAttribute answer from them; the skin reference and the
// diagnostics read the same rows. A new control states its names in its descriptor and nowhere else.
#pragma once

#include "engine/core/SkinAttribute.h"

#include <cstddef>
#include <iterator> // std::size, for the rows of a descriptor
#include <new>

namespace SkinUI {

class CControlUI;

struct TControlDescriptor {
    LPCWSTR element;                        // the element name a skin builds it from ("Label")
    LPCWSTR className;                      // what GetClass answers ("LabelUI")
    LPCWSTR interfaceName;                  // the name GetInterface answers with the control itself ("Label")
    CControlUI* (*create)();                // a new control of the class; null when memory runs out
    const TControlDescriptor* base;         // the class it extends, or null
    const TSkinAttribute<CControlUI>* rows; // this class's own attributes
    size_t count;
    const char* summary; // one line for the reference
    // Interfaces the class answers with something other than the control itself ("IContainer"), or null.
    LPVOID (*otherInterface)(CControlUI& control, LPCWSTR name) = nullptr;
};

template <class Control> CControlUI* CreateControlOf() {
    return new (std::nothrow) Control;
}

// GetInterface from the descriptors: the first class, from `descriptor` up its bases, that answers `name`.
LPVOID AnswerControlInterface(const TControlDescriptor& descriptor, CControlUI& control, LPCWSTR name);

// SetAttribute from the descriptors: applies the row named `name` of `descriptor` or, failing that, of
// the nearest base that has one, after checking the value when diagnostics are wanted. A name no row
// knows is reported when `descriptor` is the control's own class (a plug-in's class, whose attributes are
// not known here, is left alone). A null name does nothing; a null value reads as "".
void ApplyControlAttribute(const TControlDescriptor& descriptor, CControlUI& control, LPCWSTR name,
                           LPCWSTR value);

} // namespace SkinUI
