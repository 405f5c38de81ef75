// CPaintManagerUI: the process-wide statics, construction, destruction and binding to a window.
#include "engine/manager/PaintManagerUI.h"

#include "engine/controls/ControlUI.h"

namespace SkinUI {

CStdPtrArray CPaintManagerUI::m_aPlugins;
CStdPtrArray CPaintManagerUI::m_aPreMessages;
ULONG_PTR CPaintManagerUI::m_gdiplusToken = 0;
void* CPaintManagerUI::m_pGdiplusStartupInput = nullptr;
short CPaintManagerUI::m_H = 180;
short CPaintManagerUI::m_S = 100;
short CPaintManagerUI::m_L = 100;
CUIString CPaintManagerUI::m_pStrDefaultFontName;

CPaintManagerUI::CPaintManagerUI() {
    // The tooltip class and the blend entry points are process-wide; the first manager brings them in.
    static bool processReady = false;
    if (!processReady) {
        processReady = true;
        ::InitCommonControls();
        ::LoadLibraryW(UITEXT("msimg32.dll"));
    }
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
    DeleteDelayedCleanup();
    DeleteAsyncNotify();
    // With the names gone first, the dying controls find no entry to look for.
    nameMap.RemoveAll();
    CControlUI* dying = root;
    root = nullptr;
    delete dying;
    // Destructors of the tree may still have handed controls over or queued notifications.
    DeleteDelayedCleanup();
    DeleteAsyncNotify();

    if (defaultFont.fontHandle != NULL)
        ::DeleteObject(defaultFont.fontHandle);
    defaultFont.fontHandle = NULL;
    RemoveAllFonts();
    RemoveAllImages();
    RemoveAllDefaultAttributeList();
    RemoveAllOptionGroups();
    RemoveAllTimers();

    if (tooltipWindow != NULL)
        ::DestroyWindow(tooltipWindow);
    tooltipWindow = NULL;
    ReleaseOffscreen();
    if (paintDC != NULL && paintWindow != NULL)
        ::ReleaseDC(paintWindow, paintDC);
    paintDC = NULL;
    for (int listed = m_aPreMessages.Find(this); listed >= 0; listed = m_aPreMessages.Find(this))
        m_aPreMessages.Remove(listed);
}

void CPaintManagerUI::DeleteAsyncNotify() {
    for (int i = 0; i < asyncNotify.GetSize(); ++i)
        delete static_cast<tagTNotifyUI*>(asyncNotify[i]);
    asyncNotify.Empty();
}

void CPaintManagerUI::Init(HWND window) {
    if (paintDC != NULL && paintWindow != NULL)
        ::ReleaseDC(paintWindow, paintDC);
    paintWindow = window;
    paintDC = window != NULL ? ::GetDC(window) : NULL;
    // A window object that is created again keeps its manager: one entry per manager, however often bound.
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

POINT CPaintManagerUI::GetMousePos() const {
    return lastMousePoint;
}

SIZE CPaintManagerUI::GetClientSize() const {
    RECT client = {};
    ::GetClientRect(paintWindow, &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

void CPaintManagerUI::InvalidateRoot() {
    if (root != nullptr)
        root->Invalidate();
}

bool CPaintManagerUI::AddPostPaint(CControlUI* control) {
    return postPaintControls.Add(control);
}

bool CPaintManagerUI::RemovePostPaint(CControlUI* control) {
    const int index = postPaintControls.Find(control);
    if (index < 0)
        return false;
    return postPaintControls.Remove(index);
}

bool CPaintManagerUI::SetPostPaintIndex(CControlUI* control, int index) {
    RemovePostPaint(control);
    return postPaintControls.InsertAt(index, control);
}

int CPaintManagerUI::GetPostPaintCount() const {
    return postPaintControls.GetSize();
}

void CPaintManagerUI::SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam, LPARAM lParam,
                                WORD keyState, WCHAR keyCode, CControlUI* sender) {
    tagTEventUI event = {};
    event.type = type;
    event.sender = sender;
    event.timestamp = ::GetTickCount();
    event.mousePoint = pt;
    event.keyCode = keyCode;
    event.keyState = keyState;
    event.wParam = wParam;
    event.lParam = lParam;
    control->Event(event);
}

bool CPaintManagerUI::StillListed(const CStdPtrArray& list, LPVOID item) {
    return list.Find(item) >= 0;
}

} // namespace SkinUI
