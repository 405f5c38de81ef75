// Shapes: Rectangle and RoundRect, outlined with the pen and filled with the brush.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>

using namespace skinwin32;

namespace {

void normalise(RECT& r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}

void fill_region(DcObject* dc, const Surface& s, const Region& region, uint32_t pixel) {
    Region clipped;
    Region::combine(clipped, region, gdi_dc_clip_region(dc, s), RGN_AND);
    for (const RECT& q : clipped.rects)
        for (int y = q.top; y < q.bottom; ++y)
            for (int x = q.left; x < q.right; ++x)
                s.pixels[ptrdiff_t(y) * s.stride + x] = pixel;
}

bool has_pen(DcObject* dc) {
    PenObject* pen = gdi_get_pen(dc->state.pen);
    return pen && pen->style != PS_NULL;
}

} // namespace

// The outline runs along the rectangle's inside edge (left/top included, right/bottom excluded) and the
// brush fills what is inside it; without a pen the figure is one pixel smaller to the right and bottom.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        return FALSE;
    }
    Surface s;
    if (!gdi_dc_target(dc, &s)) {
        GDI_FIXME_ONCE("Rectangle: only 32-bit targets are supported");
        return FALSE;
    }
    RECT r = gdi_dc_rect_to_device(dc, RECT{left, top, right, bottom});
    normalise(r);
    bool pen = has_pen(dc);
    if (!pen) {
        r.right--;
        r.bottom--;
    }
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    uint32_t fill;
    if (gdi_brush_pixel(dc, dc->state.brush, &fill)) {
        RECT inner = pen ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1} : r;
        gdi_fill_device_rect(dc, s, inner, fill);
    }
    PenPlotter p;
    if (pen && gdi_pen_plotter(dc, &p)) {
        gdi_draw_line(p, r.left, r.top, r.right - 1, r.top);
        gdi_draw_line(p, r.right - 1, r.top, r.right - 1, r.bottom - 1);
        gdi_draw_line(p, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
        gdi_draw_line(p, r.left, r.bottom - 1, r.left, r.top);
    }
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        return FALSE;
    }
    Surface s;
    if (!gdi_dc_target(dc, &s)) {
        GDI_FIXME_ONCE("RoundRect: only 32-bit targets are supported");
        return FALSE;
    }
    RECT r = gdi_dc_rect_to_device(dc, RECT{left, top, right, bottom});
    normalise(r);
    bool pen = has_pen(dc);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    // The figure covers the whole rectangle (unlike Rectangle, also without a pen): the rounded region of
    // a rectangle one pixel larger, whose far edges the region leaves out. The outline is its rim.
    Region outer, inner;
    if (!gdi_round_rect_region(r.left, r.top, r.right + 1, r.bottom + 1, width, height, outer))
        return FALSE;
    if (!pen)
        inner = outer;
    else if (!gdi_round_rect_region(r.left + 1, r.top + 1, r.right, r.bottom, width - 2, height - 2, inner))
        return FALSE;
    uint32_t fill;
    if (gdi_brush_pixel(dc, dc->state.brush, &fill))
        fill_region(dc, s, inner, fill);
    if (pen) {
        PenPlotter p;
        if (gdi_pen_plotter(dc, &p)) {
            Region rim;
            Region::combine(rim, outer, inner, RGN_DIFF);
            fill_region(dc, s, rim, p.pixel);
        }
    }
    return TRUE;
}
