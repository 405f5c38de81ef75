// CPaintManagerUI: the per-window paint manager and the engine-wide settings.
// FIXME: only the process-wide settings the windowing layer needs are here so far (module, instance path,
// current directory, message pre-translation); the per-window manager follows.
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

namespace SkinUI {

class CPaintManagerUI {
public:
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE module);
    static CUIString GetInstancePath();
    static void SetCurrentPath(LPCWSTR path);

    // Pre-translation of queued messages for every window that has a paint manager.
    static bool TranslateMessage(const LPMSG msg);

private:
    static HINSTANCE m_hInstance;
};

} // namespace SkinUI
