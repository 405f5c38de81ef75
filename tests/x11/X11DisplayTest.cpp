// The X11 display against a real X server: the X window behind a Win32 window (properties, visual,
// position), pixels read back from the server after UpdateLayeredWindow and WM_PAINT, input injected
// through XTEST arriving as Win32 messages, caption drags, focus, exposures, idle waiting, message boxes,
// and the process-level fallbacks (no display, no ARGB visual) in child copies of this program.
#include "engine/core/UIPlatform.h"
#include "platform/backends/headless/headless_test_api.h"
#include "platform/backends/x11/x11_test_api.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Checks the X11 display from two sides: a Win32 window whose procedure logs messages into
// globals, and a separate client connection that injects input and reads properties and pixels
// from the server. A typical test shows a window, acts through one side, runs the message loop
// with wait_until or idle_turn until the effect has arrived, and then checks the other side. The
// log, paint counter and switches are shared by the whole process and reset in the fixture's
// SetUp. Behaviour that ends the process or depends on its environment runs in child copies,
// selected through X11_TEST_CHILD.
extern char** environ;

namespace xt = skinwin32::x11::test;

namespace {

// --- the program under test: one window procedure that records what arrives ---

struct Rec {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// find returns pointers into this vector, so such a pointer is good until the next message is
// recorded or the log is cleared.
std::vector<Rec> g_log;
int g_captionRows = 0;       // rows at the top that answer HTCAPTION
// Borrowed from a test's Dib, which keeps ownership; the window procedure just reads from it.
HDC g_paintSource = nullptr; // WM_PAINT copies this DC's pixels when set
int g_paints = 0;
bool g_captureOnPress = false; // client presses capture the mouse until the release, as controls do
bool g_wake = false;           // wait_until is waiting: sent messages wake its loop too

void record(UINT message, WPARAM wParam, LPARAM lParam) {
    g_log.push_back({message, wParam, lParam});
    // A sent message is handled inside GetMessageW without making it return, so wait_until would
    // not look at its condition again. The posted WM_NULL makes it return.
    if (g_wake)
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

LRESULT CALLBACK rec_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        if (g_captionRows > 0) {
            // WM_NCHITTEST carries screen coordinates. With the window's top at 300 and 40 caption
            // rows, a press at y 310 is client row 10 and counts as caption; one at 400 is row 100
            // and counts as client.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(hwnd, &p);
            return p.y < g_captionRows ? HTCAPTION : HTCLIENT;
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint validates the dirty area even when there is nothing to copy. Without it the
        // window would stay dirty and WM_PAINT would be produced again and again.
        HDC dc = BeginPaint(hwnd, &ps);
        if (g_paintSource) {
            RECT r;
            GetClientRect(hwnd, &r);
            BitBlt(dc, 0, 0, r.right, r.bottom, g_paintSource, 0, 0, SRCCOPY);
        }
        EndPaint(hwnd, &ps);
        // Counted after EndPaint, so a test that sees the counter rise knows that the copy is
        // finished.
        g_paints++;
        record(message, wParam, lParam);
        return 0;
    }
    default:
        break;
    }
    if (g_captureOnPress && message == WM_LBUTTONDOWN)
        SetCapture(hwnd);
    if (g_captureOnPress && message == WM_LBUTTONUP)
        ReleaseCapture();
    // These are logged and still go on to DefWindowProcW, which is needed for effects such as the
    // move loop that follows a caption press. WM_PAINT is missing here because its own branch
    // above records it and returns.
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_MOUSELEAVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_ACTIVATE:
    case WM_TIMER:
    case WM_SYSCOMMAND:
    case WM_MOVE:
        record(message, wParam, lParam);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Returns the first match in arrival order, or null. Without `also`, the message number alone
// decides.
const Rec* find(UINT message, std::function<bool(const Rec&)> also = nullptr) {
    for (const Rec& r : g_log)
        if (r.message == message && (!also || also(r)))
            return &r;
    return nullptr;
}

// Runs the message loop until `done` holds or `boundMs` passed (a thread timer ends the wait).
bool wait_until(const std::function<bool()>& done, UINT boundMs = 5000) {
    // A condition that already holds must not wait in GetMessageW, where no further message may
    // come.
    if (done())
        return true;
    // A timer without a window gets its id from the system and reports it in wParam. The loop
    // compares both the null window and the id, so a window's own timer does not end the wait.
    UINT_PTR watchdog = SetTimer(nullptr, 0, boundMs, nullptr);
    bool ok = false;
    g_wake = true;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER && !m.hwnd && m.wParam == watchdog)
            break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
        // The condition is looked at after a message has been dispatched, so whatever changes it
        // has to bring a message to this thread.
        if ((ok = done()))
            break;
    }
    KillTimer(nullptr, watchdog);
    g_wake = false;
    // Asks once more, because the condition may have come true between the last check and the
    // watchdog.
    return ok || done();
}

// One turn of the loop through its idle point, where painted surfaces go to the display.
void idle_turn() {
    // The 1 ms timer makes the turn finite: GetMessageW can run out of messages and reach its idle
    // point, and the tick then ends the loop.
    UINT_PTR tick = SetTimer(nullptr, 0, 1, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER && !m.hwnd && m.wParam == tick)
            break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    KillTimer(nullptr, tick);
    // The tests read the server through another connection, so our requests must have been
    // processed before the turn counts as over.
    xt::sync();
}

constexpr LPCWSTR kClass = u"X11TestClass";

bool register_class() {
    // The static runs the registration once per process and remembers its result; registering the
    // same class name a second time would fail.
    static bool done = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = rec_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        return RegisterClassExW(&wc) != 0;
    }();
    return done;
}

// --- the test's own view of the server ---

std::string text_property(Display* d, Window w, const char* name) {
    // A missing property, or one whose items are not 8 bits wide, gives an empty string. The
    // length of 1024 counts 32-bit units, so up to 4096 bytes are read.
    Atom prop = XInternAtom(d, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, prop, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        out.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return out;
}

std::vector<long> long_property(Display* d, Window w, const char* name) {
    // Xlib hands out 32-bit property items as an array of C long, which has 8 bytes per item on
    // 64-bit Linux. Hence the cast to long and not to a 32-bit type.
    Atom prop = XInternAtom(d, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(d, w, prop, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
        out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return out;
}

POINT root_position(Display* d, Window w) {
    int x = 0, y = 0;
    Window child;
    // The position in XWindowAttributes is relative to the parent, which a window manager may have
    // replaced by its frame. Translating the window's origin to the root gives the screen position
    // in both cases.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return POINT{x, y};
}

bool server_has_argb(Display* d) {
    XVisualInfo info;
    return XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &info) != 0;
}

// Waits on the test's own connection for an event that `match` accepts.
bool wait_x_event(Display* d, const std::function<bool(const XEvent&)>& match, int boundMs = 5000) {
    for (;;) {
        // Xlib may already have read events into its own queue, where poll cannot see them. The
        // queue is therefore emptied before the connection is waited on.
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (match(ev))
                return true;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // The bound applies to one silent stretch and starts afresh whenever data arrives. Events
        // that `match` turned down are gone for later calls.
        if (poll(&p, 1, boundMs) <= 0)
            return false;
    }
}

class X11Display : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(register_class());
        // One connection serves the whole suite. It is separate from the display's own, so the
        // server treats the test as another client.
        probe_ = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, probe_) << "no X server";
    }
    static void TearDownTestSuite() {
        if (probe_)
            XCloseDisplay(probe_);
        probe_ = nullptr;
    }
    void SetUp() override {
        g_log.clear();
        g_captionRows = 0;
        g_paintSource = nullptr;
        g_paints = 0;
        g_captureOnPress = false;
    }
    void TearDown() override {
        for (HWND w : windows_)
            DestroyWindow(w);
        windows_.clear();
        // X11Present cases switch this off; it is process-wide and would otherwise carry over to
        // later tests.
        xt::set_shared_memory(true);
        // Nothing from this test may reach the next one.
        idle_turn();
        MSG m;
        // The messages are removed without being dispatched, so handling them cannot start
        // anything new.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // The rectangle holds screen edges, and creation wants a size: RECT{40, 50, 240, 200} becomes
    // 200 by 150 at (40, 50). The handle is noted so that TearDown destroys the window even when a
    // test stops early.
    HWND make(DWORD style, DWORD exStyle, RECT r, LPCWSTR title = u"x11 test window") {
        HWND w = CreateWindowExW(exStyle, kClass, title, style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (w)
            windows_.push_back(w);
        return w;
    }

    // Shows the window and waits until the server has it mapped with the keyboard.
    Window show(HWND hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        // UpdateWindow has the window painted directly; the idle turn then brings the result to
        // the server before the X id is handed out.
        UpdateWindow(hwnd);
        idle_turn();
        return xt::window_of(hwnd);
    }

    void motion(int x, int y) {
        XTestFakeMotionEvent(probe_, -1, x, y, CurrentTime);
        // Without the flush the request would stay in this connection's output buffer while the
        // test waits in the Win32 loop, which does not serve this connection.
        XFlush(probe_);
    }
    void button(unsigned b, bool down) {
        XTestFakeButtonEvent(probe_, b, down, CurrentTime);
        XFlush(probe_);
    }
    void key(KeySym sym, bool down) {
        // XTEST presses physical keys, so the symbol becomes a keycode and its shift level is
        // lost. A capital letter needs Shift pressed as a step of its own.
        XTestFakeKeyEvent(probe_, XKeysymToKeycode(probe_, sym), down, CurrentTime);
        XFlush(probe_);
    }

    static Display* probe_;
    std::vector<HWND> windows_;
};
Display* X11Display::probe_ = nullptr;

// --- the window's X side ---

TEST_F(X11Display, LayeredPopupCarriesWindowManagerHintsAndPosition) {
    HWND hwnd = make(WS_POPUP, WS_EX_LAYERED, RECT{40, 50, 240, 200}, u"Vorlank 启动中");
    ASSERT_NE(nullptr, hwnd);
    // Moved after creation and before mapping, so the X window has to appear at the new place and
    // not at the (40, 50) it was created with.
    SetWindowPos(hwnd, nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Window xid = show(hwnd);
    ASSERT_NE(0u, xid);

    // Position hints as SetWindowPos left them, set before the window was mapped.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(probe_, xid, &hints, &supplied));
    // USPosition marks the position as chosen by the user, which asks a window manager not to
    // place the window itself.
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_EQ(321, hints.x);
    EXPECT_EQ(234, hints.y);
    POINT at = root_position(probe_, xid);
    EXPECT_EQ(321, at.x);
    EXPECT_EQ(234, at.y);
    XWindowAttributes attrs{};
    ASSERT_TRUE(XGetWindowAttributes(probe_, xid, &attrs));
    EXPECT_EQ(200, attrs.width);
    EXPECT_EQ(150, attrs.height);
    EXPECT_EQ(IsViewable, attrs.map_state);
    if (server_has_argb(probe_)) {
        EXPECT_TRUE(xt::argb_visual());
        EXPECT_EQ(32, attrs.depth);
        EXPECT_NE(DefaultColormap(probe_, DefaultScreen(probe_)), attrs.colormap); // its own colormap
    }

    XClassHint cls{};
    ASSERT_TRUE(XGetClassHint(probe_, xid, &cls));
    EXPECT_STREQ("X11TestClass", cls.res_name);
    EXPECT_STREQ("X11TestClass", cls.res_class);
    // XGetClassHint allocates both strings, and the caller has to free them.
    XFree(cls.res_name);
    XFree(cls.res_class);
    EXPECT_EQ("Vorlank 启动中", text_property(probe_, xid, "_NET_WM_NAME"));
    EXPECT_EQ(std::vector<long>{getpid()}, long_property(probe_, xid, "_NET_WM_PID"));
    EXPECT_EQ(std::vector<long>{static_cast<long>(XInternAtom(probe_, "_NET_WM_WINDOW_TYPE_SPLASH", False))},
              long_property(probe_, xid, "_NET_WM_WINDOW_TYPE"));
    std::vector<long> motif = long_property(probe_, xid, "_MOTIF_WM_HINTS");
    // The property consists of five longs: flags, functions, decorations, input mode and status.
    // Index 2 is therefore the decorations field.
    ASSERT_EQ(5u, motif.size());
    EXPECT_EQ(2, motif[0]); // decorations given ...
    EXPECT_EQ(0, motif[2]); // ... and none wanted
    std::vector<long> state = long_property(probe_, xid, "_NET_WM_STATE");
    // Both atoms may stand anywhere in the list and other states may be present, so membership is
    // checked and not equality.
    for (const char* s : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_NE(state.end(),
                  std::find(state.begin(), state.end(), static_cast<long>(XInternAtom(probe_, s, False))))
            << s;

    // A new title reaches both name properties; a later move reaches the server.
    SetWindowTextW(hwnd, u"second title");
    SetWindowPos(hwnd, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    xt::sync();
    EXPECT_EQ("second title", text_property(probe_, xid, "_NET_WM_NAME"));
    EXPECT_EQ("second title", text_property(probe_, xid, "WM_NAME"));
    at = root_position(probe_, xid);
    EXPECT_EQ(100, at.x);
    EXPECT_EQ(120, at.y);

    DestroyWindow(hwnd);
    xt::sync();
    // Once the window is destroyed, its handle must no longer lead to an X window.
    EXPECT_EQ(0u, xt::window_of(hwnd));
}

// --- pixels read back from the server ---

constexpr int kW = 64, kH = 48;

// Premultiplied pixels (no channel above alpha) with every alpha level somewhere.
uint32_t layered_pixel(int x, int y) {
    // The modulus a + 1 keeps a channel at or below alpha, and alpha 0 gives black. At (10, 4): a
    // = 62, r = 74 % 63 = 11, g = 44 and b = 40, so the pixel is 0x3E0B2C28.
    uint32_t a = static_cast<uint32_t>(x * 5 + y * 3) & 0xFF;
    uint32_t r = static_cast<uint32_t>(x * 7 + y) % (a + 1);
    uint32_t g = static_cast<uint32_t>(y * 11) % (a + 1);
    uint32_t b = static_cast<uint32_t>(x * y) % (a + 1);
    return a << 24 | r << 16 | g << 8 | b;
}

// Straight colours with a meaningless alpha byte, as an ordinary window's surface holds them.
uint32_t plain_pixel(int x, int y) {
    // At (1, 1) the channels are 48, 29 and 20, so the pixel is 0x5A301D14. The tests replace the
    // top byte before comparing, since it must not reach the screen as transparency.
    return 0x5A000000u | static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
           static_cast<uint32_t>((y * 29) & 0xFF) << 8 | static_cast<uint32_t>((x * 13 + 7) & 0xFF);
}

uint32_t scaled(uint32_t p, uint32_t alpha) {
    uint32_t out = 0;
    // Scales all four channels, because premultiplied colours must shrink together with their
    // alpha. Adding 127 before the division rounds to nearest: 255 at alpha 128 gives 32767 / 255
    // = 128, and 200 gives 25727 / 255 = 100.
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((p >> shift & 0xFF) * alpha + 127) / 255) << shift;
    return out;
}

// Owns a memory DC with a 32-bit bitmap selected into it and filled from `pixel`. `bits` points
// into the bitmap's memory and ends with it.
struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    Dib(int w, int h, uint32_t (*pixel)(int, int)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes the bitmap top-down, so row 0 comes first in memory and bits[y *
        // w + x] is the pixel at (x, y).
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        void* raw = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        bits = static_cast<uint32_t*>(raw);
        old = SelectObject(dc, bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bits[y * w + x] = pixel(x, y);
    }
    ~Dib() {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// What the server holds for the window, as 0xAARRGGBB (alpha 0 on a 24-bit window).
std::vector<uint32_t> read_back(Display* d, Window xid, int w, int h) {
    std::vector<uint32_t> out;
    XImage* img = XGetImage(d, xid, 0, 0, w, h, AllPlanes, ZPixmap);
    // A failed read gives an empty vector. Tests compare the size before they index into the
    // result.
    if (!img)
        return out;
    // On a 24-bit window the top byte carries no colour, so it is masked off and cannot upset the
    // comparison.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) &
                          (img->depth == 32 ? 0xFFFFFFFFu : 0xFFFFFFu));
    XDestroyImage(img);
    return out;
}

// One way of bringing pixels to the server. The name also becomes the test's name suffix, so it is
// limited to letters, digits and underscores.
struct PresentCase {
    const char* name;
    bool layered;      // UpdateLayeredWindow; otherwise WM_PAINT with BitBlt
    BYTE alpha;        // SourceConstantAlpha, or SetLayeredWindowAttributes' alpha for a painted window
    bool sharedMemory; // the upload path
};

class X11Present : public X11Display, public testing::WithParamInterface<PresentCase> {};

TEST_P(X11Present, ServerHoldsExactPixels) {
    const PresentCase& c = GetParam();
    // Set before the window is created, so its first upload already takes the path under test.
    xt::set_shared_memory(c.sharedMemory);
    Dib source(kW, kH, c.layered ? layered_pixel : plain_pixel);
    // A painted window needs WS_EX_LAYERED too when it has a constant alpha, since
    // SetLayeredWindowAttributes works on layered windows.
    HWND hwnd =
        make(WS_POPUP, (c.layered || c.alpha != 255) ? WS_EX_LAYERED : 0, RECT{500, 400, 500 + kW, 400 + kH});
    ASSERT_NE(nullptr, hwnd);
    if (c.layered) {
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        POINT pos{500, 400}, src{0, 0};
        SIZE size{kW, kH};
        // AC_SRC_ALPHA uses the source's own alpha, and the constant is multiplied in on top. At
        // 128 a stored channel of 200 is expected to arrive as 100.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, c.alpha, AC_SRC_ALPHA};
        ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &pos, &size, source.dc, &src, 0, &blend, ULW_ALPHA));
    } else {
        if (c.alpha != 255)
            SetLayeredWindowAttributes(hwnd, 0, c.alpha, LWA_ALPHA);
        // Set before the window is shown, so the first WM_PAINT already copies the pixels.
        g_paintSource = source.dc;
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(wait_until([] { return g_paints > 0; }));
    }
    idle_turn();
    // Confirms the path in use. A quiet fallback to plain requests would otherwise pass the shared
    // memory cases without testing them.
    EXPECT_EQ(c.sharedMemory, xt::uses_shared_memory());
    Window xid = xt::window_of(hwnd);
    std::vector<uint32_t> got = read_back(probe_, xid, kW, kH);
    ASSERT_EQ(static_cast<size_t>(kW * kH), got.size());
    bool argb = xt::argb_visual();
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // An ordinary window is opaque whatever its surface holds in the alpha byte, so 0xFF
            // is expected there.
            uint32_t p = c.layered ? layered_pixel(x, y) : (plain_pixel(x, y) | 0xFF000000u);
            uint32_t want = c.alpha == 255 ? p : scaled(p, c.alpha);
            // Premultiplied colour over black is the colour itself, as the background adds
            // nothing. Dropping the alpha byte is therefore the whole difference.
            if (!argb)
                want &= 0xFFFFFF; // over black
            // `wrong` rises at each mismatch while the first five are printed, so a total failure
            // does not flood the output with 3072 lines.
            if (got[y * kW + x] != want && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got[y * kW + x]
                              << " != " << want;
        }
    EXPECT_EQ(0, wrong);
}

INSTANTIATE_TEST_SUITE_P(Paths, X11Present,
                         testing::Values(PresentCase{"LayeredShared", true, 255, true},
                                         PresentCase{"LayeredPlainRequests", true, 255, false},
                                         PresentCase{"LayeredHalfConstantAlpha", true, 128, true},
                                         PresentCase{"PaintedShared", false, 255, true},
                                         PresentCase{"PaintedPlainRequests", false, 255, false},
                                         PresentCase{"PaintedWithLayeredAlpha", false, 128, true}),
                         [](const testing::TestParamInfo<PresentCase>& i) {
                             return std::string(i.param.name);
                         });

// A server that clears a window (an exposure) gets its pixels back at once; an ordinary window is asked
// to repaint the area as well, a layered one is not (the display keeps its pixels, as on Windows).
TEST_F(X11Display, ExposureRestoresPixelsAndRepaintsOnlyOrdinaryWindows) {
    // Both kinds go through the same steps, so the difference in g_paints comes from the window
    // style alone.
    for (bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "layered" : "ordinary");
        g_paints = 0;
        Dib source(kW, kH, layered ? layered_pixel : plain_pixel);
        HWND hwnd = make(WS_POPUP, layered ? WS_EX_LAYERED : 0, RECT{600, 100, 600 + kW, 100 + kH});
        g_paintSource = source.dc;
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        if (layered) {
            POINT pos{600, 100}, src{0, 0};
            SIZE size{kW, kH};
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            ASSERT_TRUE(
                UpdateLayeredWindow(hwnd, nullptr, &pos, &size, source.dc, &src, 0, &blend, ULW_ALPHA));
        } else {
            ASSERT_TRUE(wait_until([] { return g_paints > 0; }));
        }
        idle_turn();
        Window xid = xt::window_of(hwnd);
        std::vector<uint32_t> before = read_back(probe_, xid, kW, kH);
        int paintsBefore = g_paints;
        // The last argument asks the server to send an Expose event for the cleared 20 by 10 area,
        // as it would after real damage.
        XClearArea(probe_, xid, 8, 8, 20, 10, True);
        // The server must have handled the clear before our side looks for the exposure, as the
        // two use different connections.
        XSync(probe_, False);
        if (!layered) {
            ASSERT_TRUE(wait_until([&] { return g_paints > paintsBefore; }));
        } else {
            // The exposure is queued for us once the server answered the probe: a round trip of our own
            // reads it, a peek handles it.
            xt::sync();
            MSG m;
            PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        }
        idle_turn();
        EXPECT_EQ(before, read_back(probe_, xid, kW, kH));
        if (layered) {
            EXPECT_EQ(paintsBefore, g_paints);
        }
        // Destroyed here and not in TearDown, because the next kind of window opens at the same
        // place.
        DestroyWindow(hwnd);
    }
}

// An ordinary window's repaint sends only its dirty rectangle: what the server lost elsewhere (cleared
// here without an exposure) stays lost until that part is painted.
TEST_F(X11Display, RepaintSendsOnlyTheDirtyRectangle) {
    Dib source(kW, kH, plain_pixel);
    g_paintSource = source.dc;
    HWND hwnd = make(WS_POPUP, 0, RECT{600, 200, 600 + kW, 200 + kH});
    Window xid = show(hwnd);
    ASSERT_TRUE(wait_until([] { return g_paints > 0; }));
    idle_turn();
    // A width and height of 0 stretch the area to the window's edges, so the whole window is lost.
    // False suppresses the exposure, so the display is not told about it.
    XClearArea(probe_, xid, 0, 0, 0, 0, False);
    XSync(probe_, False);
    int before = g_paints;
    RECT dirty{10, 12, 30, 20};
    InvalidateRect(hwnd, &dirty, FALSE);
    ASSERT_TRUE(wait_until([&] { return g_paints > before; }));
    idle_turn();
    std::vector<uint32_t> got = read_back(probe_, xid, kW, kH);
    ASSERT_EQ(static_cast<size_t>(kW * kH), got.size());
    // A 24-bit window has no alpha, and read_back returns 0 in that byte.
    uint32_t opaque = xt::argb_visual() ? 0xFF000000u : 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Right and bottom are exclusive, as in any RECT: columns 10 to 29 and rows 12 to 19
            // must be back, 160 pixels in all. The rest must still be the cleared 0.
            bool inside = x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom;
            uint32_t want = inside ? ((plain_pixel(x, y) & 0xFFFFFF) | opaque) : 0;
            ASSERT_EQ(want, got[y * kW + x]) << x << "," << y;
        }
}

// A window the window manager unmapped and mapped again (minimised and restored) is painted again.
TEST_F(X11Display, MappedAgainByTheWindowManagerRepaints) {
    Dib source(kW, kH, plain_pixel);
    g_paintSource = source.dc;
    HWND hwnd = make(WS_POPUP, 0, RECT{600, 300, 600 + kW, 300 + kH});
    Window xid = show(hwnd);
    ASSERT_TRUE(wait_until([] { return g_paints > 0; }));
    // Taken after the first paint, so the wait below is met by a new paint and not by the one from
    // showing the window.
    int before = g_paints;
    XUnmapWindow(probe_, xid);
    XMapWindow(probe_, xid);
    XFlush(probe_);
    ASSERT_TRUE(wait_until([&] { return g_paints > before; }));
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

// --- input ---

struct Step {
    // `kind` decides how the fields are read: Motion uses a and b as a screen point, Button and
    // Key use a and down.
    enum Kind { Motion, Button, Key } kind;
    long a; // x, button number, keysym
    int b;  // y
    bool down;
};

Step move_to(int x, int y) {
    return Step{Step::Motion, x, y, false};
}
Step press(unsigned b) {
    return Step{Step::Button, static_cast<long>(b), 0, true};
}
Step release(unsigned b) {
    return Step{Step::Button, static_cast<long>(b), 0, false};
}
Step key_down(KeySym s) {
    return Step{Step::Key, static_cast<long>(s), 0, true};
}
Step key_up(KeySym s) {
    return Step{Step::Key, static_cast<long>(s), 0, false};
}

// Negative values cannot be mistaken for a character code, so they can share the field with the
// expected character.
constexpr int kNoChar = -1, kAnyChar = -2;

// The checked message and the ending one differ so that a case is over before the next begins:
// RightClick checks WM_RBUTTONDOWN but waits for WM_RBUTTONUP.
struct InputCase {
    const char* name;
    std::vector<Step> steps;
    UINT message; // what must arrive ...
    WPARAM wParam;
    LPARAM lParam; // ... with these (lParam -1: not checked)
    UINT until;    // the message that ends the case (with `wParam` for keys)
    int ch;        // the WM_CHAR that must come (kNoChar: none, kAnyChar: not checked)
    int scan = -1; // scan code in the key's lParam (-1: not checked)
};

// The window sits at (100, 100); the pointer works at (150, 160), client (50, 60).
const InputCase kInput[] = {
    {"PointerMoves", {move_to(150, 160)}, WM_MOUSEMOVE, 0, MAKELPARAM(50, 60), WM_MOUSEMOVE, kAnyChar},
    {"LeftPress", {press(1)}, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60), WM_LBUTTONDOWN, kAnyChar},
    {"LeftRelease", {release(1)}, WM_LBUTTONUP, 0, MAKELPARAM(50, 60), WM_LBUTTONUP, kAnyChar},
    {"RightClick",
     {press(3), release(3)},
     WM_RBUTTONDOWN,
     MK_RBUTTON,
     MAKELPARAM(50, 60),
     WM_RBUTTONUP,
     kAnyChar},
    {"MiddleClick",
     {press(2), release(2)},
     WM_MBUTTONDOWN,
     MK_MBUTTON,
     MAKELPARAM(50, 60),
     WM_MBUTTONUP,
     kAnyChar},
    {"WheelAway",
     {press(4), release(4)},
     WM_MOUSEWHEEL,
     MAKEWPARAM(0, 120),
     MAKELPARAM(150, 160),
     WM_MOUSEWHEEL,
     kAnyChar},
    {"WheelToward",
     {press(5), release(5)},
     WM_MOUSEWHEEL,
     MAKEWPARAM(0, static_cast<WORD>(-120)),
     MAKELPARAM(150, 160),
     WM_MOUSEWHEEL,
     kAnyChar},
    {"Letter", {key_down(XK_a), key_up(XK_a)}, WM_KEYDOWN, 'A', -1, WM_KEYUP, 'a', 0x1E},
    {"ShiftedLetter",
     {key_down(XK_Shift_L), key_down(XK_a), key_up(XK_a), key_up(XK_Shift_L)},
     WM_KEYDOWN,
     'A',
     -1,
     WM_KEYUP,
     'A'},
    {"ShiftedDigit",
     {key_down(XK_Shift_L), key_down(XK_1), key_up(XK_1), key_up(XK_Shift_L)},
     WM_KEYDOWN,
     '1',
     -1,
     WM_KEYUP,
     '!'},
    {"ControlLetter",
     {key_down(XK_Control_L), key_down(XK_c), key_up(XK_c), key_up(XK_Control_L)},
     WM_KEYDOWN,
     'C',
     -1,
     WM_KEYUP,
     0x03},
    {"Return", {key_down(XK_Return), key_up(XK_Return)}, WM_KEYDOWN, VK_RETURN, -1, WM_KEYUP, '\r', 0x1C},
    {"Escape", {key_down(XK_Escape), key_up(XK_Escape)}, WM_KEYDOWN, VK_ESCAPE, -1, WM_KEYUP, 0x1B, 0x01},
    {"Backspace", {key_down(XK_BackSpace), key_up(XK_BackSpace)}, WM_KEYDOWN, VK_BACK, -1, WM_KEYUP, 0x08},
    {"Comma", {key_down(XK_comma), key_up(XK_comma)}, WM_KEYDOWN, VK_OEM_COMMA, -1, WM_KEYUP, ','},
    {"LeftArrow", {key_down(XK_Left), key_up(XK_Left)}, WM_KEYDOWN, VK_LEFT, -1, WM_KEYUP, kNoChar},
    {"Delete", {key_down(XK_Delete), key_up(XK_Delete)}, WM_KEYDOWN, VK_DELETE, -1, WM_KEYUP, kNoChar},
    {"F5", {key_down(XK_F5), key_up(XK_F5)}, WM_KEYDOWN, VK_F5, -1, WM_KEYUP, kNoChar},
};

TEST_F(X11Display, InjectedInputArrivesAsWin32Messages) {
    // The cases share this window and run in table order, each starting from the state the last
    // one left. The pointer stays where PointerMoves put it, and LeftRelease needs the button that
    // LeftPress holds down.
    HWND hwnd = make(WS_POPUP, 0, RECT{100, 100, 300, 250});
    ASSERT_NE(nullptr, hwnd);
    Window xid = show(hwnd);
    ASSERT_NE(0u, xid);
    Window focus = 0;
    int revert = 0;
    // XTEST keys go to whichever window has the focus. Without this check, missing focus would
    // show up as many unrelated key failures.
    XGetInputFocus(probe_, &focus, &revert);
    ASSERT_EQ(xid, focus) << "the active window has the keyboard";
    for (const InputCase& c : kInput) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        for (const Step& s : c.steps) {
            if (s.kind == Step::Motion)
                motion(static_cast<int>(s.a), s.b);
            else if (s.kind == Step::Button)
                button(static_cast<unsigned>(s.a), s.down);
            else
                key(static_cast<KeySym>(s.a), s.down);
        }
        // Shift and Control produce key messages as well. Comparing wParam makes the letter's own
        // release end the case, and a late modifier release cannot end the next one.
        bool keyCase = c.until == WM_KEYUP;
        ASSERT_TRUE(wait_until([&] {
            return find(c.until, [&](const Rec& r) { return !keyCase || r.wParam == c.wParam; }) != nullptr;
        })) << "no end of the case";
        // In ShiftedLetter the first WM_KEYDOWN in the log is Shift's, so the filter is needed to
        // reach the one for 'A'.
        const Rec* r = find(c.message, [&](const Rec& x) { return !keyCase || x.wParam == c.wParam; });
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.wParam, r->wParam);
        if (c.lParam != -1) {
            EXPECT_EQ(c.lParam, r->lParam);
        }
        if (c.scan >= 0) {
            // Bits 16 to 23 of a key message's lParam hold the scan code.
            EXPECT_EQ(c.scan, static_cast<int>((r->lParam >> 16) & 0xFF));
        }
        // Takes the first character of the case. ControlLetter expects 0x03, the control code of
        // C: 0x43 - 0x40.
        const Rec* ch = find(WM_CHAR);
        if (c.ch == kNoChar) {
            EXPECT_EQ(nullptr, ch) << "typed " << (ch ? ch->wParam : 0);
        } else if (c.ch != kAnyChar) {
            ASSERT_NE(nullptr, ch);
            EXPECT_EQ(static_cast<WPARAM>(c.ch), ch->wParam);
        }
    }
}

// A key given a character outside the basic plane (a new keyboard mapping, announced to every client)
// types it as its two surrogate halves, in order.
TEST_F(X11Display, KeyTypingAnAstralCharacterGivesTwoSurrogates) {
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(probe_, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(probe_, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    int spare = 0;
    // The map is a table with perCode symbols for each keycode, starting at minCode. A keycode is
    // free when its whole row is NoSymbol, and 0 can mean none found because X keycodes start at
    // 8.
    for (int code = maxCode; code >= minCode && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty &= map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty)
            spare = code;
    }
    XFree(map);
    ASSERT_NE(0, spare) << "no free keycode";
    HWND hwnd = make(WS_POPUP, 0, RECT{100, 100, 300, 250});
    show(hwnd);
    // A Unicode keysym is the code point plus 0x01000000.
    KeySym grinning = 0x0101F600; // U+1F600
    XChangeKeyboardMapping(probe_, spare, 1, &grinning, 1);
    XSync(probe_, False);
    XTestFakeKeyEvent(probe_, spare, True, CurrentTime);
    XTestFakeKeyEvent(probe_, spare, False, CurrentTime);
    XFlush(probe_);
    bool typed = wait_until([] { return find(WM_KEYUP) != nullptr; });
    // The mapping belongs to the server, so it is put back before the assertion that could leave
    // the test.
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(probe_, spare, 1, &none, 1);
    XSync(probe_, False);
    ASSERT_TRUE(typed);
    std::vector<WPARAM> chars;
    for (const Rec& r : g_log)
        if (r.message == WM_CHAR)
            chars.push_back(r.wParam);
    // 0x1F600 - 0x10000 = 0xF600. The upper ten bits, 0x3D, give 0xD800 + 0x3D = 0xD83D, and the
    // lower ten, 0x200, give 0xDC00 + 0x200 = 0xDE00.
    EXPECT_EQ((std::vector<WPARAM>{0xD83D, 0xDE00}), chars);
}

TEST_F(X11Display, PointerLeavingTheWindowEndsTracking) {
    HWND hwnd = make(WS_POPUP, 0, RECT{100, 100, 300, 250});
    show(hwnd);
    motion(150, 150);
    // Tracking is requested once the pointer is known to be inside; asked for earlier, it could
    // report a leave at once.
    ASSERT_TRUE(wait_until([] { return find(WM_MOUSEMOVE) != nullptr; }));
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // The window ends at (300, 250), so this point is clear of it.
    motion(700, 700);
    EXPECT_TRUE(wait_until([] { return find(WM_MOUSELEAVE) != nullptr; }));
}

// The keyboard going to another client's window deactivates ours; coming back activates it again.
TEST_F(X11Display, FocusChangesOfTheServerActivateAndDeactivate) {
    HWND hwnd = make(WS_POPUP, 0, RECT{100, 100, 300, 250});
    Window xid = show(hwnd);
    ASSERT_EQ(hwnd, GetActiveWindow());
    Window other = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 800, 800, 50, 50, 0, 0, 0);
    // The MapNotify has to be waited for, because setting the focus to a window that is not
    // viewable is an X error.
    XSelectInput(probe_, other, StructureNotifyMask);
    XMapWindow(probe_, other);
    ASSERT_TRUE(
        wait_x_event(probe_, [&](const XEvent& e) { return e.type == MapNotify && e.xmap.window == other; }));
    // Drops the messages from showing the window, so the activations found below come from the
    // focus changes.
    g_log.clear();
    XSetInputFocus(probe_, other, RevertToParent, CurrentTime);
    XFlush(probe_);
    EXPECT_TRUE(
        wait_until([] { return find(WM_ACTIVATE, [](const Rec& r) { return r.wParam == WA_INACTIVE; }); }));
    EXPECT_EQ(nullptr, GetActiveWindow());
    g_log.clear();
    XSetInputFocus(probe_, xid, RevertToParent, CurrentTime);
    XFlush(probe_);
    EXPECT_TRUE(
        wait_until([] { return find(WM_ACTIVATE, [](const Rec& r) { return r.wParam != WA_INACTIVE; }); }));
    EXPECT_EQ(hwnd, GetActiveWindow());
    XDestroyWindow(probe_, other);
    XFlush(probe_);
}

// --- caption drags ---

struct DragCase {
    const char* name;
    int pressRow; // client row of the press
    bool moves;
};

TEST_F(X11Display, CaptionDragMovesTheWindowAndClientDragDoesNot) {
    // With 40 caption rows, row 10 answers HTCAPTION and row 100 answers HTCLIENT, so the same
    // pointer path tests both outcomes.
    const DragCase cases[] = {{"caption", 10, true}, {"client", 100, false}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_captionRows = 40;
        HWND hwnd = make(WS_POPUP, 0, RECT{300, 300, 500, 450});
        Window xid = show(hwnd);
        g_log.clear();
        motion(350, 300 + c.pressRow);
        button(1, true);
        motion(390, 310 + c.pressRow);
        motion(430, 320 + c.pressRow); // still over the window: the release must reach it
        button(1, false);
        // A caption drag ends with the move loop's last message, a client drag with the ordinary
        // button release.
        UINT end = c.moves ? WM_EXITSIZEMOVE : WM_LBUTTONUP;
        ASSERT_TRUE(wait_until([&] { return find(end) != nullptr; }));
        idle_turn();
        RECT r;
        GetWindowRect(hwnd, &r);
        POINT at = root_position(probe_, xid);
        // The pointer goes from x 350 to 430 and 20 rows down, so a moved window goes from (300,
        // 300) to (380, 320). Both the Win32 rectangle and the server have to agree on it.
        POINT want = c.moves ? POINT{380, 320} : POINT{300, 300};
        EXPECT_EQ(want.x, r.left);
        EXPECT_EQ(want.y, r.top);
        EXPECT_EQ(want.x, at.x);
        EXPECT_EQ(want.y, at.y);
        EXPECT_EQ(c.moves, find(WM_ENTERSIZEMOVE) != nullptr);
        // The next case starts at the same place, where this window would be in the way of its
        // pointer input.
        DestroyWindow(hwnd);
    }
}

// Drags back to back, faster than the window handles them: a caption press that arrives while the window
// still holds the capture of an earlier client press (its release queued, not yet handled) is judged once
// that release has ended the capture, so it moves the window.
TEST_F(X11Display, BackToBackDragsAreEachJudgedAfterThePreviousRelease) {
    g_captionRows = 40;
    g_captureOnPress = true;
    HWND hwnd = make(WS_POPUP, 0, RECT{300, 300, 500, 450});
    Window xid = show(hwnd);
    struct Drag {
        int row, dx, dy;
    };
    // The expected corner goes from (300, 300) to (340, 320) with the first drag, stays there for
    // the client drag, and ends at (370, 260) after the third.
    const Drag drags[] = {{10, 40, 20}, {100, 50, 50}, {5, 30, -60}}; // caption, client, caption
    POINT at{300, 300};
    for (const Drag& d : drags) {
        // All input is sent before the loop runs, so a press must aim at where the window will be
        // once the earlier drags have been handled, not at where it is now.
        motion(at.x + 50, at.y + d.row);
        button(1, true);
        motion(at.x + 50 + d.dx / 2, at.y + d.row + d.dy / 2);
        motion(at.x + 50 + d.dx, at.y + d.row + d.dy);
        button(1, false);
        if (d.row < g_captionRows)
            at = POINT{at.x + d.dx, at.y + d.dy};
    }
    auto exits = [] {
        int n = 0;
        for (const Rec& r : g_log)
            n += r.message == WM_EXITSIZEMOVE;
        return n;
    };
    // Two of the three drags start on the caption. Waiting for both exits also shows that the
    // third drag was not swallowed by the capture.
    ASSERT_TRUE(wait_until([&] { return exits() == 2; })) << exits() << " caption drags ended";
    idle_turn();
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(at.x, r.left);
    EXPECT_EQ(at.y, r.top);
    POINT server = root_position(probe_, xid);
    EXPECT_EQ(at.x, server.x);
    EXPECT_EQ(at.y, server.y);
}

// With a window manager that offers _NET_WM_MOVERESIZE, a caption drag is handed to it: the request
// names the press, and the button counts as released (the manager keeps its release).
TEST_F(X11Display, CaptionDragGoesToAWindowManagerThatMoves) {
    Display* d = probe_;
    Window root = DefaultRootWindow(d);
    // Stands in for a running window manager. By the EWMH convention, the root's check property
    // names a window that carries the same property pointing at itself, so it is written on both.
    Window check = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    Atom wmCheck = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
    XChangeProperty(d, check, wmCheck, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(d, root, wmCheck, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(d, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&moveResize), 1);
    // Requests to a window manager are sent to the root as client messages for substructure
    // listeners, so this mask lets the test receive them.
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    g_captionRows = 40;
    HWND hwnd = make(WS_POPUP, 0, RECT{300, 300, 500, 450});
    Window xid = show(hwnd);
    g_log.clear();
    motion(350, 310);
    button(1, true);
    ASSERT_TRUE(wait_until([] { return find(WM_NCLBUTTONDOWN) != nullptr; }));
    XEvent request{};
    // The event is copied out, because wait_x_event just reports that a match was found.
    bool asked = wait_x_event(d, [&](const XEvent& e) {
        if (e.type != ClientMessage || e.xclient.message_type != moveResize)
            return false;
        request = e;
        return true;
    });
    // The high bit of the SHORT is set while a key is down, so a value that is not negative means
    // released.
    EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0) << "the press belongs to the window manager now";
    button(1, false);
    XDeleteProperty(d, root, wmCheck);
    XDeleteProperty(d, root, supported);
    XSelectInput(d, root, NoEventMask);
    XDestroyWindow(d, check);
    XSync(d, False);
    ASSERT_TRUE(asked);
    EXPECT_EQ(xid, request.xclient.window);
    // The request carries the press in root coordinates, (350, 310), not in client ones.
    EXPECT_EQ(350, request.xclient.data.l[0]);
    EXPECT_EQ(310, request.xclient.data.l[1]);
    EXPECT_EQ(8, request.xclient.data.l[2]); // move
    EXPECT_EQ(1, request.xclient.data.l[3]); // left button
    EXPECT_EQ(nullptr, find(WM_ENTERSIZEMOVE)) << "no move loop of our own";
    idle_turn();
    RECT r;
    GetWindowRect(hwnd, &r);
    // Nobody carries out the request here, so the window stays put. A second, internal move would
    // show as a different left edge.
    EXPECT_EQ(300, r.left);
}

// A move made by the window manager (here: the test, as one would) becomes the window's position.
TEST_F(X11Display, WindowManagerMoveUpdatesTheWindowRect) {
    HWND hwnd = make(WS_POPUP, 0, RECT{100, 100, 300, 250});
    Window xid = show(hwnd);
    XMoveWindow(probe_, xid, 222, 111);
    XFlush(probe_);
    ASSERT_TRUE(wait_until([&] {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r.left == 222 && r.top == 111;
    }));
    RECT r;
    GetWindowRect(hwnd, &r);
    // A move keeps the 200 by 150 size: 222 + 200 = 422 and 111 + 150 = 261.
    EXPECT_EQ(422, r.right);
    EXPECT_EQ(261, r.bottom);
}

// The work area is the window manager's _NET_WORKAREA (the screen without it), also after it changes.
TEST_F(X11Display, WorkAreaFollowsTheWindowManagersProperty) {
    ::Window root = DefaultRootWindow(probe_);
    Atom workarea = XInternAtom(probe_, "_NET_WORKAREA", False);
    RECT screen{0, 0, DisplayWidth(probe_, DefaultScreen(probe_)),
                DisplayHeight(probe_, DefaultScreen(probe_))};
    // The first case covers a server without the property, and the last a property that was taken
    // away again. The property holds a size where a RECT holds edges: 100 + 600 = 700 and 20 + 500
    // = 520.
    const struct {
        long area[4]; // x, y, width, height; a zero width deletes the property
        RECT expect;
    } cases[] = {
        {{0, 0, 0, 0}, screen},
        {{0, 0, 800, 570}, RECT{0, 0, 800, 570}},
        {{100, 20, 600, 500}, RECT{100, 20, 700, 520}},
        {{0, 0, 0, 0}, screen},
    };
    for (const auto& c : cases) {
        if (c.area[2] > 0)
            XChangeProperty(probe_, root, workarea, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(c.area), 4);
        else
            XDeleteProperty(probe_, root, workarea);
        XSync(probe_, False);
        // wait_until checks its condition after messages, and a changed property need not produce
        // one. The 10 ms ticks keep it asking.
        UINT_PTR recheck = SetTimer(nullptr, 0, 10, nullptr);
        RECT r{};
        EXPECT_TRUE(wait_until([&] {
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
            return EqualRect(&r, &c.expect) != FALSE;
        })) << r.left
            << "," << r.top << "," << r.right << "," << r.bottom;
        KillTimer(nullptr, recheck);
    }
}

// --- idle ---

// A window with a 40 ms timer sleeps in poll between ticks: the connection is read a few times per tick
// (the tick itself, its paint), never in a loop.
TEST_F(X11Display, IdleWindowWakesOnlyForItsTimer) {
    HWND hwnd = make(WS_POPUP, 0, RECT{100, 100, 300, 250});
    show(hwnd);
    g_log.clear();
    ASSERT_TRUE(SetTimer(hwnd, 7, 40, nullptr));
    constexpr int kTicks = 10;
    // The counter covers the whole process, so its starting value is subtracted below.
    long pumps = xt::pump_count();
    int returns = 0;
    MSG m;
    int ticks = 0;
    while (ticks < kTicks && GetMessageW(&m, nullptr, 0, 0) > 0) {
        // Counts returns from GetMessageW, which shows wakeups that had nothing to do with the
        // timer.
        ++returns;
        if (m.message == WM_TIMER && m.hwnd == hwnd)
            ++ticks;
        DispatchMessageW(&m);
    }
    KillTimer(hwnd, 7);
    EXPECT_EQ(kTicks, ticks);
    // Ten ticks allow at most 15 returns and 40 reads of the connection. The slack covers late
    // messages from showing the window, while a loop that spins through the 40 ms gaps would go
    // far past both.
    EXPECT_LE(returns, kTicks + 5);
    EXPECT_LE(xt::pump_count() - pumps, 4 * kTicks);
}

// --- message boxes ---

struct BoxCase {
    const char* name;
    UINT type;
    std::vector<KeySym> keys;
    int result;
};

// Finds the mapped window named `name` among the root's children.
Window find_named(Display* d, const std::string& name) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        // A window that exists but is not viewable yet is passed over, because it could not take
        // the keyboard.
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            text_property(d, children[i], "_NET_WM_NAME") == name)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// Drives a message box from another connection: waits for it to appear with the keyboard, types the keys
// and reports whether it went away.
struct BoxDriver {
    std::string caption;
    std::vector<KeySym> keys;
    // With this set, `keys` stays empty and the driver waits for `returned` once the window is
    // gone.
    bool destroy = false;        // destroys the box's window instead of typing
    std::promise<void> returned; // destroy: MessageBoxW came back
    // Atomic because the test polls it while the thread runs. `found` and `closed` can be plain,
    // as they are read after the join.
    std::atomic<bool> ready{false};
    bool found = false, closed = false;
    std::thread thread;

    void run() {
        // MessageBoxW blocks the test's thread, so the driver works on a thread of its own with
        // its own connection, shared with nobody.
        Display* d = XOpenDisplay(nullptr);
        if (!d) {
            ready = true;
            return;
        }
        XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
        // The server must know about the subscription before `ready` lets the test open the box,
        // or its MapNotify could be missed.
        XSync(d, False);
        ready = true;
        Window box = 0;
        wait_x_event(d, [&](const XEvent& e) {
            if (e.type == MapNotify)
                box = find_named(d, caption);
            return box != 0;
        });
        if (!box)
            box = find_named(d, caption); // mapped before the first event was read
        found = box != 0;
        if (!found) {
            std::fprintf(stderr, "message box \"%s\" did not appear\n", caption.c_str());
            std::_Exit(3); // the box's caller would wait forever
        }
        // Events are selected before the focus is read. If the box gets the focus between the two
        // steps, a FocusIn is queued and the wait below finds it; the other order could miss it.
        XSelectInput(d, box, FocusChangeMask | StructureNotifyMask);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (focus != box)
            wait_x_event(d, [&](const XEvent& e) { return e.type == FocusIn && e.xfocus.window == box; });
        if (destroy)
            XDestroyWindow(d, box);
        // The keys go out in one run without waiting for a reaction, so the box has to handle them
        // in the order they arrive.
        for (KeySym k : keys) {
            KeyCode code = XKeysymToKeycode(d, k);
            XTestFakeKeyEvent(d, code, True, CurrentTime);
            XTestFakeKeyEvent(d, code, False, CurrentTime);
        }
        XFlush(d);
        // Either event counts, as a box may be hidden before it is destroyed.
        closed = wait_x_event(d, [&](const XEvent& e) {
            return (e.type == DestroyNotify || e.type == UnmapNotify) && e.xany.window == box;
        });
        if (!closed) {
            std::fprintf(stderr, "message box \"%s\" stayed open\n", caption.c_str());
            std::_Exit(3);
        }
        if (destroy && returned.get_future().wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            std::fprintf(stderr, "MessageBoxW did not return when its window was destroyed\n");
            std::_Exit(3); // the box's caller would wait forever
        }
        XCloseDisplay(d);
    }
};

TEST_F(X11Display, MessageBoxAppearsAndAnswersTheKeyboard) {
    // Tab moves from OK to Cancel, so Return then answers IDCANCEL. MB_YESNO has no Cancel for
    // Escape to choose, so the box must stay open until Right moves to No and space presses it.
    const BoxCase cases[] = {
        {"OkEnter", MB_OK | MB_ICONERROR, {XK_Return}, IDOK},
        {"OkEscape", MB_OK | MB_ICONINFORMATION, {XK_Escape}, IDOK},
        {"OkCancelEscape", MB_OKCANCEL | MB_ICONWARNING, {XK_Escape}, IDCANCEL},
        {"OkCancelTabEnter", MB_OKCANCEL, {XK_Tab, XK_Return}, IDCANCEL},
        {"YesNoEnter", MB_YESNO | MB_ICONQUESTION, {XK_Return}, IDYES},
        {"YesNoSecondDefault", MB_YESNO | MB_DEFBUTTON2, {XK_Return}, IDNO},
        {"YesNoIgnoresEscape", MB_YESNO, {XK_Escape, XK_Right, XK_space}, IDNO},
    };
    HWND owner = make(WS_POPUP, 0, RECT{100, 100, 500, 400});
    show(owner);
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxDriver driver;
        driver.caption = std::string("Box ") + c.name;
        driver.keys = c.keys;
        // The thread works on `driver` by reference, so it must be joined before the loop body
        // ends.
        driver.thread = std::thread([&] { driver.run(); });
        while (!driver.ready) {
            std::this_thread::yield(); // the driver listens before the box can appear
        }
        // Widening one char at a time is enough here, because these captions are plain ASCII.
        std::u16string caption(driver.caption.begin(), driver.caption.end());
        int result =
            MessageBoxW(owner, u"加载资源文件失败 — the skin could not be loaded.", caption.c_str(), c.type);
        driver.thread.join();
        EXPECT_TRUE(driver.found);
        EXPECT_TRUE(driver.closed);
        EXPECT_EQ(c.result, result);
        // The owner gets the keyboard back.
        EXPECT_TRUE(wait_until([&] { return GetActiveWindow() == owner; }));
    }
}

TEST_F(X11Display, MessageBoxDestroyedByAnotherClientEndsWithoutAnAnswer) {
    HWND owner = make(WS_POPUP, 0, RECT{100, 100, 500, 400});
    show(owner);
    BoxDriver driver;
    driver.caption = "Box destroyed";
    driver.destroy = true;
    driver.thread = std::thread([&] { driver.run(); });
    while (!driver.ready) {
        std::this_thread::yield(); // the driver listens before the box can appear
    }
    int result = MessageBoxW(owner, u"text", u"Box destroyed", MB_YESNO);
    // Has to come before the join: the driver waits for this promise and would otherwise end the
    // process after five seconds.
    driver.returned.set_value();
    driver.thread.join();
    EXPECT_TRUE(driver.found);
    EXPECT_TRUE(driver.closed);
    // 0 is neither IDYES nor IDNO, so a caller can tell that no button was chosen.
    EXPECT_EQ(0, result);
    EXPECT_TRUE(IsWindow(owner)) << "only the box went";
}

// --- process-level behaviour, in child copies of this program ---

struct Child {
    // The value -1 stays when the child could not be started. WIFEXITED(-1) is false, so the
    // caller's first assertion fails.
    int status = -1;
    std::string err;
};

Child run_child(const char* test, const std::vector<std::string>& env) {
    Child out;
    int fds[2];
    // With O_CLOEXEC the child does not inherit the pipe's own descriptors, just the copy made on
    // descriptor 2. The end of file therefore comes when the child is done with its stderr.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return out;
    std::string filter = std::string("--gtest_filter=X11Child.") + test;
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, filter.data(), nullptr};
    std::vector<std::string> strings;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        // Compares the names up to and including the '='. For "DISPLAY=:999" that is eight
        // characters, so "DISPLAY=:1" is replaced and a longer name that begins the same way is
        // kept.
        for (const std::string& v : env)
            replaced |= s.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        // main sets this variable for the parent. It is dropped here so that a child chooses its
        // display itself unless `env` names one.
        if (!replaced && s.rfind("SKINWIN32_BACKEND=", 0) != 0)
            strings.push_back(s);
    }
    strings.insert(strings.end(), env.begin(), env.end());
    strings.push_back(std::string("X11_TEST_CHILD=") + test);
    // The pointers lead into `strings`, which must not change from here until the child has been
    // started.
    std::vector<char*> envp;
    for (std::string& s : strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Diagnostics come back through the pipe while the test framework's report goes to /dev/null,
    // so tests can compare the exact lines on stderr.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read would not report the end of the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return out;
    }
    pollfd p{fds[0], POLLIN, 0};
    char buf[512];
    bool timedOut = false;
    for (;;) {
        // The 30 seconds limit one silence, not the child's whole run.
        int r = poll(&p, 1, 30000);
        if (r <= 0) {
            timedOut = true;
            break;
        }
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.err.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Killed before the wait, which could block on a hanging child. The status then says
    // signalled, so the caller's WIFEXITED check fails.
    if (timedOut)
        kill(pid, SIGKILL);
    waitpid(pid, &out.status, 0);
    return out;
}

// In a normal run the variable is not set, so the X11Child tests skip themselves.
bool is_child(const char* test) {
    const char* v = std::getenv("X11_TEST_CHILD");
    return v && std::strcmp(v, test) == 0;
}

// The child answers through its exit code. Leaving with _Exit skips the framework's own result and
// its end-of-run work.
TEST(X11Child, Fallback) {
    if (!is_child("Fallback"))
        GTEST_SKIP() << "runs as a child";
    ASSERT_TRUE(register_class());
    HWND w = CreateWindowExW(0, kClass, u"t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    RECT r;
    bool visible = false;
    // The headless display knows the window: that is the display in use.
    std::_Exit(w && skinwin32::headless::display_window(w, &r, &visible) ? 0 : 1);
}

TEST(X11Child, Layered) {
    if (!is_child("Layered"))
        GTEST_SKIP() << "runs as a child";
    ASSERT_TRUE(register_class());
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED, kClass, u"t", WS_POPUP, 10, 10, kW, kH, nullptr, nullptr,
                                nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    Dib source(kW, kH, layered_pixel);
    POINT pos{10, 10}, src{0, 0};
    SIZE size{kW, kH};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd, nullptr, &pos, &size, source.dc, &src, 0, &blend, ULW_ALPHA);
    xt::sync();
    // A second connection reads what the server really holds, independent of the display's own
    // copy.
    Display* d = XOpenDisplay(nullptr);
    std::vector<uint32_t> got = d ? read_back(d, xt::window_of(hwnd), kW, kH) : std::vector<uint32_t>{};
    // An incomplete read counts as one error, since an empty image would otherwise pass with
    // nothing to compare.
    int wrong = got.size() == static_cast<size_t>(kW * kH) ? 0 : 1;
    // The index is turned back into coordinates, so i = 130 is (130 % 64, 130 / 64) = (2, 2).
    // Alpha is masked off because the window has no channel for it.
    for (size_t i = 0; i < got.size(); ++i)
        wrong += got[i] != (layered_pixel(static_cast<int>(i % kW), static_cast<int>(i / kW)) & 0xFFFFFF);
    // Having an ARGB visual after all also fails, as the case would then not test what it is meant
    // to.
    std::_Exit(!xt::argb_visual() && wrong == 0 ? 0 : 1);
}

TEST(X11Child, Frames) {
    if (!is_child("Frames"))
        GTEST_SKIP() << "runs as a child";
    ASSERT_TRUE(register_class());
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED, kClass, u"t", WS_POPUP, 10, 10, kW, kH, nullptr, nullptr,
                                nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    Dib source(kW, kH, layered_pixel);
    POINT pos{10, 10}, src{0, 0};
    SIZE size{kW, kH};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // One present more than needed: the parent sets the limit to 2, and coming out of the loop
    // gives 4 where the parent expects 0.
    for (int i = 0; i < 3; ++i)
        UpdateLayeredWindow(hwnd, nullptr, &pos, &size, source.dc, &src, 0, &blend, ULW_ALPHA);
    std::_Exit(4); // the second frame ends the process
}

std::vector<UINT> g_destroyMessages;
LRESULT CALLBACK destroy_log_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both messages go into one list, so their order and any repetition can be checked together.
    if (message == WM_DESTROY || message == WM_NCDESTROY)
        g_destroyMessages.push_back(message);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A program whose loop runs while its window exists, as a modal loop does; another X client destroys the
// X window. The window goes through DestroyWindow and the loop, waiting in GetMessage, sees it gone.
TEST(X11Child, DestroyedByOthers) {
    if (!is_child("DestroyedByOthers"))
        GTEST_SKIP() << "runs as a child";
    WNDCLASSW wc{};
    wc.lpfnWndProc = destroy_log_proc;
    wc.lpszClassName = u"X11DestroyLog";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, u"t", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);
    // The X window must exist on the server before another client can destroy it by its id.
    xt::sync();
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, xt::window_of(hwnd));
    XSync(other, False);
    // Shorter than the 30 seconds run_child allows, so a hang is reported by the child itself and
    // does not end in a kill.
    UINT_PTR watchdog = SetTimer(nullptr, 0, 10000, nullptr);
    MSG m;
    bool timedOut = false;
    // The window is checked before waiting again. Once it is gone, GetMessageW must still return,
    // or only the watchdog would end the loop.
    while (IsWindow(hwnd) && GetMessageW(&m, nullptr, 0, 0) > 0) {
        if ((timedOut = m.message == WM_TIMER && !m.hwnd && m.wParam == watchdog))
            break;
        DispatchMessageW(&m);
    }
    XCloseDisplay(other);
    // Equality demands one of each message, in this order; a second round of destruction would
    // fail here.
    bool destroyed = g_destroyMessages == std::vector<UINT>{WM_DESTROY, WM_NCDESTROY};
    std::_Exit(destroyed && !IsWindow(hwnd) && !timedOut ? 0 : 1);
}

// A final newline does not add an empty line: "a\nb\n" gives two lines and an empty string gives
// none. Blank lines in the middle are kept, so stray output still counts.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos)
            end = s.size();
        out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Spawns `path` with the test's environment less SKINWIN32_BACKEND; its exit status (-1: not started).
int run_program(const char* path) {
    std::vector<std::string> strings;
    // Leaving out the backend makes the program choose its display from the rest of the
    // environment.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SKINWIN32_BACKEND=", 0) != 0)
            strings.push_back(*e);
    std::vector<char*> envp;
    for (std::string& s : strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = path;
    char* argv[] = {exe.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

TEST(X11Process, ProgramWithDisplaySetShowsItsWindowOnTheServer) {
    int status = run_program(X11_PLAIN_PROGRAM);
    // The exit code has a meaning just for a normal exit, so a crash or a failed start has to be
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(X11Process, BrokenDisplayFallsBackToHeadlessWithOneLine) {
    // A server for display 999 listens on this socket. If one exists, the child could connect to
    // it and no fallback would happen.
    if (access("/tmp/.X11-unix/X999", F_OK) == 0)
        GTEST_SKIP() << "display :999 exists here";
    Child c = run_child("Fallback", {"DISPLAY=:999"});
    ASSERT_TRUE(WIFEXITED(c.status)) << c.err;
    EXPECT_EQ(0, WEXITSTATUS(c.status)) << c.err;
    std::vector<std::string> lines = lines_of(c.err);
    ASSERT_EQ(1u, lines.size()) << c.err;
    EXPECT_EQ("user32: cannot open the X display \":999\"; using headless", lines[0]);
}

TEST(X11Process, WithoutArgbVisualLayeredWindowsShowOverBlack) {
    XvfbServer plain;
    // Without the Composite extension this server offers no 32-bit ARGB visual, which is the
    // situation under test.
    ASSERT_TRUE(plain.start({"-extension", "COMPOSITE"}));
    Child c = run_child("Layered", {"DISPLAY=" + plain.display(), "SKINWIN32_BACKEND=x11"});
    ASSERT_TRUE(WIFEXITED(c.status)) << c.err;
    EXPECT_EQ(0, WEXITSTATUS(c.status)) << c.err;
    EXPECT_EQ(std::vector<std::string>{"x11: no 32-bit ARGB visual; translucent windows show over black"},
              lines_of(c.err));
}

TEST(X11Process, WindowDestroyedByAnotherClientIsDestroyedWithOneLine) {
    Child c = run_child("DestroyedByOthers", {"SKINWIN32_BACKEND=x11"});
    ASSERT_TRUE(WIFEXITED(c.status)) << c.err;
    EXPECT_EQ(0, WEXITSTATUS(c.status)) << "the window went through DestroyWindow and the loop ended\n"
                                        << c.err;
    std::vector<std::string> lines = lines_of(c.err);
    ASSERT_EQ(1u, lines.size()) << c.err;
    // The window id differs from run to run, so the line is checked by its beginning and by the
    // phrase after the id.
    EXPECT_EQ(0u, lines[0].rfind("x11: window 0x", 0)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(" was destroyed by another X client; destroying its window"))
        << lines[0];
}

// Chosen automatically, the X display gives way to the headless one; asked for by name, it is that display
// or an exit with code 69. Either way one line says why.
TEST(X11Process, ScreenWithoutUsableVisualFallsBackToHeadlessOrExitsWhenAskedForSayingWhy) {
    struct Case {
        const char* screen;
        const char* depth;
    } cases[] = {{"640x480x8", "8"}, {"640x480x16", "16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        XvfbServer server;
        ASSERT_TRUE(server.start({"-extension", "COMPOSITE"}, c.screen));
        // Both messages contain this reason word for word and differ in what surrounds it, so it
        // is built once.
        const std::string why = "the X display \"" + server.display() +
                                "\" has no usable 24- or 32-bit TrueColor visual (its screen is " + c.depth +
                                "-bit)";
        Child automatic = run_child("Fallback", {"DISPLAY=" + server.display()});
        ASSERT_TRUE(WIFEXITED(automatic.status)) << automatic.err;
        EXPECT_EQ(0, WEXITSTATUS(automatic.status)) << automatic.err;
        EXPECT_EQ(std::vector<std::string>{"user32: " + why + "; using headless"}, lines_of(automatic.err));

        // The same child as above, but with the display named. The process must end with 69 and
        // not reach the child's own 0 or 1.
        Child named = run_child("Fallback", {"DISPLAY=" + server.display(), "SKINWIN32_BACKEND=x11"});
        ASSERT_TRUE(WIFEXITED(named.status)) << named.err;
        EXPECT_EQ(69, WEXITSTATUS(named.status)) << named.err;
        EXPECT_EQ(std::vector<std::string>{"user32: SKINWIN32_BACKEND=\"x11\": " + why + " (exit code 69)"},
                  lines_of(named.err));
    }
}

TEST(X11Process, FrameLimitEndsTheProcessAfterTheSecondPresent) {
    // The child exits with 4 if all three presents return, so 0 shows that the limit ended the
    // process first.
    Child c = run_child("Frames", {"BENCH_EXIT_AFTER_FRAMES=2", "SKINWIN32_BACKEND=x11"});
    ASSERT_TRUE(WIFEXITED(c.status)) << c.err;
    EXPECT_EQ(0, WEXITSTATUS(c.status)) << c.err;
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Declared outside the block because the server has to live until RUN_ALL_TESTS returns.
    XvfbServer server;
    // A child must keep the environment its parent chose: a replaced DISPLAY or a forced backend
    // would undo the case it is testing.
    if (!std::getenv("X11_TEST_CHILD")) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (!server.start()) {
                std::fprintf(stderr, "test_x11: Xvfb did not start\n");
                return 1;
            }
            setenv("DISPLAY", server.display().c_str(), 1);
        }
        // With the backend forced, the parent's tests cannot quietly run on the headless display.
        setenv("SKINWIN32_BACKEND", "x11", 1);
    }
    return RUN_ALL_TESTS();
}
