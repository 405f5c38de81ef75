// skinview on the X display of a private Xvfb prints the notifications of the window it shows as they
// happen: clicks on the links of a skin's Text, injected through XTEST, each give one line with the
// sender, the numbers and the link's content. The test waits for each line with a bound.
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kBoundMs = 20000;

struct Placed {
    Window xid = 0;
    int x = 0, y = 0;
};

// The viewable top-level window of the splash's class (xid 0: none yet).
Placed FindView(Display* d) {
    Placed found;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count && found.xid == 0; ++i) {
        XWindowAttributes attrs = {};
        XClassHint hint = {};
        if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable ||
            !XGetClassHint(d, children[i], &hint))
            continue;
        if (hint.res_name != nullptr && std::string(hint.res_name) == "LoadingMainWnd")
            found = {children[i], attrs.x, attrs.y};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

void Click(Display* d, int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

// The next line starts with `start` and ends with `end`.
::testing::AssertionResult NextLineIs(e2e::ChildProcess& child, const std::string& start,
                                      const std::string& end = "") {
    std::string line;
    if (!child.ReadLine(kBoundMs, &line))
        return ::testing::AssertionFailure()
               << "no line within " << kBoundMs << " ms; waited for \"" << start << "\"";
    if (line.compare(0, start.size(), start) != 0 || line.size() < start.size() + end.size() ||
        line.compare(line.size() - end.size(), end.size(), end) != 0)
        return ::testing::AssertionFailure()
               << "\"" << line << "\", waited for \"" << start << "..." << end << "\"";
    return ::testing::AssertionSuccess();
}

// A line that starts with `start` and ends with `end` comes within the next few, which are all
// notifications.
::testing::AssertionResult NotifyLineComes(e2e::ChildProcess& child, const std::string& start,
                                           const std::string& end) {
    for (int i = 0; i < 6; ++i) {
        std::string line;
        if (!child.ReadLine(kBoundMs, &line))
            return ::testing::AssertionFailure()
                   << "no line within " << kBoundMs << " ms; waited for \"" << start << "\"";
        if (line.compare(0, start.size(), start) == 0 && line.size() >= start.size() + end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0)
            return ::testing::AssertionSuccess();
        if (line.compare(0, 17, "skinview: notify ") != 0)
            return ::testing::AssertionFailure() << "\"" << line << "\" is no notification";
    }
    return ::testing::AssertionFailure() << "no \"" << start << "..." << end << "\" in six lines";
}

// Waits, with the bound, for the splash's window to be viewable: the probe hears of every window mapped
// on the screen.
Placed WaitForView(Display* d) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    for (;;) {
        const Placed found = FindView(d);
        if (found.xid != 0)
            return found;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return found;
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
    }
}

TEST(SkinViewNotify, PrintsTheNotificationsOfTheShownWindowAsTheyHappen) {
    XvfbServer server;
    ASSERT_TRUE(server.start());
    setenv("DISPLAY", server.display().c_str(), 1);

    const fs::path skin = fs::path(SCRATCH_DIR) / "notify" / "skin";
    fs::remove_all(skin);
    fs::create_directories(skin);
    std::ofstream(skin / "LoadingWnd.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Window size=\"300,200\">\n"
           "<Font name=\"Arial\" size=\"20\" default=\"true\"/>\n"
           "<VerticalLayout bkcolor=\"#ffffffff\">\n"
           "<Text name=\"txt\" showhtml=\"true\" height=\"100\" text=\"{a first}WWWWWWWW{/a}\"/>\n"
           "<Text showhtml=\"true\" height=\"100\" text=\"{a}WWWWWWWW second{/a}\"/>\n"
           "</VerticalLayout>\n</Window>\n";

    Display* probe = XOpenDisplay(server.display().c_str());
    ASSERT_NE(probe, nullptr);
    XSelectInput(probe, DefaultRootWindow(probe), SubstructureNotifyMask);
    XFlush(probe);

    e2e::ChildProcess viewer;
    ASSERT_TRUE(viewer.StartReadingOutput(SKINVIEW_EXE, {skin.string()}));
    ASSERT_TRUE(NextLineIs(viewer, "skinview: showing " + skin.string()));

    const Placed view = WaitForView(probe);
    ASSERT_NE(view.xid, 0u);

    // The links start at the top left of each Text, one line high. The button going down moves the
    // focus, which is told too (as the window's activation may be): the link's line comes among the next
    // few.
    Click(probe, view.x + 12, view.y + 10);
    EXPECT_TRUE(NotifyLineComes(viewer, "skinview: notify link txt wParam=0 lParam=0x", " \"first\""));
    Click(probe, view.x + 12, view.y + 110);
    EXPECT_TRUE(
        NotifyLineComes(viewer, "skinview: notify link <TextUI> wParam=0 lParam=0x", " \"WWWWWWWW second\""));
    EXPECT_TRUE(viewer.Running());
    XCloseDisplay(probe);
}

} // namespace
