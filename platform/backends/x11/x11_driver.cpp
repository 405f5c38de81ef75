// The X11 display: each top-level window is an X window on a 32-bit ARGB visual (so that a compositing
// desktop shows per-pixel alpha), without decorations, where user32 put it. Pixels go to a server-side
// copy of the window first (through shared memory when the server offers it) and from there to the
// window, so that exposures are repaired without asking the program. Input and what the window manager
// does to our windows come back as InputEvents.
#include "platform/backends/x11/x11_private.h"
#include "platform/backends/x11/x11_test_api.h"
#include "platform/common/utf_convert.h"
#include "win32/user32.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are handed to Xlib as little-endian words");

namespace skinwin32::x11 {
namespace {

int g_lastError = 0;

int on_error(Display*, XErrorEvent* e) {
    // A window that went away meanwhile, a focus request on a window the window manager has not mapped
    // yet, a refused shared-memory segment: none of them is worth ending the process for.
    g_lastError = e->error_code;
    return 0;
}

constexpr long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask;

bool rects_equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int width_of(const RECT& r) {
    return std::max<int>(1, r.right - r.left);
}

int height_of(const RECT& r) {
    return std::max<int>(1, r.bottom - r.top);
}

bool choose_visual(Connection& c) {
    XVisualInfo want{};
    want.screen = c.screen;
    want.depth = 32;
    want.c_class = TrueColor;
    int n = 0;
    XVisualInfo* found =
        XGetVisualInfo(c.dpy, VisualScreenMask | VisualDepthMask | VisualClassMask, &want, &n);
    for (int i = 0; i < n; ++i)
        if (found[i].red_mask == 0xFF0000 && found[i].green_mask == 0xFF00 && found[i].blue_mask == 0xFF) {
            c.visual = found[i].visual;
            c.depth = 32;
            c.argb = true;
            break;
        }
    if (found)
        XFree(found);
    if (c.argb) {
        c.colormap = XCreateColormap(c.dpy, c.root, c.visual, AllocNone);
        return true;
    }
    // The best the screen has: its default visual, as long as it holds 8 bits a channel in 32-bit words.
    Visual* v = DefaultVisual(c.dpy, c.screen);
    int depth = DefaultDepth(c.dpy, c.screen);
    int formats = 0, bpp = 0;
    XPixmapFormatValues* list = XListPixmapFormats(c.dpy, &formats);
    for (int i = 0; i < formats; ++i)
        if (list[i].depth == depth)
            bpp = list[i].bits_per_pixel;
    if (list)
        XFree(list);
    if (depth != 24 || bpp != 32 || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 ||
        v->blue_mask != 0xFF)
        return false;
    std::fprintf(stderr, "x11: no 32-bit ARGB visual; translucent windows show over black\n");
    c.visual = v;
    c.depth = 24;
    c.colormap = DefaultColormap(c.dpy, c.screen);
    return true;
}

void intern_atoms(Connection& c) {
    static const char* names[] = {"WM_PROTOCOLS",
                                  "WM_DELETE_WINDOW",
                                  "WM_STATE",
                                  "UTF8_STRING",
                                  "_NET_WM_NAME",
                                  "_NET_WM_PID",
                                  "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_SPLASH",
                                  "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_WM_STATE",
                                  "_NET_WM_STATE_SKIP_TASKBAR",
                                  "_NET_WM_STATE_SKIP_PAGER",
                                  "_NET_WM_STATE_MODAL",
                                  "_NET_WM_STATE_ABOVE",
                                  "_MOTIF_WM_HINTS",
                                  "_NET_SUPPORTED",
                                  "_NET_SUPPORTING_WM_CHECK",
                                  "_NET_WM_MOVERESIZE",
                                  "_NET_ACTIVE_WINDOW",
                                  "_NET_WORKAREA"};
    constexpr int n = sizeof names / sizeof names[0];
    static_assert(n * sizeof(Atom) == sizeof(Atoms), "one name per atom");
    Atom atoms[n];
    XInternAtoms(c.dpy, const_cast<char**>(names), n, False, atoms);
    std::memcpy(&c.atoms, atoms, sizeof atoms);
}

// Reads a property of 32-bit items; empty when it is missing or of another format.
std::vector<long> long_property(::Window xid, Atom property, Atom type) {
    Connection& c = conn();
    std::vector<long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.dpy, xid, property, 0, 4096, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
        out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return out;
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

void emit(std::vector<backend::InputEvent>* out, const backend::InputEvent& e) {
    if (out)
        out->push_back(e);
}

backend::InputEvent window_news(backend::InputEvent::Kind kind, TopWindow* w) {
    backend::InputEvent e;
    e.kind = kind;
    e.window = w->hwnd;
    return e;
}

void key_event(TopWindow* w, XKeyEvent& key, bool down, std::vector<backend::InputEvent>* out) {
    Connection& c = conn();
    char text[64];
    KeySym sym = NoSymbol;
    int n = 0;
    bool utf8 = false;
    if (down && w->ic) {
        Status status = 0;
        n = Xutf8LookupString(w->ic, &key, text, sizeof text - 1, &sym, &status);
        if (status == XBufferOverflow || status == XLookupNone || status == XLookupKeySym)
            n = 0;
        utf8 = true;
    } else {
        n = XLookupString(&key, text, sizeof text - 1, &sym, nullptr);
    }
    n = std::max(0, n);
    backend::InputEvent e;
    e.kind = backend::InputEvent::Key;
    e.down = down;
    e.vk = vk_for_key(c.dpy, key.keycode, sym);
    e.scan = key.keycode >= 8 && key.keycode < 8 + 0x80 ? key.keycode - 8 : 0;
    e.x = key.x_root;
    e.y = key.y_root;
    uint32_t ch = 0;
    if (!down) {
        // Releases type nothing.
    } else if (is_function_keysym(sym)) {
        ch = control_char_of(sym);
    } else if (n > 0) {
        const auto* s = reinterpret_cast<const unsigned char*>(text);
        if (!utf8 || s[0] < 0x80) {
            ch = s[0]; // Latin-1, or a control character for Ctrl+letter
        } else {
            int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : s[0] >= 0xC0 ? 1 : -1;
            if (extra > 0 && n > extra) {
                ch = s[0] & (0x3F >> extra);
                for (int i = 1; i <= extra; ++i) {
                    if ((s[i] & 0xC0) != 0x80) {
                        ch = 0;
                        break;
                    }
                    ch = (ch << 6) | (s[i] & 0x3F);
                }
            }
        }
    } else if (sym >= 0x01000100 && sym <= 0x0110FFFF) {
        ch = static_cast<uint32_t>(sym - 0x01000000);
    }
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000))
        ch = 0;
    std::u16string units;
    if (ch)
        encode_utf16(ch, [&units](char16_t unit) { units += unit; });
    e.ch = units.empty() ? 0 : units[0];
    e.ch2 = units.size() > 1 ? units[1] : 0;
    // VK_PACKET: a key Windows has no code for that types a character; its release too, so that the
    // program sees the key come up.
    bool typing = e.ch || n > 0 || (sym >= 0x20 && sym <= 0xFF) || (sym >= 0x01000100 && sym <= 0x0110FFFF);
    if (!e.vk && typing && !is_function_keysym(sym))
        e.vk = 0xE7;
    if (e.vk || e.ch)
        emit(out, e);
}

bool focus_event_counts(const XFocusChangeEvent& f) {
    if (f.mode != NotifyNormal && f.mode != NotifyWhileGrabbed)
        return false; // a pointer grab moves no keyboard
    return f.detail != NotifyPointer && f.detail != NotifyPointerRoot && f.detail != NotifyDetailNone &&
           f.detail != NotifyInferior;
}

void handle(XEvent& ev, std::vector<backend::InputEvent>* out) {
    Connection& c = conn();
    if (ev.type == MappingNotify) {
        // Another layout, or keys given new symbols: later key events must be read with the new table.
        XRefreshKeyboardMapping(&ev.xmapping);
        return;
    }
    TopWindow* w = find_window(ev.xany.window);
    if (!w)
        return;
    if (w->dialogHandler && w->dialogHandler(w->dialog, ev))
        return;
    backend::InputEvent e;
    switch (ev.type) {
    case Expose: {
        const XExposeEvent& x = ev.xexpose;
        if (w->presented && w->store)
            XCopyArea(c.dpy, w->store, w->xid, w->gc, x.x, x.y, x.width, x.height, x.x, x.y);
        if (w->layered || !w->hwnd)
            break; // a layered window is the display's to repaint, as on Windows
        e = window_news(backend::InputEvent::WindowExposed, w);
        int ox = w->client.left - w->rect.left, oy = w->client.top - w->rect.top;
        e.rect = RECT{x.x - ox, x.y - oy, x.x - ox + x.width, x.y - oy + x.height};
        emit(out, e);
        break;
    }
    case ConfigureNotify: {
        const XConfigureEvent& x = ev.xconfigure;
        // Older than our last move: it tells where we were, not where the window manager put us.
        if (x.serial < w->moveSerial)
            break;
        // Only the root's coordinates are screen coordinates; a reparenting window manager sends those
        // in a synthetic event of its own.
        if (!x.send_event && w->parent && w->parent != c.root)
            break;
        RECT r{x.x, x.y, x.x + x.width, x.y + x.height};
        if (rects_equal(r, w->rect) || !w->hwnd)
            break;
        e = window_news(backend::InputEvent::WindowMoved, w);
        e.rect = r;
        emit(out, e);
        break;
    }
    case ReparentNotify:
        w->parent = ev.xreparent.parent;
        break;
    case DestroyNotify:
        // Our own windows leave the table before they are destroyed, so this is another client's doing
        // (a window manager's kill, xkill, a test). The Win32 window goes too, through DestroyWindow: a
        // program waiting on it ends as it would when the window closes, instead of running on unseen.
        if (ev.xdestroywindow.window != w->xid || w->gone)
            break;
        w->gone = true;
        c.windows.erase(w->xid);
        std::fprintf(stderr, "x11: window 0x%lx was destroyed by another X client; destroying its window\n",
                     static_cast<unsigned long>(w->xid));
        if (w->hwnd)
            emit(out, window_news(backend::InputEvent::WindowGone, w));
        break;
    case MapNotify:
        w->mapped = true;
        if (w->focusPending) {
            w->focusPending = false;
            XSetInputFocus(c.dpy, w->xid, RevertToParent, CurrentTime);
        }
        if (w->unmappedByOthers && w->hwnd) {
            w->unmappedByOthers = false;
            e = window_news(backend::InputEvent::WindowShown, w);
            e.down = true;
            emit(out, e);
        }
        break;
    case UnmapNotify:
        w->mapped = false;
        if (w->wantMapped && w->hwnd) {
            // The window manager took the window away (minimised it, most likely).
            w->unmappedByOthers = true;
            e = window_news(backend::InputEvent::WindowShown, w);
            e.down = false;
            emit(out, e);
        }
        break;
    case MotionNotify: {
        // Only the latest position matters; later events of other kinds keep their order.
        while (XEventsQueued(c.dpy, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(c.dpy, &next);
            if (next.type != MotionNotify || next.xmotion.window != ev.xmotion.window)
                break;
            XNextEvent(c.dpy, &ev);
        }
        e.kind = backend::InputEvent::MouseMove;
        e.x = ev.xmotion.x_root;
        e.y = ev.xmotion.y_root;
        emit(out, e);
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = ev.xbutton;
        e.x = b.x_root;
        e.y = b.y_root;
        if (b.button >= 4 && b.button <= 7) {
            if (ev.type != ButtonPress)
                break; // a wheel step is a press and a release: one step
            e.kind = backend::InputEvent::MouseWheel;
            e.horizontal = b.button >= 6;
            e.wheel = (b.button == 4 || b.button == 7) ? 120 : -120;
        } else if (b.button >= 1 && b.button <= 3) {
            e.kind = backend::InputEvent::MouseButton;
            e.button = b.button == 1 ? 0 : b.button == 3 ? 1 : 2;
            e.down = ev.type == ButtonPress;
        } else {
            break;
        }
        emit(out, e);
        break;
    }
    case EnterNotify:
        if (ev.xcrossing.mode != NotifyNormal)
            break;
        e.kind = backend::InputEvent::MouseMove;
        e.x = ev.xcrossing.x_root;
        e.y = ev.xcrossing.y_root;
        emit(out, e);
        break;
    case LeaveNotify:
        if (ev.xcrossing.mode != NotifyNormal || ev.xcrossing.detail == NotifyInferior)
            break;
        e.kind = backend::InputEvent::MouseLeave;
        e.x = ev.xcrossing.x_root;
        e.y = ev.xcrossing.y_root;
        emit(out, e);
        break;
    case KeyPress:
    case KeyRelease:
        key_event(w, ev.xkey, ev.type == KeyPress, out);
        break;
    case FocusIn:
    case FocusOut:
        if (!focus_event_counts(ev.xfocus) || !w->hwnd)
            break;
        if (w->ic)
            (ev.type == FocusIn ? XSetICFocus : XUnsetICFocus)(w->ic);
        e = window_news(backend::InputEvent::WindowFocus, w);
        e.down = ev.type == FocusIn;
        emit(out, e);
        break;
    case ClientMessage:
        if (ev.xclient.message_type == c.atoms.wmProtocols && ev.xclient.format == 32 &&
            static_cast<Atom>(ev.xclient.data.l[0]) == c.atoms.wmDeleteWindow && w->hwnd)
            emit(out, window_news(backend::InputEvent::WindowClose, w));
        break;
    default:
        break;
    }
}

// --- the driver table ---

bool x11_init(std::string& why) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (c.dpy)
        return true;
    XInitThreads();
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        why = std::string("cannot open the X display \"") + XDisplayName(nullptr) + "\"";
        return false;
    }
    XSetErrorHandler(on_error);
    c.dpy = dpy;
    c.screen = DefaultScreen(dpy);
    c.root = RootWindow(dpy, c.screen);
    if (!choose_visual(c)) {
        why = std::string("the X display \"") + DisplayString(dpy) +
              "\" has no usable 24- or 32-bit TrueColor visual (its screen is " +
              std::to_string(DefaultDepth(dpy, c.screen)) + "-bit)";
        XCloseDisplay(dpy);
        c.dpy = nullptr;
        return false;
    }
    intern_atoms(c);
    c.shm = XShmQueryExtension(dpy);
    // Held keys repeat as presses only, as on Windows (bit 30 of the key's lParam tells them apart).
    XkbSetDetectableAutoRepeat(dpy, True, nullptr);
    if (XSupportsLocale()) {
        XSetLocaleModifiers("");
        c.im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    c.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return true;
}

void x11_shutdown() {}

void x11_screen_rect(RECT* screen, RECT* work) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    RECT s{0, 0, DisplayWidth(c.dpy, c.screen), DisplayHeight(c.dpy, c.screen)};
    if (screen)
        *screen = s;
    if (!work)
        return;
    *work = s;
    std::vector<long> area = long_property(c.root, c.atoms.netWorkarea, XA_CARDINAL);
    if (area.size() >= 4 && area[2] > 0 && area[3] > 0)
        *work = RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]),
                     static_cast<LONG>(area[0] + area[2]), static_cast<LONG>(area[1] + area[3])};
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

void x11_present(backend::DriverWindow* handle, const uint32_t* pixels, int width, int height, int stride,
                 const RECT& dirty, BYTE constantAlpha) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w || !pixels || width <= 0 || height <= 0 || stride < width)
        return;
    RECT d{std::max<LONG>(0, dirty.left), std::max<LONG>(0, dirty.top), std::min<LONG>(width, dirty.right),
           std::min<LONG>(height, dirty.bottom)};
    if (d.right <= d.left || d.bottom <= d.top)
        return;
    w->layered = false;
    int ox = w->client.left - w->rect.left, oy = w->client.top - w->rect.top;
    show_pixels(w, pixels + static_cast<size_t>(d.top) * stride + d.left, stride, ox + d.left, oy + d.top,
                d.right - d.left, d.bottom - d.top, constantAlpha, false);
    c.presents++;
}

void x11_present_layered(backend::DriverWindow* handle, const uint32_t* pixels, int width, int height,
                         int stride, POINT, BYTE constantAlpha) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w || !pixels || width <= 0 || height <= 0 || stride < width)
        return;
    w->layered = true;
    show_pixels(w, pixels, stride, 0, 0, width, height, constantAlpha, true);
    c.presents++;
}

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
        default:
            break;
        }
        cursor = XCreateFontCursor(c.dpy, glyph);
    }
    c.cursors[shape] = cursor;
    return cursor;
}

void x11_set_cursor(int shape) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    Cursor cursor = cursor_for(c, shape);
    if (cursor == c.current)
        return;
    c.current = cursor;
    for (auto& [xid, w] : c.windows)
        if (w->hwnd)
            XDefineCursor(c.dpy, xid, cursor);
}

void x11_set_cursor_pos(int x, int y) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    XWarpPointer(c.dpy, None, c.root, 0, 0, 0, 0, x, y);
}

void x11_set_capture(backend::DriverWindow* handle) {
    TopWindow* w = top(handle);
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!w) {
        XUngrabPointer(c.dpy, CurrentTime);
        return;
    }
    if (w->mapped)
        XGrabPointer(c.dpy, w->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
}

int x11_poll_fd() {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    // The caller is about to sleep: what we wrote must reach the server, and events Xlib has read already
    // would not make the socket readable.
    XFlush(c.dpy);
    if (XEventsQueued(c.dpy, QueuedAlready) > 0) {
        uint64_t one = 1;
        (void)!write(c.wakeFd, &one, sizeof one);
        return c.wakeFd;
    }
    return ConnectionNumber(c.dpy);
}

void x11_pump(void (*sink)(const backend::InputEvent&)) {
    Connection& c = conn();
    std::vector<backend::InputEvent> events;
    {
        std::lock_guard<std::recursive_mutex> g(c.lock);
        c.sink = sink;
        c.pumps++;
        uint64_t counter;
        while (read(c.wakeFd, &counter, sizeof counter) == sizeof counter) {
        }
        while (XPending(c.dpy) > 0) {
            XEvent ev;
            XNextEvent(c.dpy, &ev);
            if (XFilterEvent(&ev, None))
                continue;
            const size_t before = events.size();
            handle(ev, &events);
            // user32 decides a press's window and hit-test code when it arrives, by the capture of that
            // moment. A press read in the same batch as the release before it would still find the capture
            // that the release is about to end (a caption press would come as a client one), so the rest
            // waits in Xlib's queue until the window has had the release; x11_poll_fd wakes for it.
            if (std::any_of(
                    events.begin() + static_cast<std::ptrdiff_t>(before), events.end(),
                    [](const backend::InputEvent& e) { return e.kind == backend::InputEvent::MouseButton; }))
                break;
        }
    }
    // Outside the lock: user32 runs window procedures for these, which may call back in.
    for (const backend::InputEvent& e : events)
        sink(e);
}

int x11_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return message_box(owner, text, caption, type);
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

void x11_sync() {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (c.dpy)
        XSync(c.dpy, False);
}

const backend::Driver kX11 = {
    .name = "x11",
    .init = x11_init,
    .shutdown = x11_shutdown,
    .screen_rect = x11_screen_rect,
    .create_window = x11_create,
    .destroy_window = x11_destroy,
    .show_window = x11_show,
    .set_window_rect = x11_set_rect,
    .set_title = x11_set_title,
    .present = x11_present,
    .present_layered = x11_present_layered,
    .set_cursor = x11_set_cursor,
    .set_cursor_pos = x11_set_cursor_pos,
    .set_capture = x11_set_capture,
    .poll_fd = x11_poll_fd,
    .pump = x11_pump,
    .message_box = x11_message_box,
    .activate = x11_activate,
    .begin_move = x11_begin_move,
    .sync = x11_sync,
};

} // namespace

Connection& conn() {
    static Connection* c = new Connection; // lives for the process: windows may present during exit
    return *c;
}

void handle_event(XEvent& ev, std::vector<backend::InputEvent>* out) {
    handle(ev, out);
}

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

bool wm_supports(Atom feature) {
    Connection& c = conn();
    // Only a window manager that is running counts: its check window names itself.
    std::vector<long> check = long_property(c.root, c.atoms.netSupportingWmCheck, XA_WINDOW);
    if (check.empty())
        return false;
    int before = g_lastError = 0;
    std::vector<long> self =
        long_property(static_cast<::Window>(check[0]), c.atoms.netSupportingWmCheck, XA_WINDOW);
    if (g_lastError != before || self.empty() || self[0] != check[0])
        return false;
    std::vector<long> supported = long_property(c.root, c.atoms.netSupported, XA_ATOM);
    return std::find(supported.begin(), supported.end(), static_cast<long>(feature)) != supported.end();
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
    if (c.im)
        w->ic = XCreateIC(c.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w->xid,
                          XNFocusWindow, w->xid, nullptr);
    resize_store(w, width_of(rect), height_of(rect));
    return w;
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
    // when it is (a refused request only sets g_lastError).
    XSetInputFocus(c.dpy, w->xid, RevertToParent, CurrentTime);
    if (!w->mapped)
        w->focusPending = true;
}

void show_pixels(TopWindow* w, const uint32_t* pixels, int stride, int x, int y, int width, int height,
                 BYTE constantAlpha, bool premultiplied) {
    Connection& c = conn();
    // Clip to the window: pixels past its edge have nowhere to go.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w->storeWidth, x + width), y1 = std::min(w->storeHeight, y + height);
    if (x1 <= x0 || y1 <= y0)
        return;
    if (!w->upload.reserve(w->storeWidth, w->storeHeight))
        return;
    const uint32_t a = constantAlpha;
    for (int row = y0; row < y1; ++row) {
        const uint32_t* src = pixels + static_cast<size_t>(row - y) * stride + (x0 - x);
        uint32_t* dst = w->upload.row(row) + x0;
        for (int col = 0; col < x1 - x0; ++col) {
            uint32_t p = src[col];
            if (!premultiplied)
                p |= 0xFF000000u; // an ordinary window's alpha bytes mean nothing: it is opaque
            if (a != 255) {
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    out |= (((p >> shift & 0xFF) * a + 127) / 255) << shift;
                p = out;
            }
            // Over black on a screen without alpha: premultiplied colour is exactly that.
            dst[col] = c.argb ? p : (p & 0x00FFFFFFu);
        }
    }
    w->upload.put(w->store, w->gc, x0, y0, x1 - x0, y1 - y0);
    XCopyArea(c.dpy, w->store, w->xid, w->gc, x0, y0, x1 - x0, y1 - y0, x0, y0);
    w->presented = true;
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

// --- uploads ---

bool Upload::reserve(int width, int height) {
    Connection& c = conn();
    if (image_ && width_ == width && height_ == height) {
        wait();
        return true;
    }
    release();
    if (c.shm && c.useShm) {
        image_ = XShmCreateImage(c.dpy, c.visual, c.depth, ZPixmap, nullptr, &shm_, width, height);
        if (image_) {
            shm_.shmid =
                shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
            void* addr = shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            bool attached = false;
            if (addr != reinterpret_cast<void*>(-1)) {
                shm_.shmaddr = image_->data = static_cast<char*>(addr);
                shm_.readOnly = False;
                g_lastError = 0;
                attached = XShmAttach(c.dpy, &shm_) && (XSync(c.dpy, False), g_lastError == 0);
            }
            if (shm_.shmid >= 0)
                shmctl(shm_.shmid, IPC_RMID, nullptr); // gone once both sides detach
            if (attached && image_->bits_per_pixel == 32) {
                pixels_ = reinterpret_cast<uint32_t*>(shm_.shmaddr);
                stride_ = image_->bytes_per_line / 4;
                width_ = width;
                height_ = height;
                return true;
            }
            // The server cannot reach our memory (another machine, say): plain requests from now on.
            if (attached) {
                XShmDetach(c.dpy, &shm_);
                XSync(c.dpy, False);
            }
            if (shm_.shmaddr)
                shmdt(shm_.shmaddr);
            shm_ = XShmSegmentInfo{};
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
            c.shm = false;
        }
    }
    size_t count = static_cast<size_t>(width) * height;
    own_.assign(count, 0);
    image_ = XCreateImage(c.dpy, c.visual, c.depth, ZPixmap, 0, reinterpret_cast<char*>(own_.data()), width,
                          height, 32, width * 4);
    if (!image_ || image_->bits_per_pixel != 32) {
        if (image_) {
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
        }
        own_.clear();
        return false;
    }
    image_->byte_order = LSBFirst; // our words as they lie in memory; Xlib swaps for a big-endian server
    pixels_ = own_.data();
    stride_ = width;
    width_ = width;
    height_ = height;
    return true;
}

void Upload::wait() {
    // The server reads a shared image when it gets to the request: our next frame must wait for that.
    if (inFlight_) {
        XSync(conn().dpy, False);
        inFlight_ = false;
    }
}

void Upload::put(Drawable target, GC gc, int x, int y, int width, int height) {
    Connection& c = conn();
    if (!image_)
        return;
    if (shared()) {
        XShmPutImage(c.dpy, target, gc, image_, x, y, x, y, width, height, False);
        inFlight_ = true;
    } else {
        XPutImage(c.dpy, target, gc, image_, x, y, x, y, width, height);
    }
}

void Upload::release() {
    Connection& c = conn();
    if (!image_)
        return;
    if (shared()) {
        XShmDetach(c.dpy, &shm_);
        XSync(c.dpy, False);
        shmdt(shm_.shmaddr);
        shm_ = XShmSegmentInfo{};
    }
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    own_.clear();
    own_.shrink_to_fit();
    pixels_ = nullptr;
    width_ = height_ = stride_ = 0;
    inFlight_ = false;
}

} // namespace skinwin32::x11

namespace skinwin32::backend {

const Driver* x11_driver() {
    return &x11::kX11;
}

} // namespace skinwin32::backend

namespace skinwin32::x11::test {

unsigned long window_of(HWND hwnd) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    TopWindow* w = find_hwnd(hwnd);
    return w ? w->xid : 0;
}

bool argb_visual() {
    return conn().argb;
}

bool uses_shared_memory() {
    Connection& c = conn();
    return c.shm && c.useShm;
}

void set_shared_memory(bool use) {
    Connection& c = conn();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    c.useShm = use;
    for (auto& [xid, w] : c.windows)
        w->upload.release();
}

long pump_count() {
    return conn().pumps;
}

long present_count() {
    return conn().presents;
}

void sync() {
    x11_sync();
}

} // namespace skinwin32::x11::test
