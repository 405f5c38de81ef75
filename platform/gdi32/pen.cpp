// Pens and lines: CreatePen, MoveToEx/LineTo and the line rasteriser shared with the shape calls.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <cstdlib>

namespace skinwin32 {

namespace {

// On/off run lengths of the cosmetic pen styles, in pixels.
struct DashPattern {
    int count;
    int runs[6];
};

const DashPattern* dash_pattern(UINT style) {
    static const DashPattern dash{2, {18, 6}};
    static const DashPattern dot{2, {3, 3}};
    static const DashPattern dashdot{4, {9, 6, 3, 6}};
    static const DashPattern dashdotdot{6, {9, 3, 3, 3, 3, 3}};
    switch (style) {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashdot;
    case PS_DASHDOTDOT:
        return &dashdotdot;
    default:
        return nullptr;
    }
}

} // namespace

void PenPlotter::plot(int x, int y) {
    bool on = true;
    if (runs) {
        on = run % 2 == 0;
        if (--run_left <= 0) {
            run = (run + 1) % run_count;
            run_left = runs[run];
        }
    }
    if (!on && !fill_gaps)
        return;
    if (clip.contains(x, y))
        surface.pixels[ptrdiff_t(y) * surface.stride + x] = on ? pixel : gap_pixel;
}

// Sets up a plotter for the DC's pen; false when the pen draws nothing (null pen, no 32-bit target).
bool gdi_pen_plotter(DcObject* dc, PenPlotter* p) {
    PenObject* pen = gdi_get_pen(dc->state.pen);
    if (!pen || pen->style == PS_NULL)
        return false;
    if (!gdi_dc_target(dc, &p->surface)) {
        GDI_FIXME_ONCE("lines: only 32-bit targets are supported");
        return false;
    }
    p->dc = dc;
    p->clip = gdi_dc_clip_region(dc, p->surface);
    p->pixel = gdi_colorref_pixel(pen->dc_pen ? dc->state.dc_pen_color : pen->color);
    p->gap_pixel = gdi_colorref_pixel(dc->state.bk_color);
    p->fill_gaps = dc->state.bk_mode == OPAQUE;
    if (pen->width > 1)
        GDI_FIXME_ONCE("lines: wide pens are drawn one pixel wide");
    const DashPattern* pattern = pen->width <= 1 ? dash_pattern(pen->style) : nullptr;
    if (pattern) {
        p->runs = pattern->runs;
        p->run_count = pattern->count;
        p->run = 0;
        p->run_left = pattern->runs[0];
    }
    return true;
}

// A line from (x0, y0) towards (x1, y1) in device coordinates, the end point itself excluded, as GDI
// draws lines: one pixel per step along the major axis, the minor coordinate rounded to nearest with
// exact halves going to the smaller coordinate whichever way the line runs.
void gdi_draw_line(PenPlotter& p, int x0, int y0, int x1, int y1) {
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // Offset along the minor axis after i major steps: minor * i / major, rounded half down in absolute
    // coordinates (so a negative direction rounds half away from the start).
    auto minor_offset = [](int64_t i, int64_t minor, int64_t major) {
        int64_t num = 2 * i * (minor < 0 ? -minor : minor);
        int64_t den = 2 * major;
        return minor >= 0 ? (num + major - 1) / den : -((num + major) / den);
    };
    if (adx >= ady) {
        int sx = dx >= 0 ? 1 : -1;
        for (int64_t i = 0; i < adx; ++i)
            p.plot(int(x0 + sx * i), int(y0 + minor_offset(i, dy, adx)));
    } else {
        int sy = dy >= 0 ? 1 : -1;
        for (int64_t i = 0; i < ady; ++i)
            p.plot(int(x0 + minor_offset(i, dx, ady)), int(y0 + sy * i));
    }
}

} // namespace skinwin32

using namespace skinwin32;

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    int kind = style & PS_STYLE_MASK;
    if (kind < PS_SOLID || kind > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (style & ~PS_STYLE_MASK)
        GDI_FIXME_ONCE("CreatePen: end cap, join and geometric flags are ignored");
    auto* p = new PenObject;
    p->style = UINT(kind == PS_INSIDEFRAME ? PS_SOLID : kind);
    p->width = width < 0 ? 0 : width;
    p->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(gdi_alloc_handle(p));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        return FALSE;
    }
    if (old)
        *old = dc->state.current;
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT pos) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc || !pos) {
        return FALSE;
    }
    *pos = dc->state.current;
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        return FALSE;
    }
    PenPlotter p;
    if (gdi_pen_plotter(dc, &p)) {
        POINT a = gdi_dc_to_device(dc, dc->state.current.x, dc->state.current.y);
        POINT b = gdi_dc_to_device(dc, x, y);
        gdi_draw_line(p, a.x, a.y, b.x, b.y);
    }
    dc->state.current = POINT{x, y};
    return TRUE;
}
