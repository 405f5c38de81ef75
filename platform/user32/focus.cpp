// Activation, keyboard focus, enabling and mouse capture. One GUI thread owns the active window; the
// foreground window is the active window of the thread that activated last.
#include "user32_private.h"

namespace skinwin32::user {
namespace {
// One value shared by all queues, while active, focus and capture are kept per Queue.
// activate_window sets it; drop_activation and focus_window_destroyed clear it when it names the
// window that goes.
HWND g_foreground = nullptr;

// Climbs parent links to the top-level window; owner links are not followed. Returns null when
// hwnd or a parent on the way no longer resolves.
HWND root_of(HWND hwnd) {
    Window* w = get_window(hwnd);
    while (w && w->parent)
        w = get_window(w->parent);
    return w ? w->handle : nullptr;
}

// A visible, enabled owner comes first, so closing a dialog returns to the window that owns it.
// Otherwise the first window of this thread in top-level order that can take activation wins.
HWND next_to_activate(HWND leaving) {
    Window* l = get_window(leaving);
    if (l && l->owner)
        if (Window* o = get_window(l->owner); o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
            return o->handle;
    for (HWND top : top_level_windows()) {
        Window* w = get_window(top);
        if (!w || top == leaving || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || w->destroying ||
            w->threadId != current_thread_id() || (w->exStyle & WS_EX_NOACTIVATE))
            continue;
        return top;
    }
    return nullptr;
}
} // namespace

// Tells the old window first, then switches the state, then tells the new one. Handlers may
// destroy either window, hence the repeated get_window checks between sends.
void activate_window(HWND hwnd, bool mouse) {
    Window* w = get_window(hwnd);
    if (!w)
        return;
    Queue* q = w->queue;
    HWND old = q->active;
    if (old == hwnd)
        return;
    if (old && get_window(old)) {
        send_message(old, WM_NCACTIVATE, FALSE, 0);
        send_message(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    } else {
        // With no live window to deactivate, the queue goes from inactive to active, so
        // WM_ACTIVATEAPP is sent here and not on a switch between two windows.
        send_message(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (!get_window(hwnd))
        return;
    // Set before the messages below, so a handler that calls SetFocus inside hwnd finds its root
    // already active and does not activate it again.
    q->active = hwnd;
    g_foreground = hwnd;
    bring_to_top(hwnd);
    if (w->driverWindow && driver())
        driver()->activate(w->driverWindow);
    send_message(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (!get_window(hwnd))
        return;
    send_message(hwnd, WM_ACTIVATE, mouse ? WA_CLICKACTIVE : WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

namespace {

// The active window of the queue loses activation and nothing takes its place: the messages Windows
// sends, each only while the window still lives.
void drop_activation(Queue* q, HWND hwnd) {
    send_message(hwnd, WM_NCACTIVATE, FALSE, 0);
    if (get_window(hwnd))
        send_message(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    // The handlers above may have activated another window; clearing without this test would wipe
    // out that newer activation.
    if (q->active == hwnd)
        q->active = nullptr;
    if (g_foreground == hwnd)
        g_foreground = nullptr;
    if (get_window(hwnd))
        send_message(hwnd, WM_ACTIVATEAPP, FALSE, 0);
}

// Keyboard focus inside a window that lost activation goes nowhere.
void drop_focus_within(Queue* q, HWND hwnd) {
    if (q->focus && (q->focus == hwnd || IsChild(hwnd, q->focus)))
        SetFocus(nullptr);
}

} // namespace

// A notice for a window that is no longer active is ignored. Unlike deactivate_for_hide, this
// picks no successor.
void display_focus_lost(HWND hwnd) {
    Window* w = get_window(hwnd);
    if (!w || w->queue->active != hwnd)
        return;
    drop_activation(w->queue, hwnd);
    drop_focus_within(w->queue, hwnd);
}

void deactivate_for_hide(HWND hwnd) {
    Window* w = get_window(hwnd);
    if (!w)
        return;
    // Taken before any message is sent, because w may not outlive the handlers while the queue is
    // still needed below.
    Queue* q = w->queue;
    if (q->active == hwnd) {
        HWND next = next_to_activate(hwnd);
        if (next)
            activate_window(next, false);
        else
            drop_activation(q, hwnd);
    }
    drop_focus_within(q, hwnd);
}

// Only clears handles and sends no messages, since the window is going away. The display's capture
// is released along with the queue's.
void focus_window_destroyed(Queue* q, HWND hwnd) {
    if (q->focus == hwnd)
        q->focus = nullptr;
    if (q->active == hwnd)
        q->active = nullptr;
    if (g_foreground == hwnd)
        g_foreground = nullptr;
    if (q->capture == hwnd) {
        q->capture = nullptr;
        if (driver())
            driver()->set_capture(nullptr);
    }
    if (q->caretWindow == hwnd)
        q->caretWindow = nullptr;
}

} // namespace skinwin32::user

using namespace skinwin32::user;

HWND WINAPI SetFocus(HWND hwnd) {
    Queue* q = current_queue();
    HWND old = q->focus;
    if (!hwnd) {
        // Cleared before WM_KILLFOCUS, so a handler that calls GetFocus already sees null.
        q->focus = nullptr;
        if (old && get_window(old))
            send_message(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    if (w->threadId != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (w->style & (WS_MINIMIZE | WS_DISABLED))
        return nullptr;
    if (old == hwnd)
        return old;
    HWND root = root_of(hwnd);
    if (root && q->active != root) {
        activate_window(root, false);
        if (!get_window(hwnd))
            return nullptr;
        // Activation handlers may have moved the focus themselves, so it is read again; if it
        // already landed on hwnd, nothing is left to send.
        old = q->focus;
        if (old == hwnd)
            return old;
    }
    q->focus = hwnd;
    if (old && get_window(old))
        send_message(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may destroy hwnd or move the focus on, and then WM_SETFOCUS would
    // be untrue.
    if (get_window(hwnd) && q->focus == hwnd)
        send_message(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetFocus() {
    return current_queue()->focus;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
    Queue* q = current_queue();
    HWND old = q->active;
    if (!hwnd) {
        // Null gives up activation the same way hiding does: another window takes it if one
        // qualifies.
        if (old)
            deactivate_for_hide(old);
        return old;
    }
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    if (w->parent)
        hwnd = root_of(hwnd);
    activate_window(hwnd, false);
    return old;
}

HWND WINAPI GetActiveWindow() {
    return current_queue()->active;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    activate_window(root_of(hwnd), false);
    return TRUE;
}

HWND WINAPI GetForegroundWindow() {
    return g_foreground && get_window(g_foreground) ? g_foreground : nullptr;
}

// Returns whether the window was disabled before the call, not whether the call worked. Asking for
// the state it already has sends no messages.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        send_message(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        send_message(hwnd, WM_CANCELMODE, 0, 0);
        if (!(w = get_window(hwnd)))
            return FALSE;
        // Set before the focus is dropped, so a WM_KILLFOCUS handler that tries to take the focus
        // back is refused by SetFocus.
        w->style |= WS_DISABLED;
        Queue* q = w->queue;
        if (q->focus && (q->focus == hwnd || IsChild(hwnd, q->focus)))
            SetFocus(nullptr);
        if (q->capture == hwnd)
            ReleaseCapture();
        if (get_window(hwnd))
            send_message(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

HWND WINAPI SetCapture(HWND hwnd) {
    Queue* q = current_queue();
    HWND old = q->capture;
    if (hwnd && !get_window(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    q->capture = hwnd;
    // The display is given the driver window of the top-level ancestor, so capture by a child is
    // mapped to its root.
    if (Window* w = get_window(hwnd); w && driver())
        driver()->set_capture(root_of(hwnd) ? get_window(root_of(hwnd))->driverWindow : nullptr);
    if (old && old != hwnd && get_window(old))
        send_message(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL WINAPI ReleaseCapture() {
    Queue* q = current_queue();
    HWND old = q->capture;
    if (!old)
        return TRUE;
    // Cleared before WM_CAPTURECHANGED, so a handler that calls ReleaseCapture again returns at
    // once instead of recursing.
    q->capture = nullptr;
    if (driver())
        driver()->set_capture(nullptr);
    if (get_window(old))
        send_message(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture() {
    HWND c = current_queue()->capture;
    return get_window(c) ? c : nullptr;
}
