// CRenderEngine: bitmaps for decoded images and off-screen surfaces.
#include "engine/render/RenderEngine.h"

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

} // namespace SkinUI
