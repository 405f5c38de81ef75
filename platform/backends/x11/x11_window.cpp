// Top-level X windows: creation with the properties a window manager reads, titles, moves, showing,
// focus and destruction.
#include "platform/backends/x11/x11_private.h"
#include "platform/common/utf_convert.h"
#include "win32/user32.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace skinwin32::x11 {
namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask;

int width_of(const RECT& r) {
    return std::max<int>(1, r.right - r.left);
}

int height_of(const RECT& r) {
    return std::max<int>(1, r.bottom - r.top);
}

void set_size_hints(TopWindow* w) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    // USPosition: the program chose the place (SetWindowPos), so the window manager keeps it there. The
    // size is the program's alone: user32 draws no sizing frame the window manager could offer.
    hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize | PWinGravity;
    hints->x = w->rect.left;
    hints->y = w->rect.top;
    hints->width = hints->min_width = hints->max_width = width_of(w->rect);
    hints->height = hints->min_height = hints->max_height = height_of(w->rect);
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(conn().dpy, w->xid, hints);
    XFree(hints);
}

void resize_store(TopWindow* w, int width, int height) {
    Connection& c = conn();
    if (w->store && w->storeWidth == width && w->storeHeight == height)
        return;
    Pixmap store = XCreatePixmap(c.dpy, w->xid, width, height, c.depth);
    XSetForeground(c.dpy, w->gc, 0);
    XFillRectangle(c.dpy, store, w->gc, 0, 0, width, height);
    if (w->store) {
        // What the window showed stays until it is painted again, as user32's surface does.
        XCopyArea(c.dpy, w->store, store, w->gc, 0, 0, std::min(width, w->storeWidth),
                  std::min(height, w->storeHeight), 0, 0);
        XFreePixmap(c.dpy, w->store);
    }
    w->store = store;
    w->storeWidth = width;
    w->storeHeight = height;
}

} // namespace

TopWindow* find_window(::Window xid) {
    Connection& c = conn();
    auto it = c.windows.find(xid);
    return it == c.windows.end() ? nullptr : it->second;
}

TopWindow* find_hwnd(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    for (auto& [xid, w] : conn().windows)
        if (w->hwnd == hwnd)
            return w;
    return nullptr;
}

TopWindow* make_window(const RECT& rect, const std::string& name, const std::string& className, Atom type,
                       bool noActivate) {
    Connection& c = conn();
    auto* w = new TopWindow;
    w->rect = rect;
    w->client = rect;
    w->noActivate = noActivate;
    XSetWindowAttributes a{};
    a.colormap = c.colormap;
    a.border_pixel = 0;
    a.background_pixel = 0;
    a.event_mask = kEventMask;
    a.bit_gravity = NorthWestGravity;
    a.cursor = c.current;
    w->xid = XCreateWindow(
        c.dpy, c.root, rect.left, rect.top, width_of(rect), height_of(rect), 0, c.depth, InputOutput,
        c.visual, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask | CWBitGravity | CWCursor, &a);
    w->parent = c.root;
    XGCValues gv{};
    gv.graphics_exposures = False;
    w->gc = XCreateGC(c.dpy, w->xid, GCGraphicsExposures, &gv);
    c.windows[w->xid] = w;

    XClassHint hint;
    hint.res_name = const_cast<char*>(className.c_str());
    hint.res_class = const_cast<char*>(className.c_str());
    XSetClassHint(c.dpy, w->xid, &hint);
    set_utf8_property(w->xid, c.atoms.netWmName, name);
    set_utf8_property(w->xid, XA_WM_NAME, name);
    long pid = getpid();
    XChangeProperty(c.dpy, w->xid, c.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        XChangeProperty(c.dpy, w->xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
    XChangeProperty(c.dpy, w->xid, c.atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    // user32 draws every frame itself (and the splash has none): the window manager adds no decorations.
    long motif[5] = {2 /* MWM_HINTS_DECORATIONS */, 0, 0, 0, 0};
    XChangeProperty(c.dpy, w->xid, c.atoms.motifHints, c.atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    if (type == c.atoms.typeSplash) {
        Atom state[2] = {c.atoms.stateSkipTaskbar, c.atoms.stateSkipPager};
        XChangeProperty(c.dpy, w->xid, c.atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(state), 2);
    }
    XWMHints* wm = XAllocWMHints();
    if (wm) {
        wm->flags = InputHint | StateHint;
        wm->input = noActivate ? False : True;
        wm->initial_state = NormalState;
        XSetWMHints(c.dpy, w->xid, wm);
        XFree(wm);
    }
    Atom protocols[1] = {c.atoms.wmDeleteWindow};
    XSetWMProtocols(c.dpy, w->xid, protocols, 1);
    set_size_hints(w);
    resize_store(w, width_of(rect), height_of(rect));
    return w;
}

// Reading the locale's compose tables takes longer than everything else the connection does before the
// first frame, and asking for detectable auto-repeat costs round trips; only typing needs either, and the
// focus always comes before the first key.
void ensure_input_context(TopWindow* w) {
    Connection& c = conn();
    if (w->ic)
        return;
    if (!c.imOpened) {
        c.imOpened = true;
        // Held keys repeat as presses only, as on Windows (bit 30 of the key's lParam tells them apart).
        XkbSetDetectableAutoRepeat(c.dpy, True, nullptr);
        if (XSupportsLocale()) {
            XSetLocaleModifiers("");
            c.im = XOpenIM(c.dpy, nullptr, nullptr, nullptr);
        }
    }
    if (c.im)
        w->ic = XCreateIC(c.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w->xid,
                          XNFocusWindow, w->xid, nullptr);
}

void free_window(TopWindow* w) {
    Connection& c = conn();
    if (!w)
        return;
    if (auto it = c.windows.find(w->xid); it != c.windows.end() && it->second == w)
        c.windows.erase(it);
    w->upload.release();
    if (w->ic)
        XDestroyIC(w->ic);
    if (w->store)
        XFreePixmap(c.dpy, w->store);
    XFreeGC(c.dpy, w->gc);
    if (!w->gone)
        XDestroyWindow(c.dpy, w->xid);
    XFlush(c.dpy);
    delete w;
}

void map_window(TopWindow* w, bool visible) {
    Connection& c = conn();
    if (!w)
        return;
    if (visible && !w->wantMapped) {
        w->wantMapped = true;
        w->unmappedByOthers = false;
        set_size_hints(w); // where SetWindowPos put it, before the window manager sees the window
        XMapWindow(c.dpy, w->xid);
    } else if (!visible && w->wantMapped) {
        w->wantMapped = false;
        w->focusPending = false;
        XWithdrawWindow(c.dpy, w->xid, c.screen);
    }
}

void focus_window(TopWindow* w) {
    Connection& c = conn();
    if (wm_supports(c.atoms.netActiveWindow)) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w->xid;
        ev.xclient.message_type = c.atoms.netActiveWindow;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1; // from an application
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(c.dpy, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        return;
    }
    // Without a window manager a mapped window takes the keyboard at once; one not mapped yet takes it
    // when it is (a refused request only sets the connection's lastError).
    XSetInputFocus(c.dpy, w->xid, RevertToParent, CurrentTime);
    if (!w->mapped)
        w->focusPending = true;
}

void set_utf8_property(::Window xid, Atom property, const std::string& value) {
    Connection& c = conn();
    if (property == XA_WM_NAME) {
        // The old name property: Latin-1 text as STRING, anything else in the ICCCM's compound text.
        bool ascii = std::all_of(value.begin(), value.end(), [](char ch) { return (ch & 0x80) == 0; });
        if (!ascii) {
            char* list[1] = {const_cast<char*>(value.c_str())};
            XTextProperty text{};
            if (Xutf8TextListToTextProperty(c.dpy, list, 1, XStdICCTextStyle, &text) == Success) {
                XSetWMName(c.dpy, xid, &text);
                XFree(text.value);
                return;
            }
        }
        XChangeProperty(c.dpy, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
        return;
    }
    XChangeProperty(c.dpy, xid, property, c.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

backend::DriverWindow* x11_create(const backend::WindowDesc& desc) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    // A title given as a resource number is no text.
    bool titleIsText = reinterpret_cast<uintptr_t>(desc.title) >= 0x10000;
    std::string name = to_valid_utf8(titleIsText ? desc.title : nullptr);
    std::string cls = to_valid_utf8(desc.className);
    TopWindow* w = make_window(desc.rect, name, cls.empty() ? "skinwin32" : cls, c.atoms.typeSplash,
                               (desc.exStyle & WS_EX_NOACTIVATE) != 0);
    if (w)
        w->hwnd = desc.window;
    return reinterpret_cast<backend::DriverWindow*>(w);
}

void x11_destroy(backend::DriverWindow* handle) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    free_window(w);
}

void x11_show(backend::DriverWindow* handle, bool visible) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    map_window(w, visible);
}

void x11_set_rect(backend::DriverWindow* handle, const RECT& window, const RECT& client) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w)
        return;
    w->client = client;
    if (rects_equal(window, w->rect))
        return;
    w->rect = window;
    w->moveSerial = NextRequest(c.dpy);
    set_size_hints(w);
    XMoveResizeWindow(c.dpy, w->xid, window.left, window.top, width_of(window), height_of(window));
    resize_store(w, width_of(window), height_of(window));
}

void x11_set_title(backend::DriverWindow* handle, LPCWSTR title) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w)
        return;
    std::string name = to_valid_utf8(title);
    set_utf8_property(w->xid, c.atoms.netWmName, name);
    set_utf8_property(w->xid, XA_WM_NAME, name);
}

void x11_activate(backend::DriverWindow* handle) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w || w->noActivate || !w->wantMapped)
        return;
    focus_window(w);
}

bool x11_begin_move(backend::DriverWindow* handle, POINT start) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w || !wm_supports(c.atoms.netMoveResize))
        return false;
    // The window manager grabs the pointer itself; our implicit grab of the pressed button must go first.
    XUngrabPointer(c.dpy, CurrentTime);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w->xid;
    ev.xclient.message_type = c.atoms.netMoveResize;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = start.x;
    ev.xclient.data.l[1] = start.y;
    ev.xclient.data.l[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1; // from an application
    XSendEvent(c.dpy, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(c.dpy);
    return true;
}

} // namespace skinwin32::x11
