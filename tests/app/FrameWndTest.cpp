// The splash window's own rules, in process: countdown, caption hit test and double-click, placement.
#include "app/FrameWnd.h"
#include "engine/manager/PaintManagerUI.h"

#include <gtest/gtest.h>

using Splash::CFrameWnd;

namespace {

// Creates a real splash window for each test and drives it with messages instead of display input.
// The instance and skin package are set before Create, and a failed creation ends the test there.
// Sent messages return their result at once, while posted ones take effect only when Pump
// dispatches them, so tests post, pump, then check.
class FrameWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        SkinUI::CPaintManagerUI::SetResourceZip(Splash::kSkinPackageId);
        frame = new CFrameWnd();
        frame->SetSkinFileName(Splash::kSkinFileName);
        window = frame->Create(NULL, Splash::kWindowTitle, Splash::kWindowStyle, Splash::kWindowExStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // A test may already have closed the window. The frame is deleted only afterwards, because
        // DestroyWindow sends its messages while it runs.
        if (::IsWindow(window))
            ::DestroyWindow(window);
        delete frame;
        Pump();
    }
    // Handles every queued message; ticks are posted, so this is where they count.
    static void Pump() {
        MSG msg;
        // Returns once the queue is empty instead of waiting. WM_QUIT is removed like any other
        // message, so it cannot carry over into the next test.
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    LRESULT HitTestAt(int clientX, int clientY) {
        POINT pt = {clientX, clientY};
        ::ClientToScreen(window, &pt);
        // WM_NCHITTEST carries screen coordinates, hence the conversion from client ones.
        return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }

    CFrameWnd* frame = nullptr;
    HWND window = nullptr;
};

} // namespace

TEST_F(FrameWndTest, Create_HasClassTitleStylesAndCountdown) {
    WCHAR name[64] = {};
    ::GetClassNameW(window, name, 64);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"LoadingMainWnd");
    EXPECT_EQ(::FindWindowW(Splash::kWindowClassName, Splash::kWindowTitle), window);
    DWORD style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
    EXPECT_EQ(style & WS_CAPTION, 0u) << "the frame is stripped at creation";
    EXPECT_NE(style & WS_VISIBLE, 0u);
    EXPECT_NE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
    EXPECT_EQ(frame->GetCountdownTicks(), 6);
}

TEST_F(FrameWndTest, Create_CentredOnWorkAreaAtSkinSize) {
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    EXPECT_EQ(rc.right - rc.left, 410);
    EXPECT_EQ(rc.bottom - rc.top, 280);
    // 205 and 140 are half of 410 and 280; a work area spanning 0 to 1920 puts the left edge at
    // 960 - 205 = 755.
    EXPECT_EQ(rc.left, (info.rcWork.left + info.rcWork.right) / 2 - 205);
    EXPECT_EQ(rc.top, (info.rcWork.top + info.rcWork.bottom) / 2 - 140);
    RECT client = {};
    ::GetClientRect(window, &client);
    // With the frame stripped, the client area is as large as the window.
    EXPECT_EQ(client.right, 410);
    EXPECT_EQ(client.bottom, 280);
}

TEST_F(FrameWndTest, Ticks_FiveLeaveItOpenTheSixthCloses) {
    // The count starts at 6, so five ticks bring it to 1 and the sixth closes the window.
    for (int i = 0; i < 5; ++i)
        ::PostMessageW(window, WM_TIMER, Splash::kCountdownTickId, 0);
    Pump();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_EQ(frame->GetCountdownTicks(), 1);
    ::PostMessageW(window, WM_TIMER, Splash::kCountdownTickId, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(window));
    // The frame object outlives its window but must drop the handle; TearDown still deletes it.
    EXPECT_EQ(frame->GetHWND(), nullptr);
}

TEST_F(FrameWndTest, Ticks_OtherTimerIdsDoNotCount) {
    const WPARAM others[] = {0, 1, 12220, 12222, 0x2FBD0000};
    for (WPARAM id : others)
        ::PostMessageW(window, WM_TIMER, id, 0);
    Pump();
    EXPECT_EQ(frame->GetCountdownTicks(), 6);
    EXPECT_TRUE(::IsWindow(window));
}

TEST_F(FrameWndTest, HitTest_TopRowsDragTheRestIsClient) {
    Pump(); // the first paint lays the tree out; the hit test asks the laid-out tree
    struct Case {
        int x, y;
        // Row 179 is the last that drags and 180 the first that does not; 409 and 279 are the last
        // column and row of the 410 by 280 window.
        LRESULT expected;
    } cases[] = {{0, 0, HTCAPTION},    {409, 0, HTCAPTION}, {205, 179, HTCAPTION},
                 {205, 180, HTCLIENT}, {0, 279, HTCLIENT},  {409, 200, HTCLIENT}};
    for (const Case& c : cases)
        EXPECT_EQ(HitTestAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(FrameWndTest, CaptionDoubleClick_NeverMaximises) {
    POINT pt = {100, 50};
    ::ClientToScreen(window, &pt);
    EXPECT_EQ(::SendMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(pt.x, pt.y)), 0);
    // Dispatches whatever the double-click may have posted, so a delayed maximise would show up in
    // the check below.
    Pump();
    EXPECT_FALSE(::IsZoomed(window));
}
