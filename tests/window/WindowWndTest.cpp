// The native window wrapper on the platform: binding, the two procedure schemes, subclassing, the modal
// loop and placement.
#include "engine/manager/PaintManagerUI.h"
#include "engine/window/WindowWnd.h"

#include <gtest/gtest.h>

#include <vector>

using SkinUI::CWindowWnd;

namespace {

// A probe window for the tests: HandleMessage logs a message before handling it, so the order is
// kept even for one that destroys the window. An entry is added for each OnFinalMessage call, so a
// repeated call would show as a size of 2.
class TestWnd : public CWindowWnd {
public:
    explicit TestWnd(LPCWSTR className = UITEXT("SkinUITestWnd")) : className(className) {}
    ~TestWnd() {
        // The window is destroyed while this object is still a TestWnd: its overrides still apply
        // and its vectors still exist, because members go after the destructor body. In the base
        // destructor neither would hold.
        if (::IsWindow(GetHWND()))
            ::DestroyWindow(GetHWND());
    }
    LPCWSTR GetWindowClassName() const override { return className; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        // The close runs nested inside this call, so the window may already be gone when
        // SendMessageW returns. That is why the result is returned without touching the handle
        // again.
        if (message == WM_APP)
            return ::SendMessageW(GetHWND(), WM_CLOSE, 0, 0);
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
    void OnFinalMessage(HWND window) override { finalWindows.push_back(window); }
    WNDPROC PreviousProc() const { return previousWindowProc; }

    LPCWSTR className;
    std::vector<UINT> messages;
    std::vector<HWND> finalWindows;
};

// Naming a super class makes Create take the superclass path. SkinUITestBase has to be registered
// before that.
class SuperWnd : public TestWnd {
public:
    SuperWnd() : TestWnd(UITEXT("SkinUITestSuper")) {}
    LPCWSTR GetSuperClassName() const override { return UITEXT("SkinUITestBase"); }
};

// 4242 is a marker: DefWindowProcW answers 0 to WM_APP + 1, so getting 4242 proves that this
// procedure ran.
LRESULT CALLBACK BaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 1)
        return 4242;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

MONITORINFO WorkAreaOf(HWND window) {
    MONITORINFO info = {};
    // GetMonitorInfoW checks cbSize to tell which structure it was given, so it must be set before
    // the call.
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info;
}

class WindowWndTest : public ::testing::Test {
protected:
    void SetUp() override { SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL)); }
    void TearDown() override {
        MSG msg;
        // The tests share one thread queue. A leftover WM_CLOSE or WM_QUIT would otherwise end the
        // modal loop of a later test.
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }
};

} // namespace

TEST_F(WindowWndTest, Create_TwoWindowsOfOneClass_EachBindsItsOwnObject) {
    TestWnd first, second;
    ASSERT_NE(first.Create(NULL, UITEXT("one"), WS_OVERLAPPEDWINDOW, 0, 10, 10, 200, 100), nullptr);
    ASSERT_NE(second.Create(NULL, UITEXT("two"), WS_OVERLAPPEDWINDOW, 0, 20, 20, 200, 100), nullptr);
    EXPECT_NE(first.GetHWND(), second.GetHWND());
    // Both windows share a class and its procedure, so the object has to be found through data
    // kept per window.
    EXPECT_EQ(::GetWindowLongPtrW(first, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(::GetWindowLongPtrW(second, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&second));
    EXPECT_TRUE(first.RegisterWindowClass()); // already registered is success
    // The first message the object sees is WM_NCCREATE: earlier ones go to the default procedure.
    ASSERT_FALSE(first.messages.empty());
    EXPECT_EQ(first.messages.front(), static_cast<UINT>(WM_NCCREATE));
}

TEST_F(WindowWndTest, Destroy_UnbindsAndCallsFinalMessageOnce) {
    TestWnd wnd;
    // The handle is kept in a local because GetHWND() is null once the window is destroyed.
    HWND window = wnd.Create(NULL, UITEXT("t"), WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100);
    ASSERT_NE(window, nullptr);
    ::DestroyWindow(window);
    EXPECT_EQ(wnd.GetHWND(), nullptr);
    ASSERT_EQ(wnd.finalWindows.size(), 1u);
    EXPECT_EQ(wnd.finalWindows[0], window);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(WindowWndTest, Superclass_KeepsObjectInPropertyAndForwardsToBaseProcedure) {
    WNDCLASSW base = {};
    base.lpfnWndProc = BaseProc;
    base.hInstance = ::GetModuleHandleW(NULL);
    base.lpszClassName = UITEXT("SkinUITestBase");
    ::RegisterClassW(&base);
    SuperWnd wnd;
    HWND window = wnd.Create(NULL, UITEXT("s"), WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100);
    ASSERT_NE(window, nullptr);
    // On this path the object is found through a window property, where a plainly registered class
    // uses GWLP_USERDATA.
    EXPECT_EQ(::GetPropW(window, UITEXT("WndX")), static_cast<HANDLE>(&wnd));
    // TestWnd gives this message no meaning, so it passes through both HandleMessage methods and
    // ends in BaseProc.
    EXPECT_EQ(::SendMessageW(window, WM_APP + 1, 0, 0), 4242);
    ::DestroyWindow(window);
    EXPECT_EQ(wnd.finalWindows.size(), 1u);
    EXPECT_EQ(wnd.GetHWND(), nullptr);
}

TEST_F(WindowWndTest, Subclass_TakesOverAndUnsubclassRestores) {
    WNDCLASSW base = {};
    base.lpfnWndProc = BaseProc;
    base.hInstance = ::GetModuleHandleW(NULL);
    base.lpszClassName = UITEXT("SkinUITestForeign");
    ::RegisterClassW(&base);
    HWND foreign = ::CreateWindowExW(0, UITEXT("SkinUITestForeign"), UITEXT("f"), WS_OVERLAPPEDWINDOW, 0, 0,
                                     50, 50, NULL, NULL, ::GetModuleHandleW(NULL), NULL);
    ASSERT_NE(foreign, nullptr);
    TestWnd wnd;
    EXPECT_EQ(wnd.Subclass(foreign), foreign);
    EXPECT_EQ(::SendMessageW(foreign, WM_APP + 1, 0, 0), 4242); // unhandled goes to the old procedure
    EXPECT_EQ(wnd.messages.back(), static_cast<UINT>(WM_APP + 1));
    wnd.Unsubclass();
    // The saved procedure goes back to the default, so the object keeps no link to the foreign
    // window's procedure.
    EXPECT_EQ(wnd.PreviousProc(), static_cast<WNDPROC>(::DefWindowProcW));
    size_t seen = wnd.messages.size();
    ::SendMessageW(foreign, WM_APP + 1, 0, 0);
    EXPECT_EQ(wnd.messages.size(), seen);
    ::DestroyWindow(foreign);
}

TEST_F(WindowWndTest, CenterWindow_WithoutOwner_CentresOnWorkArea) {
    TestWnd wnd;
    ASSERT_NE(wnd.Create(NULL, UITEXT("c"), WS_POPUP, 0, 0, 0, 410, 280), nullptr);
    wnd.CenterWindow();
    RECT rc = {};
    ::GetWindowRect(wnd, &rc);
    RECT work = WorkAreaOf(wnd).rcWork;
    EXPECT_EQ(rc.right - rc.left, 410);
    EXPECT_EQ(rc.bottom - rc.top, 280);
    // Each half is divided on its own, as integers. For a work area of (0, 0) to (1920, 1080) the
    // window lands at 960 - 205 = 755 and 540 - 140 = 400.
    EXPECT_EQ(rc.left, (work.left + work.right) / 2 - 410 / 2);
    EXPECT_EQ(rc.top, (work.top + work.bottom) / 2 - 280 / 2);
}

TEST_F(WindowWndTest, CenterWindow_LargerThanWorkArea_AlignsToLeftTop) {
    TestWnd wnd;
    ASSERT_NE(wnd.Create(NULL, UITEXT("c"), WS_POPUP, 0, 0, 0, 100, 100), nullptr);
    // The window becomes 300 wider and 200 taller than the work area. Plain centring would put it
    // 150 left of and 100 above the area's corner, so the checks below need the clamp.
    RECT work = WorkAreaOf(wnd).rcWork;
    ::SetWindowPos(wnd, NULL, 0, 0, work.right - work.left + 300, work.bottom - work.top + 200,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    wnd.CenterWindow();
    RECT rc = {};
    ::GetWindowRect(wnd, &rc);
    EXPECT_EQ(rc.left, work.left);
    EXPECT_EQ(rc.top, work.top);
}

TEST_F(WindowWndTest, ResizeClient_MinusOneKeepsThatExtent) {
    TestWnd wnd;
    ASSERT_NE(wnd.Create(NULL, UITEXT("r"), WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 300), nullptr);
    RECT before = {};
    ::GetClientRect(wnd, &before);
    // The size is that of the client area, so the frame comes on top. A client rectangle starts at
    // (0, 0), which makes right and bottom its width and height.
    wnd.ResizeClient(-1, 200);
    RECT after = {};
    ::GetClientRect(wnd, &after);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, 200);
}

TEST_F(WindowWndTest, ShowModal_ReturnsPostedCloseCode) {
    TestWnd wnd;
    ASSERT_NE(wnd.Create(NULL, UITEXT("m"), WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100), nullptr);
    // The close is queued before the loop exists; ShowModal then retrieves it and takes its result
    // from it.
    wnd.Close(5);
    EXPECT_EQ(wnd.ShowModal(), 5u);
    EXPECT_EQ(wnd.GetHWND(), nullptr);
}

TEST_F(WindowWndTest, ShowModal_SentCloseReturnsZero) {
    TestWnd wnd;
    ASSERT_NE(wnd.Create(NULL, UITEXT("m"), WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100), nullptr);
    wnd.PostMessageW(WM_APP); // its handler sends WM_CLOSE, which never enters the queue
    EXPECT_EQ(wnd.ShowModal(), 0u);
    EXPECT_EQ(wnd.GetHWND(), nullptr);
}

TEST_F(WindowWndTest, ShowModal_QuitEndsLoopAndIsPostedAgain) {
    TestWnd wnd;
    ASSERT_NE(wnd.Create(NULL, UITEXT("q"), WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100), nullptr);
    ::PostQuitMessage(7);
    EXPECT_EQ(wnd.ShowModal(), 0u);
    // WM_QUIT ends the loop without closing the window, so there is no close code to return.
    EXPECT_TRUE(::IsWindow(wnd.GetHWND()));
    MSG msg = {};
    // The quit must be back in the queue with its exit code, or an outer loop would go on running.
    // Removing it here also keeps it from later tests.
    ASSERT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WindowWndTest, WithoutWindow_OperationsDoNothing) {
    TestWnd wnd;
    // Nothing was created, so a loop started here would have no window whose closing could end it.
    EXPECT_EQ(wnd.ShowModal(), 0u);
    wnd.Close(3);
    wnd.ShowWindow(true, true);
    wnd.Unsubclass();
    EXPECT_EQ(wnd.GetHWND(), nullptr);
}
