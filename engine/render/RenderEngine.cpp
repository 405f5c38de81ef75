// CRenderEngine: bitmaps for decoded images, off-screen surfaces and snapshots of a control.
#include "engine/render/RenderEngine.h"
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <cstring>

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
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return NULL;
    const long long width = static_cast<long long>(rc.right) - rc.left;
    const long long height = static_cast<long long>(rc.bottom) - rc.top;
    // The snapshot's bytes must fit a DWORD (CreateBitmap refuses more); so must the canvas's below. Each
    // side is checked first: a rectangle spanning the coordinate range would overflow the product.
    if (width > 0x3FFFFFFFll || height > 0x3FFFFFFFll || width * height > 0x3FFFFFFFll)
        return NULL;
    // A manager without a window has nothing to be compatible with.
    HDC paintDC = pManager->GetPaintDC();
    if (paintDC == NULL)
        return NULL;
    // The control paints in window coordinates, so the canvas reaches from the window's origin to the
    // rectangle's far corner, and only the part of the rectangle right of and below the origin is on it.
    const bool inWindow = rc.right > 0 && rc.bottom > 0;
    if (inWindow &&
        static_cast<unsigned long long>(rc.right) * static_cast<unsigned long long>(rc.bottom) * 4 >
            0xFFFFFFFFull)
        return NULL;
    BYTE* bits = nullptr;
    HBITMAP snapshot = CreateBitmap(paintDC, static_cast<int>(width), static_cast<int>(height), &bits);
    if (snapshot == NULL)
        return NULL;
    // What lies outside the window (a child scrolled above or left of its parent's origin) has no pixels
    // on the canvas and stays transparent black.
    std::memset(bits, 0, static_cast<size_t>(width * height * 4));
    if (!inWindow)
        return snapshot;
    const LONG visibleLeft = rc.left > 0 ? rc.left : 0;
    const LONG visibleTop = rc.top > 0 ? rc.top : 0;
    HDC canvasDC = ::CreateCompatibleDC(paintDC);
    HBITMAP canvas = canvasDC != NULL ? ::CreateCompatibleBitmap(paintDC, rc.right, rc.bottom) : NULL;
    HDC copyDC = ::CreateCompatibleDC(paintDC);
    const bool painted = canvas != NULL && copyDC != NULL;
    if (painted) {
        HGDIOBJ oldCanvas = ::SelectObject(canvasDC, canvas);
        pControl->DoPaint(canvasDC, rc);
        HGDIOBJ oldSnapshot = ::SelectObject(copyDC, snapshot);
        ::BitBlt(copyDC, visibleLeft - rc.left, visibleTop - rc.top, rc.right - visibleLeft,
                 rc.bottom - visibleTop, canvasDC, visibleLeft, visibleTop, SRCCOPY);
        ::SelectObject(copyDC, oldSnapshot);
        ::SelectObject(canvasDC, oldCanvas);
    }
    if (copyDC != NULL)
        ::DeleteDC(copyDC);
    if (canvas != NULL)
        ::DeleteObject(canvas);
    if (canvasDC != NULL)
        ::DeleteDC(canvasDC);
    if (!painted) {
        ::DeleteObject(snapshot);
        return NULL;
    }
    return snapshot;
}

} // namespace SkinUI
