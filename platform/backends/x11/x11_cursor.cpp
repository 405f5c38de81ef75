// The pointer: cursor shapes from the cursor font, warping and capture.
#include "platform/backends/x11/x11_private.h"

#include <X11/cursorfont.h>

namespace skinwin32::x11 {
namespace {

// Each shape's cursor is made on the server once and then served from c.cursors, so asking again
// for the same shape returns the same id; x11_set_cursor relies on that. The caller must hold
// c.lock.
Cursor cursor_for(Connection& c, int shape) { // X.h takes the name CursorShape for a macro
    auto it = c.cursors.find(shape);
    if (it != c.cursors.end())
        return it->second;
    Cursor cursor = 0;
    if (shape == 0) {
        // No cursor at all: a cursor of one transparent pixel.
        Pixmap empty = XCreatePixmap(c.dpy, c.root, 1, 1, 1);
        XColor black{};
        cursor = XCreatePixmapCursor(c.dpy, empty, empty, &black, &black, 0, 0);
        // The server keeps what the cursor needs, so the pixmap can be freed at once.
        XFreePixmap(c.dpy, empty);
    } else {
        unsigned glyph = XC_left_ptr;
        switch (shape) {
        case 32513:
            glyph = XC_xterm;
            break; // IDC_IBEAM
        case 32514:
            glyph = XC_watch;
            break; // IDC_WAIT
        case 32515:
            glyph = XC_crosshair;
            break; // IDC_CROSS
        case 32516:
            glyph = XC_center_ptr;
            break; // IDC_UPARROW
        case 32642:
            glyph = XC_bottom_right_corner;
            break; // IDC_SIZENWSE
        case 32643:
            glyph = XC_bottom_left_corner;
            break; // IDC_SIZENESW
        case 32644:
            glyph = XC_sb_h_double_arrow;
            break; // IDC_SIZEWE
        case 32645:
            glyph = XC_sb_v_double_arrow;
            break; // IDC_SIZENS
        case 32646:
            glyph = XC_fleur;
            break; // IDC_SIZEALL
        case 32648:
            glyph = XC_pirate;
            break; // IDC_NO
        case 32649:
            glyph = XC_hand2;
            break; // IDC_HAND
        case 32650:
            glyph = XC_watch;
            break; // IDC_APPSTARTING
        case 32651:
            glyph = XC_question_arrow;
            break; // IDC_HELP
        // An unlisted shape keeps the arrow chosen before the switch, but is cached under its own
        // number.
        default:
            break;
        }
        cursor = XCreateFontCursor(c.dpy, glyph);
    }
    c.cursors[shape] = cursor;
    return cursor;
}

} // namespace

void x11_set_cursor(int shape) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    Cursor cursor = cursor_for(c, shape);
    // Compares ids, not looks: 32514 and 32650 both show XC_watch but are two cursors, so changing
    // between them goes on to the loop.
    if (cursor == c.current)
        return;
    c.current = cursor;
    // Windows without an HWND are left with the cursor they have.
    for (auto& [xid, w] : c.windows)
        if (w->hwnd)
            XDefineCursor(c.dpy, xid, cursor);
}

void x11_set_cursor_pos(int x, int y) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    // With no source window the warp is unconditional, and the root as destination makes x and y
    // screen coordinates.
    XWarpPointer(c.dpy, None, c.root, 0, 0, 0, 0, x, y);
}

void x11_set_capture(backend::DriverWindow* handle) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    // No window means the capture ends.
    if (!w) {
        XUngrabPointer(c.dpy, CurrentTime);
        return;
    }
    // X refuses to grab for a window that is not viewable, so an unmapped one is skipped, and
    // nothing here tries again once it is mapped.
    if (w->mapped)
        XGrabPointer(c.dpy, w->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
}

} // namespace skinwin32::x11
