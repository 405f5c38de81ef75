// The skin window base on a real window: frame stripping, the hook chain in front of the paint manager,
// hit testing from the skin's caption and size box, keys, clicks, the system close and the unhooking
// when the window goes.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/window/WindowImplBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::CUIString;
using SkinUI::IMessageFilterUI;
using SkinUI::tagTNotifyUI;
using SkinUI::WindowImplBase;

namespace {

// 200 x 150, caption rows 0..39 with a size box of 4 on every side, round corners. Float children so that
// the layout needs nothing but the container: a plain control and a button side by side in the caption,
// the window buttons below it.
const WCHAR kSkin[] =
    UITEXT("<Window size=\"200,150\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\" roundcorner=\"8,8\" "
           "mininfo=\"120,90\">"
           "<Container name=\"root\">"
           "<Control name=\"plain\" float=\"true\" pos=\"0,0,100,40\" />"
           "<Button name=\"button\" float=\"true\" pos=\"100,0,150,40\" />"
           "<Control name=\"maxbtn\" float=\"true\" pos=\"0,60,20,80\" />"
           "<Control name=\"restorebtn\" float=\"true\" pos=\"20,60,40,80\" visible=\"false\" />"
           "</Container></Window>");

// What the builder cannot make itself comes from the window: a button class for the caption exemption.
class FakeButton : public CControlUI {
public:
    LPCWSTR GetClass() const override { return UITEXT("ButtonUI"); }
};

enum class HookMode { Base, Stop, PassOn };

// Every hook and the custom-message hook record themselves; in Stop mode a hook keeps the message (result
// 1000 + its place in the list below), in PassOn mode it lets it go on, in Base mode the base acts.
class TestWnd : public WindowImplBase {
public:
    explicit TestWnd(LPCWSTR skin = kSkin) : skin(skin) {}

    LPCWSTR GetWindowClassName() const override { return UITEXT("SkinUITestImplWnd"); }
    CUIString GetSkinFileName() override { return skin; }
    CControlUI* CreateControl(LPCWSTR name) override {
        return CUIString(name) == UITEXT("Button") ? new FakeButton : nullptr;
    }
    void InitWindow() override {
        log.push_back("InitWindow");
        rootAtInit = paintManager.GetRoot() != nullptr;
    }
    LRESULT ResponseDefaultKeyEvent(WPARAM key) override {
        log.push_back("key " + std::to_string(key));
        return WindowImplBase::ResponseDefaultKeyEvent(key);
    }
    LRESULT BaseResponseDefaultKeyEvent(WPARAM key) { return WindowImplBase::ResponseDefaultKeyEvent(key); }
    void Notify(tagTNotifyUI& msg) override {
        log.push_back("notify " + std::string(msg.type == UITEXT("click") ? "click" : "other"));
        WindowImplBase::Notify(msg);
    }
    void OnFinalMessage(HWND window) override {
        log.push_back("OnFinalMessage");
        WindowImplBase::OnFinalMessage(window);
    }
    LRESULT Handle(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return HandleMessage(message, wParam, lParam);
    }
    LONG Style() { return GetStyle(); }
    CPaintManagerUI& Manager() { return paintManager; }

#define SKINUI_TEST_HOOK(name, index)                                                                        \
    LRESULT name(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override {                       \
        log.push_back(#name);                                                                                \
        if (mode == HookMode::Base)                                                                          \
            return WindowImplBase::name(message, wParam, lParam, handled);                                   \
        handled = mode == HookMode::Stop;                                                                    \
        return mode == HookMode::Stop ? 1000 + index : 0;                                                    \
    }
    SKINUI_TEST_HOOK(OnClose, 0)
    SKINUI_TEST_HOOK(OnDestroy, 1)
    SKINUI_TEST_HOOK(OnNcActivate, 2)
    SKINUI_TEST_HOOK(OnNcCalcSize, 3)
    SKINUI_TEST_HOOK(OnNcPaint, 4)
    SKINUI_TEST_HOOK(OnNcHitTest, 5)
    SKINUI_TEST_HOOK(OnGetMinMaxInfo, 6)
    SKINUI_TEST_HOOK(OnMouseWheel, 7)
    SKINUI_TEST_HOOK(OnMouseHover, 8)
    SKINUI_TEST_HOOK(OnSize, 9)
    SKINUI_TEST_HOOK(OnChar, 10)
    SKINUI_TEST_HOOK(OnSysCommand, 11)
    SKINUI_TEST_HOOK(OnCreate, 12)
    SKINUI_TEST_HOOK(OnKeyDown, 13)
    SKINUI_TEST_HOOK(OnKillFocus, 14)
    SKINUI_TEST_HOOK(OnSetFocus, 15)
    SKINUI_TEST_HOOK(OnLButtonDown, 16)
    SKINUI_TEST_HOOK(OnLButtonUp, 17)
    SKINUI_TEST_HOOK(OnMouseMove, 18)
#undef SKINUI_TEST_HOOK

    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override {
        if (mode == HookMode::Base)
            return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
        log.push_back("HandleCustomMessage");
        handled = customHandles;
        return 77;
    }

    LPCWSTR skin;
    HookMode mode = HookMode::Base;
    BOOL customHandles = FALSE;
    bool rootAtInit = false;
    std::vector<std::string> log;
};

// Records what reaches the paint manager's message filters, the step after the window's own hooks.
class RecordingFilter : public IMessageFilterUI {
public:
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool& handled) override {
        seen.push_back(message);
        handled = handles;
        return 55;
    }
    std::vector<UINT> seen;
    bool handles = false;
};

class WindowImplBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        window = wnd.Create(NULL, UITEXT("impl"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200, 400, 300);
        ASSERT_NE(window, nullptr);
        Pump(); // the first paint lays the tree out
    }
    void TearDown() override {
        wnd.mode = HookMode::Base;
        if (::IsWindow(window))
            ::DestroyWindow(window);
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    LRESULT HitTestAt(int x, int y) {
        POINT pt = {x, y};
        ::ClientToScreen(window, &pt);
        return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }
    void Click(LPCWSTR senderName) {
        CControlUI* sender = wnd.Manager().FindControl(senderName);
        CControlUI stranger;
        if (sender == nullptr) {
            stranger.SetName(senderName);
            sender = &stranger;
        }
        tagTNotifyUI msg;
        msg.type = UITEXT("click");
        msg.sender = sender;
        wnd.Notify(msg);
    }

    TestWnd wnd;
    HWND window = NULL;
};

TEST_F(WindowImplBaseTest, Create_StripsTheFrameBuildsTheSkinThenInitWindow) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
    EXPECT_EQ(style & WS_CAPTION, 0u);
    EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), DWORD(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    const DWORD kept = WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    EXPECT_EQ(style & kept, kept);
    EXPECT_EQ(static_cast<DWORD>(wnd.Style()), style & ~DWORD(WS_CAPTION));
    EXPECT_EQ(::GetClassLongW(window, GCL_STYLE) & CS_DBLCLKS, UINT(CS_DBLCLKS));

    // No frame: the window is all client area, at the skin's size.
    RECT rc = {}, client = {};
    ::GetWindowRect(window, &rc);
    ::GetClientRect(window, &client);
    EXPECT_EQ(rc.right - rc.left, 200);
    EXPECT_EQ(rc.bottom - rc.top, 150);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
    EXPECT_EQ(::SendMessageW(window, WM_NCPAINT, 1, 0), 0);

    ASSERT_NE(wnd.Manager().GetRoot(), nullptr);
    EXPECT_TRUE(wnd.rootAtInit) << "InitWindow runs after the tree is attached";
    const auto create = std::find(wnd.log.begin(), wnd.log.end(), "OnCreate");
    const auto init = std::find(wnd.log.begin(), wnd.log.end(), "InitWindow");
    EXPECT_NE(init, wnd.log.end());
    EXPECT_LT(create, init);
}

TEST_F(WindowImplBaseTest, HitTest_SizeBoxThenCaptionThenClient) {
    struct Case {
        int x, y;
        LRESULT expected;
    } cases[] = {
        {0, 0, HTTOPLEFT},    {3, 3, HTTOPLEFT},      {4, 3, HTTOP},        {196, 3, HTTOP},
        {197, 3, HTTOPRIGHT}, {199, 0, HTTOPRIGHT},   {0, 4, HTLEFT},       {3, 100, HTLEFT},
        {197, 100, HTRIGHT},  {0, 147, HTBOTTOMLEFT}, {100, 147, HTBOTTOM}, {199, 149, HTBOTTOMRIGHT},
        {100, 146, HTCLIENT}, {196, 146, HTCLIENT}, // inside the size box
        {50, 20, HTCAPTION},  {4, 4, HTCAPTION},    // a plain control in the caption
        {120, 20, HTCLIENT},  {149, 39, HTCLIENT},  // a button in the caption stays clickable
        {170, 20, HTCAPTION}, {196, 39, HTCAPTION}, // the root container
        {50, 40, HTCLIENT},   {170, 100, HTCLIENT}, // below the caption
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestAt(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
}

TEST_F(WindowImplBaseTest, HitTest_InsetsOfAnySizeGiveDefinedAreas) {
    struct Case {
        RECT box, caption;
        int x, y;
        LRESULT expected;
    } cases[] = {
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {0, 0, 0, 0}, 100, 100, HTCLIENT},
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {0, 0, 0, 0}, 199, 149, HTCLIENT},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 0, 0}, 100, 100, HTTOPLEFT},
        {{0, 0, 0, 0}, {0, 0, INT_MIN, 40}, 50, 20, HTCAPTION},
        {{0, 0, 0, 0}, {INT_MIN, INT_MIN, INT_MIN, INT_MAX}, 50, 20, HTCAPTION},
        {{0, 0, 0, 0}, {INT_MAX, 0, 0, 40}, 50, 20, HTCLIENT},
    };
    const RECT box = wnd.Manager().GetSizeBox(), caption = wnd.Manager().GetCaptionRect();
    for (Case& c : cases) {
        wnd.Manager().SetSizeBox(c.box);
        wnd.Manager().SetCaptionRect(c.caption);
        EXPECT_EQ(HitTestAt(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
    }
    RECT restore = box;
    wnd.Manager().SetSizeBox(restore);
    restore = caption;
    wnd.Manager().SetCaptionRect(restore);
}

TEST_F(WindowImplBaseTest, HandleMessage_EachHookFirstThenCustomThenPaintManagerThenDefault) {
    struct Case {
        UINT message;
        const char* hook;
        LRESULT stopResult;
    } hooks[] = {
        {WM_CREATE, "OnCreate", 1012},
        {WM_DESTROY, "OnDestroy", 1001},
        {WM_SIZE, "OnSize", 1009},
        {WM_SETFOCUS, "OnSetFocus", 1015},
        {WM_KILLFOCUS, "OnKillFocus", 1014},
        {WM_CLOSE, "OnClose", 1000},
        {WM_GETMINMAXINFO, "OnGetMinMaxInfo", 1006},
        {WM_NCCALCSIZE, "OnNcCalcSize", 1003},
        {WM_NCHITTEST, "OnNcHitTest", 1005},
        {WM_NCPAINT, "OnNcPaint", 1004},
        {WM_NCACTIVATE, "OnNcActivate", 1002},
        {WM_KEYDOWN, "OnKeyDown", 1013},
        {WM_CHAR, "OnChar", 1010},
        {WM_SYSCOMMAND, "OnSysCommand", 1011},
        {WM_MOUSEMOVE, "OnMouseMove", 1018},
        {WM_LBUTTONDOWN, "OnLButtonDown", 1016},
        {WM_LBUTTONUP, "OnLButtonUp", 1017},
        {WM_MOUSEWHEEL, "OnMouseWheel", 1007},
        {WM_MOUSEHOVER, "OnMouseHover", 1008},
    };
    RecordingFilter filter;
    ASSERT_TRUE(wnd.Manager().AddMessageFilter(&filter));
    for (const Case& c : hooks) {
        // A hook that keeps the message ends the chain with its result.
        wnd.mode = HookMode::Stop;
        wnd.log.clear();
        filter.seen.clear();
        EXPECT_EQ(wnd.Handle(c.message), c.stopResult) << c.hook;
        EXPECT_EQ(wnd.log, std::vector<std::string>{c.hook});
        EXPECT_TRUE(filter.seen.empty()) << c.hook;

        // A hook that lets it go on hands it to the custom hook, and that one (keeping it) ends the chain.
        wnd.mode = HookMode::PassOn;
        wnd.customHandles = TRUE;
        wnd.log.clear();
        EXPECT_EQ(wnd.Handle(c.message), 77) << c.hook;
        EXPECT_EQ(wnd.log, (std::vector<std::string>{c.hook, "HandleCustomMessage"}));
        EXPECT_TRUE(filter.seen.empty()) << c.hook;
    }

    // A message without a hook starts at the custom hook; left alone there it reaches the paint manager,
    // which may answer it; left alone there too it reaches the default procedure.
    wnd.mode = HookMode::PassOn;
    wnd.customHandles = FALSE;
    wnd.log.clear();
    filter.handles = true;
    EXPECT_EQ(wnd.Handle(WM_APP + 7), 55);
    EXPECT_EQ(wnd.log, std::vector<std::string>{"HandleCustomMessage"});
    EXPECT_EQ(filter.seen, std::vector<UINT>{WM_APP + 7});
    filter.handles = false;
    filter.seen.clear();
    EXPECT_EQ(wnd.Handle(WM_APP + 7), 0); // DefWindowProcW's answer
    EXPECT_EQ(filter.seen, std::vector<UINT>{WM_APP + 7});
    wnd.Manager().RemoveMessageFilter(&filter);
}

TEST_F(WindowImplBaseTest, MinMaxInfo_WorkAreaAndTheSkinsMinimum) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    MINMAXINFO info = {};
    info.ptMaxSize = {12345, 6789};
    ::SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxPosition.x, monitor.rcWork.left - monitor.rcMonitor.left);
    EXPECT_EQ(info.ptMaxPosition.y, monitor.rcWork.top - monitor.rcMonitor.top);
    EXPECT_EQ(info.ptMaxTrackSize.x, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_EQ(info.ptMaxTrackSize.y, monitor.rcWork.bottom - monitor.rcWork.top);
    EXPECT_EQ(info.ptMinTrackSize.x, 120);
    EXPECT_EQ(info.ptMinTrackSize.y, 90);
    EXPECT_EQ(info.ptMaxSize.x, 12345);
}

// A skin may ask for any size; the window gets what the system allows, and the tree is laid out (and the
// off-screen bitmap made) at the client size the window really has.
TEST_F(WindowImplBaseTest, SkinSizePastTheScreen_TreeFollowsTheRealClientArea) {
    const LPCWSTR skins[] = {
        UITEXT("<Window size=\"2147483647,2147483647\"><Container name=\"root\" /></Window>"),
        UITEXT("<Window size=\"16000,16000\"><Container name=\"root\" /></Window>"),
#ifndef _WIN32
        // Windows honours a maximum tracking size past the screen (up to 16-bit coordinates); our layer
        // never makes a top-level window larger than the screen and its frame.
        UITEXT("<Window maxinfo=\"2147483647,2147483647\" size=\"2147483647,2147483647\">"
               "<Container name=\"root\" /></Window>"),
#endif
    };
    for (const LPCWSTR& skin : skins) {
        SCOPED_TRACE(testing::Message() << "skin " << (&skin - skins));
        TestWnd big(skin);
        HWND bigWindow = big.Create(NULL, UITEXT("big"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 400, 300);
        ASSERT_NE(bigWindow, nullptr);
        ::UpdateWindow(bigWindow);
        Pump();
        RECT rc = {}, client = {};
        ::GetWindowRect(bigWindow, &rc);
        ::GetClientRect(bigWindow, &client);
        EXPECT_GT(rc.right - rc.left, 0);
        EXPECT_LE(rc.right - rc.left, ::GetSystemMetrics(SM_CXMAXTRACK));
        EXPECT_GT(rc.bottom - rc.top, 0);
        EXPECT_LE(rc.bottom - rc.top, ::GetSystemMetrics(SM_CYMAXTRACK));
        ASSERT_NE(big.Manager().GetRoot(), nullptr);
        const RECT laidOut = big.Manager().GetRoot()->GetPos();
        EXPECT_EQ(laidOut.right - laidOut.left, client.right);
        EXPECT_EQ(laidOut.bottom - laidOut.top, client.bottom);
        ::DestroyWindow(bigWindow);
        Pump();
    }
}

TEST_F(WindowImplBaseTest, Size_RoundCornerRegion) {
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(window, region), ERROR);
    EXPECT_FALSE(::PtInRegion(region, 0, 0)) << "the corner is cut";
    EXPECT_TRUE(::PtInRegion(region, 100, 0));
    EXPECT_TRUE(::PtInRegion(region, 199, 75));
    EXPECT_TRUE(::PtInRegion(region, 100, 149));
    ::DeleteObject(region);
}

TEST_F(WindowImplBaseTest, Keys_OnlyReturnAndEscapeKeyDownsReachTheDefaultKeyResponse) {
    struct Case {
        WPARAM key;
        LRESULT expected;
    } responses[] = {{VK_ESCAPE, 1}, {VK_RETURN, 0}, {'A', 0}, {VK_SPACE, 0}};
    for (const Case& c : responses)
        EXPECT_EQ(wnd.BaseResponseDefaultKeyEvent(c.key), c.expected) << c.key;

    struct Filtered {
        UINT message;
        WPARAM key;
        bool reaches;
        LRESULT result;
    } filtered[] = {{WM_KEYDOWN, VK_ESCAPE, true, 1},
                    {WM_KEYDOWN, VK_RETURN, true, 0},
                    {WM_KEYUP, VK_ESCAPE, false, 0},
                    {WM_KEYDOWN, 'A', false, 0},
                    {WM_CHAR, VK_ESCAPE, false, 0}};
    for (const Filtered& c : filtered) {
        wnd.log.clear();
        bool handled = false;
        EXPECT_EQ(wnd.MessageHandler(c.message, c.key, 0, handled), c.result);
        EXPECT_FALSE(handled) << "the key is still dispatched";
        EXPECT_EQ(wnd.log.size(), c.reaches ? 1u : 0u) << c.message << " " << c.key;
    }

    // The window is the paint manager's pre-message filter: a queued Escape reaches it before dispatch.
    wnd.log.clear();
    LRESULT result = 0;
    wnd.Manager().PreMessageHandler(WM_KEYDOWN, VK_ESCAPE, 0, result);
    EXPECT_EQ(wnd.log, std::vector<std::string>{"key 27"});
}

TEST_F(WindowImplBaseTest, Click_WindowButtonsByExactName) {
    Click(UITEXT("CloseBtn"));
    Click(UITEXT("other"));
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));

    CControlUI* maxButton = wnd.Manager().FindControl(UITEXT("maxbtn"));
    CControlUI* restoreButton = wnd.Manager().FindControl(UITEXT("restorebtn"));
    ASSERT_NE(maxButton, nullptr);
    ASSERT_NE(restoreButton, nullptr);
    Click(UITEXT("maxbtn"));
    EXPECT_TRUE(::IsZoomed(window));
    EXPECT_FALSE(maxButton->IsVisible());
    EXPECT_TRUE(restoreButton->IsVisible());
    Click(UITEXT("restorebtn"));
    EXPECT_FALSE(::IsZoomed(window));
    EXPECT_TRUE(maxButton->IsVisible());
    EXPECT_FALSE(restoreButton->IsVisible());
    Click(UITEXT("minbtn"));
    EXPECT_TRUE(::IsIconic(window));
    ::ShowWindow(window, SW_RESTORE);

    // "closebtn" closes through the queue with result 1, so a modal loop returns 1.
    Click(UITEXT("closebtn"));
    ASSERT_TRUE(::PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(wnd.ShowModal(), 1u);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(WindowImplBaseTest, SystemClose_SendsCloseAndTheWindowGoes) {
    wnd.log.clear();
    EXPECT_EQ(::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_FALSE(::IsWindow(window));
    ASSERT_GE(wnd.log.size(), 2u);
    EXPECT_EQ(wnd.log[0], "OnSysCommand");
    EXPECT_EQ(wnd.log[1], "OnClose");
    EXPECT_EQ(wnd.log.back(), "OnFinalMessage");
}

TEST_F(WindowImplBaseTest, FinalMessage_UnhooksFromThePaintManager) {
    CControlUI* plain = wnd.Manager().FindControl(UITEXT("plain"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(wnd.Manager().FindControl(UITEXT("root")), nullptr);
    ::DestroyWindow(window);
    ASSERT_EQ(wnd.log.back(), "OnFinalMessage");

    wnd.log.clear();
    wnd.Manager().SendNotify(plain, UITEXT("click"));
    LRESULT result = 0;
    wnd.Manager().PreMessageHandler(WM_KEYDOWN, VK_ESCAPE, 0, result);
    EXPECT_TRUE(wnd.log.empty()) << "neither notifier nor pre-message filter any more: " << wnd.log.front();
    EXPECT_EQ(wnd.Manager().FindControl(UITEXT("root")), nullptr) << "the root is reaped";
}

} // namespace

namespace {

// The window buttons of a skin as real buttons, pressed with the mouse through the window procedure: the
// click reaches the base window's OnClick, which minimises, maximises, restores and closes.
const WCHAR kCaptionButtons[] = UITEXT("<Window size=\"200,150\"><Container>"
                                       "<Button name=\"minbtn\" float=\"true\" pos=\"100,0,120,20\"/>"
                                       "<Button name=\"maxbtn\" float=\"true\" pos=\"120,0,140,20\"/>"
                                       "<Button name=\"restorebtn\" float=\"true\" pos=\"120,0,140,20\" "
                                       "visible=\"false\"/>"
                                       "<Button name=\"closebtn\" float=\"true\" pos=\"140,0,160,20\"/>"
                                       "</Container></Window>");

void PumpQueued() {
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

class CaptionButtonWnd : public WindowImplBase {
public:
    LPCWSTR GetWindowClassName() const override { return UITEXT("SkinUITestCaptionButtons"); }
    CUIString GetSkinFileName() override { return kCaptionButtons; }
    void Press(int x, int y) {
        const LPARAM at = MAKELPARAM(x, y);
        ::SendMessageW(GetHWND(), WM_MOUSEMOVE, 0, at);
        ::SendMessageW(GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(GetHWND(), WM_LBUTTONUP, 0, at);
    }
    CPaintManagerUI& Manager() { return paintManager; }
};

TEST(WindowButtons, ClicksOnTheSkinsButtonsMinimiseMaximiseRestoreAndClose) {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    CaptionButtonWnd wnd;
    HWND window =
        wnd.Create(NULL, UITEXT("buttons"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 200, 150);
    ASSERT_NE(window, nullptr);
    PumpQueued();
    CControlUI* maxButton = wnd.Manager().FindControl(UITEXT("maxbtn"));
    CControlUI* restoreButton = wnd.Manager().FindControl(UITEXT("restorebtn"));
    ASSERT_NE(maxButton, nullptr);
    ASSERT_NE(restoreButton, nullptr);

    wnd.Press(130, 10);
    EXPECT_TRUE(::IsZoomed(window));
    EXPECT_FALSE(maxButton->IsVisible());
    EXPECT_TRUE(restoreButton->IsVisible());
    PumpQueued(); // the layout shows the restore button where the maximise button was

    wnd.Press(130, 10);
    EXPECT_FALSE(::IsZoomed(window));
    EXPECT_TRUE(maxButton->IsVisible());
    PumpQueued();

    wnd.Press(110, 10);
    EXPECT_TRUE(::IsIconic(window));
    ::ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(::IsIconic(window));
    PumpQueued();

    // Pressed on close but released elsewhere: nothing; clicked: ShowModal ends with 1.
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(20, 100));
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    wnd.Press(150, 10);
    EXPECT_EQ(wnd.ShowModal(), 1u);
    EXPECT_FALSE(::IsWindow(window));
}

} // namespace
