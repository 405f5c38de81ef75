// The splash window driven by display input on the headless backend: its top rows drag it, the rest
// does not, and a caption double-click leaves it at its size.
#ifndef _WIN32

#include "app/FrameWnd.h"
#include "engine/manager/PaintManagerUI.h"
#include "platform/backends/headless/headless_test_api.h"

#include <gtest/gtest.h>

namespace hl = skinwin32::headless;

namespace {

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
        hl::inject_mouse_button(0, true, x, y);
        hl::inject_mouse_move(x + dx / 2, y + dy / 2);
        hl::inject_mouse_move(x + dx, y + dy);
        hl::inject_mouse_button(0, false, x + dx, y + dy);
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
        hl::inject_mouse_button(0, true, x, y);
        hl::inject_mouse_button(0, false, x, y);
    }
    Pump();
    EXPECT_FALSE(::IsZoomed(window));
    RECT now = {};
    ::GetWindowRect(window, &now);
    EXPECT_EQ(now.right - now.left, 410);
    EXPECT_EQ(now.bottom - now.top, 280);
}

#endif
