// Input injected through the headless display reaching windows as messages (clicks, double-clicks,
// caption drags, capture, mouse tracking, keys), layered presents reaching the display, message boxes,
// and the process-level switches (frame limit, PNG dump, screen size) checked in child processes.
#include "engine/core/UIPlatform.h"
#include "platform/backends/headless/headless_test_api.h"
#include "platform/common/surface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <dirent.h>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hl = skinwin32::headless;

namespace {

// Every test here talks to the headless display, whatever DISPLAY says.
const bool kHeadless = [] {
    // Runs while statics are initialised, before main starts the tests, and the 1 replaces a value
    // already in the environment.
    setenv("SKINWIN32_BACKEND", "headless", 1);
    return true;
}();

// One message as rec_proc received it. The window handle is not kept, so tests that compare the
// log let one window at a time take the input.
struct Rec {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Filled by rec_proc in order of arrival and shared by the whole program; SetUp and make() empty
// it, and tests clear it between steps.
std::vector<Rec> g_log;
bool g_refuse_caption_dblclk = false;
bool g_client_is_caption = false;

// Logs a message before acting on it, so one that the default procedure sends while handling
// another comes later in the log than its cause. Messages outside the list go unlogged, which is
// why tests can compare the log's exact size.
LRESULT CALLBACK rec_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
    case WM_MOVING:
    case WM_CAPTURECHANGED:
    case WM_MOUSELEAVE:
    case WM_MOUSEHOVER:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSCOMMAND:
    case WM_MOUSEWHEEL:
    case WM_TIMER:
        g_log.push_back({message, wParam, lParam});
        break;
    default:
        break;
    }
    // The message is already logged here; returning 0 only keeps it from the default procedure,
    // which would maximise the window.
    if (message == WM_NCLBUTTONDBLCLK && wParam == HTCAPTION && g_refuse_caption_dblclk)
        return 0;
    if (message == WM_NCHITTEST && g_client_is_caption) {
        // Like the splash: the top rows of a frameless window drag it.
        POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A hit test carries screen coordinates. With the window's top at 100 a point at y 110
        // becomes row 10, a caption; once the window's top is at 140 a point at y 200 becomes row
        // 60, client area.
        ScreenToClient(hwnd, &p);
        return p.y < 30 ? HTCAPTION : HTCLIENT;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The first call registers both classes. They share the procedure and the cursor and differ in
// name and CS_DBLCLKS, so a different result between them comes from that style.
LPCWSTR class_name(bool dblclks) {
    static bool done = false;
    if (!done) {
        done = true;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = rec_proc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = u"HeadlessDbl";
        RegisterClassW(&wc);
        wc.style = 0;
        wc.lpszClassName = u"HeadlessPlain";
        RegisterClassW(&wc);
    }
    return dblclks ? u"HeadlessDbl" : u"HeadlessPlain";
}

// Handles what is queued and returns without waiting; for a message that needs time to pass, such
// as a timer or a hover, use pump_until. TranslateMessage is what turns key presses into WM_CHAR.
void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Runs the loop until `message` has been logged, with a 5 s guard timer as the bound.
bool pump_until(UINT message) {
    // Searches the whole log and not just new entries, so clear the log first when an earlier
    // message of the same kind could satisfy the wait.
    auto seen = [&] {
        for (const Rec& r : g_log)
            if (r.message == message)
                return true;
        return false;
    };
    // A timer without a window belongs to the thread, and its identifier is the one returned, not
    // the 0 passed in.
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, nullptr);
    MSG msg;
    // The log is checked before waiting, so a message that is already there returns at once
    // instead of blocking. WM_QUIT (0) and an error (-1) also end the loop.
    while (!seen() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A window's own timer may carry the same number, so the guard is recognised by its null
        // window as well as by its identifier.
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == guard)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Killed on success too, or the guard could fire in the middle of a later wait.
    KillTimer(nullptr, guard);
    return seen();
}

// Leaves mouse moves out, so that expected lists name only the messages a test is about and do not
// depend on how many moves were delivered.
std::vector<UINT> messages() {
    std::vector<UINT> out;
    for (const Rec& r : g_log)
        if (r.message != WM_MOUSEMOVE)
            out.push_back(r.message);
    return out;
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        if (getenv("HEADLESS_CHILD"))
            GTEST_SKIP() << "child process";
        hl::inject_mouse_move(1900, 1070); // park the pointer away from the test windows
        // The pump has to come before the clear: messages caused by parking the pointer are then
        // delivered and thrown away instead of showing up in the test's log.
        pump();
        g_log.clear();
        g_refuse_caption_dblclk = false;
        g_client_is_caption = false;
    }
    void TearDown() override {
        // Some tests destroy a window themselves and its handle stays in the list, hence the
        // check.
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        pump();
    }
    // Creates a window, remembers it for TearDown and delivers its creation messages before
    // emptying the log. A window made half-way through a test therefore also discards what was
    // logged up to then.
    HWND make(LPCWSTR cls, DWORD style, DWORD exStyle, int x, int y, int cx, int cy) {
        HWND w = CreateWindowExW(exStyle, cls, u"t", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
        windows_.push_back(w);
        pump();
        g_log.clear();
        return w;
    }
    std::vector<HWND> windows_;
};

TEST_F(Headless, Clicks_DoubleClickOnlyWithClassStyle) {
    struct Case {
        bool dblclks;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {true, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {false, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        HWND w = make(class_name(c.dblclks), WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
        for (int i = 0; i < 2; ++i) {
            // Injected positions are screen coordinates. Both clicks hit the same point with no
            // wait between them, so the class style alone decides what the second press becomes.
            hl::inject_mouse_button(0, true, 150, 160);
            hl::inject_mouse_button(0, false, 150, 160);
        }
        pump();
        EXPECT_EQ(c.expected, messages()) << "CS_DBLCLKS " << c.dblclks;
        ASSERT_FALSE(g_log.empty());
        // The last entry is the second release: screen (150, 160) less the window's origin (100,
        // 100) is (50, 60).
        EXPECT_EQ(MAKELPARAM(50, 60), g_log.back().lParam); // client coordinates
        // The next case puts its window in the same place, so this one must be gone before more
        // input is injected there.
        DestroyWindow(w);
        g_log.clear();
    }
}

TEST_F(Headless, Clicks_FarApartAreTwoClicks_NonClientDoubleClickAlways) {
    HWND w = make(class_name(true), WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    hl::inject_mouse_button(0, true, 150, 160);
    hl::inject_mouse_button(0, false, 150, 160);
    // 20 pixels right of the first press is too far for a double-click, so this is a plain press
    // although the class asks for double-clicks.
    hl::inject_mouse_button(0, true, 170, 160);
    hl::inject_mouse_button(0, false, 170, 160);
    pump();
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}), messages());
    DestroyWindow(w);

    // A class without CS_DBLCLKS still gets non-client double-clicks; the splash refuses the maximise.
    g_refuse_caption_dblclk = true;
    w = make(class_name(false), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    RECT before;
    GetWindowRect(w, &before);
    for (int i = 0; i < 2; ++i) {
        // Ten rows below the window's top lies in the caption of its standard frame; the hit test
        // here is the default one, as g_client_is_caption is off.
        hl::inject_mouse_button(0, true, 200, 110);
        hl::inject_mouse_button(0, false, 200, 110);
    }
    pump();
    std::vector<UINT> got = messages();
    // The default procedure can add further messages while it handles the caption presses, so this
    // looks for the one message and does not compare the whole list.
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), static_cast<UINT>(WM_NCLBUTTONDBLCLK)));
    EXPECT_FALSE(IsZoomed(w));

    // Without the refusal the default procedure maximises.
    g_refuse_caption_dblclk = false;
    hl::inject_mouse_button(0, true, 200, 110);
    hl::inject_mouse_button(0, false, 200, 110);
    hl::inject_mouse_button(0, true, 200, 110);
    hl::inject_mouse_button(0, false, 200, 110);
    pump();
    EXPECT_TRUE(IsZoomed(w));
}

// Follows a drag through the default procedure: the caption press becomes a system command, which
// runs a move loop until the button is released. That loop runs inside the dispatch of the press,
// so the moves and the release are injected before anything is pumped.
TEST_F(Headless, CaptionDrag_DefaultProcedureMovesWindow) {
    g_client_is_caption = true;
    HWND w = make(class_name(true), WS_POPUP | WS_VISIBLE, 0, 100, 100, 300, 200);
    hl::inject_mouse_button(0, true, 150, 110); // client row 10: caption by the window's hit test
    hl::inject_mouse_move(170, 130);
    hl::inject_mouse_move(200, 150);
    hl::inject_mouse_button(0, false, 200, 150);
    ASSERT_TRUE(pump_until(WM_EXITSIZEMOVE));
    RECT r;
    GetWindowRect(w, &r);
    // From the press at (150, 110) to the release at (200, 150) is 50 right and 40 down, which
    // takes the origin from (100, 100) to (150, 140).
    EXPECT_EQ(150, r.left);
    EXPECT_EQ(140, r.top);
    std::vector<UINT> got = messages();
    // Fatal, because the indexed checks below would otherwise read past the end.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(static_cast<UINT>(WM_NCLBUTTONDOWN), got[0]);
    EXPECT_EQ(static_cast<UINT>(WM_SYSCOMMAND), got[1]);
    EXPECT_EQ(static_cast<UINT>(WM_ENTERSIZEMOVE), got[2]);
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), static_cast<UINT>(WM_MOVING)));
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), static_cast<UINT>(WM_CAPTURECHANGED)));
    EXPECT_EQ(static_cast<UINT>(WM_EXITSIZEMOVE), got.back());
    EXPECT_EQ(nullptr, GetCapture());

    // Below the caption rows a press is a plain click and nothing moves.
    g_log.clear();
    // The window's top is now at 140, so y 200 is row 60, beyond the 30 caption rows.
    hl::inject_mouse_button(0, true, 200, 200);
    hl::inject_mouse_move(230, 230);
    hl::inject_mouse_button(0, false, 230, 230);
    pump();
    GetWindowRect(w, &r);
    EXPECT_EQ(150, r.left);
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}), messages());
}

TEST_F(Headless, Capture_RoutesMouseOutsideTheWindow) {
    HWND w = make(class_name(true), WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    // SetCapture returns the previous holder, so null also shows that no earlier test left a
    // capture behind.
    EXPECT_EQ(nullptr, SetCapture(w));
    EXPECT_EQ(w, GetCapture());
    hl::inject_mouse_move(50, 60);
    pump();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(static_cast<UINT>(WM_MOUSEMOVE), g_log.back().message);
    // The point is left of and above the window: 50 - 100 = -50 and 60 - 100 = -40. Each half of
    // lParam is a signed 16-bit value and has to be read as such.
    EXPECT_EQ(MAKELPARAM(-50, -40), g_log.back().lParam);
    g_log.clear();
    EXPECT_TRUE(ReleaseCapture());
    // There is no pump after ReleaseCapture: the notice is sent straight to the procedure before
    // the call returns. Its lParam names the window gaining the capture, here none.
    ASSERT_EQ(1u, g_log.size());
    EXPECT_EQ(static_cast<UINT>(WM_CAPTURECHANGED), g_log[0].message);
    EXPECT_EQ(0, g_log[0].lParam);
}

TEST_F(Headless, TrackMouseEvent_LeaveAndHover) {
    HWND w = make(class_name(true), WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    // The pointer has to be inside before tracking is asked for, or the request would be answered
    // with a leave at once, as the end of this test shows.
    hl::inject_mouse_move(150, 150);
    pump();
    // The hover time is 10 ms, which keeps the wait short.
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE | TME_HOVER, w, 10};
    ASSERT_TRUE(_TrackMouseEvent(&tme));
    ASSERT_TRUE(pump_until(WM_MOUSEHOVER));
    EXPECT_EQ(MAKELPARAM(50, 50), g_log.back().lParam);
    g_log.clear();
    hl::inject_mouse_move(10, 10);
    // The hover used up only its own half of the request; the leave is still due without asking
    // again.
    ASSERT_TRUE(pump_until(WM_MOUSELEAVE));
    // Tracking ends with the leave notice.
    g_log.clear();
    hl::inject_mouse_move(150, 150);
    hl::inject_mouse_move(10, 10);
    pump();
    for (const Rec& r : g_log)
        EXPECT_NE(static_cast<UINT>(WM_MOUSELEAVE), r.message);
    // Asking while the pointer is elsewhere reports the leave at once.
    ASSERT_TRUE(_TrackMouseEvent(&tme));
    // The pointer was left at (10, 10), outside the window, so no further move is needed.
    EXPECT_TRUE(pump_until(WM_MOUSELEAVE));
}

TEST_F(Headless, Keys_GoToFocusAndTranslateToCharacters) {
    HWND w = make(class_name(true), WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    SetFocus(w);
    EXPECT_EQ(w, GetFocus());
    hl::inject_key('A', true);
    hl::inject_key('A', false);
    pump();
    // TranslateMessage puts the character between the press and the release. The key messages
    // carry the virtual key 'A', while the character is 'a' because Shift is not held.
    ASSERT_EQ(3u, g_log.size());
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), g_log[0].message);
    EXPECT_EQ(static_cast<WPARAM>('A'), g_log[0].wParam);
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), g_log[1].message);
    EXPECT_EQ(static_cast<WPARAM>('a'), g_log[1].wParam);
    EXPECT_EQ(static_cast<UINT>(WM_KEYUP), g_log[2].message);
    // GetKeyState is negative while a key is down, so this checks that the release was recorded.
    EXPECT_GE(GetKeyState('A'), 0);
}

// Copies `pixels`, tightly packed rows from top to bottom, into the window's surface, whose rows
// are `stride` pixels apart. The vector needs at least width * height entries. Nothing is
// presented here: the caller must do that or report the change. A missing surface fails the test
// but returns only from this helper.
void fill_surface(HWND w, const std::vector<uint32_t>& pixels) {
    skinwin32::Surface* s = skinwin32::user_window_surface(w);
    ASSERT_TRUE(s != nullptr);
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            s->pixels[y * s->stride + x] = pixels[static_cast<size_t>(y * s->width + x)];
}

TEST_F(Headless, UpdateLayeredWindow_PresentReachesDisplay) {
    HWND w = make(class_name(true), WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 10, 20, 4, 3);
    std::vector<uint32_t> pixels;
    // Each pixel differs in alpha and blue, so a shifted or swapped one is noticed: pixel 5 has
    // alpha 100 and is 0x64000005. The largest alpha is 11 * 20 = 220, which fits its byte.
    for (uint32_t i = 0; i < 12; ++i)
        pixels.push_back((i * 20u) << 24 | i);
    fill_surface(w, pixels);
    HDC dc = GetDC(w);
    POINT dst = {30, 40}, src = {0, 0};
    SIZE size = {4, 3};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, &dst, &size, dc, &src, 0, &blend, ULW_ALPHA));
    hl::Present p;
    ASSERT_TRUE(hl::last_present(w, &p));
    EXPECT_TRUE(p.layered);
    EXPECT_EQ(30, p.position.x);
    EXPECT_EQ(40, p.position.y);
    EXPECT_EQ(200, p.constantAlpha);
    EXPECT_EQ(pixels, p.pixels);
    RECT r;
    // The update moves the window itself from (10, 20), not only the picture on the display.
    GetWindowRect(w, &r);
    EXPECT_EQ(30, r.left);
    EXPECT_EQ(40, r.top);

    // Without per-pixel alpha the pixels are opaque.
    blend.AlphaFormat = 0;
    // Null position and size leave both as they are. Pixel 5 keeps its colour, and its alpha of
    // 0x64 is replaced by 0xFF.
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, dc, &src, 0, &blend, ULW_ALPHA));
    ASSERT_TRUE(hl::last_present(w, &p));
    EXPECT_EQ(0xFF000005u, p.pixels[5]);
    ReleaseDC(w, dc);

    // A source smaller than asked fails.
    size = SIZE{5, 3};
    dc = GetDC(w);
    // A marker value, so that an error code left from an earlier call cannot pass for the one
    // expected.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, &size, dc, &src, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    ReleaseDC(w, dc);

    // Only layered windows take layered updates.
    HWND plain = make(class_name(true), WS_POPUP | WS_VISIBLE, 0, 10, 20, 4, 3);
    dc = GetDC(plain);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, nullptr, dc, &src, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    ReleaseDC(plain, dc);
}

TEST_F(Headless, PostedTimerWithForeignLParam_ReachesTheWindowProcedure) {
    // The window is not shown: a posted message reaches its procedure without the display taking
    // part.
    HWND w = make(class_name(true), WS_POPUP, 0, 0, 0, 10, 10);
    PostMessageW(w, WM_TIMER, 12221, 0x1234); // not a timer procedure of ours: must not be called
    pump();
    ASSERT_EQ(1u, g_log.size());
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), g_log[0].message);
    EXPECT_EQ(0x1234, g_log[0].lParam);
}

// Drawing into an ordinary window reaches the display when the thread next waits for messages.
TEST_F(Headless, WindowSurface_PresentedWhenTheThreadWaits) {
    HWND w = make(class_name(true), WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 5, 6, 3, 2);
    ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 128, LWA_ALPHA));
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
    EXPECT_EQ(128, alpha);
    EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags);
    std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6};
    fill_surface(w, pixels);
    RECT dirty = {0, 0, 3, 2};
    // Only marks the area as changed; the pixels go to the display when the loop below has nothing
    // left to handle.
    skinwin32::user_window_surface_changed(w, &dirty);
    SetTimer(w, 1, 10, nullptr);
    ASSERT_TRUE(pump_until(WM_TIMER)); // blocks once: the pending change is presented first
    KillTimer(w, 1);
    hl::Present p;
    ASSERT_TRUE(hl::last_present(w, &p));
    // This present comes from the window's own surface and not from UpdateLayeredWindow, yet it
    // carries the constant alpha set through the window's attributes.
    EXPECT_FALSE(p.layered);
    EXPECT_EQ(pixels, p.pixels);
    EXPECT_EQ(128, p.constantAlpha);
    EXPECT_EQ(5, p.position.x);
    RECT r;
    bool visible = false;
    ASSERT_TRUE(hl::display_window(w, &r, &visible));
    EXPECT_TRUE(visible);
    EXPECT_EQ(5, r.left);
    ShowWindow(w, SW_HIDE);
    // A hidden window is still known to the display, so the call succeeds and just the visible
    // flag changes.
    ASSERT_TRUE(hl::display_window(w, &r, &visible));
    EXPECT_FALSE(visible);
}

TEST_F(Headless, MessageBox_WritesAndReturnsAtOnce) {
    EXPECT_EQ(IDOK, MessageBoxW(nullptr, u"加载资源文件失败", u"SkinUI", MB_OK));
    EXPECT_EQ(std::string("SkinUI: 加载资源文件失败"), hl::last_message_box_text());
}

// A child process reports its message box to the parent as one stderr line; a text cannot break that line
// or fake another one.
TEST_F(Headless, MessageBox_OneStderrLineWithTypeAndEscapes) {
    testing::internal::CaptureStderr();
    // The line break becomes \x0a and a backslash is doubled, so a backslash in the text cannot be
    // confused with the start of an escape.
    EXPECT_EQ(IDOK, MessageBoxW(nullptr, u"a\nMessageBox(0x0): b\\c", u"SkinUI", MB_ICONERROR));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MessageBox(0x00000010): SkinUI: a\\x0aMessageBox(0x0): b\\\\c\n");
    EXPECT_EQ(UINT(MB_ICONERROR), hl::last_message_box_type());
}

// Every call is recorded with its caption, text and type, and answers with the box's first button.
TEST_F(Headless, MessageBox_RecordsTheCallAndAnswersTheFirstButton) {
    struct Case {
        UINT type;
        int result;
    };
    const Case cases[] = {{MB_OK | MB_ICONERROR, IDOK},        {MB_OKCANCEL, IDOK},
                          {MB_YESNO | MB_ICONQUESTION, IDYES}, {MB_YESNOCANCEL, IDYES},
                          {MB_RETRYCANCEL, IDRETRY},           {MB_ABORTRETRYIGNORE, IDABORT}};
    for (const Case& c : cases) {
        // The count runs on across tests, so each case compares with the value just before its own
        // call.
        int before = hl::last_message_box().count;
        EXPECT_EQ(c.result, MessageBoxW(nullptr, u"text 文字", u"caption", c.type)) << c.type;
        hl::MessageBoxCall call = hl::last_message_box();
        EXPECT_EQ(before + 1, call.count);
        EXPECT_EQ("caption", call.caption);
        EXPECT_EQ("text 文字", call.text);
        EXPECT_EQ(c.type, call.type);
    }
    // Without a caption the box says "Error", as Windows does.
    MessageBoxW(nullptr, u"x", nullptr, MB_OK);
    EXPECT_EQ("Error", hl::last_message_box().caption);
}

// --- process switches, checked in a child copy of this test program ---

TEST(HeadlessChild, PresentLoop) {
    // In an ordinary run of the suite this is skipped; run_child sets the variable and selects the
    // test by filter. The parent searches the lines printed below, so their wording must match
    // there.
    if (!getenv("HEADLESS_CHILD"))
        GTEST_SKIP() << "runs only as a child process";
    std::printf("screen %dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"HeadlessChildClass";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(WS_EX_LAYERED, u"HeadlessChildClass", u"", WS_POPUP | WS_VISIBLE, 0, 0, 2, 2,
                             nullptr, nullptr, nullptr, nullptr);
    std::vector<uint32_t> pixels(4, 0x80402010u);
    fill_surface(w, pixels);
    HDC dc = GetDC(w);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    POINT src = {0, 0};
    for (int i = 1; i <= 3; ++i) {
        UpdateLayeredWindow(w, nullptr, nullptr, nullptr, dc, &src, 0, &blend, ULW_ALPHA);
        std::printf("presented %d\n", i);
        // Stdout is a pipe here and so fully buffered. The frame limit can end the process inside
        // a present, and a line not yet flushed could be lost.
        std::fflush(stdout);
    }
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

// The splash's side of the countdown protocol: a window found by class and title in another process,
// closing after six WM_TIMER ticks with identifier 12221.
LRESULT CALLBACK tick_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static int ticks = 0;
    // The counter is raised only when the message and the identifier match, and comparing with
    // exactly 6 closes the window once.
    if (message == WM_TIMER && wParam == 12221 && ++ticks == 6) {
        std::printf("ticks %d\n", ticks);
        // The default procedure answers by destroying the window, so WM_DESTROY posts the quit
        // message before this call returns, and the test's loop ends.
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(HeadlessChild, SplashProtocolTarget) {
    if (!getenv("HEADLESS_CHILD"))
        GTEST_SKIP() << "runs only as a child process";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = tick_proc;
    wc.lpszClassName = u"LoadingMainWnd";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"LoadingMainWnd", u"Vorlank_879928494", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    std::printf("ready\n");
    // Flushed after the window exists: the parent looks for the window as soon as it reads this
    // line.
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    std::printf("done %d\n", IsWindow(w));
}

// An exit code of -1 stands for a child that was not started or that a signal ended.
struct ChildResult {
    int exitCode = -1;
    std::string output;
};

// Runs one HeadlessChild test in a new process and collects its stdout. The environment is built
// from `env` and the few variables added here; nothing else is inherited. `whileRunning` gets the
// pipe's read end before the collecting starts, and what it reads is missing from `output`.
ChildResult run_child(const std::vector<std::string>& env, const char* test = "PresentLoop",
                      const std::function<void(int)>& whileRunning = nullptr) {
    ChildResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    std::vector<std::string> envStrings = env;
    // The window directory the suite was given, so that the child's windows are where this process looks.
    for (const char* name : {"SKINWIN32_RUNTIME_DIR", "XDG_RUNTIME_DIR"})
        if (const char* value = getenv(name))
            envStrings.push_back(std::string(name) + "=" + value);
    envStrings.push_back("HEADLESS_CHILD=1");
    envStrings.push_back("SKINWIN32_BACKEND=headless");
    // These pointers refer to the characters inside envStrings, so no string may be added or
    // changed once they are taken.
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = std::string("--gtest_filter=HeadlessChild.") + test;
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stdout goes into the pipe; the child's stderr stays that of the parent.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed, or read would not report the end of the output when
    // the child exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return result;
    }
    if (whileRunning)
        whileRunning(fds[0]);
    // The child's output up to its exit, for at most a minute: a child that waits for messages which
    // never come is killed and reported, never waited on for ever.
    char buffer[4096];
    pollfd p = {fds[0], POLLIN, 0};
    bool killed = false;
    while (true) {
        // A timeout gives 0 and an error a negative value; both end the child.
        if (poll(&p, 1, 60000) <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // A killed child is waited for as well, so that it does not stay behind as a zombie.
    waitpid(pid, &status, 0);
    if (killed)
        ADD_FAILURE() << "the child did not finish within a minute; its output: " << result.output;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(HeadlessProcess, BenchExitAfterFrames_ExitsRightAfterTheNthPresent) {
    if (getenv("HEADLESS_CHILD"))
        GTEST_SKIP();
    ChildResult r = run_child({"BENCH_EXIT_AFTER_FRAMES=2"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("presented 1"));
    // The process ends inside the second update, before the line that would report it is printed.
    EXPECT_EQ(std::string::npos, r.output.find("presented 2")) << r.output;
}

TEST(HeadlessProcess, PresentDirAndScreenSize) {
    if (getenv("HEADLESS_CHILD"))
        GTEST_SKIP();
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char dirTemplate[] = "/tmp/headless-presents-XXXXXX";
    ASSERT_TRUE(mkdtemp(dirTemplate));
    std::string dir = dirTemplate;
    ChildResult r = run_child({"SKINWIN32_PRESENT_DIR=" + dir, "SKINWIN32_SCREEN=800x600"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("screen 800x600")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("presented 3"));
    int pngs = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The length test comes first because size() - 4 would wrap around for short names
            // such as "..".
            if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
                std::string path = dir + "/" + name;
                FILE* f = std::fopen(path.c_str(), "rb");
                // Zeroed so that a file that cannot be opened fails the signature checks below.
                unsigned char sig[8] = {};
                if (f) {
                    EXPECT_EQ(8u, std::fread(sig, 1, 8, f));
                    std::fclose(f);
                }
                EXPECT_EQ(0x89, sig[0]);
                EXPECT_EQ('P', sig[1]);
                ++pngs;
                // rmdir removes only an empty directory, so the pictures have to go first.
                std::remove(path.c_str());
            }
        }
        closedir(d);
    }
    rmdir(dir.c_str());
    EXPECT_EQ(3, pngs);
}

TEST(HeadlessProcess, FindWindowAndPostAcrossProcesses_SixTicksCloseTheTarget) {
    if (getenv("HEADLESS_CHILD"))
        GTEST_SKIP();
    // Tells whether the callback got as far as posting, since it returns early without a failure
    // of its own when the window is not found.
    bool posted = false;
    ChildResult r = run_child({}, "SplashProtocolTarget", [&](int fd) {
        // Wait (bounded) for the child's "ready" line, then find its window and tick six times.
        std::string seen;
        pollfd p = {fd, POLLIN, 0};
        // The line may arrive in pieces, so the search covers everything read so far.
        while (seen.find("ready") == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buffer[256];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            seen.append(buffer, static_cast<size_t>(n));
        }
        HWND target = FindWindowW(u"LoadingMainWnd", u"Vorlank_879928494");
        if (!target)
            return;
        EXPECT_EQ(nullptr, FindWindowW(u"LoadingMainWnd", u"Other title"));
        EXPECT_TRUE(IsWindow(target));
        posted = true;
        // Twelve messages are posted but only six count. The sixth counted one is the last of all,
        // so the target is still open for each post.
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(PostMessageW(target, WM_TIMER, 1, 0)); // another identifier: no tick
            EXPECT_TRUE(PostMessageW(target, WM_TIMER, 12221, 0));
        }
    });
    EXPECT_TRUE(posted);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("ticks 6")) << r.output;
    // Shows that the child's loop ended normally and that its window no longer existed.
    EXPECT_NE(std::string::npos, r.output.find("done 0")) << r.output;
}

} // namespace
