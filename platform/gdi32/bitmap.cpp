// Bitmaps: DIB sections, compatible and device-dependent bitmaps, DIB transfer and single pixels.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace skinwin32 {

namespace {

// Larger requests fail cleanly instead of asking the allocator for absurd sizes. Row and total sizes are
// computed in 64 bits and checked here, before anything narrows them: a row that does not fit the
// int stride (a width near 2^30 at 32 bits per pixel) would otherwise wrap to a few bytes. A size whose
// bytes do not fit 32 bits is an invalid parameter, as Windows documents it; a size that fits but is
// past our cap or the allocator is out of memory.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

BitmapObject* allocate_bitmap(int width, int height, int bpp, int64_t row_bytes) {
    if (width <= 0 || height <= 0 || row_bytes <= 0 || row_bytes > INT32_MAX ||
        row_bytes * height > INT32_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int64_t bytes = row_bytes * height;
    if (bytes > kMaxBitmapBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* memory = std::calloc(size_t(bytes), 1);
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* b = new BitmapObject;
    b->width = width;
    b->height = height;
    b->bpp = bpp;
    b->stride = int(row_bytes);
    b->buffer = static_cast<uint8_t*>(memory);
    b->bits = b->buffer;
    return b;
}

// How many of `lines` rows from `start` (in DIB order) lie both in the caller's DIB and in the bitmap.
// Worked out before any row index is formed, so a start near UINT_MAX cannot wrap to a row that passes.
UINT dib_rows(const BITMAPINFOHEADER& h, const BitmapObject* b, UINT start, UINT lines) {
    int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    int64_t end = std::min<int64_t>(height, b->height);
    if (int64_t(start) >= end)
        return 0;
    return UINT(std::min<int64_t>(lines, end - start));
}

} // namespace

} // namespace skinwin32

using namespace skinwin32;

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD) {
    if (bits)
        *bits = nullptr;
    if (hdc && !gdi_get_dc(hdc) && usage == DIB_PAL_COLORS) {
        return nullptr;
    }
    if (!info)
        return nullptr;
    if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage > DIB_PAL_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    bool bpp_ok = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    bool compression_ok =
        h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32));
    if (!bpp_ok || !compression_ok || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (section) {
        GDI_FIXME_ONCE("CreateDIBSection: file-mapping sections are not supported");
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int64_t row_bytes = ((int64_t(h.biWidth) * bpp + 31) / 32) * 4;
    BitmapObject* b = allocate_bitmap(h.biWidth, height, bpp, row_bytes);
    if (!b)
        return nullptr;
    b->dib = true;
    b->dib_header = h;
    b->dib_header.biSize = sizeof(BITMAPINFOHEADER);
    b->bottom_up = h.biHeight > 0;
    if (b->bottom_up) {
        b->bits = b->buffer + ptrdiff_t(height - 1) * b->stride;
        b->stride = -b->stride;
    }
    HBITMAP handle = static_cast<HBITMAP>(gdi_alloc_handle(b));
    if (handle && bits)
        *bits = b->buffer;
    return handle;
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
    if (width < 0 || height < 0 || planes > 32 || bpp > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(gdi_stock_object(kDefaultBitmapIndex));
    if (planes != 1) {
        GDI_FIXME_ONCE("CreateBitmap: only one plane is supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Device-dependent bitmaps keep their bits in Windows' DDB layout: rows padded to 16 bits.
    int depth = bpp <= 1 ? 1 : bpp <= 4 ? 4 : bpp <= 8 ? 8 : bpp <= 16 ? 16 : bpp <= 24 ? 24 : 32;
    int64_t row_bytes = ((int64_t(width) * depth + 15) / 16) * 2;
    BitmapObject* b = allocate_bitmap(width, height, depth, row_bytes);
    if (!b)
        return nullptr;
    if (bits)
        std::memcpy(b->buffer, bits, size_t(row_bytes) * size_t(height));
    return static_cast<HBITMAP>(gdi_alloc_handle(b));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(gdi_stock_object(kDefaultBitmapIndex));
    // Compatible with a memory DC means the format of its selected bitmap: a fresh memory DC holds the
    // monochrome default bitmap, so it yields a monochrome bitmap, as on Windows.
    int bpp = 32;
    if (dc->memory)
        if (BitmapObject* selected = gdi_get_bitmap(dc->state.bitmap); selected && selected->bpp == 1)
            bpp = 1;
    return CreateBitmap(width, height, 1, UINT(bpp), nullptr);
}

int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage) {
    BitmapObject* b = gdi_get_bitmap(bitmap);
    if (!gdi_get_dc(hdc) || !b || !info || usage > DIB_PAL_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (!bits) {
        // Describe the bitmap.
        if (h.biBitCount == 0) {
            h.biWidth = b->width;
            h.biHeight = b->bottom_up || !b->dib ? b->height : -b->height;
            h.biPlanes = 1;
            h.biBitCount = WORD(b->bpp);
            h.biCompression = BI_RGB;
            h.biSizeImage = DWORD(((int64_t(b->width) * b->bpp + 31) / 32) * 4 * b->height);
        }
        return b->height;
    }
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || b->bpp != 32 || h.biWidth != b->width) {
        GDI_FIXME_ONCE("GetDIBits: only 32-bit to 32-bit transfers of the full width are supported");
        return 0;
    }
    int count = 0;
    bool top_down = h.biHeight < 0;
    UINT rows = dib_rows(h, b, start, lines);
    for (UINT i = 0; i < rows; ++i) {
        int dib_row = int(start + i); // row index in DIB order
        int bitmap_row = top_down ? dib_row : b->height - 1 - dib_row;
        std::memcpy(static_cast<uint8_t*>(bits) + size_t(i) * size_t(b->width) * 4,
                    b->bits + ptrdiff_t(bitmap_row) * b->stride, size_t(b->width) * 4);
        count++;
    }
    return count;
}

int WINAPI SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage) {
    BitmapObject* b = gdi_get_bitmap(bitmap);
    if (!b || !info || !bits || usage > DIB_PAL_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || b->bpp != 32 || h.biWidth != b->width) {
        GDI_FIXME_ONCE("SetDIBits: only 32-bit to 32-bit transfers of the full width are supported");
        return 0;
    }
    int count = 0;
    bool top_down = h.biHeight < 0;
    UINT rows = dib_rows(h, b, start, lines);
    for (UINT i = 0; i < rows; ++i) {
        int dib_row = int(start + i);
        int bitmap_row = top_down ? dib_row : b->height - 1 - dib_row;
        std::memcpy(b->bits + ptrdiff_t(bitmap_row) * b->stride,
                    static_cast<const uint8_t*>(bits) + size_t(i) * size_t(b->width) * 4,
                    size_t(b->width) * 4);
        count++;
    }
    return count;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DcObject* dc = gdi_get_dc(hdc);
    Surface s;
    if (!dc || !gdi_dc_target(dc, &s))
        return CLR_INVALID;
    POINT p = gdi_dc_to_device(dc, x, y);
    if (!gdi_dc_clip_region(dc, s).contains(p.x, p.y))
        return CLR_INVALID;
    uint32_t v = s.pixels[ptrdiff_t(p.y) * s.stride + p.x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcObject* dc = gdi_get_dc(hdc);
    Surface s;
    if (!dc || !gdi_dc_target(dc, &s))
        return CLR_INVALID;
    POINT p = gdi_dc_to_device(dc, x, y);
    if (!gdi_dc_clip_region(dc, s).contains(p.x, p.y))
        return CLR_INVALID;
    s.pixels[ptrdiff_t(p.y) * s.stride + p.x] = gdi_colorref_pixel(color);
    return color & 0xFFFFFF;
}
