// Input from the display: mouse and keyboard events become queued messages for the right window, with
// hit testing, WM_SETCURSOR, click activation, double-click synthesis and mouse tracking (hover, leave).
#include "user32_private.h"

#include <algorithm>
#include <cstdlib>

namespace skinwin32::user {
namespace {
// Bit 0x80 of an entry means the key is down; bit 0x01 is the toggle that key() flips on a fresh
// press. Mouse buttons share the table under their VK codes, and mouse_button changes only their
// down bit.
BYTE g_keys[256];
POINT g_cursor{0, 0};

// The last press that may become the first half of a double click. A null window means there is no
// such press.
struct ClickState {
    HWND window = nullptr;
    UINT message = 0; // the down message of the last click (client or non-client)
    DWORD time = 0;
    POINT pos{0, 0};
} g_click;

// The one tracking request kept at a time; a null window means none. hoverDue is on the now_ms()
// clock and is -1 while no hover is awaited.
struct Tracking {
    HWND window = nullptr;
    DWORD flags = 0;
    DWORD hoverTime = 400;
    POINT hoverPos{0, 0};
    int64_t hoverDue = -1;
} g_track;

// Built from g_keys, so the table must be updated before this is called: a button-down message
// then includes its own button, and the matching up message does not.
WPARAM mouse_key_state() {
    WPARAM mk = 0;
    if (g_keys[VK_LBUTTON] & 0x80)
        mk |= MK_LBUTTON;
    if (g_keys[VK_RBUTTON] & 0x80)
        mk |= MK_RBUTTON;
    if (g_keys[VK_MBUTTON] & 0x80)
        mk |= MK_MBUTTON;
    if (g_keys[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (g_keys[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;
    return mk;
}

// Capture is kept per queue, so every window is asked whether its own queue names it. The walk
// does not stop early; the test on found makes the first match win.
HWND global_capture() {
    HWND found = nullptr;
    for_each_window([&](Window* w) {
        if (!found && w->queue->capture == w->handle)
            found = w->handle;
    });
    return found;
}

// Queues input for the window's own thread, or drops it if the window is gone. The message takes
// its position from g_cursor, so callers set that first.
void post_to(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time) {
    Window* w = get_window(hwnd);
    if (!w)
        return;
    MSG msg{hwnd, message, wParam, lParam, time, g_cursor};
    Queue* q = w->queue;
    {
        std::lock_guard<std::mutex> g(q->lock);
        // Moves of the pointer coalesce: only the latest position matters.
        if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && !q->input.empty()) {
            MSG& last = q->input.back();
            // Only the newest entry is compared, so a move never jumps over a click or key: move,
            // press, move stays three messages.
            if (last.hwnd == hwnd && last.message == message) {
                last = msg;
                return;
            }
        }
        q->input.push_back(msg);
    }
    // Another thread may be asleep in poll() and would not notice the new entry without this.
    if (q != current_queue())
        wake_queue(q);
}

// The SHORT casts keep the sign in 16 bits: during a capture, a pointer 5 pixels left of the
// client area gives x = -5, packed as 0xFFFB.
LPARAM client_lparam(HWND hwnd, POINT screen) {
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    return MAKELPARAM(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y));
}

// Finds the window under the pointer (or the capture window) and its hit-test code.
HWND target_for(POINT pt, LRESULT* hit) {
    // Capture overrides the position: no hit test is sent, and the pointer counts as in the client
    // area even when it is outside the window.
    HWND capture = global_capture();
    if (capture) {
        *hit = HTCLIENT;
        return capture;
    }
    HWND hwnd = WindowFromPoint(pt);
    while (hwnd) {
        LRESULT h = send_message(hwnd, WM_NCHITTEST, 0,
                                 MAKELPARAM(static_cast<SHORT>(pt.x), static_cast<SHORT>(pt.y)));
        // A transparent window passes the question on to its parent; if the whole chain is
        // transparent, there is no target.
        if (h != HTTRANSPARENT) {
            *hit = h;
            // The window procedure has just run and may have destroyed the window. Callers must
            // therefore test the returned handle, not the hit code.
            return get_window(hwnd) ? hwnd : nullptr;
        }
        hwnd = GetParent(hwnd);
    }
    return nullptr;
}

// Ends the tracking request once the pointer leaves the tracked part of the window. Client and
// non-client areas are separate parts, so going from the client area to the frame of the same
// window counts as leaving.
void check_leave(HWND target, LRESULT hit) {
    if (!g_track.window || !(g_track.flags & TME_LEAVE))
        return;
    bool nonClient = (g_track.flags & TME_NONCLIENT) != 0;
    bool inside = target == g_track.window && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
    if (inside)
        return;
    HWND w = g_track.window;
    // A leave is reported once, and a pending hover goes with it. The handle is copied beforehand
    // because this wipes it.
    g_track = Tracking{};
    PostMessageW(w, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

void mouse_move(const backend::InputEvent& e, DWORD time) {
    g_cursor = POINT{e.x, e.y};
    LRESULT hit = HTNOWHERE;
    HWND target = target_for(g_cursor, &hit);
    // Done before the test for a null target, so that moving off all windows also ends the
    // tracking.
    check_leave(target, hit);
    if (g_track.window && (g_track.flags & TME_HOVER)) {
        // Half the double-click size is allowed to each side: with a metric of 4, a move of 2
        // pixels keeps the wait going and one of 3 restarts it from the new position.
        int hw = GetSystemMetrics(SM_CXDOUBLECLK) / 2, hh = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (std::abs(g_cursor.x - g_track.hoverPos.x) > hw ||
            std::abs(g_cursor.y - g_track.hoverPos.y) > hh) {
            g_track.hoverPos = g_cursor;
            g_track.hoverDue = now_ms() + g_track.hoverTime;
        }
    }
    if (!target)
        return;
    // While the mouse is captured no WM_SETCURSOR is sent, so the cursor stays as the capturing
    // window left it.
    if (!global_capture()) {
        send_message(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
        if (!get_window(target))
            return;
    }
    if (hit == HTCLIENT)
        post_to(target, WM_MOUSEMOVE, mouse_key_state(), client_lparam(target, g_cursor), time);
    else
        post_to(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                MAKELPARAM(static_cast<SHORT>(g_cursor.x), static_cast<SHORT>(g_cursor.y)), time);
}

void mouse_button(const backend::InputEvent& e, DWORD time) {
    static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    if (e.button < 0 || e.button > 2)
        return;
    g_cursor = POINT{e.x, e.y};
    // Recorded before a target is looked up, so a release over no window still clears the button.
    if (e.down)
        g_keys[vks[e.button]] |= 0x80;
    else
        g_keys[vks[e.button]] &= static_cast<BYTE>(~0x80);
    LRESULT hit = HTNOWHERE;
    HWND target = target_for(g_cursor, &hit);
    check_leave(target, hit);
    if (g_track.window && (g_track.flags & TME_HOVER))
        g_track.hoverDue = now_ms() + g_track.hoverTime; // a click restarts the hover wait
    if (!target)
        return;
    bool client = hit == HTCLIENT;
    // The messages of each button follow one another in the order down, up, double click. Button 1
    // gives 0x0201 + 3 = 0x0204, WM_RBUTTONDOWN; adding 1 makes it the release, adding 2 the
    // double click.
    UINT base = client ? WM_LBUTTONDOWN + 3 * e.button : WM_NCLBUTTONDOWN + 3 * e.button;
    UINT message = e.down ? base : base + 1;
    if (e.down) {
        if (!global_capture()) {
            // Clicking an inactive window activates it unless it declines.
            HWND top = GetAncestor(target, GA_ROOT);
            Window* tw = get_window(top);
            if (tw && tw->queue->active != top) {
                LRESULT r = send_message(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                         MAKELPARAM(hit, base));
                if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && get_window(top))
                    activate_window(top, true);
                // Activation and delivery are separate answers: MA_NOACTIVATE still delivers the
                // press. A press dropped here is not stored in g_click, so it cannot begin a
                // double click.
                if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
                    return;
                // Activation runs window procedures, which may have destroyed the target.
                if (!get_window(target))
                    return;
            }
            send_message(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, base));
            if (!get_window(target))
                return;
        }
        Window* w = get_window(target);
        // Presses on the frame can always pair up; those in the client area only if the window
        // class asks for it.
        bool allowDouble = !client || (w && (w->cls->style & CS_DBLCLKS));
        int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Comparing base keeps a left press from pairing with a right one, or a client press with
        // one on the frame. The unsigned time difference survives the wrap of the clock: 0x10 -
        // 0xFFFFFFF0 is 32 ms.
        if (allowDouble && g_click.window == target && g_click.message == base &&
            time - g_click.time <= GetDoubleClickTime() && std::abs(g_cursor.x - g_click.pos.x) <= dx &&
            std::abs(g_cursor.y - g_click.pos.y) <= dy) {
            message = base + 2;
            // Forgetting the pair makes a quick third press a plain one, which can then begin a
            // new pair.
            g_click = ClickState{};
        } else {
            g_click = ClickState{target, base, time, g_cursor};
        }
    }
    if (client)
        post_to(target, message, mouse_key_state(), client_lparam(target, g_cursor), time);
    else
        post_to(target, message, static_cast<WPARAM>(hit),
                MAKELPARAM(static_cast<SHORT>(g_cursor.x), static_cast<SHORT>(g_cursor.y)), time);
}

void mouse_wheel(const backend::InputEvent& e, DWORD time) {
    g_cursor = POINT{e.x, e.y};
    Queue* q = current_queue();
    // The wheel follows the keyboard focus, then the active window; the window under the pointer
    // is only the last resort.
    HWND target = q->focus ? q->focus : q->active;
    if (!target)
        target = WindowFromPoint(g_cursor);
    if (!target)
        return;
    post_to(target, e.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
            MAKEWPARAM(mouse_key_state(), static_cast<SHORT>(e.wheel)),
            MAKELPARAM(static_cast<SHORT>(g_cursor.x), static_cast<SHORT>(g_cursor.y)), time);
}

void key(const backend::InputEvent& e, DWORD time) {
    UINT vk = e.vk & 0xFF;
    // Must be read before the table changes: it becomes bit 30 of lParam, which tells a repeat
    // from a first press.
    bool wasDown = (g_keys[vk] & 0x80) != 0;
    auto set = [](UINT k, bool down) {
        if (down) {
            // Only a change from up to down flips the toggle, so auto-repeat leaves it alone.
            if (!(g_keys[k] & 0x80))
                g_keys[k] ^= 0x01;
            g_keys[k] |= 0x80;
        } else {
            g_keys[k] &= static_cast<BYTE>(~0x80);
        }
    };
    set(vk, e.down);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        set(VK_SHIFT, e.down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        set(VK_CONTROL, e.down);
    if (vk == VK_LMENU || vk == VK_RMENU)
        set(VK_MENU, e.down);
    Queue* q = current_queue();
    HWND target = q->focus;
    bool alt = (g_keys[VK_MENU] & 0x80) != 0;
    // Ctrl+Alt is not a system key, so characters typed with that combination arrive as WM_CHAR
    // rather than WM_SYSCHAR.
    bool sys = alt && !(g_keys[VK_CONTROL] & 0x80);
    if (!target) {
        target = q->active;
        // With no focus window, keys go to the active window as system keys.
        sys = true;
    }
    if (!target)
        return;
    UINT message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 in the low word, scan code in bits 16 to 23: scan 0x1E gives 0x001E0001, and
    // its release 0xC01E0001.
    DWORD bits = 1u | ((e.scan & 0xFF) << 16);
    if (alt)
        bits |= 1u << 29;
    if (wasDown)
        bits |= 1u << 30;
    if (!e.down)
        bits |= 0xC0000000u;
    // The upper half carries the character to TranslateMessage: ch in bits 32 to 47, ch2 in bits
    // 48 to 63. As bits is unsigned, its bit 31 does not spread into them.
    LPARAM lParam = static_cast<LPARAM>(bits) | (static_cast<LPARAM>(e.ch) << 32) |
                    (e.ch ? static_cast<LPARAM>(e.ch2) << 48 : 0);
    post_to(target, message, vk, lParam, time);
}

void mouse_leave(const backend::InputEvent& e) {
    g_cursor = POINT{e.x, e.y};
    // A capturing window keeps receiving the mouse wherever it goes, so leaving the display is no
    // leave for it.
    if (!global_capture())
        check_leave(nullptr, HTNOWHERE);
}

// What the display did to a window on its own. Only the owner thread may run the window's procedure, so
// news about a window of another thread is dropped.
void window_event(const backend::InputEvent& e) {
    Window* w = get_window(e.window);
    if (!w || w->threadId != current_thread_id() || w->destroying || w->parent)
        return;
    HWND hwnd = e.window;
    switch (e.kind) {
    case backend::InputEvent::WindowMoved: {
        const RECT& r = e.rect;
        // A report of the rectangle already known needs no messages, and a minimized window keeps
        // its stored one.
        if (EqualRect(&r, &w->windowRect) || (w->style & WS_MINIMIZE))
            return;
        set_window_pos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case backend::InputEvent::WindowExposed: {
        RECT r = e.rect;
        RECT client{0, 0, w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top};
        if (!IntersectRect(&r, &r, &client))
            return;
        // What the window last showed goes back at once; the window repaints the area as well.
        UnionRect(&w->dirty, &w->dirty, &r);
        invalidate(w, &r, true, true);
        break;
    }
    case backend::InputEvent::WindowShown:
        if (e.down && (w->style & WS_VISIBLE))
            invalidate(w, nullptr, true, true);
        break;
    case backend::InputEvent::WindowFocus:
        if (e.down) {
            if (w->queue->active != hwnd && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
                activate_window(hwnd, false);
        } else {
            display_focus_lost(hwnd);
        }
        break;
    case backend::InputEvent::WindowClose:
        // Posted as a command instead of destroying the window here, so its procedure can still
        // refuse to close.
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case backend::InputEvent::WindowGone:
        DestroyWindow(hwnd);
        // A loop that runs until its window is gone (a modal loop) waits in GetMessage with nothing else
        // to come: a message of its own lets it look again.
        PostThreadMessageW(current_thread_id(), WM_NULL, 0, 0);
        break;
    default:
        break;
    }
}
} // namespace

void input_event(const backend::InputEvent& e) {
    DWORD time = e.time ? e.time : message_time_now();
    switch (e.kind) {
    case backend::InputEvent::MouseMove:
        mouse_move(e, time);
        break;
    case backend::InputEvent::MouseButton:
        mouse_button(e, time);
        break;
    case backend::InputEvent::MouseWheel:
        mouse_wheel(e, time);
        break;
    case backend::InputEvent::Key:
        key(e, time);
        break;
    case backend::InputEvent::MouseLeave:
        mouse_leave(e);
        break;
    default:
        // All remaining kinds concern a window rather than a device.
        window_event(e);
        break;
    }
}

// Marks the button as up without posting a message; later mouse messages no longer report it as
// held.
void input_button_taken(int button) {
    static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    if (button >= 0 && button <= 2)
        g_keys[vks[button]] &= static_cast<BYTE>(~0x80);
}

// Runs on each pass of pump_sources and posts the hover message once its time has come.
void input_tick() {
    if (!g_track.window || !(g_track.flags & TME_HOVER) || g_track.hoverDue < 0)
        return;
    if (now_ms() < g_track.hoverDue)
        return;
    HWND hwnd = g_track.window;
    g_track.flags &= ~TME_HOVER;
    g_track.hoverDue = -1;
    // Hover is reported once, but a leave request on the same window lives on. The flags are kept,
    // as TME_NONCLIENT is still read below.
    if (!(g_track.flags & TME_LEAVE))
        g_track.window = nullptr;
    if (!get_window(hwnd))
        return;
    if (g_track.flags & TME_NONCLIENT)
        PostMessageW(hwnd, WM_NCMOUSEHOVER, HTCLIENT,
                     MAKELPARAM(static_cast<SHORT>(g_cursor.x), static_cast<SHORT>(g_cursor.y)));
    else
        PostMessageW(hwnd, WM_MOUSEHOVER, mouse_key_state(), client_lparam(hwnd, g_cursor));
}

// When input_tick next has work, or -1; wait_for_queue shortens its sleep to this, since no event
// would wake it for a hover.
int64_t input_next_due() {
    return g_track.window && (g_track.flags & TME_HOVER) ? g_track.hoverDue : -1;
}

// Without this, a later window that got the same handle value could inherit the tracking or
// complete a double click.
void input_window_destroyed(HWND hwnd) {
    if (g_track.window == hwnd)
        g_track = Tracking{};
    if (g_click.window == hwnd)
        g_click = ClickState{};
}

POINT cursor_pos() {
    return g_cursor;
}

// Changes only the stored position: no message is sent and the display is not told, unlike
// SetCursorPos.
void set_cursor_pos_internal(POINT p) {
    g_cursor = p;
}

} // namespace skinwin32::user

using namespace skinwin32::user;

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = g_cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    RECT s{};
    driver()->screen_rect(&s, nullptr);
    // The right and bottom edges are exclusive: on a screen from 0 to 1920 the largest x is 1919.
    x = std::min<int>(std::max<int>(x, s.left), s.right - 1);
    y = std::min<int>(std::max<int>(y, s.top), s.bottom - 1);
    driver()->set_cursor_pos(x, y);
    skinwin32::backend::InputEvent e;
    e.kind = skinwin32::backend::InputEvent::MouseMove;
    e.x = x;
    e.y = y;
    // Takes the path of a real move, so hit testing and WM_SETCURSOR may run window procedures
    // before this returns.
    input_event(e);
    return TRUE;
}

SHORT WINAPI GetKeyState(int vk) {
    BYTE k = g_keys[vk & 0xFF];
    // 0xFF80 makes the result negative while the key is down, which callers test with < 0; down
    // and toggled gives 0xFF81.
    return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vk) {
    return (g_keys[vk & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI GetKeyboardState(LPBYTE state) {
    if (!state)
        return FALSE;
    for (int i = 0; i < 256; ++i)
        state[i] = g_keys[i];
    return TRUE;
}

BOOL WINAPI SetKeyboardState(LPBYTE state) {
    if (!state) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (int i = 0; i < 256; ++i)
        g_keys[i] = state[i];
    return TRUE;
}

UINT WINAPI GetDoubleClickTime() {
    return 500;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    // 32-bit callers pass 16, 64-bit ones 24: both layouts agree up to the hover time on 64-bit hosts.
    if (!tme || (tme->cbSize != sizeof(TRACKMOUSEEVENT) && tme->cbSize != 16)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Answered before the window check, as a query need not name a window.
    if (tme->dwFlags & TME_QUERY) {
        tme->dwFlags = g_track.flags;
        tme->hwndTrack = g_track.window;
        tme->dwHoverTime = g_track.hoverTime;
        return TRUE;
    }
    if (!get_window(tme->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DWORD wanted = tme->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT);
    if (tme->dwFlags & TME_CANCEL) {
        if (g_track.window == tme->hwndTrack) {
            g_track.flags &= ~(wanted & (TME_HOVER | TME_LEAVE));
            // TME_NONCLIENT alone tracks nothing, so the request is dropped once neither hover nor
            // leave remains.
            if (!(g_track.flags & (TME_HOVER | TME_LEAVE)))
                g_track = Tracking{};
        }
        return TRUE;
    }
    DWORD hoverTime = tme->dwHoverTime == HOVER_DEFAULT || tme->dwHoverTime == 0 ? 400 : tme->dwHoverTime;
    LRESULT hit = HTNOWHERE;
    HWND under = WindowFromPoint(g_cursor);
    if (under == tme->hwndTrack)
        hit = send_message(under, WM_NCHITTEST, 0,
                           MAKELPARAM(static_cast<SHORT>(g_cursor.x), static_cast<SHORT>(g_cursor.y)));
    bool nonClient = (wanted & TME_NONCLIENT) != 0;
    // The same rule as in check_leave; if the two differed, a request accepted here could end at
    // the next move.
    bool inside = under == tme->hwndTrack && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
    if (!inside) {
        // Leaving is reported at once when the pointer is elsewhere already.
        if (wanted & TME_LEAVE)
            PostMessageW(tme->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // A request for another window replaces the old one without a leave message. For the same
    // window the flags add up, so asking for hover keeps an earlier leave request.
    if (g_track.window != tme->hwndTrack)
        g_track = Tracking{};
    g_track.window = tme->hwndTrack;
    g_track.flags |= wanted;
    if (wanted & TME_HOVER) {
        g_track.hoverTime = hoverTime;
        g_track.hoverPos = g_cursor;
        g_track.hoverDue = now_ms() + hoverTime;
    }
    return TRUE;
}

BOOL WINAPI _TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    return TrackMouseEvent(tme);
}
