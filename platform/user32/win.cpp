// Windows: the handle table, creation and destruction with their message sequences, window longs,
// properties, text, relationships and lookup.
#include "platform/common/process.h"
#include "platform/common/xproc.h"
#include "user32_private.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <unistd.h>
#include <unordered_map>

namespace skinwin32::user {
namespace {
// Holds the windows of this process in a table keyed by the low half of the handle, beside a
// z-order list of top-level windows and a graveyard of destroyed ones; this lock guards all three.
// Creation registers a window and then sends its messages. Because a window procedure may destroy
// the window, the pointer is fetched again with get_window after a message before it is used.
// Destruction sends WM_DESTROY from the parent down, then frees from the children up, and the
// objects stay in the graveyard until the thread has left its window procedures. Lookups that
// concern other processes go through xproc.
std::recursive_mutex g_table_lock;
// A function-local static is built on the first call, so its use does not depend on the order in
// which global objects of different source files are initialised.
std::unordered_map<uint32_t, std::unique_ptr<Window>>& table() {
    static std::unordered_map<uint32_t, std::unique_ptr<Window>> t;
    return t;
}
std::vector<HWND>& z_order() {
    static std::vector<HWND> z;
    return z;
}
// Destroyed windows wait here because frames further up the stack may still hold a Window pointer;
// free_graveyard releases them.
std::vector<std::unique_ptr<Window>>& graveyard() {
    static std::vector<std::unique_ptr<Window>> g;
    return g;
}
uint32_t g_next_serial = 0x10;

// The cast keeps the low 32 bits and drops the process id, so two handles of different processes
// can share a serial. That is why get_window also compares the whole handle.
uint32_t serial_of(HWND hwnd) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
}

bool is_local(HWND hwnd) {
    return hwnd && xproc::owner_pid_of(hwnd) == static_cast<DWORD>(skinwin32::own_process_id());
}

// Sends WM_DESTROY to the window first and then down the tree, freeing nothing itself. A child
// that has not reached WM_CREATE yet is passed over together with its own children.
void send_destroy(HWND hwnd) {
    send_message(hwnd, WM_DESTROY, 0, 0);
    Window* w = get_window(hwnd);
    if (!w)
        return;
    // A procedure may create or destroy children while the loop runs, so it walks a copy and looks
    // up each handle again.
    std::vector<HWND> kids = w->children;
    for (HWND child : kids)
        if (Window* c = get_window(child); c && !c->created)
            continue;
        else if (c)
            send_destroy(child);
}

// Frees the children first, then sends WM_NCDESTROY, then removes the window from its queue,
// parent, display and table. It sends no WM_DESTROY; DestroyWindow has send_destroy do that
// beforehand.
void free_window(HWND hwnd) {
    Window* w = get_window(hwnd);
    if (!w)
        return;
    // Each freed child erases itself from its parent's list, which would invalidate an iterator
    // over that list, so the loop needs a copy.
    std::vector<HWND> kids = w->children;
    for (HWND child : kids)
        free_window(child);
    send_message(hwnd, WM_NCDESTROY, 0, 0);
    w = get_window(hwnd);
    if (!w)
        return;
    Queue* q = w->queue;
    timers_window_destroyed(q, hwnd);
    focus_window_destroyed(q, hwnd);
    input_window_destroyed(hwnd);
    if (w->parent)
        if (Window* p = get_window(w->parent))
            p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    if (w->windowRegion)
        DeleteObject(w->windowRegion);
    w->windowRegion = nullptr;
    if (w->driverWindow && driver())
        driver()->destroy_window(w->driverWindow);
    w->driverWindow = nullptr;
    // Only top-level windows are published to other processes, so only they are withdrawn.
    if (!w->parent)
        xproc::withdraw_window(hwnd);
    {
        // Other threads may post to this queue, so the lock is held while messages for the dead
        // window are dropped. Posted, outside and input messages sit in separate deques and each
        // one is filtered.
        std::lock_guard<std::mutex> g(q->lock);
        for (auto it = q->posted.begin(); it != q->posted.end();)
            it = it->hwnd == hwnd ? q->posted.erase(it) : it + 1;
        for (auto it = q->outside.begin(); it != q->outside.end();)
            it = it->hwnd == hwnd ? q->outside.erase(it) : it + 1;
        for (auto it = q->input.begin(); it != q->input.end();)
            it = it->hwnd == hwnd ? q->input.erase(it) : it + 1;
    }
    w->cls->windows--;
    // From here on get_window returns null for hwnd, while the object itself lives on in the
    // graveyard.
    unregister_window(hwnd);
}

// Default size and position for CW_USEDEFAULT, as Wine gives them for top-level windows: three quarters
// of the work area at its top-left corner.
void default_geometry(int* x, int* y, int* cx, int* cy, DWORD style) {
    // The marker is looked for only in x and cx. When it is found there, y or cy is overwritten
    // too, whatever the caller passed. Popups and children get 0 without asking the driver for the
    // screen.
    if (style & (WS_POPUP | WS_CHILD)) {
        if (*x == CW_USEDEFAULT)
            *x = *y = 0;
        if (*cx == CW_USEDEFAULT)
            *cx = *cy = 0;
        return;
    }
    RECT screen{}, work{};
    driver()->screen_rect(&screen, &work);
    if (*x == CW_USEDEFAULT) {
        *x = work.left;
        *y = work.top;
    }
    // A work area of 1920 by 1040 gives a window of 1440 by 780.
    if (*cx == CW_USEDEFAULT) {
        *cx = (work.right - work.left) * 3 / 4;
        *cy = (work.bottom - work.top) * 3 / 4;
    }
}
} // namespace

// Serials start at 0x10 and go up by 2, so they are even and the count meets exactly 0 when it
// wraps, where it restarts at 0x10. The process id fills the upper half: process 0x1234 gets
// 0x123400000010 as its first handle.
HWND allocate_handle() {
    std::lock_guard<std::recursive_mutex> g(g_table_lock);
    uint32_t serial = g_next_serial;
    g_next_serial += 2;
    if (g_next_serial == 0)
        g_next_serial = 0x10;
    return reinterpret_cast<HWND>((static_cast<uintptr_t>(skinwin32::own_process_id()) << 32) | serial);
}

// Rejects null handles, handles of other processes and serials no longer in the table. The pointer
// is used after the lock is released; it outlives a destroyed window only until the graveyard is
// cleared, so keep the handle and look it up again across messages.
Window* get_window(HWND hwnd) {
    if (!is_local(hwnd))
        return nullptr;
    std::lock_guard<std::recursive_mutex> g(g_table_lock);
    auto it = table().find(serial_of(hwnd));
    if (it == table().end() || it->second->handle != hwnd)
        return nullptr;
    return it->second.get();
}

Window* window_or_error(HWND hwnd) {
    Window* w = get_window(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// The table takes ownership of w. Set handle and parent beforehand: the handle gives the key, and
// a null parent puts the window at the top of the z-order.
void register_window(Window* w) {
    std::lock_guard<std::recursive_mutex> g(g_table_lock);
    table()[serial_of(w->handle)].reset(w);
    if (!w->parent)
        z_order().insert(z_order().begin(), w->handle);
}

void unregister_window(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> g(g_table_lock);
    auto it = table().find(serial_of(hwnd));
    if (it == table().end())
        return;
    // A frame that still holds the pointer sees a null handle instead of one that no longer
    // resolves.
    it->second->handle = nullptr;
    graveyard().push_back(std::move(it->second));
    table().erase(it);
    auto& z = z_order();
    z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
}

// Does nothing while a window procedure is running on the calling thread, since its frames may
// still point into the graveyard.
void free_graveyard() {
    Queue* q = current_queue();
    if (q->procDepth > 0)
        return;
    std::lock_guard<std::recursive_mutex> g(g_table_lock);
    graveyard().clear();
}

// Collects the handles under the lock and calls fn without it. Each handle is looked up again, so
// a window destroyed by an earlier call of fn is skipped.
void for_each_window(const std::function<void(Window*)>& fn) {
    std::vector<HWND> all;
    {
        std::lock_guard<std::recursive_mutex> g(g_table_lock);
        for (auto& [serial, w] : table())
            all.push_back(w->handle);
    }
    // The table is unordered, but serials grow with each window and the process id is the same, so
    // sorting the handles gives creation order until the serial wraps.
    std::sort(all.begin(), all.end());
    for (HWND h : all)
        if (Window* w = get_window(h))
            fn(w);
}

// Returns a copy, so a caller can destroy or reorder windows while it loops over the result.
std::vector<HWND> top_level_windows() {
    std::lock_guard<std::recursive_mutex> g(g_table_lock);
    return z_order();
}

bool is_top_level(const Window* w) {
    return !w->parent;
}

// The front of the list is the top. A handle that is not in the list, such as that of a child,
// changes nothing.
void bring_to_top(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> g(g_table_lock);
    auto& z = z_order();
    auto it = std::find(z.begin(), z.end(), hwnd);
    if (it == z.end())
        return;
    z.erase(it);
    z.insert(z.begin(), hwnd);
}

} // namespace skinwin32::user

using namespace skinwin32;
using namespace skinwin32::user;

// Registers the window and then sends WM_GETMINMAXINFO (for some styles), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE (put off for overlapped windows) and
// WM_PARENTNOTIFY (for children). Publishing and showing come last. If the window is gone after
// any of these steps, the result is null.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WndClass* cls = find_class(className, instance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // HWND_MESSAGE counts as no parent, so together with WS_CHILD it ends in the error below.
    if (parent == HWND_MESSAGE)
        parent = nullptr;
    Window* parentWindow = nullptr;
    if (parent) {
        parentWindow = get_window(parent);
        if (!parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    } else if (style & WS_CHILD) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (!driver())
        return nullptr;

    // Styles as Windows fixes them up: overlapped windows always have a caption, top-level windows clip
    // their siblings, and the window edge follows the frame.
    if (!(style & WS_CHILD)) {
        style |= WS_CLIPSIBLINGS;
        if (!(style & WS_POPUP))
            style |= WS_CAPTION;
    }
    // WS_CAPTION includes WS_DLGFRAME, so every overlapped window gets the edge here, while a bare
    // WS_POPUP loses it even if the caller asked for it.
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_DLGFRAME | WS_THICKFRAME)))
        exStyle |= WS_EX_WINDOWEDGE;
    else
        exStyle &= ~WS_EX_WINDOWEDGE;
    // The window stays hidden while it is being created. The visible bit is put back only in the
    // CREATESTRUCTW that the procedure sees, and ShowWindow acts on it at the end.
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~WS_VISIBLE;

    default_geometry(&x, &y, &cx, &cy, style);

    auto* w = new Window;
    w->handle = allocate_handle();
    w->cls = cls;
    w->queue = current_queue();
    w->threadId = current_thread_id();
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child window the menu argument carries its control id, which GetDlgItem and
        // GetDlgCtrlID read.
        w->id = reinterpret_cast<LONG_PTR>(menu);
    } else if (parentWindow) {
        // A top-level window's "parent" is its owner, which is always a top-level window.
        Window* root = parentWindow;
        while (root->parent)
            root = get_window(root->parent);
        w->owner = root ? root->handle : nullptr;
    }
    w->instance = instance;
    w->text = to_u16(windowName);
    // The extra bytes start as zero and their number is the limit that get_long and set_long check
    // an index against.
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    clamp_window_pos(w, &x, &y, &cx, &cy);
    w->windowRect = RECT{x, y, x + cx, y + cy};
    w->clientRect = w->windowRect;
    w->normalRect = w->windowRect;
    cls->windows++;
    // Ownership of w passes to the table. This has to come before the first message, because from
    // here on the window is found by its handle.
    register_window(w);
    HWND hwnd = w->handle;
    if (parentWindow)
        parentWindow->children.insert(parentWindow->children.begin(), hwnd);

    // The same structure serves WM_NCCREATE and WM_CREATE. It lives in this frame, so its address
    // holds only while those messages are handled.
    CREATESTRUCTW cs = {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.style = static_cast<LONG>(style | (visible ? WS_VISIBLE : 0));
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;

    // WM_GETMINMAXINFO first, for windows that may be sized by the user or are overlapped.
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO info;
        get_min_max_info(w, &info, true);
        if (!(w = get_window(hwnd)))
            return nullptr;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. With a minimum of 120 and a maximum of 100, both bounds are 120; with 120 and
        // 1920, a cx of 50 becomes 120.
        cx = std::clamp<int>(cx, info.ptMinTrackSize.x,
                             std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        cy = std::clamp<int>(cy, info.ptMinTrackSize.y,
                             std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
        clamp_window_pos(w, &x, &y, &cx, &cy);
        w->windowRect = RECT{x, y, x + cx, y + cy};
        w->clientRect = w->windowRect;
        w->normalRect = w->windowRect;
        cs.cx = cx;
        cs.cy = cy;
    }
    // Child windows get no display window of their own.
    if (!parent || !(style & WS_CHILD)) {
        backend::WindowDesc desc{hwnd, w->windowRect, style, exStyle, windowName, w->cls->name.c_str()};
        w->driverWindow = driver()->create_window(desc);
    }

    // A zero result cancels creation. The window was not marked created yet, so free_window runs
    // directly: WM_NCDESTROY is sent but WM_DESTROY is not. The lookup covers a procedure that has
    // already destroyed the window.
    if (!send_message(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (get_window(hwnd))
            free_window(hwnd);
        SetLastError(0);
        return nullptr;
    }
    if (!(w = get_window(hwnd)))
        return nullptr;
    {
        // With wParam FALSE the message carries a plain RECT, which holds the window rectangle
        // going in and the client rectangle coming out.
        RECT rc = w->windowRect;
        send_message(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
        if (!(w = get_window(hwnd)))
            return nullptr;
        // An inverted result collapses to zero size: left 100 with right 90 becomes right 100.
        if (rc.right < rc.left)
            rc.right = rc.left;
        if (rc.bottom < rc.top)
            rc.bottom = rc.top;
        w->clientRect = rc;
    }
    driver_window_sync(w);
    // Set before WM_CREATE is sent, so that if the parent is destroyed during that message,
    // send_destroy does not pass over this child.
    w->created = true;
    // A result of -1 cancels creation through the full DestroyWindow sequence, WM_DESTROY
    // included, unlike a refused WM_NCCREATE.
    if (send_message(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (get_window(hwnd))
            DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = get_window(hwnd)))
        return nullptr;
    if (!(w->style & (WS_POPUP | WS_CHILD))) {
        w->needSize = true; // overlapped windows learn their size on first show
    } else {
        send_message(
            hwnd, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top));
        if (!(w = get_window(hwnd)))
            return nullptr;
        send_message(hwnd, WM_MOVE, 0, MAKELPARAM(w->clientRect.left, w->clientRect.top));
        if (!(w = get_window(hwnd)))
            return nullptr;
    }
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent)
        send_message(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id),
                     reinterpret_cast<LPARAM>(hwnd));
    if (!(w = get_window(hwnd)))
        return nullptr;
    // Other processes can find the window only from here on, after its creation messages have been
    // handled.
    if (!w->parent)
        xproc::publish_window(hwnd, w->cls->name.c_str(), w->text.c_str());
    if (visible) {
        int cmd = SW_SHOW;
        if (w->style & WS_MAXIMIZE)
            cmd = SW_SHOWMAXIMIZED;
        else if (w->style & WS_MINIMIZE)
            cmd = SW_SHOWMINIMIZED;
        // The state bits have become the show command; clearing them lets ShowWindow start from a
        // restored window. A window created hidden keeps its bits.
        w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        ShowWindow(hwnd, cmd);
    }
    // ShowWindow can run window procedures too, so the handle is checked once more before it is
    // returned.
    return get_window(hwnd) ? hwnd : nullptr;
}

// Only the thread that created the window may destroy it. Owned windows go first, then the window
// is hidden and deactivated, and only then do the destroy messages go out. Any of these steps may
// run a procedure that finishes the job, in which case the call still returns TRUE.
BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (w->threadId != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A nested call from one of the window's own handlers ends here, so the sequence runs once.
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    // Owned windows go first.
    for (HWND top : top_level_windows())
        if (Window* o = get_window(top); o && o->owner == hwnd && !o->destroying)
            DestroyWindow(top);
    if (!(w = get_window(hwnd)))
        return TRUE;
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent)
        send_message(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id),
                     reinterpret_cast<LPARAM>(hwnd));
    if (!(w = get_window(hwnd)))
        return TRUE;
    if (w->style & WS_VISIBLE) {
        if (w->parent)
            ShowWindow(hwnd, SW_HIDE);
        else
            set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    if (!get_window(hwnd))
        return TRUE;
    deactivate_for_hide(hwnd);
    if (!get_window(hwnd))
        return TRUE;
    // The two passes are separate so that the whole tree still exists while WM_DESTROY is being
    // handled.
    send_destroy(hwnd);
    free_window(hwnd);
    return TRUE;
}

// A window that is being destroyed still counts until free_window unregisters it. Handles of other
// processes are checked through xproc.
BOOL WINAPI IsWindow(HWND hwnd) {
    if (get_window(hwnd))
        return TRUE;
    if (hwnd && !is_local(hwnd))
        return xproc::is_remote_window(hwnd) ? TRUE : FALSE;
    return FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    Window* w = get_window(hwnd);
    return w && is_visible_chain(w) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window* w = get_window(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Climbs from hwnd through its parents, so grandchildren count but a window is not its own child.
// The climb stops at the first window without WS_CHILD, so owners are not followed.
BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
    Window* w = get_window(hwnd);
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent)
            return TRUE;
        w = get_window(w->parent);
    }
    return FALSE;
}

BOOL WINAPI IsIconic(HWND hwnd) {
    Window* w = get_window(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hwnd) {
    Window* w = get_window(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// An overlapped window yields null without an error even when it has an owner; GetWindow with
// GW_OWNER returns that one.
HWND WINAPI GetParent(HWND hwnd) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    if (w->style & WS_CHILD)
        return w->parent;
    if (w->style & WS_POPUP)
        return w->owner;
    return nullptr;
}

HWND WINAPI SetParent(HWND hwnd, HWND parent) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    USER_FIXME_ONCE("SetParent does not re-parent windows");
    SetLastError(ERROR_NOT_SUPPORTED);
    (void)parent;
    return nullptr;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT:
    // Both flags climb to the top-level window first. GA_ROOTOWNER then follows owners until there
    // is none or the owner no longer exists.
    case GA_ROOTOWNER: {
        while (w->parent)
            w = get_window(w->parent);
        if (flags == GA_ROOTOWNER)
            while (w->owner && get_window(w->owner))
                w = get_window(w->owner);
        return w->handle;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// The serial 0x2 lies below the first one allocated, 0x10, so no window can have this handle.
// get_window returns null for it, so callers compare against it explicitly, as FindWindowExW does.
HWND WINAPI GetDesktopWindow() {
    // The desktop is not a window of ours; a fixed handle of this process stands for it.
    return reinterpret_cast<HWND>((static_cast<uintptr_t>(skinwin32::own_process_id()) << 32) | 0x2);
}

HWND WINAPI GetWindow(HWND hwnd, UINT command) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return nullptr;
    std::vector<HWND> siblings;
    if (w->parent) {
        if (Window* p = get_window(w->parent))
            siblings = p->children;
    } else {
        siblings = top_level_windows();
    }
    // Siblings run from topmost to bottom, so GW_HWNDNEXT is the window just below and GW_HWNDPREV
    // the one just above. The cases test for end() because hwnd may be absent from the list.
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (command) {
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        return (it != siblings.end() && it + 1 != siblings.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return (it != siblings.end() && it != siblings.begin()) ? *(it - 1) : nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// For a window of another process the process id is stored but the thread id comes back as 0, with
// the last error left alone.
DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    Window* w = get_window(hwnd);
    if (!w) {
        if (hwnd && !is_local(hwnd) && xproc::is_remote_window(hwnd)) {
            if (processId)
                *processId = xproc::owner_pid_of(hwnd);
            return 0;
        }
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId)
        *processId = static_cast<DWORD>(skinwin32::own_process_id());
    return w->threadId;
}

// --- window longs ---

namespace {
// Sets the style between WM_STYLECHANGING and WM_STYLECHANGED. The caller must have checked hwnd,
// since the first lookup is not tested. old receives the value from before the first message.
bool set_style(HWND hwnd, int index, DWORD value, DWORD* old) {
    Window* w = get_window(hwnd);
    DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
    *old = field;
    STYLESTRUCT ss{field, value};
    send_message(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (!(w = get_window(hwnd)))
        return false;
    // The field is reached through the new lookup, and its value is read again because the handler
    // may have changed the style itself. The handler may also have edited styleNew, which is what
    // gets stored.
    DWORD& f = index == GWL_STYLE ? w->style : w->exStyle;
    DWORD before = f;
    f = ss.styleNew;
    if (index == GWL_STYLE) {
        // Visibility and layering changes made through the style reach the display too.
        if ((before ^ f) & WS_VISIBLE)
            driver_window_sync(w);
    } else if ((before ^ f) & WS_EX_LAYERED) {
        // Turning WS_EX_LAYERED on or off starts the layering over at full opacity with no flags.
        w->layeredByUpdate = false;
        w->layeredAlpha = 255;
        w->layeredFlags = 0;
    }
    ss.styleOld = before;
    send_message(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return true;
}

LONG_PTR get_long(HWND hwnd, int index, bool wide) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return 0;
    if (index >= 0) {
        size_t size = wide ? sizeof(LONG_PTR) : sizeof(LONG);
        // The whole value has to fit: with 8 extra bytes, a wide access works at index 0 but not
        // at 4 (4 + 8 > 8), while a 32-bit one still works at 4.
        if (static_cast<size_t>(index) + size > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        if (wide) {
            LONG_PTR v;
            // The index need not be aligned for the type, so the bytes are copied rather than read
            // through a cast pointer.
            std::memcpy(&v, &w->extra[static_cast<size_t>(index)], size);
            return v;
        }
        LONG v;
        std::memcpy(&v, &w->extra[static_cast<size_t>(index)], size);
        return v;
    }
    switch (index) {
    case GWL_STYLE:
        // Going through LONG extends the sign: a style of 0x80000000 comes back as
        // 0xFFFFFFFF80000000 in the wide call.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
        return wide ? w->userData : static_cast<LONG>(w->userData);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID:
        return w->id;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Returns the previous value. A result of 0 may be a failure or a real old value, and success does
// not clear the last error, so a caller that must tell them apart clears it first.
LONG_PTR set_long(HWND hwnd, int index, LONG_PTR value, bool wide) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return 0;
    if (index >= 0) {
        size_t size = wide ? sizeof(LONG_PTR) : sizeof(LONG);
        if (static_cast<size_t>(index) + size > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old = get_long(hwnd, index, wide);
        if (wide) {
            std::memcpy(&w->extra[static_cast<size_t>(index)], &value, size);
        } else {
            // A narrow write touches four bytes only and leaves the neighbouring extra bytes as
            // they were.
            LONG v = static_cast<LONG>(value);
            std::memcpy(&w->extra[static_cast<size_t>(index)], &v, size);
        }
        return old;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        DWORD o = 0;
        set_style(hwnd, index, static_cast<DWORD>(value), &o);
        return static_cast<LONG>(o);
    }
    case GWLP_USERDATA:
        old = w->userData;
        // A narrow write replaces the whole field with the sign-extended value, so no upper half
        // of an older pointer remains.
        w->userData = wide ? value : static_cast<LONG>(value);
        return wide ? old : static_cast<LONG>(old);
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        if (w->parent) {
            USER_FIXME_ONCE("GWLP_HWNDPARENT on a child window");
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = reinterpret_cast<HWND>(value);
        return old;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}
} // namespace

LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
    return static_cast<LONG>(get_long(hwnd, index, false));
}
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) {
        // 32 bits cannot hold a pointer on a 64-bit host; Windows refuses these indices too.
        if (get_window(hwnd))
            SetLastError(ERROR_INVALID_INDEX);
        else
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<LONG>(set_long(hwnd, index, value, false));
}
LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
    return get_long(hwnd, index, true);
}
LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    return set_long(hwnd, index, value, true);
}

// --- properties ---

namespace {
// A property set by string has atom 0. A null name counts as an integer resource with atom 0 and
// would match any such property, so callers must turn null away first.
bool prop_matches(const Window::Prop& p, LPCWSTR name) {
    if (IS_INTRESOURCE(name))
        return p.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    return p.atom == 0 && fold_case(p.name) == fold_case(name);
}
} // namespace

// An existing entry is overwritten, so a name occurs at most once in the list.
BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (Window::Prop& p : w->props)
        if (prop_matches(p, name)) {
            p.data = data;
            return TRUE;
        }
    Window::Prop p;
    if (IS_INTRESOURCE(name))
        p.atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    else {
        p.atom = 0;
        p.name = name;
    }
    p.data = data;
    w->props.push_back(p);
    return TRUE;
}

// Null can mean a missing window, a missing property or a stored null; only the missing window
// sets the last error.
HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name) {
    Window* w = window_or_error(hwnd);
    if (!w || !name)
        return nullptr;
    for (Window::Prop& p : w->props)
        if (prop_matches(p, name))
            return p.data;
    return nullptr;
}

// Hands the stored value back without releasing it; that is left to the caller.
HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name) {
    Window* w = window_or_error(hwnd);
    if (!w || !name)
        return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (prop_matches(*it, name)) {
            HANDLE data = it->data;
            w->props.erase(it);
            return data;
        }
    return nullptr;
}

// --- text ---

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!window_or_error(hwnd))
        return FALSE;
    return send_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int count) {
    if (!window_or_error(hwnd))
        return 0;
    if (!buffer || count <= 0)
        return 0;
    // Leaves an empty string in the buffer if the window procedure writes nothing.
    buffer[0] = 0;
    return static_cast<int>(
        send_message(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
    if (!window_or_error(hwnd))
        return 0;
    return static_cast<int>(send_message(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HMENU WINAPI GetMenu(HWND hwnd) {
    window_or_error(hwnd);
    return nullptr; // menus are not part of this subset
}

// The id is 0 for a window created without WS_CHILD until GWLP_ID is set.
int WINAPI GetDlgCtrlID(HWND hwnd) {
    Window* w = window_or_error(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

// Looks at direct children only, topmost first, so with duplicate ids the topmost child is
// returned.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* w = window_or_error(dialog);
    if (!w)
        return nullptr;
    for (HWND child : w->children)
        if (Window* c = get_window(child); c && c->id == id)
            return child;
    SetLastError(1421);
    return nullptr;
}

// --- lookup ---

namespace {
// Only a null class or title matches anything; an empty title matches untitled windows, and no class
// is called "".
bool matches(Window* w, LPCWSTR className, LPCWSTR title) {
    // An integer class name is compared as an atom. A string is folded first, because the key is
    // already stored in lower case.
    if (className) {
        if (IS_INTRESOURCE(className)) {
            if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(className)))
                return false;
        } else if (w->cls->key != fold_case(className)) {
            return false;
        }
    }
    // Titles match ignoring case, like class names.
    if (title && fold_case(w->text) != fold_case(title))
        return false;
    return true;
}
} // namespace

HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR title) {
    std::vector<HWND> list;
    if (parent && parent != GetDesktopWindow()) {
        Window* p = window_or_error(parent);
        if (!p)
            return nullptr;
        list = p->children;
    } else {
        list = top_level_windows();
    }
    // The search begins behind after, which is itself skipped. If after is not in the list, no
    // local window matches; that is the case for a handle of another process, where the search
    // moves on to the remote windows.
    bool started = after == nullptr;
    for (HWND h : list) {
        if (!started) {
            started = h == after;
            continue;
        }
        // Windows already being destroyed are not reported, though they remain in the list until
        // they are freed.
        if (Window* w = get_window(h); w && !w->destroying && matches(w, className, title))
            return h;
    }
    if (!parent || parent == GetDesktopWindow())
        if (HWND remote = xproc::find_window(className && IS_INTRESOURCE(className) ? nullptr : className,
                                             title, after && !is_local(after) ? after : nullptr))
            return remote;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR title) {
    return FindWindowExW(nullptr, nullptr, className, title);
}
