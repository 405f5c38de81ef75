// Engine-wide settings of the paint manager: module, instance path, current directory.
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

HINSTANCE CPaintManagerUI::m_hInstance = NULL;

HINSTANCE CPaintManagerUI::GetInstance() {
    return m_hInstance;
}

void CPaintManagerUI::SetInstance(HINSTANCE module) {
    m_hInstance = module;
    // FIXME: GDI+ start-up and the shadow window class belong here once rendering lands.
}

CUIString CPaintManagerUI::GetInstancePath() {
    if (m_hInstance == NULL)
        return CUIString();
    WCHAR path[MAX_PATH] = {};
    ::GetModuleFileNameW(m_hInstance, path, MAX_PATH);
    // Our Linux platform reports '/' paths, so the folder ends at the last separator of either kind.
    CUIString result = path;
    int cut = -1;
    for (int i = 0; path[i] != 0; ++i) {
        if (path[i] == '\\' || path[i] == '/')
            cut = i;
    }
    if (cut >= 0)
        result = result.Left(cut + 1);
    return result;
}

void CPaintManagerUI::SetCurrentPath(LPCWSTR path) {
    ::SetCurrentDirectoryW(path);
}

bool CPaintManagerUI::TranslateMessage(const LPMSG) {
    // FIXME: no paint manager registers for pre-translation yet.
    return false;
}

} // namespace SkinUI
