// Private state of the X11 display: the one connection, its visual and atoms, the windows it shows, the
// helpers its files share and the driver's entry points, by the file that holds them. Every call holds
// the connection's lock.
#pragma once
#include "platform/backends/driver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace skinwin32::x11 {

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState;
    Atom utf8String, netWmName, netWmPid, netWmWindowType, typeSplash, typeDialog;
    Atom netWmState, stateSkipTaskbar, stateSkipPager, stateModal, stateAbove;
    Atom motifHints, netSupported, netSupportingWmCheck, netMoveResize, netActiveWindow, netWorkarea;
};

// Pixels on their way to the server: a shared-memory image when the server offers MIT-SHM, a plain one
// otherwise. Holds a whole window so that any part of it can be sent.
class Upload {
public:
    ~Upload() { release(); }
    // Room for width x height pixels (keeps the buffer of that size); false without memory.
    bool reserve(int width, int height);
    uint32_t* row(int y) { return pixels_ + static_cast<size_t>(y) * stride_; }
    // Sends the rectangle (x, y, width, height) of the buffer to the same place of `target`.
    void put(Drawable target, GC gc, int x, int y, int width, int height);
    bool shared() const { return shm_.shmaddr != nullptr; }
    void release();

private:
    void wait();
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    std::vector<uint32_t> own_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, stride_ = 0;
    bool inFlight_ = false; // the server may still read the shared buffer
};

// One top-level window as the X server shows it. user32 holds it as its opaque backend::DriverWindow
// (a type of our own here: the headless display has its own record under that name).
struct TopWindow {
    HWND hwnd = nullptr;
    ::Window xid = 0;
    ::Window parent = 0; // our frame's parent: the root, or a window manager's frame
    GC gc = nullptr;
    XIC ic = nullptr;
    Pixmap store = 0; // the last pixels shown, for exposures
    int storeWidth = 0, storeHeight = 0;
    Upload upload;
    RECT rect{};   // window rectangle as user32 last set it
    RECT client{}; // client rectangle
    bool wantMapped = false;
    bool mapped = false;
    bool unmappedByOthers = false;
    bool focusPending = false;
    bool noActivate = false;
    bool layered = false;         // the last present came from UpdateLayeredWindow
    bool presented = false;       // `store` holds pixels
    bool gone = false;            // another client destroyed the X window: its id names nothing now
    unsigned long moveSerial = 0; // first request after our last move: older configure events are stale
    // The message box's own window: its events go to the box, not to user32.
    bool (*dialogHandler)(void* box, XEvent& ev) = nullptr;
    void* dialog = nullptr;
};

inline TopWindow* top(backend::DriverWindow* w) {
    return reinterpret_cast<TopWindow*>(w);
}

inline bool rects_equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct Connection {
    std::recursive_mutex lock;
    Display* dpy = nullptr;
    int screen = 0;
    ::Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool argb = false;
    bool shm = false; // the server takes shared-memory images (once shmQueried)
    bool shmQueried = false;
    bool useShm = true; // tests turn it off to compare both paths
    XIM im = nullptr;
    bool imOpened = false; // the input method is opened on the first focus, not at start
    // The window manager's work area, read once and again only after the root says it changed: user32
    // asks for it many times while a window is created, and each read would be a round trip.
    bool workAreaKnown = false;
    bool rootWatched = false;
    std::vector<long> workArea;
    Atoms atoms{};
    int wakeFd = -1;
    std::map<::Window, TopWindow*> windows;
    std::map<int, Cursor> cursors;
    Cursor current = 0;
    void (*sink)(const backend::InputEvent&) = nullptr;
    long pumps = 0;
    long presents = 0;
    int lastError = 0; // the last error the server sent; the handler keeps it instead of ending the process
};

Connection& conn();
// Handles one event of the connection: windows' own work at once, input and news for user32 into `out`.
void handle_event(XEvent& ev, std::vector<backend::InputEvent>* out);
TopWindow* find_window(::Window xid);
TopWindow* find_hwnd(HWND hwnd);

// Window plumbing shared with the message box.
TopWindow* make_window(const RECT& rect, const std::string& name, const std::string& className, Atom type,
                       bool noActivate);
void free_window(TopWindow* w);
// Whether uploads go through shared memory: asked of the server on first use.
bool shm_usable();
// Gives the window its input context, opening the input method first if this is the first one.
void ensure_input_context(TopWindow* w);
void map_window(TopWindow* w, bool visible);
void focus_window(TopWindow* w);
// Puts premultiplied BGRA (alpha kept on an ARGB visual, dropped over black otherwise) at (x, y).
void show_pixels(TopWindow* w, const uint32_t* pixels, int stride, int x, int y, int width, int height,
                 BYTE constantAlpha, bool premultiplied);
void set_utf8_property(::Window xid, Atom property, const std::string& value);
bool wm_supports(Atom feature);

// Keys.
UINT vk_for_key(Display* dpy, unsigned keycode, KeySym typed);
uint32_t control_char_of(KeySym sym);
bool is_function_keysym(KeySym sym);

int message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The driver's entry points (the table is in x11_driver.cpp).
// x11_display.cpp
bool x11_init(std::string& why);
void x11_shutdown();
void x11_screen_rect(RECT* screen, RECT* work);
// x11_window.cpp
backend::DriverWindow* x11_create(const backend::WindowDesc& desc);
void x11_destroy(backend::DriverWindow* handle);
void x11_show(backend::DriverWindow* handle, bool visible);
void x11_set_rect(backend::DriverWindow* handle, const RECT& window, const RECT& client);
void x11_set_title(backend::DriverWindow* handle, LPCWSTR title);
void x11_activate(backend::DriverWindow* handle);
bool x11_begin_move(backend::DriverWindow* handle, POINT start);
// x11_surface.cpp
void x11_present(backend::DriverWindow* handle, const uint32_t* pixels, int width, int height, int stride,
                 const RECT& dirty, BYTE constantAlpha);
void x11_present_layered(backend::DriverWindow* handle, const uint32_t* pixels, int width, int height,
                         int stride, POINT origin, BYTE constantAlpha);
// x11_cursor.cpp
void x11_set_cursor(int shape);
void x11_set_cursor_pos(int x, int y);
void x11_set_capture(backend::DriverWindow* handle);
// x11_event.cpp
int x11_poll_fd();
void x11_pump(void (*sink)(const backend::InputEvent&));
// x11_msgbox.cpp
int x11_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

} // namespace skinwin32::x11
