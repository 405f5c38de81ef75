/*
 * Makes a 32-bit bitmap whose pixels can be reached both through GDI and directly in memory, and
 * frees it together with its DC.
 */
#include "support/DibSection.h"

namespace test_support {

DibSection::DibSection(int w, int h, uint32_t fill_value) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first, so bits[y * width + x] addresses pixel (x, y).
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    if (dc && bitmap)
        previous = SelectObject(dc, bitmap);
    fill(fill_value);
}

DibSection::~DibSection() {
    if (dc) {
        // GDI does not delete a bitmap that is still selected into a DC, so the former object goes
        // back first.
        if (previous)
            SelectObject(dc, previous);
        DeleteDC(dc);
    }
    if (bitmap)
        DeleteObject(bitmap);
}

void DibSection::fill(uint32_t value) {
    for (int i = 0; bits && i < width * height; ++i)
        bits[i] = value;
}

} // namespace test_support
