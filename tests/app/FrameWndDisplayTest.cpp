// The splash window driven by display input: its top rows drag it, the rest does not, and a caption
// double-click leaves it at its size. The input comes from the display as a user's would: through the
// headless display's test API natively, through SendInput on Windows (under Wine, on its Xvfb screen).
#include "app/FrameWnd.h"
#include "engine/manager/PaintManagerUI.h"
#ifndef _WIN32
#include "platform/backends/headless/headless_test_api.h"
#endif

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
void SendMouse(DWORD flags, int x, int y) {
    // Absolute positions run 0..65535 across the primary screen.
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((static_cast<long long>(x) * 65535 + (w - 1) / 2) / (w - 1));
    input.mi.dy = static_cast<LONG>((static_cast<long long>(y) * 65535 + (h - 1) / 2) / (h - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &input, sizeof(input));
}
void MouseMove(int x, int y) {
    SendMouse(0, x, y);
}
void MouseButton(bool down, int x, int y) {
    SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, x, y);
}
#else
void MouseMove(int x, int y) {
    skinwin32::headless::inject_mouse_move(x, y);
}
void MouseButton(bool down, int x, int y) {
    skinwin32::headless::inject_mouse_button(0, down, x, y);
}
#endif

class FrameWndDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        SkinUI::CPaintManagerUI::SetResourceZip(Splash::kSkinPackageId);
        frame = new Splash::CFrameWnd();
        frame->SetSkinFileName(Splash::kSkinFileName);
        window = frame->Create(NULL, Splash::kWindowTitle, Splash::kWindowStyle, Splash::kWindowExStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
        ASSERT_NE(window, nullptr);
        Pump();
        ::GetWindowRect(window, &start);
    }
    void TearDown() override {
        if (::IsWindow(window))
            ::DestroyWindow(window);
        delete frame;
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Presses at a client point, moves by (dx, dy) in two steps and releases.
    void Drag(int clientX, int clientY, int dx, int dy) {
        int x = start.left + clientX, y = start.top + clientY;
        MouseMove(x, y);
        MouseButton(true, x, y);
        MouseMove(x + dx / 2, y + dy / 2);
        MouseMove(x + dx, y + dy);
        MouseButton(false, x + dx, y + dy);
        Pump();
    }

    Splash::CFrameWnd* frame = nullptr;
    HWND window = nullptr;
    RECT start = {};
};

} // namespace

TEST_F(FrameWndDisplayTest, DragInTopRowsMovesTheWindow) {
    Drag(200, 179, 40, 30);
    RECT now = {};
    ::GetWindowRect(window, &now);
    EXPECT_EQ(now.left, start.left + 40);
    EXPECT_EQ(now.top, start.top + 30);
}

TEST_F(FrameWndDisplayTest, DragBelowRow180LeavesItInPlace) {
    Drag(200, 180, 40, 30);
    RECT now = {};
    ::GetWindowRect(window, &now);
    EXPECT_EQ(now.left, start.left);
    EXPECT_EQ(now.top, start.top);
}

TEST_F(FrameWndDisplayTest, CaptionDoubleClickKeepsSize) {
    int x = start.left + 100, y = start.top + 20;
    for (int i = 0; i < 2; ++i) {
        MouseButton(true, x, y);
        MouseButton(false, x, y);
    }
    Pump();
    EXPECT_FALSE(::IsZoomed(window));
    RECT now = {};
    ::GetWindowRect(window, &now);
    EXPECT_EQ(now.right - now.left, 410);
    EXPECT_EQ(now.bottom - now.top, 280);
}
