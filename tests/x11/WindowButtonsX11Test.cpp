// The skin's window buttons clicked with real pointer input on the X server (XTEST): the clicks go through
// the X11 display, the paint manager and the buttons to the base window's OnClick, which maximises,
// restores, minimises and closes the window.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/window/WindowImplBase.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace {

using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::CUIString;
using SkinUI::WindowImplBase;

const WCHAR kSkin[] =
    UITEXT("<Window size=\"200,150\"><Container>"
           "<Button name=\"minbtn\" float=\"true\" pos=\"100,0,120,20\"/>"
           "<Button name=\"maxbtn\" float=\"true\" pos=\"120,0,140,20\"/>"
           "<Button name=\"restorebtn\" float=\"true\" pos=\"120,0,140,20\" visible=\"false\"/>"
           "<Button name=\"closebtn\" float=\"true\" pos=\"140,0,160,20\"/>"
           "</Container></Window>");

class ButtonsWnd : public WindowImplBase {
public:
    LPCWSTR GetWindowClassName() const override { return UITEXT("X11WindowButtons"); }
    CUIString GetSkinFileName() override { return kSkin; }
    CPaintManagerUI& Manager() { return paintManager; }
};

// Runs the message loop until `done` holds or `boundMs` passed.
bool PumpUntil(const std::function<bool()>& done, UINT boundMs = 5000) {
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, boundMs, nullptr);
    bool ok = done();
    MSG m;
    while (!ok && ::GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER && m.hwnd == nullptr && m.wParam == watchdog)
            break;
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
        ok = done();
    }
    ::KillTimer(nullptr, watchdog);
    return ok || done();
}

void ClickAt(Display* display, HWND window, int x, int y) {
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    XTestFakeMotionEvent(display, -1, p.x, p.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

HWND g_window = nullptr;

// Ends a modal loop that waits for a click that never comes, with a result the test does not expect.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) {
    ::PostMessageW(g_window, WM_CLOSE, 99, 0);
}

TEST(X11WindowButtons, RealClicksMaximiseRestoreMinimiseAndClose) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server";
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    ButtonsWnd wnd;
    HWND window = wnd.Create(NULL, UITEXT("buttons"), WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 150);
    ASSERT_NE(window, nullptr);
    g_window = window;
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
    CControlUI* maxButton = wnd.Manager().FindControl(UITEXT("maxbtn"));
    CControlUI* restoreButton = wnd.Manager().FindControl(UITEXT("restorebtn"));
    ASSERT_NE(maxButton, nullptr);
    ASSERT_NE(restoreButton, nullptr);
    PumpUntil([&] { return maxButton->GetPos().right > 0; });

    ClickAt(display, window, 130, 10);
    EXPECT_TRUE(PumpUntil([&] { return ::IsZoomed(window) != FALSE; })) << "maxbtn";
    // The restore button takes the maximise button's place at the next layout.
    EXPECT_TRUE(PumpUntil([&] { return restoreButton->GetPos().right > 0; }));

    ClickAt(display, window, 130, 10);
    EXPECT_TRUE(PumpUntil([&] { return !::IsZoomed(window); })) << "restorebtn";
    EXPECT_TRUE(PumpUntil([&] { return maxButton->IsVisible() && maxButton->GetPos().right > 0; }));

    ClickAt(display, window, 110, 10);
    EXPECT_TRUE(PumpUntil([&] { return ::IsIconic(window) != FALSE; })) << "minbtn";
    ::ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return !::IsIconic(window); }));
    PumpUntil([] { return false; }, 200); // the window is shown again on the server

    ClickAt(display, window, 150, 10);
    const UINT_PTR giveUp = ::SetTimer(nullptr, 0, 5000, GiveUp);
    EXPECT_EQ(wnd.ShowModal(), 1u) << "closebtn";
    ::KillTimer(nullptr, giveUp);
    EXPECT_FALSE(::IsWindow(window));
    XCloseDisplay(display);
}

} // namespace
