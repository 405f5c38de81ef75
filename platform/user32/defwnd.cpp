// The default window procedure: frame hit testing and sizing by style, caption drag and double-click,
// system commands, cursors, text, erasing and the WM_WINDOWPOSCHANGED -> WM_MOVE/WM_SIZE translation.
#include "platform/common/xproc.h"
#include "user32_private.h"

#include <algorithm>
#include <cstring>

namespace skinwin32::user {
namespace {

// Supplies the behaviour a window gets for messages its own procedure leaves alone. A mouse
// position is turned into a hit code by hit_test; DefWindowProcW turns presses and releases on
// those codes into WM_SYSCOMMAND, and sys_command closes, shows or moves the window. Going through
// messages at each stage lets the window's own procedure step in. Sent messages can destroy the
// window, so code that continues after one looks the handle up again with get_window instead of
// trusting an old Window pointer.
LRESULT hit_test(Window* w, POINT pt) {
    RECT win = window_rect_screen(w);
    if (!PtInRect(&win, pt))
        return HTNOWHERE;
    POINT co = client_origin_screen(w);
    // Only the size is taken from clientRect; the position comes from the screen origin, because
    // pt is in screen coordinates.
    RECT client{co.x, co.y, co.x + (w->clientRect.right - w->clientRect.left),
                co.y + (w->clientRect.bottom - w->clientRect.top)};
    if (PtInRect(&client, pt))
        return HTCLIENT;
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;
    RECT f{0, 0, 0, 0};
    // Growing an empty rectangle by the frame leaves its left side at minus the border width, so a
    // left of -4 means a frame of 4. The client edge is masked out so that it does not count as a
    // sizing border.
    adjust_rect(&f, w->style, w->exStyle & ~WS_EX_CLIENTEDGE, false);
    int frame = -f.left;
    // Sizing borders.
    if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
        // Corners reach further along the border than its thickness, to be easier to grab. With a
        // frame of 4 and a button width of 18 the reach is 22: on the left border, 10 pixels below
        // the top gives HTTOPLEFT and 30 pixels gives HTLEFT in a tall window.
        int corner = GetSystemMetrics(SM_CXSIZE) + frame;
        bool left = pt.x < win.left + frame, right = pt.x >= win.right - frame;
        bool top = pt.y < win.top + frame, bottom = pt.y >= win.bottom - frame;
        if (left || right || top || bottom) {
            bool nearTop = pt.y < win.top + corner, nearBottom = pt.y >= win.bottom - corner;
            bool nearLeft = pt.x < win.left + corner, nearRight = pt.x >= win.right - corner;
            if (left)
                return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
            if (right)
                return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
            if (top)
                return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
            return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
        }
    } else if (pt.x < win.left + frame || pt.x >= win.right - frame || pt.y < win.top + frame ||
               pt.y >= win.bottom - frame) {
        return HTBORDER;
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        int captionBottom = win.top + frame +
                            GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        if (pt.y < captionBottom) {
            int button = GetSystemMetrics(SM_CXSIZE);
            // Buttons are measured from the right edge inwards. With right at 400 and a width of
            // 18, close starts at 382, maximize at 364 and minimize at 346. Either box style
            // reserves both of the last two places.
            int right = win.right - frame;
            if (w->style & WS_SYSMENU) {
                if (pt.x < win.left + frame + button && !(w->exStyle & WS_EX_TOOLWINDOW))
                    return HTSYSMENU;
                if (pt.x >= right - button)
                    return HTCLOSE;
                right -= button;
                if ((w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) && !(w->exStyle & WS_EX_TOOLWINDOW)) {
                    if (pt.x >= right - button)
                        return HTMAXBUTTON;
                    right -= button;
                    if (pt.x >= right - button)
                        return HTMINBUTTON;
                }
            }
            return HTCAPTION;
        }
    }
    // What remains is non-client area below the caption, or inside the frame of a window without
    // one, such as the client edge.
    return HTBORDER;
}

HBRUSH class_brush(Window* w) {
    HBRUSH b = w->cls->background;
    uintptr_t v = reinterpret_cast<uintptr_t>(b);
    // A small value is a system colour index plus one, which keeps index 0 apart from no brush:
    // COLOR_WINDOW + 1 is 6 and looks up colour 5. Null falls through and is returned as null.
    if (v && v <= 31)
        return GetSysColorBrush(static_cast<int>(v - 1)); // COLOR_* + 1
    return b;
}

LRESULT set_cursor_default(Window* w, WPARAM wParam, LPARAM lParam) {
    // Saved first because the parent's handler may destroy this window, after which w must not be
    // read.
    HWND hwnd = w->handle;
    // A child asks its parent first; the parent may decide for it.
    if ((w->style & WS_CHILD) && w->parent)
        if (send_message(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    if (!(w = get_window(hwnd)))
        return FALSE;
    // The cast to short restores the sign: HTERROR is -2 and would otherwise arrive as 65534 and
    // miss its case.
    short hit = static_cast<short>(LOWORD(lParam));
    switch (hit) {
    case HTCLIENT:
        if (w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        // Without a class cursor the current shape stays and the message counts as unhandled.
        return FALSE;
    case HTLEFT:
    case HTRIGHT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    case HTTOP:
    case HTBOTTOM:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
        return TRUE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENESW));
        return TRUE;
    case HTERROR:
        return FALSE;
    default:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
}

LRESULT sys_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* w = get_window(hwnd);
    if (!w)
        return 0;
    // The low four bits carry the hit code or sizing edge and must be dropped before comparing:
    // 0xF012 from a caption drag becomes SC_MOVE, 0xF010.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        // Sent as a message, not destroyed directly, so the window can ask the user or refuse.
        send_message(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MOVE:
        if (!(w->style & WS_MAXIMIZE))
            run_move_loop(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case SC_SIZE:
        USER_FIXME_ONCE("SC_SIZE: sizing a window with the mouse is not implemented");
        break;
    default:
        break;
    }
    return 0;
}
} // namespace

// The move loop of SC_MOVE: follows the mouse with the window until the button comes up.
void run_move_loop(HWND hwnd, POINT start) {
    Window* w = get_window(hwnd);
    if (!w)
        return;
    Queue* q = current_queue();
    // Only a press that is still held starts a drag; a synthetic press would otherwise wait forever.
    bool pendingUp = false;
    {
        std::lock_guard<std::mutex> g(q->lock);
        // The button may already be up while its release still waits in the queue. Such a short
        // drag still runs the loop, which then finds the release and finishes.
        for (const MSG& m : q->input)
            pendingUp |= m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
    }
    if (!(GetAsyncKeyState(VK_LBUTTON) < 0) && !pendingUp)
        return;
    // A window manager moves the window better than we can (it knows the desktop's edges and panels);
    // the button's release then goes to it, not to us.
    if (!pendingUp && !w->parent && w->driverWindow && driver()->begin_move(w->driverWindow, start)) {
        input_button_taken(0);
        return;
    }
    // Each position is computed from this starting rectangle and the total mouse travel, so
    // rounding or a handler's adjustment never accumulates. From a press at (100,50), a mouse at
    // (130,45) means 30 right and 5 up.
    RECT origin = w->windowRect;
    SetCapture(hwnd);
    send_message(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    bool done = false;
    // Checked anew every round, because a dispatched message can destroy the window or take the
    // capture away.
    while (!done && get_window(hwnd) && GetCapture() == hwnd) {
        MSG msg;
        // No window or message filter is given, so the loop also has to serve the thread's other
        // messages.
        if (!peek_internal(&msg, nullptr, 0, 0, PM_REMOVE)) {
            wait_for_queue(q, -1);
            continue;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: {
            RECT r = origin;
            OffsetRect(&r, msg.pt.x - start.x, msg.pt.y - start.y);
            // The handler may edit the rectangle in place, for instance to snap to an edge, and
            // the edited position is the one applied.
            send_message(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            if (get_window(hwnd))
                set_window_pos(hwnd, nullptr, r.left, r.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP: {
            RECT r = origin;
            OffsetRect(&r, msg.pt.x - start.x, msg.pt.y - start.y);
            // The release can carry a point that no move message reported. If the window already
            // stands there, no further WM_MOVING is sent.
            if (Window* cur = get_window(hwnd);
                cur && (cur->windowRect.left != r.left || cur->windowRect.top != r.top)) {
                send_message(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
                if (get_window(hwnd))
                    set_window_pos(hwnd, nullptr, r.left, r.top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            done = true;
            break;
        }
        case WM_KEYDOWN:
            // Escape puts the window back where the drag began; Return ends the drag and keeps the
            // current position. Other key presses are swallowed.
            if (msg.wParam == VK_ESCAPE) {
                set_window_pos(hwnd, nullptr, origin.left, origin.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                done = true;
            } else if (msg.wParam == VK_RETURN) {
                done = true;
            }
            break;
        case WM_QUIT:
            // This loop has removed WM_QUIT from the queue, so it is posted again; otherwise the
            // application's main loop would never see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            done = true;
            break;
        default:
            // Remaining client and non-client mouse messages are dropped, so a drag does not click
            // or scroll anything.
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
                break;
            if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)
                break;
            // Paints, timers and the like still reach their windows during the drag.
            DispatchMessageW(&msg);
            break;
        }
    }
    // Capture is released just if it is still ours; another window may have taken it, which is
    // also a way for the loop to end.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Balances WM_ENTERSIZEMOVE however the loop ended, unless the window is gone.
    if (get_window(hwnd))
        send_message(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace skinwin32::user

using namespace skinwin32;
using namespace skinwin32::user;

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = get_window(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        // The text is stored directly, without WM_SETTEXT. A numeric name is not a string pointer
        // and is skipped.
        if (auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    case WM_NCCALCSIZE:
        // A nonzero wParam means lParam points at NCCALCSIZE_PARAMS, whose first rectangle is the
        // proposed window; otherwise it points at a single RECT. Either is turned into the client
        // area in place.
        if (wParam) {
            if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam))
                nc_calc_default(w, &p->rgrc[0]);
        } else if (auto* r = reinterpret_cast<RECT*>(lParam)) {
            nc_calc_default(w, r);
        }
        return 0;
    case WM_NCHITTEST:
        // The signed macros matter: screen coordinates are negative on a monitor left of or above
        // the primary one.
        return hit_test(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
        switch (wParam) {
        case HTCAPTION:
            send_message(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
            break;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            // Maps the hit code to a sizing edge from 1 to 8: HTLEFT (10) gives SC_SIZE + 1 and
            // HTBOTTOMRIGHT (17) gives SC_SIZE + 8.
            if (w->style & WS_THICKFRAME)
                send_message(hwnd, WM_SYSCOMMAND, SC_SIZE + wParam - (HTLEFT - 1), lParam);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A double-click on the caption toggles between maximized and restored; a minimized window
        // is restored first.
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            send_message(hwnd, WM_SYSCOMMAND,
                         (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
            send_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_NCLBUTTONUP:
        // Caption buttons act on release, not on press, so sliding off before letting go cancels
        // the click.
        switch (wParam) {
        case HTCLOSE:
            send_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            break;
        case HTMAXBUTTON:
            send_message(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            break;
        case HTMINBUTTON:
            send_message(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSCOMMAND:
        return sys_command(hwnd, wParam, lParam);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETCURSOR:
        return set_cursor_default(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            LRESULT r = send_message(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            // A nonzero answer from the parent settles it; zero leaves the choice to this window's
            // own style.
            if (r)
                return r;
        }
        return (w->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            HWND focus = w->queue->focus;
            // Focus already on the window or one of its descendants is left alone, so a child that
            // took it earlier keeps it.
            if (focus != hwnd && !IsChild(hwnd, focus))
                SetFocus(hwnd);
        }
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        window_pos_changing_default(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        window_pos_changed_default(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = class_brush(w);
        // Returning 0 reports the background as not erased, leaving that to the window's painting
        // code.
        if (!brush)
            return 0;
        RECT client{0, 0, w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top};
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair draws nothing but validates the update region; without it WM_PAINT would be
        // generated again and again.
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        w->text = text ? text : u"";
        if (w->driverWindow)
            driver()->set_title(w->driverWindow, w->text.c_str());
        // Just top-level windows that have finished creation are published to other processes, so
        // children and half-built windows stay out.
        if (!w->parent && w->created)
            xproc::publish_window(hwnd, w->cls->name.c_str(), w->text.c_str());
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam counts the terminator, the return value does not: "Hello" with a wParam of 4
        // copies "Hel" and returns 3.
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        w->text.copy(buffer, n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SYSKEYDOWN:
        // 0x2000 in the high word is bit 29 of lParam, set while Alt is held, so F4 without Alt
        // does not close the window.
        if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000))
            send_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // Each child passes the wheel to its parent, so an unhandled turn climbs until a procedure
        // handles it or a top-level window is reached.
        if ((w->style & WS_CHILD) && w->parent)
            return send_message(w->parent, message, wParam, lParam);
        return 0;
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_SETICON: {
        // Any wParam other than ICON_BIG selects the small icon. The previous handle is returned
        // and not destroyed here.
        HICON old = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        (wParam == ICON_BIG ? w->iconBig : w->iconSmall) = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SETREDRAW:
        USER_FIXME_ONCE("WM_SETREDRAW is ignored");
        return 0;
    default:
        return 0;
    }
}
