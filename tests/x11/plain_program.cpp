// A program that makes only Win32 calls and knows nothing of the display behind them: with DISPLAY set,
// its window must appear on the X server (the X11 display comes with the library by itself). Exits 0
// when the server mapped a window with its title, 1 otherwise.
#include "engine/core/UIPlatform.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <string>

namespace {

bool has_title(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    bool same = XFetchName(d, w, &name) && name && title == name;
    if (name)
        XFree(name);
    return same;
}

} // namespace

int main() {
    const std::string title = "plain program window";
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PlainProgram";
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(0, u"PlainProgram", u"plain program window", WS_POPUP, 10, 10, 50, 50,
                                nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // One turn of the message loop sends everything to the display.
    SetTimer(nullptr, 0, 1, nullptr);
    MSG m;
    GetMessageW(&m, nullptr, 0, 0);

    bool shown = false;
    while (!shown) {
        while (!shown && XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            shown = ev.type == MapNotify && has_title(d, ev.xmap.window, title);
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (!shown && poll(&p, 1, 5000) <= 0)
            break;
    }
    XCloseDisplay(d);
    DestroyWindow(hwnd);
    return shown ? 0 : 1;
}
