// Shows the system wait cursor for the lifetime of the object, then puts the previous cursor back.
#pragma once
#include "engine/core/UIPlatform.h"

namespace SkinUI {

class CWaitCursor {
public:
    CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    ~CWaitCursor();

protected:
    HCURSOR m_hOrigCursor;
};

} // namespace SkinUI
