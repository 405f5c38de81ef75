// CPaintManagerUI: the process-wide statics, construction, destruction and binding to a window.
#include "engine/manager/PaintManagerUI.h"

#include "engine/manager/ZipArchive.h"

namespace SkinUI {

HINSTANCE CPaintManagerUI::m_hInstance = NULL;
HINSTANCE CPaintManagerUI::m_hResourceInstance = NULL;
CUIString CPaintManagerUI::m_pStrResourcePath;
CUIString CPaintManagerUI::m_pStrResourceZip;
bool CPaintManagerUI::m_bCachedResourceZip = false;
void* CPaintManagerUI::m_hResourceZip = nullptr;
CStdPtrArray CPaintManagerUI::m_aPlugins;
CStdPtrArray CPaintManagerUI::m_aPreMessages;
ULONG_PTR CPaintManagerUI::m_gdiplusToken = 0;
void* CPaintManagerUI::m_pGdiplusStartupInput = nullptr;
short CPaintManagerUI::m_H = 180;
short CPaintManagerUI::m_S = 100;
short CPaintManagerUI::m_L = 100;
CUIString CPaintManagerUI::m_pStrDefaultFontName;

CPaintManagerUI::CPaintManagerUI() {
    // FIXME: the first manager also starts the common controls and msimg32; that comes with painting.
    // The default font: the stock GUI font with the default character set and, when the engine names one,
    // that face; it keeps the stock output quality.
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    if (!m_pStrDefaultFontName.IsEmpty()) {
        // The face-name field holds 31 units and the terminator; a longer name is cut, never overrun.
        const int n = m_pStrDefaultFontName.GetLength() < LF_FACESIZE - 1 ? m_pStrDefaultFontName.GetLength()
                                                                          : LF_FACESIZE - 1;
        for (int i = 0; i < n; ++i)
            lf.lfFaceName[i] = m_pStrDefaultFontName[i];
        lf.lfFaceName[n] = 0;
    }
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    defaultFont.fontHandle = ::CreateFontIndirectW(&lf);
    defaultFont.faceName = lf.lfFaceName;
    defaultFont.pixelSize = -lf.lfHeight;
    defaultFont.bold = lf.lfWeight >= FW_BOLD;
    defaultFont.underline = lf.lfUnderline == 1;
    defaultFont.italic = lf.lfItalic == 1;
}

CPaintManagerUI::~CPaintManagerUI() {
    // FIXME: the control tree, queued notifications, option groups, timers, the tooltip window and the
    // off-screen surfaces are released here once the message handling owns them.
    if (defaultFont.fontHandle != NULL)
        ::DeleteObject(defaultFont.fontHandle);
    defaultFont.fontHandle = NULL;
    RemoveAllFonts();
    RemoveAllImages();
    RemoveAllDefaultAttributeList();
    if (paintDC != NULL && paintWindow != NULL)
        ::ReleaseDC(paintWindow, paintDC);
    paintDC = NULL;
    const int listed = m_aPreMessages.Find(this);
    if (listed >= 0)
        m_aPreMessages.Remove(listed);
}

void CPaintManagerUI::Init(HWND window) {
    // FIXME: the message handling adds the rest of the window's set-up.
    if (paintDC != NULL && paintWindow != NULL)
        ::ReleaseDC(paintWindow, paintDC);
    paintWindow = window;
    paintDC = window != NULL ? ::GetDC(window) : NULL;
    if (m_aPreMessages.Find(this) < 0)
        m_aPreMessages.Add(this);
}

HWND CPaintManagerUI::GetPaintWindow() const {
    return paintWindow;
}

HDC CPaintManagerUI::GetPaintDC() const {
    return paintDC;
}

CControlUI* CPaintManagerUI::GetRoot() const {
    return root;
}

void CPaintManagerUI::InvalidateRoot() {
    if (root == nullptr)
        return;
    // FIXME: invalidate the root control once controls exist (nothing can attach one yet).
    static bool logged = false;
    if (!logged) {
        logged = true;
        ::OutputDebugStringA("fixme: CPaintManagerUI cannot invalidate its root control yet\n");
    }
}

bool CPaintManagerUI::TranslateMessage(const LPMSG) {
    // FIXME: no paint manager pre-translates messages yet.
    return false;
}

} // namespace SkinUI
