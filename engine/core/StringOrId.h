// One argument that names a resource either by text or by number (integer-resource form).
#pragma once
#include "engine/core/UIPlatform.h"

namespace SkinUI {

class STRINGorID {
public:
    STRINGorID(LPCWSTR lpString) : m_lpstr(lpString) {}
    STRINGorID(UINT nID)
        : m_lpstr(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(nID)))) {}

    LPCWSTR m_lpstr;
};

} // namespace SkinUI
