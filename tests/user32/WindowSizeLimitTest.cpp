// How large a window may become: a requested size far past the screen gives a window the system can hold,
// whether it is asked for at creation, by SetWindowPos or by MoveWindow, and the client rectangle follows.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A window procedure that, like a skin's "maxinfo", may raise the maximum tracking size past the screen.
LONG g_raised_track = 0;
LRESULT CALLBACK limit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO && g_raised_track) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxTrackSize = POINT{g_raised_track, g_raised_track};
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

enum class Sizing { Create, SetWindowPos, MoveWindow };

// How far Windows itself bounds a size: to the maximum tracking size of the screen, to 16-bit coordinates,
// or (a popup at creation, as Wine does it) not at all. Our layer always bounds it to the tracking size.
enum class Bound { Track, Short, None };

struct LimitCase {
    DWORD style;
    LONG raisedTrack; // what WM_GETMINMAXINFO answers as the maximum tracking size; 0 keeps the default
    Sizing sizing;
    int x, y, cx, cy;
    Bound bound;
};

class WindowSizeLimit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = limit_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = UITEXT("SizeLimitClass");
        RegisterClassW(&wc);
    }
    void TearDown() override {
        g_raised_track = 0;
        if (window_)
            DestroyWindow(window_);
    }
    HWND make(const LimitCase& c) {
        bool atCreation = c.sizing == Sizing::Create;
        window_ = CreateWindowExW(0, UITEXT("SizeLimitClass"), UITEXT(""), c.style, atCreation ? c.x : 10,
                                  atCreation ? c.y : 10, atCreation ? c.cx : 200, atCreation ? c.cy : 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        return window_;
    }
    HWND window_ = nullptr;
};

TEST_F(WindowSizeLimit, HugeRequestedSize_GivesAWindowTheSystemCanHold) {
    const DWORD thick = WS_POPUP | WS_THICKFRAME;
    const DWORD overlapped = WS_OVERLAPPEDWINDOW;
    const LimitCase cases[] = {
        {overlapped, 0, Sizing::Create, 0, 0, INT_MAX, INT_MAX, Bound::Track},
        {overlapped, 0, Sizing::SetWindowPos, 0, 0, INT_MAX, INT_MAX, Bound::Track},
        {overlapped, 0, Sizing::MoveWindow, 100, 50, 16000, 16000, Bound::Track},
        {thick, 0, Sizing::SetWindowPos, 300, 200, INT_MAX, 16000, Bound::Track},
        {thick, 0, Sizing::MoveWindow, 300, 200, 16000, INT_MAX, Bound::Track},
        {thick, INT_MAX, Sizing::SetWindowPos, 300, 200, INT_MAX, INT_MAX, Bound::Short},
        {thick, INT_MAX, Sizing::Create, 300, 200, INT_MAX, INT_MAX, Bound::None},
        {WS_POPUP, 0, Sizing::Create, 0, 0, INT_MAX, INT_MAX, Bound::None},
        {WS_POPUP, 0, Sizing::SetWindowPos, 300, 200, INT_MAX, INT_MAX, Bound::Short},
        {WS_POPUP, 0, Sizing::MoveWindow, -50, -50, 16000, 16000, Bound::Short},
        {WS_POPUP, 0, Sizing::SetWindowPos, INT_MAX, INT_MAX, INT_MAX, INT_MAX, Bound::Short},
    };
    const int maxTrackX = GetSystemMetrics(SM_CXMAXTRACK);
    const int maxTrackY = GetSystemMetrics(SM_CYMAXTRACK);
    ASSERT_GT(maxTrackX, GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1);
    ASSERT_GT(maxTrackY, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        g_raised_track = c.raisedTrack;
        HWND w = make(c);
        ASSERT_NE(w, nullptr);
        if (c.sizing == Sizing::SetWindowPos) {
            EXPECT_TRUE(SetWindowPos(w, nullptr, c.x, c.y, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE));
        } else if (c.sizing == Sizing::MoveWindow) {
            EXPECT_TRUE(MoveWindow(w, c.x, c.y, c.cx, c.cy, TRUE));
        }
        RECT window = {}, client = {};
        ASSERT_TRUE(GetWindowRect(w, &window));
        ASSERT_TRUE(GetClientRect(w, &client));
        const long width = static_cast<long>(window.right) - window.left;
        const long height = static_cast<long>(window.bottom) - window.top;
        // Nothing wraps: the rectangle is ordered and the client area lies within it.
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        EXPECT_GT(client.right, 0);
        EXPECT_GT(client.bottom, 0);
        EXPECT_LE(client.right, width);
        EXPECT_LE(client.bottom, height);
#ifdef _WIN32
        const Bound bound = c.bound;
#else
        // Our layer keeps every top-level window within the maximum tracking size of the screen: a window
        // costs its size in memory, and past the screen it shows nothing more.
        const Bound bound = Bound::Track;
#endif
        if (bound != Bound::None) {
            EXPECT_LE(width, 32767);
            EXPECT_LE(height, 32767);
        }
        if (bound == Bound::Track) {
            EXPECT_LE(width, maxTrackX);
            EXPECT_LE(height, maxTrackY);
        }
        DestroyWindow(w);
        window_ = nullptr;
    }
}

} // namespace
