// Brushes and the calls that fill with them (FillRect and FrameRect are user32's on Windows).
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

namespace skinwin32 {

// The pixel a solid brush paints in this DC; false for null brushes and brushes that paint nothing.
bool gdi_brush_pixel(DcObject* dc, HBRUSH handle, uint32_t* out) {
    BrushObject* b = gdi_get_brush(handle);
    // An unknown handle ends here just like a null brush. Callers that must tell the two apart
    // check gdi_get_brush first, as FillRgn does. On false, out stays unwritten.
    if (!b || b->style == BS_NULL)
        return false;
    if (b->style != BS_SOLID) {
        GDI_FIXME_ONCE("brushes other than solid and null paint nothing");
        return false;
    }
    *out = gdi_colorref_pixel(b->dc_brush ? dc->state.dc_brush_color : b->color);
    return true;
}

} // namespace skinwin32

using namespace skinwin32;

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto* b = new BrushObject;
    // Only the 24 colour bits are kept, so 0x02112233 becomes 0x00112233. The style is left alone,
    // so this depends on BrushObject starting out as BS_SOLID.
    b->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(gdi_alloc_handle(b));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) {
        GDI_FIXME_ONCE("CreateBrushIndirect: only solid and null brushes are supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* b = new BrushObject;
    b->style = brush->lbStyle;
    // lbColor means nothing for a null brush, so a fixed 0 is stored instead of whatever the
    // caller left there.
    b->color = brush->lbStyle == BS_SOLID ? brush->lbColor & 0x00FFFFFF : 0;
    return static_cast<HBRUSH>(gdi_alloc_handle(b));
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    // FillRect answers 1 whatever the brush and DC: only an invalid DC is reported, through the last error.
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 1;
    }
    if (!rect)
        return 0;
    // Values 1 to 31 are colour indices plus one, not handles: COLOR_WINDOW is 5 and arrives as 6.
    // They must be caught before the handle lookup below; null is let through to that lookup.
    if (reinterpret_cast<uintptr_t>(brush) <= 31 && brush) {
        GDI_FIXME_ONCE("FillRect: system colour brushes (COLOR_* + 1) are not supported");
        return 0;
    }
    if (!gdi_get_brush(brush))
        return 1;
    Surface s;
    if (!gdi_dc_target(dc, &s)) {
        GDI_FIXME_ONCE("FillRect: only 32-bit targets are supported");
        return 0;
    }
    uint32_t pixel;
    if (!gdi_brush_pixel(dc, brush, &pixel))
        return 1;
    gdi_fill_device_rect(dc, s, gdi_dc_rect_to_device(dc, *rect), pixel);
    return 1;
}

int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc || !rect || !gdi_get_brush(brush)) {
        return 0;
    }
    Surface s;
    if (!gdi_dc_target(dc, &s)) {
        GDI_FIXME_ONCE("FrameRect: only 32-bit targets are supported");
        return 0;
    }
    RECT r = gdi_dc_rect_to_device(dc, *rect);
    // An empty or inverted rectangle has no border. The edge arithmetic below needs at least one
    // pixel each way.
    if (r.left >= r.right || r.top >= r.bottom)
        return 0;
    uint32_t pixel;
    if (!gdi_brush_pixel(dc, brush, &pixel))
        return 1;
    // The side columns leave out the corner rows. For {0,0,10,5} the rows are y 0 and 4, and the
    // columns x 0 and 9 cover y 1 to 3. At height 1 both rows coincide and the columns come out
    // empty.
    gdi_fill_device_rect(dc, s, RECT{r.left, r.top, r.right, r.top + 1}, pixel);
    gdi_fill_device_rect(dc, s, RECT{r.left, r.bottom - 1, r.right, r.bottom}, pixel);
    gdi_fill_device_rect(dc, s, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, pixel);
    gdi_fill_device_rect(dc, s, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, pixel);
    return 1;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    DcObject* dc = gdi_get_dc(hdc);
    RegionObject* r = gdi_get_region(region);
    if (!dc || !r || !gdi_get_brush(brush)) {
        return FALSE;
    }
    Surface s;
    if (!gdi_dc_target(dc, &s)) {
        GDI_FIXME_ONCE("FillRgn: only 32-bit targets are supported");
        return FALSE;
    }
    uint32_t pixel;
    // A null brush is a valid request to paint nothing, so it counts as success.
    if (!gdi_brush_pixel(dc, brush, &pixel))
        return TRUE;
    POINT off = gdi_dc_device_offset(dc);
    // Each rectangle is a copy, so shifting it leaves the caller's region untouched. With an
    // offset of (10,5), {0,0,4,4} is filled at {10,5,14,9}.
    for (RECT q : r->region.rects) {
        q.left += off.x;
        q.right += off.x;
        q.top += off.y;
        q.bottom += off.y;
        gdi_fill_device_rect(dc, s, q, pixel);
    }
    return TRUE;
}
