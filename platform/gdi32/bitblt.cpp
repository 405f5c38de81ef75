// Block transfers: BitBlt, StretchBlt and PatBlt for the raster operations the engine uses.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <cstring>
#include <vector>

namespace skinwin32 {

// Nearest neighbour as GDI maps it. Enlarging samples at the destination pixel's centre, ties going to
// the lower source pixel. Shrinking differs per axis: across a row it takes the source pixel half a
// destination pixel before the destination pixel's end, down the rows the one nearest its start.
int gdi_stretch_source_index(int i, int dst_len, int src_len, bool vertical) {
    int64_t d = dst_len, s = src_len;
    if (s <= d)
        return int(((2 * i + 1) * s - 1) / (2 * d));
    if (vertical)
        return int((2 * i * s + d) / (2 * d));
    return int((2 * (i + 1) * s - d) / (2 * d));
}

// The pixel value a pattern raster operation writes, or false for operations not implemented.
static bool pattern_pixel(DcObject* dc, DWORD rop, uint32_t* out) {
    switch (rop) {
    case BLACKNESS:
        *out = 0;
        return true;
    case WHITENESS:
        *out = 0xFFFFFFFF; // every bit set, the alpha byte included
        return true;
    case PATCOPY: {
        BrushObject* b = gdi_get_brush(dc->state.brush);
        if (!b || b->style == BS_NULL)
            return false;
        *out = gdi_colorref_pixel(b->dc_brush ? dc->state.dc_brush_color : b->color);
        return true;
    }
    default:
        return false;
    }
}

} // namespace skinwin32

using namespace skinwin32;

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Surface s;
    if (!gdi_dc_target(dc, &s)) {
        GDI_FIXME_ONCE("PatBlt: only 32-bit targets are supported");
        return FALSE;
    }
    if (rop == PATCOPY) {
        BrushObject* b = gdi_get_brush(dc->state.brush);
        if (b && b->style == BS_NULL)
            return TRUE;
    }
    uint32_t pixel;
    if (!pattern_pixel(dc, rop, &pixel)) {
        GDI_FIXME_ONCE("PatBlt: raster operation not supported");
        return FALSE;
    }
    RECT r = gdi_dc_rect_to_device(dc, RECT{x, y, x + width, y + height});
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    gdi_fill_device_rect(dc, s, r, pixel);
    return TRUE;
}

BOOL WINAPI StretchBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int swidth,
                       int sheight, DWORD rop) {
    DcObject* dst = gdi_get_dc(hdst);
    if (!dst) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    rop &= ~DWORD(NOMIRRORBITMAP | CAPTUREBLT);
    if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY)
        return PatBlt(hdst, x, y, width, height, rop);
    if (rop != SRCCOPY) {
        GDI_FIXME_ONCE("StretchBlt: raster operation not supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcObject* src = gdi_get_dc(hsrc);
    if (!src) {
        return FALSE;
    }
    Surface ds, ss;
    if (!gdi_dc_target(dst, &ds) || !gdi_dc_target(src, &ss)) {
        GDI_FIXME_ONCE("StretchBlt: only 32-bit source and destination surfaces are supported");
        return FALSE;
    }
    if (width == 0 || height == 0 || swidth == 0 || sheight == 0)
        return TRUE;

    // Device coordinates. A negative extent on one side only mirrors the image along that axis; the
    // rectangle then runs from the origin back to origin + extent + 1 (the origin pixel included).
    POINT d0 = gdi_dc_to_device(dst, x, y);
    POINT s0 = gdi_dc_to_device(src, sx, sy);
    bool flip_x = (width < 0) != (swidth < 0);
    bool flip_y = (height < 0) != (sheight < 0);
    if (width < 0) {
        d0.x += width + 1;
        width = -width;
    }
    if (height < 0) {
        d0.y += height + 1;
        height = -height;
    }
    if (swidth < 0) {
        s0.x += swidth + 1;
        swidth = -swidth;
    }
    if (sheight < 0) {
        s0.y += sheight + 1;
        sheight = -sheight;
    }
    if (dst->state.stretch_mode == HALFTONE && (swidth > width || sheight > height))
        GDI_FIXME_ONCE("StretchBlt: HALFTONE shrinks by sampling instead of averaging");

    // Reading from the surface being written: take a copy of the source first.
    std::vector<uint32_t> copy;
    if (ss.pixels == ds.pixels) {
        copy.resize(size_t(ss.width) * size_t(ss.height));
        for (int row = 0; row < ss.height; ++row)
            std::memcpy(&copy[size_t(row) * size_t(ss.width)], ss.pixels + ptrdiff_t(row) * ss.stride,
                        size_t(ss.width) * 4);
        ss.pixels = copy.data();
        ss.stride = ss.width;
    }

    if (width == swidth && height == sheight && !flip_x && !flip_y) {
        // Unscaled: row copies.
        RECT dst_rect{d0.x, d0.y, d0.x + width, d0.y + height};
        RECT src_in_dst{d0.x - s0.x, d0.y - s0.y, d0.x - s0.x + ss.width, d0.y - s0.y + ss.height};
        std::vector<RECT> clips = gdi_dc_clip_rects(dst, ds);
        for (const RECT& c : clips) {
            RECT q = gdi_rect_intersect(gdi_rect_intersect(c, dst_rect), src_in_dst);
            for (int yy = q.top; yy < q.bottom; ++yy) {
                const uint32_t* s =
                    ss.pixels + ptrdiff_t(yy - d0.y + s0.y) * ss.stride + (q.left - d0.x + s0.x);
                std::memcpy(ds.pixels + ptrdiff_t(yy) * ds.stride + q.left, s, size_t(q.right - q.left) * 4);
            }
        }
        return TRUE;
    }

    std::vector<int> map_x(static_cast<size_t>(width)), map_y(static_cast<size_t>(height));
    for (int i = 0; i < width; ++i) {
        int j = width == swidth ? i : gdi_stretch_source_index(i, width, swidth, false);
        map_x[size_t(i)] = s0.x + (flip_x ? swidth - 1 - j : j);
    }
    for (int i = 0; i < height; ++i) {
        int j = height == sheight ? i : gdi_stretch_source_index(i, height, sheight, true);
        map_y[size_t(i)] = s0.y + (flip_y ? sheight - 1 - j : j);
    }

    // Source pixels outside the source surface are not transferred: the destination keeps its pixels.
    RECT dst_rect{d0.x, d0.y, d0.x + width, d0.y + height};
    for (const RECT& c : gdi_dc_clip_rects(dst, ds)) {
        RECT q = gdi_rect_intersect(c, dst_rect);
        for (int yy = q.top; yy < q.bottom; ++yy) {
            int syy = map_y[size_t(yy - d0.y)];
            if (syy < 0 || syy >= ss.height)
                continue;
            const uint32_t* srow = ss.pixels + ptrdiff_t(syy) * ss.stride;
            uint32_t* drow = ds.pixels + ptrdiff_t(yy) * ds.stride;
            for (int xx = q.left; xx < q.right; ++xx) {
                int sxx = map_x[size_t(xx - d0.x)];
                if (sxx >= 0 && sxx < ss.width)
                    drow[xx] = srow[sxx];
            }
        }
    }
    return TRUE;
}

BOOL WINAPI BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    DWORD plain = rop & ~DWORD(NOMIRRORBITMAP | CAPTUREBLT);
    if (plain == BLACKNESS || plain == WHITENESS || plain == PATCOPY)
        return PatBlt(dst, x, y, width, height, plain);
    if (width < 0 || height < 0) {
        GDI_FIXME_ONCE("BitBlt: negative extents are not supported");
        return FALSE;
    }
    return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}
