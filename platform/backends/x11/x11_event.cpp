// Events from the X server: input and what the window manager does to our windows, as InputEvents for
// user32, and the wait for them.
#include "platform/backends/x11/x11_private.h"
#include "platform/common/utf_convert.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace skinwin32::x11 {
namespace {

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
    if (down)
        ensure_input_context(w);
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
    if (ev.type == PropertyNotify && ev.xproperty.window == c.root) {
        if (ev.xproperty.atom == c.atoms.netWorkarea)
            c.workAreaKnown = false;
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
        if (ev.type == FocusIn)
            ensure_input_context(w);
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

} // namespace

void handle_event(XEvent& ev, std::vector<backend::InputEvent>* out) {
    handle(ev, out);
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

} // namespace skinwin32::x11
