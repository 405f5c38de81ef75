// CRenderEngine: bitmaps for decoded images, off-screen surfaces and snapshots of a control.
#include "engine/render/RenderEngine.h"
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

HBITMAP CRenderEngine::CreateBitmap(HDC dc, int cx, int cy, BYTE** bits) {
    if (bits != nullptr)
        *bits = nullptr;
    // The header's image size is a DWORD; anything whose bytes do not fit there is refused, not wrapped.
    if (cx <= 0 || cy <= 0 ||
        static_cast<unsigned long long>(cx) * static_cast<unsigned long long>(cy) * 4 > 0xFFFFFFFFull)
        return NULL;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(cx) * static_cast<DWORD>(cy) * 4;
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
    if (bitmap == NULL)
        return NULL;
    if (bits != nullptr)
        *bits = static_cast<BYTE*>(pixels);
    return bitmap;
}

HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc) {
    if (pManager == nullptr || pControl == nullptr)
        return NULL;
    // The control paints in window coordinates, so the canvas reaches from the window's origin to the
    // rectangle's far corner; a rectangle reaching left of or above the origin has no place on it.
    if (rc.left < 0 || rc.top < 0 || rc.right <= rc.left || rc.bottom <= rc.top)
        return NULL;
    // The same bound as the snapshot itself: a canvas whose bytes overflow a DWORD is refused.
    if (static_cast<unsigned long long>(rc.right) * static_cast<unsigned long long>(rc.bottom) * 4 >
        0xFFFFFFFFull)
        return NULL;
    // A manager without a window has nothing to be compatible with.
    HDC paintDC = pManager->GetPaintDC();
    if (paintDC == NULL)
        return NULL;
    HDC canvasDC = ::CreateCompatibleDC(paintDC);
    if (canvasDC == NULL)
        return NULL;
    HBITMAP canvas = ::CreateCompatibleBitmap(paintDC, rc.right, rc.bottom);
    HDC copyDC = ::CreateCompatibleDC(paintDC);
    HBITMAP snapshot = NULL;
    if (canvas != NULL && copyDC != NULL) {
        HGDIOBJ oldCanvas = ::SelectObject(canvasDC, canvas);
        pControl->DoPaint(canvasDC, rc);
        snapshot = CreateBitmap(paintDC, rc.right - rc.left, rc.bottom - rc.top, nullptr);
        if (snapshot != NULL) {
            HGDIOBJ oldSnapshot = ::SelectObject(copyDC, snapshot);
            ::BitBlt(copyDC, 0, 0, rc.right - rc.left, rc.bottom - rc.top, canvasDC, rc.left, rc.top,
                     SRCCOPY);
            ::SelectObject(copyDC, oldSnapshot);
        }
        ::SelectObject(canvasDC, oldCanvas);
    }
    if (copyDC != NULL)
        ::DeleteDC(copyDC);
    if (canvas != NULL)
        ::DeleteObject(canvas);
    ::DeleteDC(canvasDC);
    return snapshot;
}

} // namespace SkinUI
