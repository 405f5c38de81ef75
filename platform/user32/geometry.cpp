// Window geometry and state: SetWindowPos and ShowWindow with Windows' message sequences, minimise and
// maximise, frame metrics and AdjustWindowRectEx, coordinate mapping and hit search.
#include "user32_private.h"

#include <algorithm>

namespace skinwin32::user {
namespace {

// Frame metrics of a default Windows 10 theme as Wine reports them at 96 DPI; AdjustWindowRectEx and the
// default WM_NCCALCSIZE are built from the same numbers so that they always agree.
constexpr int kCaption = 19;
// Caption height for WS_EX_TOOLWINDOW windows, used by adjust_rect in place of kCaption.
constexpr int kSmallCaption = 16;
constexpr int kBorder = 1;
constexpr int kEdge = 2;
// kEdge, kDlgFrame and kFrame are running totals, not separate layers: frame_width adds their
// differences, 2, then 3 - 2, then 4 - 3.
constexpr int kDlgFrame = 3;
constexpr int kFrame = 4;
constexpr int kMenu = 19;

// Frame thickness on each side for a style, without caption and menu.
int frame_width(DWORD style, DWORD exStyle) {
    // WS_OVERLAPPEDWINDOW has both the dialog and the thick frame: 2 + 1 + 1 = 4. A caption
    // without WS_THICKFRAME gives 2 + 1 = 3, and a bare WS_BORDER gives 1.
    bool thick = (style & WS_THICKFRAME) != 0;
    bool dlg = (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME);
    bool border = (style & WS_BORDER) != 0;
    int width = 0;
    // A static edge replaces the 2 pixel base with 1; the dialog and thick increments below still
    // apply.
    if (exStyle & WS_EX_STATICEDGE)
        width += kBorder;
    else if (dlg || thick)
        width += kEdge;
    if (dlg)
        width += kDlgFrame - kEdge;
    if (thick)
        width += kFrame - kDlgFrame;
    // WS_CAPTION contains WS_BORDER, so the border counts only when no heavier frame already
    // includes it.
    if (border && !dlg && !thick)
        width += kBorder;
    if (exStyle & WS_EX_CLIENTEDGE)
        width += kEdge;
    return width;
}

// The minimised bit is tested first and wins should both bits be set.
UINT size_type(const Window* w) {
    if (w->style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (w->style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

RECT work_area_for(const Window* w) {
    HMONITOR m = MonitorFromWindow(w->handle, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{sizeof mi, {}, {}, 0};
    GetMonitorInfoW(m, &mi);
    return mi.rcWork;
}
} // namespace

// Grows a client rectangle into a window rectangle. With WS_OVERLAPPEDWINDOW and a menu,
// (0,0)-(200,100) becomes (-4,-42)-(204,104): the top loses 4 for the frame, 19 for the caption
// and 19 for the menu.
void adjust_rect(RECT* rect, DWORD style, DWORD exStyle, bool menu) {
    int f = frame_width(style, exStyle);
    rect->left -= f;
    rect->right += f;
    rect->top -= f;
    rect->bottom += f;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for either alone would give a
    // caption to windows that have just a border or a dialog frame.
    if ((style & WS_CAPTION) == WS_CAPTION)
        rect->top -= (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
    if (menu)
        rect->top -= kMenu;
}

// The reverse of adjust_rect: it grows an empty rectangle and takes the resulting offsets off the
// window rectangle. For WS_OVERLAPPEDWINDOW these are (-4,-23,4,4), so (0,0)-(300,200) leaves a
// client of (4,23)-(296,196).
void nc_calc_default(const Window* w, RECT* rect) {
    if (w->style & WS_MINIMIZE) {
        rect->right = rect->left;
        rect->bottom = rect->top;
        return;
    }
    RECT frame{0, 0, 0, 0};
    adjust_rect(&frame, w->style, w->exStyle, false);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right -= frame.right;
    rect->bottom -= frame.bottom;
    // A window smaller than its frame gets an empty client, not an inverted one: 5 wide with a
    // frame of 4 gives left 4 and right 1, and right is raised to 4.
    if (rect->right < rect->left)
        rect->right = rect->left;
    if (rect->bottom < rect->top)
        rect->bottom = rect->top;
}

// Fills in defaults, then lets the window change them if send is set. That message may destroy w,
// so callers must look the window up again afterwards.
void get_min_max_info(Window* w, MINMAXINFO* info, bool send) {
    RECT work = work_area_for(w);
    int frame = frame_width(w->style & ~WS_BORDER, w->exStyle & ~WS_EX_CLIENTEDGE);
    if (!frame && (w->style & WS_BORDER))
        frame = kBorder;
    RECT screen{};
    driver()->screen_rect(&screen, nullptr);
    info->ptReserved = POINT{w->windowRect.left, w->windowRect.top};
    // A maximised window hangs its frame outside the work area on each side. For a work area of
    // 1920 x 1040 and a frame of 4, the size is 1928 x 1048 at (-4,-4).
    info->ptMaxSize = POINT{work.right - work.left + 2 * frame, work.bottom - work.top + 2 * frame};
    info->ptMaxPosition = POINT{-frame, -frame};
    info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    if (send)
        send_message(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
}

// Windows keeps window coordinates within 16 bits, clamping what SetWindowPos is given before anyone sees
// it. Top-level windows are further kept within the maximum tracking size (the virtual screen and a frame)
// whatever WM_GETMINMAXINFO or WM_WINDOWPOSCHANGING answered: a top-level window costs a surface of its
// client size here and on the display, and a larger one shows nothing more.
void clamp_window_pos(const Window* w, int* x, int* y, int* cx, int* cy) {
    // The range of a signed 16-bit coordinate. Sizes use the same upper limit, and a negative size
    // becomes 0.
    constexpr int kLow = -32768, kHigh = 32767;
    *x = std::clamp(*x, kLow, kHigh);
    *y = std::clamp(*y, kLow, kHigh);
    int maxX = kHigh, maxY = kHigh;
    if (!w->parent) {
        // At least 1, because std::clamp below needs its upper bound to be no less than its lower
        // bound of 0.
        maxX = std::clamp(GetSystemMetrics(SM_CXMAXTRACK), 1, kHigh);
        maxY = std::clamp(GetSystemMetrics(SM_CYMAXTRACK), 1, kHigh);
    }
    *cx = std::clamp(*cx, 0, maxX);
    *cy = std::clamp(*cy, 0, maxY);
}

// Each clientRect is relative to the client area of the parent, or to the screen for a top-level
// window, so the offsets add up. A child client at (10,20) in a top-level client at (104,123)
// starts at (114,143).
POINT client_origin_screen(const Window* w) {
    POINT p{w->clientRect.left, w->clientRect.top};
    for (const Window* p2 = w->parent ? get_window(w->parent) : nullptr; p2;
         p2 = p2->parent ? get_window(p2->parent) : nullptr) {
        p.x += p2->clientRect.left;
        p.y += p2->clientRect.top;
    }
    return p;
}

// Starts from the window's own outer corner, but ancestors still add their client corner, since
// children are placed relative to the parent's client area.
POINT window_origin_screen(const Window* w) {
    POINT p{w->windowRect.left, w->windowRect.top};
    for (const Window* p2 = w->parent ? get_window(w->parent) : nullptr; p2;
         p2 = p2->parent ? get_window(p2->parent) : nullptr) {
        p.x += p2->clientRect.left;
        p.y += p2->clientRect.top;
    }
    return p;
}

RECT window_rect_screen(const Window* w) {
    POINT o = window_origin_screen(w);
    return RECT{o.x, o.y, o.x + (w->windowRect.right - w->windowRect.left),
                o.y + (w->windowRect.bottom - w->windowRect.top)};
}

// True only when the window and all its ancestors have WS_VISIBLE. A parent that no longer
// resolves counts as not visible.
bool is_visible_chain(const Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!w->parent)
            return true;
        w = get_window(w->parent);
    }
    return false;
}

void driver_window_sync(Window* w) {
    if (!w->driverWindow || !driver())
        return;
    // The rectangle goes before the visibility, so a window being shown appears at its new place.
    // Both are read from w, so callers must store them first.
    driver()->set_window_rect(w->driverWindow, w->windowRect, w->clientRect);
    driver()->show_window(w->driverWindow, (w->style & WS_VISIBLE) != 0);
}

// Settles the request, offers it to the window, works out the new client area, stores the result,
// and then activates, repaints and reports. Coordinates are relative to the parent's client area,
// or to the screen for top-level windows. Each send may destroy the window, so w is looked up
// again before further use.
BOOL set_window_pos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    bool visible = (w->style & WS_VISIBLE) != 0;
    // Showing a visible window or hiding a hidden one is no change. Dropping the flag here lets
    // the later steps treat it as a real transition.
    if ((flags & SWP_SHOWWINDOW) && visible)
        flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !visible)
        flags &= ~SWP_HIDEWINDOW;
    if (w->parent)
        flags |= SWP_NOACTIVATE;
    RECT oldWindow = w->windowRect;
    RECT oldClient = w->clientRect;
    // The caller's values are ignored under these flags; BringWindowToTop, for one, passes zeros.
    if (flags & SWP_NOMOVE) {
        x = oldWindow.left;
        y = oldWindow.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = oldWindow.right - oldWindow.left;
        cy = oldWindow.bottom - oldWindow.top;
    }
    clamp_window_pos(w, &x, &y, &cx, &cy);
    // Compared after clamping, so WM_WINDOWPOSCHANGING already says when the request moves or
    // resizes nothing.
    if (x == oldWindow.left && y == oldWindow.top)
        flags |= SWP_NOMOVE;
    if (cx == oldWindow.right - oldWindow.left && cy == oldWindow.bottom - oldWindow.top)
        flags |= SWP_NOSIZE;

    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING)) {
        send_message(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = get_window(hwnd)))
            return FALSE;
        // The handler may have edited the flags as well. Its position or size is taken only if the
        // matching SWP_NOMOVE or SWP_NOSIZE is clear; otherwise the values settled above stand.
        flags = wp.flags;
        if (!(flags & SWP_NOMOVE)) {
            x = wp.x;
            y = wp.y;
        }
        if (!(flags & SWP_NOSIZE)) {
            cx = wp.cx;
            cy = wp.cy;
        }
        // The answer may be out of range again, so it gets the same limits as the request.
        clamp_window_pos(w, &x, &y, &cx, &cy);
    }
    RECT newWindow{x, y, x + cx, y + cy};
    // Worked out from the rectangles, not the flags, as the handler may have cleared a flag yet
    // left the numbers alone.
    bool moved = newWindow.left != oldWindow.left || newWindow.top != oldWindow.top;
    bool sized = (newWindow.right - newWindow.left) != (oldWindow.right - oldWindow.left) ||
                 (newWindow.bottom - newWindow.top) != (oldWindow.bottom - oldWindow.top);
    bool zorder = !(flags & SWP_NOZORDER) && !w->parent;
    // With nothing to move, size, show, hide, raise or activate, the call ends here without
    // WM_WINDOWPOSCHANGED. SWP_FRAMECHANGED always goes on, so the frame is calculated again.
    if (!moved && !sized && !(flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) &&
        ((flags & SWP_NOACTIVATE) || w->queue->active == hwnd) && !zorder)
        return TRUE;

    RECT newClient;
    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params;
        // On entry rgrc[0] is the new window rectangle; on return it holds the new client
        // rectangle, in the same coordinates. The other two give the handler the old window and
        // client.
        params.rgrc[0] = newWindow;
        params.rgrc[1] = oldWindow;
        params.rgrc[2] = oldClient;
        // A copy with the settled numbers, so what a handler writes to it does not reach wp.
        WINDOWPOS pos = wp;
        pos.x = x;
        pos.y = y;
        pos.cx = cx;
        pos.cy = cy;
        params.lppos = &pos;
        send_message(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        if (!(w = get_window(hwnd)))
            return FALSE;
        newClient = params.rgrc[0];
        if (newClient.right < newClient.left)
            newClient.right = newClient.left;
        if (newClient.bottom < newClient.top)
            newClient.bottom = newClient.top;
    } else {
        // A plain move keeps the frame, so the client shifts by the same distance and
        // WM_NCCALCSIZE is not sent.
        newClient = oldClient;
        OffsetRect(&newClient, newWindow.left - oldWindow.left, newWindow.top - oldWindow.top);
    }
    w->windowRect = newWindow;
    w->clientRect = newClient;
    bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
    bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                       (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
    // window_pos_changed_default reads these two flags to decide whether WM_MOVE and WM_SIZE are
    // due.
    if (!clientMoved)
        flags |= SWP_NOCLIENTMOVE;
    if (!clientSized)
        flags |= SWP_NOCLIENTSIZE;
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    if (zorder) {
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        if (insertAfter != HWND_BOTTOM)
            bring_to_top(hwnd);
    }
    driver_window_sync(w);
    if (clientSized)
        window_resized(w);

    // Activation comes before the new area is painted.
    if (!(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE) && !(flags & SWP_HIDEWINDOW))
        activate_window(hwnd, false);
    if (!(w = get_window(hwnd)))
        return FALSE;
    // The parent repaints what the child uncovered.
    if (w->parent && (((moved || sized) && (w->style & WS_VISIBLE)) || (flags & SWP_HIDEWINDOW)))
        if (Window* p = get_window(w->parent)) {
            // The old rectangle is what the child uncovered, and it is already in the parent's
            // client coordinates.
            RECT exposed = oldWindow;
            invalidate(p, &exposed, true, false);
        }
    if (!(flags & SWP_NOREDRAW) && (w->style & WS_VISIBLE)) {
        RECT client{0, 0, newClient.right - newClient.left, newClient.bottom - newClient.top};
        // A newly shown window, a resize with a frame change, or a class with CS_HREDRAW or
        // CS_VREDRAW repaints the whole client area.
        if (flags & SWP_SHOWWINDOW || (flags & SWP_FRAMECHANGED && clientSized) ||
            (clientSized && (w->cls->style & (CS_HREDRAW | CS_VREDRAW)))) {
            invalidate(w, nullptr, true, true);
        } else if (clientSized) {
            // Only the newly uncovered strips need painting.
            int oldW = oldClient.right - oldClient.left, oldH = oldClient.bottom - oldClient.top;
            // Growing from 200 x 100 to 250 x 130 invalidates (200,0)-(250,130) and
            // (0,100)-(250,130). A side that shrinks adds no strip.
            if (client.right > oldW) {
                RECT r{oldW, 0, client.right, client.bottom};
                invalidate(w, &r, true, false);
            }
            if (client.bottom > oldH) {
                RECT r{0, oldH, client.right, client.bottom};
                invalidate(w, &r, true, false);
            }
        }
        erase_now(w);
        if (!(w = get_window(hwnd)))
            return FALSE;
    }

    // WM_WINDOWPOSCHANGED reports what was actually applied, not what was asked for.
    wp.x = newWindow.left;
    wp.y = newWindow.top;
    wp.cx = newWindow.right - newWindow.left;
    wp.cy = newWindow.bottom - newWindow.top;
    wp.flags = flags;
    send_message(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    // By now WS_VISIBLE is cleared and the window has been told, so activation can pass to another
    // window.
    if ((flags & SWP_HIDEWINDOW) && get_window(hwnd))
        deactivate_for_hide(hwnd);
    return TRUE;
}

// Sends the WM_SIZE/WM_MOVE that DefWindowProcW derives from WM_WINDOWPOSCHANGED.
void window_pos_changed_default(HWND hwnd, const WINDOWPOS* wp) {
    Window* w = get_window(hwnd);
    if (!w || !wp)
        return;
    if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        // The position is relative to the parent's client area and may be negative, so each half
        // is cut to a signed 16-bit value.
        send_message(
            hwnd, WM_MOVE, 0,
            MAKELPARAM(static_cast<SHORT>(w->clientRect.left), static_cast<SHORT>(w->clientRect.top)));
        if (!(w = get_window(hwnd)))
            return;
    }
    if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        send_message(
            hwnd, WM_SIZE, size_type(w),
            MAKELPARAM(w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top));
    }
}

void window_pos_changing_default(HWND hwnd, WINDOWPOS* wp) {
    Window* w = get_window(hwnd);
    if (!w || !wp || (wp->flags & SWP_NOSIZE))
        return;
    // Tracking limits apply to windows with a sizing frame and to overlapped windows, those with
    // neither WS_POPUP nor WS_CHILD.
    if ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD))) {
        if (w->style & WS_MINIMIZE)
            return;
        MINMAXINFO info;
        get_min_max_info(w, &info, true);
        if (!get_window(hwnd))
            return;
        // The window has been asked by now, but a maximised size may exceed the tracking limits
        // and is left as it is.
        if (w->style & WS_MAXIMIZE)
            return;
        // The maximum is applied last and wins over a larger minimum. With limits of 120 and 1000,
        // a width of 50 becomes 120 and 1500 becomes 1000.
        wp->cx = std::min<int>(std::max<int>(wp->cx, info.ptMinTrackSize.x), info.ptMaxTrackSize.x);
        wp->cy = std::min<int>(std::max<int>(wp->cy, info.ptMinTrackSize.y), info.ptMaxTrackSize.y);
    }
}

} // namespace skinwin32::user

using namespace skinwin32::user;

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return set_window_pos(hwnd, insertAfter, x, y, cx, cy, flags);
}

// Keeps the z-order and never activates, so the null insertAfter is not used.
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return set_window_pos(hwnd, nullptr, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Turns the command into SWP flags and at most one state change, then applies both through a
// single set_window_pos. The result is whether the window was visible before, not success.
BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    UINT flags = SWP_NOZORDER;
    bool show = cmd != SW_HIDE;
    // None means the window is already in the wanted state; the commands below then add SWP_NOSIZE
    // and SWP_NOMOVE so it keeps its place.
    enum { None, Minimize, Maximize, Restore } change = None;
    switch (cmd) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        flags |= SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
        // These three minimise without activating; SW_SHOWMINIMIZED enters below and leaves
        // activation allowed.
        flags |= SWP_NOACTIVATE;
        [[fallthrough]];
    case SW_SHOWMINIMIZED:
        flags |= SWP_SHOWWINDOW;
        change = (w->style & WS_MINIMIZE) ? None : Minimize;
        if (change == None)
            flags |= SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWMAXIMIZED:
        flags |= SWP_SHOWWINDOW;
        change = (w->style & WS_MAXIMIZE) ? None : Maximize;
        if (change == None)
            flags |= SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWNA:
        flags |= SWP_NOACTIVATE;
        [[fallthrough]];
    case SW_SHOW:
        flags |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWNOACTIVATE:
        flags |= SWP_NOACTIVATE;
        [[fallthrough]];
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        flags |= SWP_SHOWWINDOW;
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
            change = Restore;
        else
            flags |= SWP_NOSIZE | SWP_NOMOVE;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Sent only when visibility really changes, and before any style or rectangle is touched.
    if (show != wasVisible) {
        send_message(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = get_window(hwnd)))
            return wasVisible;
    }
    RECT target = w->windowRect;
    if (change == Minimize) {
        // While maximised, windowRect is not the normal place; normalRect already holds the one
        // saved when the window was maximised.
        if (!(w->style & WS_MAXIMIZE))
            w->normalRect = w->windowRect;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        // Minimised windows are parked far off screen, at a position still inside the -32768 limit
        // of clamp_window_pos.
        target = RECT{-32000, -32000, -32000 + GetSystemMetrics(SM_CXMINIMIZED),
                      -32000 + GetSystemMetrics(SM_CYMINIMIZED)};
        // The client area depends on the minimise and maximise bits, so WM_NCCALCSIZE must run
        // even if the size happens to stay the same.
        flags |= SWP_FRAMECHANGED;
        if (w->queue->focus == hwnd || IsChild(hwnd, w->queue->focus))
            SetFocus(nullptr);
    } else if (change == Maximize) {
        MINMAXINFO info;
        get_min_max_info(w, &info, true);
        if (!(w = get_window(hwnd)))
            return wasVisible;
        // A minimised window sits at its parking place, which must not replace the saved normal
        // rectangle.
        if (!(w->style & WS_MINIMIZE))
            w->normalRect = w->windowRect;
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        RECT work{};
        if (!w->parent) {
            HMONITOR m = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
            MONITORINFO mi{sizeof mi, {}, {}, 0};
            GetMonitorInfoW(m, &mi);
            work = mi.rcWork;
        }
        // With a work area of (0,0)-(1920,1040) and the default frame of 4, the target is
        // (-4,-4)-(1924,1044). For a child, work stays zero and the position is relative to the
        // parent's client corner.
        target = RECT{work.left + info.ptMaxPosition.x, work.top + info.ptMaxPosition.y,
                      work.left + info.ptMaxPosition.x + info.ptMaxSize.x,
                      work.top + info.ptMaxPosition.y + info.ptMaxSize.y};
        flags |= SWP_FRAMECHANGED;
    } else if (change == Restore) {
        if (w->style & WS_MINIMIZE) {
            // A zero answer refuses the restore. It is asked before the style changes, so a
            // refusal leaves the window minimised.
            if (!send_message(hwnd, WM_QUERYOPEN, 0, 0))
                return wasVisible;
            if (!(w = get_window(hwnd)))
                return wasVisible;
        }
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = w->normalRect;
        flags |= SWP_FRAMECHANGED;
    }
    set_window_pos(hwnd, nullptr, target.left, target.top, target.right - target.left,
                   target.bottom - target.top, flags);
    if (!(w = get_window(hwnd)))
        return wasVisible;
    if (w->needSize && show) {
        // Cleared before the messages go out, so a handler that calls ShowWindow again does not
        // get this first WM_SIZE and WM_MOVE twice.
        w->needSize = false;
        UINT type = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                    : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                               : SIZE_RESTORED;
        send_message(
            hwnd, WM_SIZE, type,
            MAKELPARAM(w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top));
        if ((w = get_window(hwnd)))
            send_message(
                hwnd, WM_MOVE, 0,
                MAKELPARAM(static_cast<SHORT>(w->clientRect.left), static_cast<SHORT>(w->clientRect.top)));
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = window_rect_screen(w);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = RECT{0, 0, w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top};
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    adjust_rect(rect, style, exStyle, menu != FALSE);
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = window_or_error(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = client_origin_screen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = window_or_error(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = client_origin_screen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null or desktop handle stands for the screen, with origin (0,0). All points shift by one
// distance: from a client at (104,123) to one at (50,60) adds (54,63).
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from && from != GetDesktopWindow()) {
        Window* w = window_or_error(from);
        if (!w)
            return 0;
        a = client_origin_screen(w);
    }
    if (to && to != GetDesktopWindow()) {
        Window* w = window_or_error(to);
        if (!w)
            return 0;
        b = client_origin_screen(w);
    }
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A shift of (0,0) also returns 0, so clearing the error lets the caller tell it from a
    // failure.
    SetLastError(0);
    return MAKELONG(static_cast<SHORT>(dx), static_cast<SHORT>(dy));
}

namespace {
// Returns the deepest child under the point, or null if no direct child is hit. Where siblings
// overlap, the first one in the children list wins.
HWND child_at(Window* w, POINT screen, bool skipTransparent) {
    POINT origin = client_origin_screen(w);
    for (HWND child : w->children) {
        Window* c = get_window(child);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED && false))
            continue;
        RECT r = window_rect_screen(c);
        (void)origin;
        if (!PtInRect(&r, screen))
            continue;
        // Skipping a transparent child skips its descendants too, and the search goes on with the
        // next sibling.
        if (skipTransparent && (c->exStyle & WS_EX_TRANSPARENT))
            continue;
        HWND deeper = child_at(c, screen, skipTransparent);
        return deeper ? deeper : child;
    }
    return nullptr;
}
} // namespace

HWND WINAPI WindowFromPoint(POINT point) {
    for (HWND top : top_level_windows()) {
        Window* w = get_window(top);
        if (!w || !(w->style & WS_VISIBLE) || w->destroying)
            continue;
        RECT r = window_rect_screen(w);
        if (!PtInRect(&r, point))
            continue;
        // The region is relative to the window's upper left corner, so the screen point is shifted
        // first. A point outside it falls through to the next window.
        if (w->windowRegion && !PtInRegion(w->windowRegion, point.x - r.left, point.y - r.top))
            continue;
        if (w->exStyle & WS_EX_TRANSPARENT && w->exStyle & WS_EX_LAYERED)
            continue;
        HWND child = child_at(w, point, true);
        return child ? child : top;
    }
    return nullptr;
}

// Takes a point in the parent's client coordinates and looks at direct children only, hidden ones
// included. A point on no child gives the parent itself.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    Window* w = window_or_error(parent);
    if (!w)
        return nullptr;
    RECT client{0, 0, w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top};
    RECT whole = w->windowRect;
    // Moves the window rectangle into client coordinates, so the frame counts as inside: a window
    // at (100,100) with its client at (104,123) starts at (-4,-23).
    OffsetRect(&whole, -w->clientRect.left, -w->clientRect.top);
    if (!PtInRect(&whole, point))
        return nullptr;
    (void)client;
    for (HWND child : w->children) {
        Window* c = get_window(child);
        if (c && PtInRect(&c->windowRect, point))
            return child;
    }
    return parent;
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = window_or_error(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // ShowWindow saves normalRect before it minimises or maximises; in the normal state the
    // current rectangle is the answer.
    placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->windowRect;
    return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
    // Without SWP_NOACTIVATE, a visible top-level window is activated as well as raised.
    return set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The window owns the region from here on and deletes it when replaced or when the window goes.
int WINAPI SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return 0;
    RECT box = {};
    // Checked before the window takes the region: on an error the old region stays and the caller
    // still owns the new one. A null region is valid and removes the old one.
    const int kind = region ? GetRgnBox(region, &box) : kSimpleRegion;
    if (kind == kRegionError) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A single rectangle that covers the whole window (a round-corner region without corners) clips
    // nothing, so only other shapes are short of what Windows shows.
    const LONG width = w->windowRect.right - w->windowRect.left;
    const LONG height = w->windowRect.bottom - w->windowRect.top;
    const bool clipsNothing = !region || (kind == kSimpleRegion && box.left <= 0 && box.top <= 0 &&
                                          box.right >= width && box.bottom >= height);
    HRGN old = w->windowRegion;
    w->windowRegion = region;
    // Setting the same handle again must not delete the region the window has just been given.
    if (old && old != region)
        DeleteObject(old);
    if (!clipsNothing)
        USER_FIXME_ONCE("SetWindowRgn: the region limits hit testing but the display does not clip to it");
    // Nothing moves here; SWP_FRAMECHANGED carries the call past the early return, so the window
    // is still told of the change.
    set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                       (redraw ? 0 : SWP_NOREDRAW));
    return 1;
}

int WINAPI GetWindowRgn(HWND hwnd, HRGN region) {
    Window* w = window_or_error(hwnd);
    if (!w || !region || !w->windowRegion)
        return kRegionError;
    // Copies into the caller's region, so the window keeps its own. The result is the kind of
    // region copied.
    return CombineRgn(region, w->windowRegion, nullptr, kRgnCopy);
}
