// The connection to the X server: opening it, the visual our windows use, atoms, errors that must not end
// the process, the screen's work area and what the running window manager supports.
#include "platform/backends/x11/x11_private.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/eventfd.h>

namespace skinwin32::x11 {
namespace {

int on_error(Display*, XErrorEvent* e) {
    // A window that went away meanwhile, a focus request on a window the window manager has not mapped
    // yet, a refused shared-memory segment: none of them is worth ending the process for.
    conn().lastError = e->error_code;
    return 0;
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

} // namespace

Connection& conn() {
    static Connection* c = new Connection; // lives for the process: windows may present during exit
    return *c;
}

bool wm_supports(Atom feature) {
    Connection& c = conn();
    // Only a window manager that is running counts: its check window names itself.
    std::vector<long> check = long_property(c.root, c.atoms.netSupportingWmCheck, XA_WINDOW);
    if (check.empty())
        return false;
    int before = c.lastError = 0;
    std::vector<long> self =
        long_property(static_cast<::Window>(check[0]), c.atoms.netSupportingWmCheck, XA_WINDOW);
    if (c.lastError != before || self.empty() || self[0] != check[0])
        return false;
    std::vector<long> supported = long_property(c.root, c.atoms.netSupported, XA_ATOM);
    return std::find(supported.begin(), supported.end(), static_cast<long>(feature)) != supported.end();
}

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
    if (!c.rootWatched) {
        c.rootWatched = true;
        XSelectInput(c.dpy, c.root, PropertyChangeMask); // before the read: no change can fall in between
    }
    if (!c.workAreaKnown) {
        c.workArea = long_property(c.root, c.atoms.netWorkarea, XA_CARDINAL);
        c.workAreaKnown = true;
    }
    const std::vector<long>& area = c.workArea;
    if (area.size() >= 4 && area[2] > 0 && area[3] > 0)
        *work = RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]),
                     static_cast<LONG>(area[0] + area[2]), static_cast<LONG>(area[1] + area[3])};
}

} // namespace skinwin32::x11
