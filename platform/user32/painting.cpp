// Painting plumbing: update regions, WM_PAINT and WM_ERASEBKGND, window device contexts and the
// window's client backing surface that gdi32 draws into and the display shows.
#include "user32_private.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace skinwin32::user {

// --- RectSet ---

namespace {
// Appends the parts of p outside cut: at most a band above, a band below and the two sides between.
void append_difference(std::vector<RECT>& out, const RECT& p, const RECT& cut) {
    // For p {0, 0, 10, 10} and cut {2, 3, 5, 6} the pieces are {0, 0, 10, 3} above, {0, 6, 10, 10}
    // below, {0, 3, 2, 6} left and {5, 3, 10, 6} right. The bands take the full width and the
    // sides only the height of the overlap, so no two pieces overlap.
    RECT i;
    if (!IntersectRect(&i, &p, &cut)) {
        out.push_back(p);
        return;
    }
    if (p.top < i.top)
        out.push_back(RECT{p.left, p.top, p.right, i.top});
    if (i.bottom < p.bottom)
        out.push_back(RECT{p.left, i.bottom, p.right, p.bottom});
    if (p.left < i.left)
        out.push_back(RECT{p.left, i.top, i.left, i.bottom});
    if (i.right < p.right)
        out.push_back(RECT{i.right, i.top, p.right, i.bottom});
}
} // namespace

// Each rectangle already held cuts the new one down further, and what survives all of them is
// appended. With {0, 0, 10, 10} held, adding {5, 5, 15, 15} appends {5, 10, 15, 15} and {10, 5,
// 15, 10}.
void RectSet::add(const RECT& r) {
    if (IsRectEmpty(&r))
        return;
    // Keep the rectangles disjoint: add only the parts of r not covered yet.
    std::vector<RECT> pieces{r};
    for (const RECT& have : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces)
            append_difference(next, p, have);
        pieces.swap(next);
        // Nothing is left to add, so r was already covered and the set stays as it was.
        if (pieces.empty())
            return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    // The 64 limit bounds the work of later calls, as each one walks the whole list. A single
    // rectangle is trivially disjoint, so the collapse keeps that rule.
    if (rects_.size() > 64) {
        // Many small pieces: one bounding rectangle paints a little more but stays cheap.
        RECT b = bounds();
        rects_.assign(1, b);
    }
}

// Cutting disjoint rectangles yields disjoint pieces, so the result can replace the list directly.
// Unlike add, this doesn't collapse a long list.
void RectSet::subtract(const RECT& r) {
    if (IsRectEmpty(&r))
        return;
    std::vector<RECT> next;
    for (const RECT& p : rects_)
        append_difference(next, p, r);
    rects_.swap(next);
}

void RectSet::clip(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& p : rects_) {
        RECT i;
        if (IntersectRect(&i, &p, &r))
            next.push_back(i);
    }
    rects_.swap(next);
}

void RectSet::offset(LONG dx, LONG dy) {
    for (RECT& r : rects_)
        OffsetRect(&r, dx, dy);
}

// UnionRect ignores an empty operand, so the zero start value doesn't pull the origin into the
// result. An empty set gives an empty rectangle.
RECT RectSet::bounds() const {
    RECT b{0, 0, 0, 0};
    for (const RECT& r : rects_)
        UnionRect(&b, &b, &r);
    return b;
}

namespace {
// One record per device context handed out here. It owns region, which is null when there is none;
// window is null for a screen context.
struct DcInfo {
    HWND window;
    HRGN region;
};
std::map<HDC, DcInfo>& dcs() {
    static std::map<HDC, DcInfo> m;
    return m;
}

// The result is in the window's own client coordinates, with the origin at 0, 0. Update sets and
// dirty rectangles use the same coordinates.
RECT client_box(const Window* w) {
    return RECT{0, 0, w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top};
}

// The regions of painting are the system's own: they never count against the program's GDI quota.
HRGN region_from(const RectSet& set) {
    SystemGdiObjects system;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (!rgn)
        return nullptr;
    for (const RECT& r : set.rects()) {
        HRGN piece = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        if (piece) {
            CombineRgn(rgn, rgn, piece, kRgnOr);
            DeleteObject(piece);
        }
    }
    return rgn;
}

// Takes ownership of visible: on success the record keeps it until release_dc, on failure it is
// deleted here. Callers must not delete it in either case.
HDC make_dc(Window* w, HRGN visible) {
    Surface* surface = user_window_surface(w->handle);
    HDC dc = gdi_create_window_dc(w->handle, surface, visible);
    if (dc)
        dcs()[dc] = DcInfo{w->handle, visible};
    else if (visible)
        DeleteObject(visible);
    return dc;
}

// Does nothing for a context that isn't recorded, so a second release is harmless. The region is
// saved before the record is erased and deleted only after the context that was created with it.
void release_dc(HDC dc) {
    auto it = dcs().find(dc);
    if (it == dcs().end())
        return;
    HRGN rgn = it->second.region;
    dcs().erase(it);
    gdi_delete_window_dc(dc);
    if (rgn)
        DeleteObject(rgn);
}

bool shows_surface(const Window* w) {
    // A layered window fed by UpdateLayeredWindow shows only what that call hands over.
    if ((w->exStyle & WS_EX_LAYERED) && !(w->layeredFlags & (LWA_ALPHA | LWA_COLORKEY)))
        return false;
    return true;
}

// Dirty is a single bounding box, clipped to the client area, so two small changes in opposite
// corners make flush_surfaces present nearly everything between them.
void mark_dirty(Window* w, const RECT& r) {
    RECT box = client_box(w);
    RECT c;
    if (IntersectRect(&c, &r, &box))
        UnionRect(&w->dirty, &w->dirty, &c);
}
} // namespace

void invalidate(Window* w, const RECT* rect, bool erase, bool children) {
    RECT box = client_box(w);
    RECT r = rect ? *rect : box;
    RECT clipped;
    if (!IntersectRect(&clipped, &r, &box))
        return;
    // This must be read before the update set grows, since it detects the change from nothing to
    // paint to something to paint, on which the wake-up below depends.
    bool wasEmpty = !needs_paint(w);
    w->update.add(clipped);
    // The flag is only ever raised here: a later call without erase doesn't cancel an erase that
    // is still pending.
    if (erase)
        w->erasePending = true;
    // With WS_CLIPCHILDREN the parent doesn't draw over its children, so they need no repaint. The
    // recursion repeats this test at each level, and a child outside the area drops out at the
    // intersection above.
    if (children && !(w->style & WS_CLIPCHILDREN))
        for (HWND child : w->children) {
            Window* c = get_window(child);
            if (!c || !(c->style & WS_VISIBLE))
                continue;
            // A child's clientRect is relative to the parent's client area. For a child starting
            // at (20, 30), the parent's {25, 40, 60, 70} becomes {5, 10, 40, 40}.
            RECT cr = clipped;
            OffsetRect(&cr, -c->clientRect.left, -c->clientRect.top);
            invalidate(c, &cr, erase, true);
        }
    // Only a window of another queue needs waking, and only if it had nothing to paint before, so
    // repeated invalidation of a visible window doesn't wake its thread each time.
    if (wasEmpty && w->queue != current_queue())
        wake_queue(w->queue);
}

void erase_now(Window* w) {
    if (!w->erasePending || w->update.empty() || !is_visible_chain(w))
        return;
    // Cleared before the message goes out, so an erase requested by the handler is kept for later
    // and BeginPaint doesn't send this one again. The update set is left alone, so WM_PAINT is
    // still due.
    w->erasePending = false;
    HWND hwnd = w->handle;
    HDC dc = make_dc(w, region_from(w->update));
    if (!dc)
        return;
    send_message(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    release_dc(dc);
}

// An update set on a hidden window is kept but doesn't count until the window and its parents are
// visible. internalPaint asks for WM_PAINT even with nothing invalid.
bool needs_paint(const Window* w) {
    return (!w->update.empty() || w->internalPaint) && is_visible_chain(w) && !w->destroying;
}

void window_resized(Window* w) {
    // A window that was never drawn into has no surface yet; it gets one of the right size with
    // its first device context.
    if (!w->surface.pixels)
        return;
    user_window_surface(w->handle);
}

// Presents what the calling thread's windows have drawn since the last flush; windows of other
// threads are left to their own flush.
void flush_surfaces() {
    DWORD thread = current_thread_id();
    for_each_window([thread](Window* w) {
        if (w->threadId != thread || IsRectEmpty(&w->dirty))
            return;
        // The rectangle is copied and reset before the checks, so changes to a window that can't
        // be shown are dropped rather than kept for a later flush.
        RECT dirty = w->dirty;
        w->dirty = RECT{0, 0, 0, 0};
        if (!w->driverWindow || !shows_surface(w) || !(w->style & WS_VISIBLE) || !w->surface.pixels)
            return;
        // 255 means opaque. The window's own alpha applies only if it is layered and LWA_ALPHA is
        // set.
        BYTE alpha = (w->exStyle & WS_EX_LAYERED) && (w->layeredFlags & LWA_ALPHA) ? w->layeredAlpha : 255;
        driver()->present(w->driverWindow, w->surface.pixels, w->surface.width, w->surface.height,
                          w->surface.stride, dirty, alpha);
        count_present();
    });
}

} // namespace skinwin32::user

namespace skinwin32 {
using namespace user;

// Returns the window's surface and first reallocates it if the client size has changed. The
// returned address stays the same for the window, but its pixels pointer is replaced by a resize,
// so it shouldn't be held across one.
Surface* user_window_surface(HWND hwnd) {
    Window* w = get_window(hwnd);
    if (!w)
        return nullptr;
    int width = w->clientRect.right - w->clientRect.left;
    int height = w->clientRect.bottom - w->clientRect.top;
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    if (!w->surface.pixels || w->surface.width != width || w->surface.height != height) {
        // At least one pixel is allocated, so a window of zero width or height still has a
        // non-null buffer. The surface records the real size, while its stride is never below 1.
        const size_t count =
            static_cast<size_t>(std::max(width, 1)) * static_cast<size_t>(std::max(height, 1));
        std::unique_ptr<uint32_t[], Window::FreePixels> pixels(
            static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
        if (!pixels)
            return &w->surface; // out of memory: the old surface stays, consistent with its own size

        // Keep what overlaps, as a window's contents survive a resize until repainted.
        for (int y = 0; y < std::min(height, w->surface.height); ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * std::max(width, 1)],
                        &w->pixels[static_cast<size_t>(y) * w->surface.stride],
                        sizeof(uint32_t) * static_cast<size_t>(std::min(width, w->surface.width)));
        // The move frees the old buffer, so it has to follow the copy. Going from 100 by 50 to 80
        // by 60 copies 50 rows of 80 pixels and leaves the last 10 rows zero from calloc.
        w->pixels = std::move(pixels);
        w->surface.pixels = w->pixels.get();
        w->surface.width = width;
        w->surface.height = height;
        w->surface.stride = std::max(width, 1);
    }
    return &w->surface;
}

// A null dirty rectangle means the whole client area. This only records the change; flush_surfaces
// shows it.
void user_window_surface_changed(HWND hwnd, const RECT* dirty) {
    Window* w = get_window(hwnd);
    if (!w)
        return;
    mark_dirty(w, dirty ? *dirty : client_box(w));
}

} // namespace skinwin32

using namespace skinwin32;
using namespace skinwin32::user;

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    if (!ps) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The paint state is copied and cleared before any message is sent, so whatever the erase
    // handler invalidates starts a new update instead of being lost with this one.
    RectSet update = w->update;
    bool erase = w->erasePending;
    w->update.clear();
    w->erasePending = false;
    w->internalPaint = false;
    std::memset(ps, 0, sizeof *ps);
    // rcPaint is only the bounding box, while the context gets the exact set. Updates {0, 0, 10,
    // 10} and {50, 50, 60, 60} give rcPaint {0, 0, 60, 60} but a region of just the two squares.
    ps->rcPaint = update.bounds();
    HDC dc = make_dc(w, region_from(update));
    if (!dc)
        return nullptr;
    ps->hdc = dc;
    // fErase ends up TRUE when the handler returned 0, which tells the program to erase the
    // background itself. If no erase was pending it stays 0 from the memset.
    if (erase)
        ps->fErase = send_message(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps)
        return FALSE;
    Window* w = get_window(hwnd);
    // The window may have been destroyed while painting, in which case there is nothing to mark,
    // but the context still has to be released.
    if (w)
        mark_dirty(w, ps->rcPaint);
    release_dc(ps->hdc);
    return TRUE;
}

HDC WINAPI GetDCEx(HWND hwnd, HRGN clip, DWORD) {
    if (!hwnd) {
        USER_FIXME_ONCE("GetDC(NULL): a screen DC that shows nothing");
        HDC dc = gdi_create_window_dc(nullptr, nullptr, nullptr);
        // The screen context is recorded with no window or region, so that ReleaseDC recognises it
        // and can free it.
        if (dc)
            dcs()[dc] = DcInfo{nullptr, nullptr};
        return dc;
    }
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    HRGN visible = nullptr;
    // The context gets its own copy of clip, because make_dc takes ownership of the region it is
    // given and release_dc later deletes it.
    if (clip) {
        SystemGdiObjects system;
        visible = CreateRectRgn(0, 0, 0, 0);
        if (visible)
            CombineRgn(visible, clip, nullptr, kRgnCopy);
    }
    return make_dc(w, visible);
}

HDC WINAPI GetDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, 0);
}

HDC WINAPI GetWindowDC(HWND hwnd) {
    USER_FIXME_ONCE("GetWindowDC: draws into the client area");
    return GetDC(hwnd);
}

int WINAPI ReleaseDC(HWND hwnd, HDC dc) {
    auto it = dcs().find(dc);
    if (it == dcs().end())
        return 0;
    // The window comes from the record, not from the argument. A different hwnd only skips the
    // marking; the context is released all the same. The whole client area is marked, as the
    // record doesn't say where the program drew.
    if (Window* w = get_window(it->second.window); w && (!hwnd || hwnd == w->handle))
        mark_dirty(w, client_box(w));
    release_dc(dc);
    return 1;
}

// A screen context and an unknown one both give null.
HWND WINAPI WindowFromDC(HDC dc) {
    auto it = dcs().find(dc);
    return it == dcs().end() ? nullptr : it->second.window;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        // All windows, as Windows does for a null window.
        for (HWND top : top_level_windows())
            if (Window* w = get_window(top))
                invalidate(w, nullptr, erase != FALSE, true);
        return TRUE;
    }
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    invalidate(w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    RECT box;
    // An empty region isn't an error: its empty box meets nothing in invalidate, so the call
    // succeeds without changing the window.
    if (GetRgnBox(region, &box) == kRegionError)
        return FALSE;
    // FIXME: the region's bounding box is invalidated, a little more than asked.
    invalidate(w, &box, erase != FALSE, true);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        w->update.subtract(*rect);
    else
        w->update.clear();
    // Once nothing is invalid, the pending erase and the internal paint request go too, as either
    // would otherwise outlive the update it belongs to. A partial validation leaves both in place.
    if (w->update.empty()) {
        w->erasePending = false;
        w->internalPaint = false;
    }
    return TRUE;
}

BOOL WINAPI ValidateRgn(HWND hwnd, HRGN region) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (!region)
        return ValidateRect(hwnd, nullptr);
    // Validate exactly the rectangles of the update set that the region covers completely.
    RectSet next;
    SystemGdiObjects system;
    for (const RECT& r : w->update.rects()) {
        HRGN piece = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        if (!piece)
            return FALSE;
        int type = CombineRgn(piece, piece, region, kRgnDiff);
        // What the region leaves of a rectangle is kept as its bounding box. Of {0, 0, 10, 10}, a
        // region {0, 0, 10, 4} leaves {0, 4, 10, 10}, but a hole in the middle leaves the whole
        // rectangle invalid.
        if (type != kNullRegion) {
            RECT box;
            GetRgnBox(piece, &box);
            next.add(box);
        }
        DeleteObject(piece);
    }
    // The set is replaced only after all rectangles are done, so the early return above leaves the
    // window's update set untouched.
    w->update = next;
    if (w->update.empty())
        w->erasePending = false;
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    // Read before erase_now, since the erase handler runs program code that may change the update
    // set. The caller's rectangle is filled even when the result is FALSE, then with an empty one.
    RECT b = w->update.bounds();
    if (rect)
        *rect = b;
    if (w->update.empty())
        return FALSE;
    if (erase)
        erase_now(w);
    return TRUE;
}

int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = window_or_error(hwnd);
    if (!w || !region)
        return kRegionError;
    HRGN built = region_from(w->update);
    if (!built)
        return kRegionError;
    // The copy is made before the erase for the caller's region to show the state at the time of
    // the call; its type, such as kNullRegion for an empty set, is the return value.
    int type = CombineRgn(region, built, nullptr, kRgnCopy);
    DeleteObject(built);
    if (erase)
        erase_now(w);
    return type;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    // WM_PAINT is sent straight to the window procedure, so the painting is finished when this
    // returns.
    if (needs_paint(w))
        send_message(hwnd, WM_PAINT, 0, 0);
    // The paint handler may destroy the window, so it is looked up again. The child list is copied
    // because painting one child may add or remove others.
    if ((w = get_window(hwnd)))
        for (HWND child : std::vector<HWND>(w->children))
            UpdateWindow(child);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    if (!hwnd) {
        for (HWND top : top_level_windows())
            RedrawWindow(top, rect, region, flags);
        return TRUE;
    }
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    RECT area = client_box(w);
    // A rectangle takes precedence over a region, and a region counts only by its bounding box.
    // With neither, the whole client area is meant.
    if (rect)
        area = *rect;
    else if (region)
        GetRgnBox(region, &area);
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither flag the window's WS_CLIPCHILDREN
    // style decides.
    bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE)
        invalidate(w, &area, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_INTERNALPAINT)
        w->internalPaint = true;
    if (flags & RDW_VALIDATE) {
        w->update.subtract(area);
        if (flags & RDW_NOERASE)
            w->erasePending = false;
        if (flags & RDW_NOINTERNALPAINT)
            w->internalPaint = false;
    }
    // Erasing comes after the update set is final and before painting, so the background goes down
    // first and BeginPaint finds no erase left to send.
    if (flags & (RDW_ERASENOW | RDW_UPDATENOW))
        erase_now(w);
    // The erase handler may have destroyed the window, so the handle is checked again before
    // painting it and its children.
    if ((flags & RDW_UPDATENOW) && (w = get_window(hwnd)))
        UpdateWindow(hwnd);
    return TRUE;
}
