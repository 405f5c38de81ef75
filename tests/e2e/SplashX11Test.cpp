// The real splash executable on the X11 display of a private Xvfb: what the server shows (where, how
// large, on which visual), the countdown and the single instance through the cross-process messages, real
// pointer drags injected with XTEST, and the failure box of a broken skin answered from the keyboard.
// Every wait is on X events of the test's own connection or on the child's exit, with a bound.
#include "support/ChildProcess.h"
#include "engine/core/UIPlatform.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

using e2e::ChildProcess;

namespace {

const WCHAR kClass[] = UITEXT("LoadingMainWnd");
const WCHAR kTitle[] = UITEXT("Vorlank_879928494");
constexpr WPARAM kTick = 12221;
constexpr int kBoundMs = 20000;
constexpr int kScreenWidth = 1280; // XvfbServer's screen
constexpr int kScreenHeight = 1024;
constexpr int kWidth = 410;
constexpr int kHeight = 280;
constexpr int kCaptionRows = 180;

std::string BrokenSplashPath(const char* kind) {
    return std::string(SKINUI_BROKEN_SPLASH_DIR) + "/LoadingSplash_" + kind + SKINUI_EXE_SUFFIX;
}

std::string NameOf(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 8)
        name.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return name;
}

std::string ClassOf(Display* d, Window w) {
    XClassHint hint = {};
    if (!XGetClassHint(d, w, &hint))
        return std::string();
    std::string name = hint.res_name != nullptr ? hint.res_name : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

struct ServerWindow {
    Window xid = 0;
    int x = 0, y = 0, width = 0, height = 0, depth = 0;
};

// The viewable top-level window that `match` accepts (xid 0: none).
ServerWindow FindViewable(Display* d, const std::function<bool(Window)>& match) {
    ServerWindow found;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count && found.xid == 0; ++i) {
        XWindowAttributes attrs = {};
        if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable ||
            !match(children[i]))
            continue;
        found = {children[i], attrs.x, attrs.y, attrs.width, attrs.height, attrs.depth};
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

class SplashOnX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A server of our own whatever DISPLAY says: injected input must reach nobody's desktop.
        static XvfbServer server;
        static const bool started = server.start();
        ASSERT_TRUE(started) << "Xvfb did not start";
        // The test and the programs it starts share the server and a window directory of their own.
        static std::string dir;
        if (dir.empty()) {
            char tmpl[] = "/tmp/skinui-e2e-x11-XXXXXX";
            dir = mkdtemp(tmpl);
        }
        setenv("SKINWIN32_RUNTIME_DIR", dir.c_str(), 1);
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("SKINWIN32_BACKEND", "x11", 1);
        probe_ = XOpenDisplay(server.display().c_str());
        ASSERT_NE(probe_, nullptr);
        // Windows of the programs come and go while the tests look at them: a request on one that just
        // went fails, and must not end the test program (Xlib's own handler would).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // Windows appearing, moving and going: every change the tests wait for.
        XSelectInput(probe_, DefaultRootWindow(probe_), SubstructureNotifyMask);
        XSync(probe_, False);
    }
    static void TearDownTestSuite() {
        if (probe_ != nullptr)
            XCloseDisplay(probe_);
        probe_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(::FindWindowW(kClass, kTitle), nullptr) << "a splash is already running";
        // The pointer starts every test away from where the splash appears.
        Motion(5, 5);
        XSync(probe_, False);
    }

    // Waits until `done` holds, re-checking it on every X event of ours (and every `pollMs` when what it
    // looks at sends no event), at most kBoundMs.
    static bool WaitFor(const std::function<bool()>& done, int pollMs = -1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        for (;;) {
            while (XPending(probe_) > 0) {
                XEvent ev;
                XNextEvent(probe_, &ev);
            }
            if (done())
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return false;
            // Looking at the server reads the connection: events that came meanwhile wait in Xlib's queue
            // and would not make the socket readable.
            if (XEventsQueued(probe_, QueuedAlready) > 0)
                continue;
            pollfd p{ConnectionNumber(probe_), POLLIN, 0};
            poll(&p, 1, pollMs < 0 ? static_cast<int>(left) : std::min(pollMs, static_cast<int>(left)));
        }
    }

    static ServerWindow Splash() {
        return FindViewable(probe_, [](Window w) { return ClassOf(probe_, w) == "LoadingMainWnd"; });
    }
    static ServerWindow WaitForSplash() {
        ServerWindow found;
        WaitFor([&] { return (found = Splash()).xid != 0; });
        return found;
    }
    // Waits for the splash's first frame on the server: it lays out its controls for that frame, so only
    // from then on does it know where its caption is. Pixel changes send no event: the server is polled.
    static bool WaitForFirstFrame(const ServerWindow& splash) {
        return WaitFor(
            [&] {
                XImage* image = XGetImage(probe_, splash.xid, splash.width / 2, splash.height / 2, 1, 1,
                                          AllPlanes, ZPixmap);
                if (image == nullptr)
                    return false;
                const unsigned long pixel = XGetPixel(image, 0, 0);
                XDestroyImage(image);
                return (pixel >> 24) != 0;
            },
            10);
    }
    // Waits for the splash's X window to stand at (x, y).
    static bool WaitForSplashAt(int x, int y) {
        return WaitFor([&] {
            ServerWindow now = Splash();
            return now.xid != 0 && now.x == x && now.y == y;
        });
    }
    static void Motion(int x, int y) {
        XTestFakeMotionEvent(probe_, -1, x, y, CurrentTime);
        XFlush(probe_);
    }
    static void Button(bool down) {
        XTestFakeButtonEvent(probe_, 1, down, CurrentTime);
        XFlush(probe_);
    }
    static void Key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(probe_, sym);
        XTestFakeKeyEvent(probe_, code, True, CurrentTime);
        XTestFakeKeyEvent(probe_, code, False, CurrentTime);
        XFlush(probe_);
    }
    // Presses at (x, y) and releases at (x + dx, y + dy), moving there in steps.
    static void Drag(int x, int y, int dx, int dy) {
        Motion(x, y);
        Button(true);
        for (int step = 1; step <= 4; ++step)
            Motion(x + dx * step / 4, y + dy * step / 4);
        Button(false);
    }

    static void PostTicks(HWND window, int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(::PostMessageW(window, WM_TIMER, kTick, 0));
    }

    static Display* probe_;
};
Display* SplashOnX11::probe_ = nullptr;

} // namespace

TEST_F(SplashOnX11, ShowsCentredOnAnArgbVisualAndSixTicksCloseItWithZero) {
    ChildProcess splash;
    ASSERT_TRUE(splash.Start(SKINUI_SPLASH_EXE, {}));
    const ServerWindow shown = WaitForSplash();
    ASSERT_NE(shown.xid, 0u) << "the splash never appeared on the server";
    EXPECT_EQ(shown.width, kWidth);
    EXPECT_EQ(shown.height, kHeight);
    EXPECT_EQ(shown.depth, 32) << "per-pixel alpha needs the ARGB visual";
    // No window manager reserves any part of the screen: the work area is all of it.
    EXPECT_EQ(shown.x, (kScreenWidth - kWidth) / 2);
    EXPECT_EQ(shown.y, (kScreenHeight - kHeight) / 2);
    EXPECT_EQ(NameOf(probe_, shown.xid), "Vorlank_879928494");

    ChildProcess sender;
    ASSERT_TRUE(sender.Start(SKINUI_TICKSENDER_EXE, {"--ticks", "6", "--interval", "20"}));
    int code = -1;
    ASSERT_TRUE(sender.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(splash.Wait(kBoundMs, &code)) << "six ticks left the splash open";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitFor([] { return Splash().xid == 0; })) << "the splash's X window outlived it";
}

TEST_F(SplashOnX11, FiveTicksAndASecondInstanceLeaveItOpen) {
    ChildProcess first;
    ASSERT_TRUE(first.Start(SKINUI_SPLASH_EXE, {}));
    const ServerWindow shown = WaitForSplash();
    ASSERT_NE(shown.xid, 0u);
    HWND window = ::FindWindowW(kClass, kTitle);
    ASSERT_NE(window, nullptr);

    // The second instance lives long enough for the first to handle the five ticks posted before it.
    PostTicks(window, 5);
    ChildProcess second;
    ASSERT_TRUE(second.Start(SKINUI_SPLASH_EXE, {}));
    int code = -1;
    ASSERT_TRUE(second.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(first.Running());
    const ServerWindow still = Splash();
    EXPECT_EQ(still.xid, shown.xid) << "the first splash's window changed or went";

    PostTicks(window, 1); // the sixth
    ASSERT_TRUE(first.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
}

// Another client (a window manager's kill, xkill) destroys the splash's X window: the splash's window goes
// the way DestroyWindow takes it, its loop ends and the process exits as it does after the sixth tick,
// having said once on stderr what happened.
TEST_F(SplashOnX11, ItsXWindowDestroyedByAnotherClientEndsItWithZero) {
    const std::string log = std::string(std::getenv("SKINWIN32_RUNTIME_DIR")) + "/destroyed-stderr.txt";
    ChildProcess splash;
    ASSERT_TRUE(splash.Start(SKINUI_SPLASH_EXE, {}, log));
    const ServerWindow shown = WaitForSplash();
    ASSERT_NE(shown.xid, 0u);
    XDestroyWindow(probe_, shown.xid);
    XSync(probe_, False);
    int code = -1;
    ASSERT_TRUE(splash.Wait(kBoundMs, &code)) << "the splash ran on without its window";
    EXPECT_EQ(code, 0);
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("was destroyed by another X client"), std::string::npos) << lines[0];
    std::remove(log.c_str());
}

// Drags made back to back, as fast as XTEST delivers them: in the caption rows (the last of them, then the
// very first) they move the splash by the pointer's travel; the one that starts just below them does not.
// Each press must be judged after the window has had the release before it.
TEST_F(SplashOnX11, OnlyADragInTheTopRowsMovesIt) {
    ChildProcess splash;
    ASSERT_TRUE(splash.Start(SKINUI_SPLASH_EXE, {}));
    const ServerWindow shown = WaitForSplash();
    ASSERT_NE(shown.xid, 0u);
    ASSERT_TRUE(WaitForFirstFrame(shown)) << "the splash never drew itself";

    struct DragCase {
        int column, row; // where the press lands, from the splash's top left as it stands then
        int dx, dy;
        bool moves;
    };
    const DragCase drags[] = {
        {100, kCaptionRows - 1, 70, 50, true},
        {100, kCaptionRows, 90, 60, false},
        {200, 0, 30, -100, true},
    };
    int x = shown.x, y = shown.y;
    for (const DragCase& d : drags) {
        Drag(x + d.column, y + d.row, d.dx, d.dy);
        if (d.moves) {
            x += d.dx;
            y += d.dy;
        }
    }
    EXPECT_TRUE(WaitForSplashAt(x, y))
        << "the splash is at " << Splash().x << "," << Splash().y << ", not at " << x << "," << y
        << "; it started at " << shown.x << "," << shown.y;

    PostTicks(::FindWindowW(kClass, kTitle), 6);
    int code = -1;
    ASSERT_TRUE(splash.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
}

// A broken skin: the box titled "SkinUI" appears on the server, with no splash beside it; Enter answers
// it and the process ends with 1.
class BrokenSkinOnX11 : public SplashOnX11, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenSkinOnX11, ShowsTheBoxAndExitsWithOneOnEnter) {
    ChildProcess splash;
    ASSERT_TRUE(splash.Start(BrokenSplashPath(GetParam()), {}));
    ServerWindow box;
    ASSERT_TRUE(WaitFor([&] {
        box = FindViewable(probe_, [](Window w) { return NameOf(probe_, w) == "SkinUI"; });
        return box.xid != 0;
    })) << "no window named SkinUI";
    EXPECT_EQ(Splash().xid, 0u) << "the splash showed beside its failure box";
    // The box takes the keyboard once it is up; the key goes to whatever window has it.
    XSelectInput(probe_, box.xid, StructureNotifyMask | FocusChangeMask);
    ASSERT_TRUE(WaitFor([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(probe_, &focus, &revert);
        return focus == box.xid;
    })) << "the box never got the keyboard";
    Key(XK_Return);
    int code = -1;
    ASSERT_TRUE(splash.Wait(kBoundMs, &code)) << "Enter did not close the box";
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(WaitFor([] {
        return FindViewable(probe_, [](Window w) { return NameOf(probe_, w) == "SkinUI"; }).xid == 0;
    }));
}

INSTANTIATE_TEST_SUITE_P(Packages, BrokenSkinOnX11,
                         ::testing::Values("no_package", "not_a_zip", "no_layout", "bad_layout"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
