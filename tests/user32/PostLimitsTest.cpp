// What PostMessageW and PostThreadMessageW refuse: system messages whose parameters are pointers (they
// could only be sent), and posts into a queue that already holds its quota of messages.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK quiet_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class PostLimits : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = quiet_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = UITEXT("PostLimitsClass");
        RegisterClassW(&wc); // a second registration fails harmlessly
        window_ = CreateWindowExW(0, UITEXT("PostLimitsClass"), UITEXT(""), WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(window_ != nullptr);
        drop_posted();
    }
    void TearDown() override {
        DestroyWindow(window_);
        drop_posted();
    }
    // Takes every posted message without running it.
    static int drop_posted() {
        MSG msg;
        int count = 0;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
            ++count;
        return count;
    }
    HWND window_ = nullptr;
};

TEST_F(PostLimits, SystemMessagesCarryingPointersCannotBePosted) {
    WCHAR text[] = UITEXT("x");
    RECT rect = {};
    LPARAM pointer = reinterpret_cast<LPARAM>(text);
    LPARAM rectPointer = reinterpret_cast<LPARAM>(&rect);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } refused[] = {
        {WM_CREATE, 0, rectPointer},
        {WM_SETTEXT, 0, pointer},
        {WM_GETTEXT, 2, pointer},
        {WM_GETMINMAXINFO, 0, rectPointer},
        {WM_WINDOWPOSCHANGING, 0, rectPointer},
        {WM_WINDOWPOSCHANGED, 0, rectPointer},
        {WM_COPYDATA, 0, rectPointer},
        {WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), rectPointer},
        {WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), rectPointer},
        {WM_NCCREATE, 0, rectPointer},
        {WM_NCCALCSIZE, FALSE, rectPointer},
        {WM_SIZING, 1 /* WMSZ_LEFT */, rectPointer},
        {WM_MOVING, 0, rectPointer},
        {WM_SETTINGCHANGE, 0, pointer},
        {0x001B /* WM_DEVMODECHANGE */, 0, pointer},
        {WM_DRAWITEM, 0, rectPointer},
        {WM_MEASUREITEM, 0, rectPointer},
        {0x002D /* WM_DELETEITEM */, 0, rectPointer},
        {0x0039 /* WM_COMPAREITEM */, 0, rectPointer},
        {WM_HELP, 0, rectPointer},
        {WM_GETDLGCODE, 0, rectPointer},
        {0x00B0 /* EM_GETSEL */, 0, rectPointer},
        {0x00C2 /* EM_REPLACESEL */, 0, pointer},
        {0x0143 /* CB_ADDSTRING */, 0, pointer},
        {0x0180 /* LB_ADDSTRING */, 0, pointer},
        {0x0198 /* LB_GETITEMRECT */, 0, rectPointer},
        {0x0213 /* WM_NEXTMENU */, 0, rectPointer},
        {0x0219 /* WM_DEVICECHANGE */, 0x8000, rectPointer},
        {0x0220 /* WM_MDICREATE */, 0, rectPointer},
        {0x0229 /* WM_MDIGETACTIVE */, 0, rectPointer},
        {0x030C /* WM_ASKCBFORMATNAME */, 2, pointer},
    };
    for (const Case& c : refused) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(PostMessageW(window_, c.message, c.wParam, c.lParam)) << std::hex << c.message;
        EXPECT_EQ(static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY), GetLastError()) << std::hex << c.message;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId(), c.message, c.wParam, c.lParam))
            << std::hex << c.message;
        EXPECT_EQ(static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY), GetLastError()) << std::hex << c.message;
    }
    EXPECT_EQ(0, drop_posted());

    // Plain numbers post, and so does anything from WM_USER up, whatever its parameters mean.
    Case posted[] = {
        {WM_NULL, 1, 2},
        {WM_TIMER, 12221, 0},
        {WM_CLOSE, 0, 0},
        {WM_KEYDOWN, 'A', 1},
        // Its NMHDR pointer notwithstanding, Windows posts WM_NOTIFY like any number (the receiving side of
        // the cross-process channel still refuses it).
        {WM_NOTIFY, 0, rectPointer},
        {WM_USER, 0, pointer},
        {WM_APP + 3, 0, pointer},
    };
    for (const Case& c : posted)
        EXPECT_TRUE(PostMessageW(window_, c.message, c.wParam, c.lParam)) << std::hex << c.message;
    EXPECT_EQ(static_cast<int>(sizeof posted / sizeof posted[0]), drop_posted());
}

// Wine announces itself through an export of its ntdll that Windows does not have.
bool running_on_wine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

TEST_F(PostLimits, QueueHoldsTenThousandPostedMessages) {
    if (running_on_wine())
        GTEST_SKIP() << "Wine does not limit posted messages; Windows stops at 10,000 (USERPostMessageLimit)";
    constexpr int kQuota = 10000;
    int accepted = 0;
    while (accepted < kQuota + 10 && PostMessageW(window_, WM_USER, accepted, 0))
        ++accepted;
    EXPECT_EQ(kQuota, accepted);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostMessageW(window_, WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA), GetLastError());
    // Thread messages share the same queue and the same quota.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA), GetLastError());

    // Taking one makes room for one; the queue kept what it accepted, in order.
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, window_, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(0u, msg.wParam);
    EXPECT_TRUE(PostMessageW(window_, WM_USER, kQuota, 0));
    EXPECT_FALSE(PostMessageW(window_, WM_USER, 0, 0));
    EXPECT_EQ(kQuota, drop_posted());
    EXPECT_TRUE(PostMessageW(window_, WM_USER, 0, 0));
}

} // namespace
