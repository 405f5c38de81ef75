// Block transfers: BitBlt, StretchBlt and PatBlt for the raster operations the engine uses.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace skinwin32 {

// Nearest neighbour as GDI maps it. Enlarging samples at the destination pixel's centre, ties going to
// the lower source pixel. Shrinking differs per axis: across a row it takes the source pixel half a
// destination pixel before the destination pixel's end, down the rows the one nearest its start.
// Done in unsigned 64 bits: with lengths up to 2^31 the products stay below 2^64.
int gdi_stretch_source_index(int64_t i, int64_t dst_len, int64_t src_len, bool vertical) {
    uint64_t d = uint64_t(dst_len), s = uint64_t(src_len), u = uint64_t(i);
    if (s <= d)
        return int(((2 * u + 1) * s - 1) / (2 * d));
    if (vertical)
        return int((2 * u * s + d) / (2 * d));
    return int((2 * (u + 1) * s - d) / (2 * d));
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
    POINT origin = gdi_dc_to_device(dc, x, y);
    RECT r = gdi_clamped_rect(origin.x, origin.y, width, height);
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

    // Device coordinates, in 64 bits so that extents near the int limits cannot wrap. A negative extent on
    // one side only mirrors the image along that axis; the rectangle then runs from the origin back to
    // origin + extent + 1 (the origin pixel included).
    POINT dp = gdi_dc_to_device(dst, x, y);
    POINT sp = gdi_dc_to_device(src, sx, sy);
    int64_t dx = dp.x, dy = dp.y, sx0 = sp.x, sy0 = sp.y;
    int64_t w = width, h = height, sw = swidth, sh = sheight;
    bool flip_x = (w < 0) != (sw < 0);
    bool flip_y = (h < 0) != (sh < 0);
    if (w < 0) {
        dx += w + 1;
        w = -w;
    }
    if (h < 0) {
        dy += h + 1;
        h = -h;
    }
    if (sw < 0) {
        sx0 += sw + 1;
        sw = -sw;
    }
    if (sh < 0) {
        sy0 += sh + 1;
        sh = -sh;
    }
    if (dst->state.stretch_mode == HALFTONE && (sw > w || sh > h))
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

    RECT dst_rect = gdi_clamped_rect(dx, dy, w, h);
    if (w == sw && h == sh && !flip_x && !flip_y) {
        // Unscaled: row copies of what lies in the source surface.
        RECT src_in_dst = gdi_clamped_rect(dx - sx0, dy - sy0, ss.width, ss.height);
        for (const RECT& c : gdi_dc_clip_rects(dst, ds)) {
            RECT q = gdi_rect_intersect(gdi_rect_intersect(c, dst_rect), src_in_dst);
            for (int yy = q.top; yy < q.bottom; ++yy) {
                const uint32_t* s = ss.pixels + ptrdiff_t(yy - dy + sy0) * ss.stride + (q.left - dx + sx0);
                std::memcpy(ds.pixels + ptrdiff_t(yy) * ds.stride + q.left, s, size_t(q.right - q.left) * 4);
            }
        }
        return TRUE;
    }

    // Source pixels outside the source surface are not transferred: the destination keeps its pixels.
    // Only destination pixels inside a clip rectangle are mapped, however large the extents.
    auto source_x = [&](int xx) {
        int64_t j = xx - dx;
        j = w == sw ? j : gdi_stretch_source_index(j, w, sw, false);
        return sx0 + (flip_x ? sw - 1 - j : j);
    };
    auto source_y = [&](int yy) {
        int64_t j = yy - dy;
        j = h == sh ? j : gdi_stretch_source_index(j, h, sh, true);
        return sy0 + (flip_y ? sh - 1 - j : j);
    };
    std::vector<int> map_x;
    for (const RECT& c : gdi_dc_clip_rects(dst, ds)) {
        RECT q = gdi_rect_intersect(c, dst_rect);
        map_x.resize(size_t(std::max<LONG>(q.right - q.left, 0)));
        for (int xx = q.left; xx < q.right; ++xx) {
            int64_t sxx = source_x(xx);
            map_x[size_t(xx - q.left)] = sxx >= 0 && sxx < ss.width ? int(sxx) : -1;
        }
        for (int yy = q.top; yy < q.bottom; ++yy) {
            int64_t syy = source_y(yy);
            if (syy < 0 || syy >= ss.height)
                continue;
            const uint32_t* srow = ss.pixels + ptrdiff_t(syy) * ss.stride;
            uint32_t* drow = ds.pixels + ptrdiff_t(yy) * ds.stride;
            for (int xx = q.left; xx < q.right; ++xx)
                if (int sxx = map_x[size_t(xx - q.left)]; sxx >= 0)
                    drow[xx] = srow[sxx];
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
