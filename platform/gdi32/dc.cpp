// Device contexts: creation, the attribute calls, SaveDC/RestoreDC and the window DCs user32 hands out.
#include "platform/common/gdi_system.h"
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

namespace skinwin32 {

namespace {

// Each DcState, current or saved, owns one reference to each of its four objects. Every copy that
// is kept needs this call, and every one dropped needs release_state.
void retain_state(const DcState& s) {
    gdi_retain(s.bitmap);
    gdi_retain(s.brush);
    gdi_retain(s.pen);
    gdi_retain(s.font);
}

void release_state(const DcState& s) {
    gdi_release(s.bitmap);
    gdi_release(s.brush);
    gdi_release(s.pen);
    gdi_release(s.font);
}

// Builds a DC with the stock objects selected and their references taken. It has no handle yet:
// the caller finishes setting it up and passes it to gdi_alloc_handle. Only memory DCs get a
// bitmap, the stock default one.
DcObject* new_dc(bool memory) {
    auto* dc = new DcObject;
    dc->memory = memory;
    dc->state.bitmap = memory ? static_cast<HBITMAP>(gdi_stock_object(kDefaultBitmapIndex)) : nullptr;
    dc->state.brush = static_cast<HBRUSH>(gdi_stock_object(WHITE_BRUSH));
    dc->state.pen = static_cast<HPEN>(gdi_stock_object(BLACK_PEN));
    dc->state.font = static_cast<HFONT>(gdi_stock_object(SYSTEM_FONT));
    retain_state(dc->state);
    return dc;
}

void destroy_dc(DcObject* dc) {
    // The bitmap is unmarked only if it names this DC, and before release_state gives up the
    // reference to it.
    if (BitmapObject* b = gdi_get_bitmap(dc->state.bitmap); b && b->selected_into == dc->handle)
        b->selected_into = nullptr;
    release_state(dc->state);
    // Saved levels that were never restored still hold their references, so they are released too.
    for (const DcState& s : dc->saved)
        release_state(s);
    dc->saved.clear();
    // Last, because the steps above still read the DC.
    gdi_free_handle(dc->handle);
}

} // namespace

// Makes a DC that draws on the window's surface. The visible region is copied, so the caller keeps
// its own; the surface is only pointed to and must outlive the DC. Without a region the DC is
// limited by its clip and bounds alone.
HDC gdi_create_window_dc(HWND window, Surface* surface, HRGN visible) {
    SystemGdiObjects system; // from the system's DC cache, as on Windows
    DcObject* dc = new_dc(false);
    dc->window = window;
    dc->window_surface = surface;
    if (RegionObject* r = gdi_get_region(visible))
        dc->visible = std::make_unique<Region>(r->region);
    return static_cast<HDC>(gdi_alloc_handle(dc));
}

void gdi_delete_window_dc(HDC hdc) {
    if (DcObject* dc = gdi_get_dc(hdc))
        destroy_dc(dc);
}

// Finds the pixels drawing goes to. It answers false when there are none to write, as for a
// display DC or a window surface without pixels, and callers must then not use out. The window
// surface is checked first because window DCs are not memory DCs.
bool gdi_dc_target(DcObject* dc, Surface* out) {
    if (!dc)
        return false;
    if (dc->window_surface) {
        if (!dc->window_surface->pixels)
            return false;
        *out = *dc->window_surface;
        return true;
    }
    if (!dc->memory)
        return false;
    BitmapObject* b = gdi_get_bitmap(dc->state.bitmap);
    return b && b->surface(out);
}

bool gdi_dc_surface(HDC dc, Surface* out) {
    return out && gdi_dc_target(gdi_get_dc(dc), out);
}

} // namespace skinwin32

using namespace skinwin32;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    // A null hdc is accepted. A given one is only checked for validity; nothing is taken from it.
    if (hdc && !gdi_get_dc(hdc)) {
        return nullptr;
    }
    return static_cast<HDC>(gdi_alloc_handle(new_dc(true)));
}

HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR, LPCWSTR, const void*) {
    static const char display[] = "DISPLAY";
    bool is_display = driver != nullptr;
    // Compares eight characters, the seven letters and the terminating zero, ignoring ASCII case.
    // "display" matches, while "DISPLAY1" fails at the eighth. The loop stops at the first
    // mismatch, so a shorter string is not read past its end.
    for (int i = 0; is_display && i < 8; ++i) {
        WCHAR c = driver[i];
        if (c >= 'a' && c <= 'z')
            c = WCHAR(c - 'a' + 'A');
        is_display = c == WCHAR(display[i]);
    }
    if (!is_display) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DcObject* dc = new_dc(false);
    dc->display = true;
    return static_cast<HDC>(gdi_alloc_handle(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    destroy_dc(dc);
    return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The saved copy needs references of its own, so that deselecting an object later cannot
    // release it under the saved state.
    retain_state(dc->state);
    dc->saved.push_back(dc->state);
    // The new depth is also the level to pass to RestoreDC. The first save returns 1, which leaves
    // 0 free for failure.
    return int(dc->saved.size());
}

// Returns to a saved level and discards it together with all levels above it. With three levels
// saved, restoring level 2 leaves only level 1.
BOOL WINAPI RestoreDC(HDC hdc, int level) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int depth = int(dc->saved.size());
    if (level < 0)
        level = depth + level + 1;
    if (level <= 0 || level > depth)
        return FALSE;
    // Copied out first, because the resize below destroys the entry.
    DcState restored = dc->saved[size_t(level - 1)];
    // The saved entry held its own references; the restored state inherits them below.
    for (size_t i = size_t(level); i < dc->saved.size(); ++i)
        release_state(dc->saved[i]);
    dc->saved.resize(size_t(level - 1));
    // selected_into has to follow the bitmap the DC really holds: the outgoing one is unmarked and
    // the restored one marked. Stock bitmaps are not marked, since every new memory DC starts with
    // the same one.
    if (restored.bitmap != dc->state.bitmap) {
        if (BitmapObject* b = gdi_get_bitmap(dc->state.bitmap); b && b->selected_into == hdc)
            b->selected_into = nullptr;
        if (BitmapObject* b = gdi_get_bitmap(restored.bitmap); b && !b->stock)
            b->selected_into = hdc;
    }
    DcState old = dc->state;
    dc->state = restored;
    // Released only after the switch. An object in both states survives, because the restored
    // state holds its own reference.
    release_state(old);
    return TRUE;
}

// Opens the attribute calls below: it looks up a parameter that must be named hdc and declares dc
// for the rest of the function. It therefore cannot be wrapped in a block, and fits only once per
// scope.
#define DC_OR_FAIL(failure)                                                                                  \
    DcObject* dc = gdi_get_dc(hdc);                                                                          \
    if (!dc) {                                                                                               \
        SetLastError(ERROR_INVALID_HANDLE);                                                                  \
        return failure;                                                                                      \
    }

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    DC_OR_FAIL(CLR_INVALID)
    COLORREF old = dc->state.text_color;
    // The colour is stored as given, without masking, so GetTextColor returns exactly what was
    // set.
    dc->state.text_color = color;
    return old;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    DC_OR_FAIL(CLR_INVALID)
    return dc->state.text_color;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    DC_OR_FAIL(CLR_INVALID)
    COLORREF old = dc->state.bk_color;
    dc->state.bk_color = color;
    return old;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    DC_OR_FAIL(CLR_INVALID)
    return dc->state.bk_color;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    DC_OR_FAIL(0)
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->state.bk_mode;
    dc->state.bk_mode = mode;
    return old;
}

int WINAPI GetBkMode(HDC hdc) {
    DC_OR_FAIL(0)
    return dc->state.bk_mode;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    DC_OR_FAIL(0)
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->state.stretch_mode;
    dc->state.stretch_mode = mode;
    return old;
}

int WINAPI GetStretchBltMode(HDC hdc) {
    DC_OR_FAIL(0)
    return dc->state.stretch_mode;
}

int WINAPI SetROP2(HDC hdc, int rop2) {
    DC_OR_FAIL(0)
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (rop2 != R2_COPYPEN)
        GDI_FIXME_ONCE("SetROP2: pens always draw with R2_COPYPEN");
    int old = dc->state.rop2;
    // The mode is stored even when it has no effect on drawing, so GetROP2 and a later restore see
    // the value that was set.
    dc->state.rop2 = rop2;
    return old;
}

int WINAPI GetROP2(HDC hdc) {
    DC_OR_FAIL(0)
    return dc->state.rop2;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    DC_OR_FAIL(0)
    (void)dc;
    switch (index) {
    case HORZRES:
        return 1920;
    case VERTRES:
        return 1080;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // The Win32 answer for devices with more than 8 bits per pixel, which have no colour table
        // to count.
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // Programs turn point sizes into pixels with this: 12 points give 12 * 96 / 72 = 16
        // pixels.
        return 96;
    case RASTERCAPS:
        return 0x0001 | 0x0008 | 0x0080 | 0x0200 |
               0x0800; // BITBLT, BITMAP64, DI_BITMAP, DIBTODEV, STRETCHBLT
    case SHADEBLENDCAPS:
        return 0x01 | 0x02 | 0x04 | 0x10; // constant, per-pixel and premultiplied alpha; gradient rectangles
    default:
        return 0;
    }
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DC_OR_FAIL(FALSE)
    if (old)
        *old = dc->state.viewport_org;
    // The old origin is handed out above, before this overwrites it; old may be null if the caller
    // does not want it.
    dc->state.viewport_org = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    DC_OR_FAIL(FALSE)
    if (!origin)
        return FALSE;
    *origin = dc->state.viewport_org;
    return TRUE;
}

BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    DC_OR_FAIL(FALSE)
    if (old)
        *old = dc->state.viewport_org;
    // Moves relative to the current origin, so calls add up: (5,0) twice from (0,0) gives (10,0).
    dc->state.viewport_org.x += dx;
    dc->state.viewport_org.y += dy;
    return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DC_OR_FAIL(FALSE)
    if (old)
        *old = dc->state.window_org;
    dc->state.window_org = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT origin) {
    DC_OR_FAIL(FALSE)
    if (!origin)
        return FALSE;
    *origin = dc->state.window_org;
    return TRUE;
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DC_OR_FAIL(FALSE)
    if (old)
        *old = dc->state.brush_org;
    dc->state.brush_org = POINT{x, y};
    return TRUE;
}

COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
    DC_OR_FAIL(CLR_INVALID)
    COLORREF old = dc->state.dc_brush_color;
    // gdi_brush_pixel reads this at each fill, so a DC brush already selected changes colour from
    // the next fill on. Being part of the state, it is also saved and restored.
    dc->state.dc_brush_color = color;
    return old;
}

COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
    DC_OR_FAIL(CLR_INVALID)
    COLORREF old = dc->state.dc_pen_color;
    dc->state.dc_pen_color = color;
    return old;
}

BOOL WINAPI GdiFlush() {
    // Fills write straight into the surface's memory, so they leave nothing queued to flush.
    return TRUE;
}
