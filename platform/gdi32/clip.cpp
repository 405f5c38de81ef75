// Clipping: the DC's clip region, the window DC's visible region and the effective clip every drawing
// call honours.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

namespace skinwin32 {

// The DC's drawable extent in device pixels, which stands in for the clip region when none is set.
// The window surface is asked first, then the display, then the selected bitmap; a DC with none of
// these gets one pixel, so the answer is not empty for lack of a target.
RECT gdi_dc_bounds(DcObject* dc) {
    if (dc->window_surface)
        return RECT{0, 0, dc->window_surface->width, dc->window_surface->height};
    // The same size GetDeviceCaps reports as HORZRES and VERTRES; the two must change together.
    if (dc->display)
        return RECT{0, 0, 1920, 1080};
    if (BitmapObject* b = gdi_get_bitmap(dc->state.bitmap))
        return RECT{0, 0, b->width, b->height};
    return RECT{0, 0, 1, 1};
}

// Intersects up to three limits in device coordinates: the application's clip, the visible region
// if there is one, and the DC's bounds. It works on a copy, so the stored clip keeps its full
// shape.
Region gdi_dc_effective_region(DcObject* dc) {
    RECT bounds = gdi_dc_bounds(dc);
    Region r;
    if (dc->state.clip)
        r = *dc->state.clip;
    else
        r.set_rect(bounds.left, bounds.top, bounds.right, bounds.bottom);
    if (dc->visible)
        Region::combine(r, r, *dc->visible, RGN_AND);
    // A stored clip may reach beyond the surface, since the clip calls do not cut it, so the cut
    // happens here.
    r.intersect_rect(bounds);
    return r;
}

Region gdi_dc_clip_region(DcObject* dc, const Surface& surface) {
    Region r = gdi_dc_effective_region(dc);
    // The rectangles from here index pixel memory directly, so they are cut to the very surface
    // being drawn on, whatever the DC's bounds said.
    r.intersect_rect(RECT{0, 0, surface.width, surface.height});
    return r;
}

std::vector<RECT> gdi_dc_clip_rects(DcObject* dc, const Surface& surface) {
    return gdi_dc_clip_region(dc, surface).rects;
}

// Fills r, in device coordinates, by intersecting it with each clip rectangle and overwriting the
// pixels of the overlap. Right and bottom are exclusive. The clip is worked out anew on every
// call.
void gdi_fill_device_rect(DcObject* dc, const Surface& surface, const RECT& r, uint32_t pixel) {
    if (gdi_rect_empty(r))
        return;
    for (const RECT& c : gdi_dc_clip_rects(dc, surface)) {
        RECT q = gdi_rect_intersect(c, r);
        for (int y = q.top; y < q.bottom; ++y) {
            // The stride counts pixels, not bytes: with a stride of 100, row 2 starts at pixel
            // 200. The cast makes the multiplication pointer-wide.
            uint32_t* row = surface.pixels + ptrdiff_t(y) * surface.stride;
            for (int x = q.left; x < q.right; ++x)
                row[x] = pixel;
        }
    }
}

} // namespace skinwin32

using namespace skinwin32;

namespace {

// Replaces the clip (copy on write: saved states may share the old one).
void set_clip(DcObject* dc, const Region* region) {
    // The region is copied, so the caller may change or delete its own afterwards. Null removes
    // the clip altogether, which differs from an empty region that lets nothing through.
    if (region)
        dc->state.clip = std::make_shared<Region>(*region);
    else
        dc->state.clip.reset();
}

// What the clip calls report: the complexity of the new clip region itself (with the visible region of a
// window DC), not cut to the surface, so a clip wholly outside the bitmap still reports SIMPLEREGION.
int clip_result(DcObject* dc) {
    if (!dc->state.clip) {
        RECT b = gdi_dc_bounds(dc);
        Region r;
        r.set_rect(b.left, b.top, b.right, b.bottom);
        if (dc->visible)
            Region::combine(r, r, *dc->visible, RGN_AND);
        return r.complexity();
    }
    if (!dc->visible)
        return dc->state.clip->complexity();
    Region r;
    Region::combine(r, *dc->state.clip, *dc->visible, RGN_AND);
    return r.complexity();
}

} // namespace

// Combines the region, taken in device coordinates, with the current clip and stores the result as
// a new clip. On ERROR the clip is unchanged.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (!region) {
        // A null region means "no clip" and only makes sense for RGN_COPY; the other modes need a
        // second operand.
        if (mode != RGN_COPY)
            return ERROR;
        set_clip(dc, nullptr);
        return clip_result(dc);
    }
    RegionObject* r = gdi_get_region(region);
    // The check relies on the modes being consecutive, from RGN_AND (1) to RGN_COPY (5).
    if (!r || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        set_clip(dc, &r->region);
        return clip_result(dc);
    }
    // Without a clip region the DC's whole surface takes its place.
    Region base;
    if (dc->state.clip) {
        base = *dc->state.clip;
    } else {
        RECT b = gdi_dc_bounds(dc);
        base.set_rect(b.left, b.top, b.right, b.bottom);
    }
    Region result;
    Region::combine(result, base, r->region, mode);
    set_clip(dc, &result);
    return clip_result(dc);
}

int WINAPI SelectClipRgn(HDC dc, HRGN region) {
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int WINAPI GetClipBox(HDC hdc, LPRECT box) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc || !box) {
        return ERROR;
    }
    Region r = gdi_dc_effective_region(dc);
    POINT off = gdi_dc_device_offset(dc);
    *box = r.extents;
    // The extents are in device coordinates and the caller expects logical ones, so the DC's
    // offset is taken off. An empty box is left as it is rather than moved away from its origin.
    if (!r.empty()) {
        box->left -= off.x;
        box->right -= off.x;
        box->top -= off.y;
        box->bottom -= off.y;
    }
    return r.complexity();
}

int WINAPI GetClipRgn(HDC hdc, HRGN region) {
    DcObject* dc = gdi_get_dc(hdc);
    RegionObject* r = gdi_get_region(region);
    if (!dc || !r) {
        return -1;
    }
    // 0 tells the caller that no clip is set, and its region is then left untouched; -1 is the
    // failure answer.
    if (!dc->state.clip)
        return 0;
    r->region = *dc->state.clip;
    return 1;
}

namespace {

// Shared by IntersectClipRect and ExcludeClipRect, which differ only in mode. The rectangle is in
// logical coordinates and is converted before it meets the clip.
int clip_rect(HDC hdc, int left, int top, int right, int bottom, int mode) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        return ERROR;
    }
    RECT d = gdi_dc_rect_to_device(dc, RECT{left, top, right, bottom});
    // Corners may come in either order, so they are sorted before the region is built.
    if (d.left > d.right)
        std::swap(d.left, d.right);
    if (d.top > d.bottom)
        std::swap(d.top, d.bottom);
    Region rect;
    rect.set_rect(d.left, d.top, d.right, d.bottom);
    Region base;
    if (dc->state.clip) {
        base = *dc->state.clip;
    } else {
        // Without a clip the whole surface is the starting point. Excluding {0,0,100,20} from an
        // unclipped 100 by 50 bitmap at a zero origin leaves {0,20,100,50}.
        RECT b = gdi_dc_bounds(dc);
        base.set_rect(b.left, b.top, b.right, b.bottom);
    }
    Region result;
    Region::combine(result, base, rect, mode);
    set_clip(dc, &result);
    return clip_result(dc);
}

} // namespace

int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return clip_rect(dc, left, top, right, bottom, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return clip_rect(dc, left, top, right, bottom, RGN_DIFF);
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        return -1;
    }
    POINT p = gdi_dc_to_device(dc, x, y);
    return gdi_dc_effective_region(dc).contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* rect) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc || !rect) {
        return FALSE;
    }
    RECT d = gdi_dc_rect_to_device(dc, *rect);
    if (d.left > d.right)
        std::swap(d.left, d.right);
    if (d.top > d.bottom)
        std::swap(d.top, d.bottom);
    // True as soon as some part of the rectangle can be drawn; it need not be wholly visible.
    return gdi_dc_effective_region(dc).intersects(d) ? TRUE : FALSE;
}
