// Window classes, window data (longs, properties, text), lookup, geometry helpers and metrics: the
// contracts that hold on Windows (checked under Wine) and on our layer.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

namespace {

// Checks window classes, per-window data, lookup, coordinates, regions, frame arithmetic,
// monitors, cursors and the tooltip class through plain user32 calls. The WindowApi fixture
// registers ApiTestClass once for its suite, creates windows through make() and destroys the
// survivors after each test, so that lookups by class start without leftovers. Tests that need no
// ApiTestClass window stand outside the fixture. Where an error code matters, the last error is
// first set to 0xdeadbeef, so a stale value from an earlier call cannot satisfy the check.
LRESULT CALLBACK plain_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int g_subclass_calls = 0;
// Holds what SetWindowLongPtrW returned when subclass_proc was installed. It must be set before
// the window gets any message other than WM_USER + 7, because subclass_proc forwards the rest
// through it.
WNDPROC g_previous = nullptr;
LRESULT CALLBACK subclass_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answered here without forwarding. DefWindowProcW would return 0 for this message, so a 77 at
    // the sender proves that the replacement procedure ran.
    if (message == WM_USER + 7) {
        ++g_subclass_calls;
        return 77;
    }
    // Goes through CallWindowProcW and not a direct call, because the value Windows returns for an
    // old procedure may be a handle that only CallWindowProcW understands.
    return CallWindowProcW(g_previous, hwnd, message, wParam, lParam);
}

// Returns the class atom, or 0 on failure with the last error left for the caller to inspect.
// Every class made here shares plain_proc and the module instance, so only the name and the style
// differ.
ATOM register_plain(LPCWSTR name, UINT style = 0) {
    WNDCLASSW wc = {};
    wc.style = style;
    wc.lpfnWndProc = plain_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassW(&wc);
}

class WindowApi : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The CS_DBLCLKS style is what the
    // GetClassInfoExW check later reads back.
    static void SetUpTestSuite() { register_plain(UITEXT("ApiTestClass"), CS_DBLCLKS); }
    void TearDown() override {
        // Tests may already have destroyed some of these windows, directly or along with their
        // owner, so IsWindow filters out dead handles. It also skips a null left by a failed
        // creation.
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
    }
    // Creates a top-level window at (10, 20), 200 by 100, and leaves its destruction to TearDown.
    // The default style lacks WS_VISIBLE, so nothing appears on screen. The extra argument has no
    // effect. The coordinate test computes with the 10 and 20 used here.
    HWND make(LPCWSTR title, DWORD style = WS_POPUP, int extra = 0) {
        (void)extra;
        HWND w = CreateWindowExW(0, UITEXT("ApiTestClass"), title, style, 10, 20, 200, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        windows_.push_back(w);
        return w;
    }
    std::vector<HWND> windows_;
};

TEST_F(WindowApi, RegisterClass_NamesIgnoreCase_DuplicateFails) {
    SetLastError(0xdeadbeef);
    // The suite has already registered ApiTestClass, so this upper-case spelling has to collide
    // with it and return 0.
    EXPECT_EQ(0, register_plain(UITEXT("APITESTCLASS")));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS), GetLastError());
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), UITEXT("apitestclass"), &info));
    EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), info.style);
    EXPECT_EQ(reinterpret_cast<void*>(plain_proc), reinterpret_cast<void*>(info.lpfnWndProc));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), UITEXT("NoSuchClass"), &info));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST), GetLastError());
}

TEST_F(WindowApi, CreateWindow_UnknownClassOrChildWithoutParent_Fails) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, CreateWindowExW(0, UITEXT("NoSuchClass"), UITEXT(""), WS_POPUP, 0, 0, 1, 1, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr));
    // Windows documents ERROR_CANNOT_FIND_WND_CLASS; Wine reports ERROR_CLASS_DOES_NOT_EXIST.
    EXPECT_TRUE(GetLastError() == ERROR_CANNOT_FIND_WND_CLASS ||
                GetLastError() == ERROR_CLASS_DOES_NOT_EXIST);
    SetLastError(0xdeadbeef);
    // The class exists this time, so the refusal can only come from WS_CHILD without a parent
    // window.
    EXPECT_EQ(nullptr, CreateWindowExW(0, UITEXT("ApiTestClass"), UITEXT(""), WS_CHILD, 0, 0, 1, 1, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD), GetLastError());
}

TEST_F(WindowApi, UnregisterClass_RefusedWhileWindowsExist) {
    ASSERT_TRUE(register_plain(UITEXT("ApiTempClass")));
    HWND w = CreateWindowExW(0, UITEXT("ApiTempClass"), UITEXT(""), WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(w);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnregisterClassW(UITEXT("ApiTempClass"), GetModuleHandleW(nullptr)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS), GetLastError());
    DestroyWindow(w);
    // The window is gone, so the class can go too, and the lower-case name has to find it.
    // Registering the name again proves it was really freed, and the last call leaves no class
    // behind for a repeated run.
    EXPECT_TRUE(UnregisterClassW(UITEXT("apitempclass"), GetModuleHandleW(nullptr)));
    EXPECT_TRUE(register_plain(UITEXT("ApiTempClass")));
    EXPECT_TRUE(UnregisterClassW(UITEXT("ApiTempClass"), GetModuleHandleW(nullptr)));
}

TEST_F(WindowApi, WindowLongs_UserDataAndSubclassing) {
    HWND w = make(UITEXT("longs"));
    EXPECT_EQ(0, GetWindowLongPtrW(w, GWLP_USERDATA));
    // The return value is the previous one, so 0 here means that the slot was still empty, not
    // that the call failed.
    EXPECT_EQ(0, SetWindowLongPtrW(w, GWLP_USERDATA, 0x1234));
    EXPECT_EQ(0x1234, GetWindowLongPtrW(w, GWLP_USERDATA));
    EXPECT_EQ(GetModuleHandleW(nullptr), reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)));

    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
    EXPECT_EQ(reinterpret_cast<void*>(plain_proc), reinterpret_cast<void*>(g_previous));
    g_subclass_calls = 0;
    // The message is sent, not posted, so the procedure has run and the counter is final by the
    // time the call returns.
    EXPECT_EQ(77, SendMessageW(w, WM_USER + 7, 0, 0));
    EXPECT_EQ(1, g_subclass_calls);
    // Setting and reading the text both pass through subclass_proc to the saved procedure. The 7
    // is the length of "through", and it would not come back if forwarding were broken.
    SetWindowTextW(w, UITEXT("through"));
    WCHAR buffer[16] = {};
    EXPECT_EQ(7, GetWindowTextW(w, buffer, 16));
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));

    SetLastError(0xdeadbeef);
    // The class reserves no extra window bytes, so offset 1000 is out of range. Since 0 is also a
    // valid stored value, only the last error tells the failure apart.
    EXPECT_EQ(0, GetWindowLongPtrW(w, 1000));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_INDEX), GetLastError());
}

TEST_F(WindowApi, Properties_SetGetRemove) {
    HWND w = make(UITEXT("props"));
    EXPECT_EQ(nullptr, GetPropW(w, UITEXT("WndX")));
    int value = 0;
    // The property keeps just the pointer to this local, so it is removed again before the test
    // ends.
    EXPECT_TRUE(SetPropW(w, UITEXT("WndX"), &value));
    EXPECT_EQ(&value, GetPropW(w, UITEXT("WndX")));
    EXPECT_EQ(&value, GetPropW(w, UITEXT("wndx"))); // property names ignore case
    EXPECT_EQ(&value, RemovePropW(w, UITEXT("WndX")));
    EXPECT_EQ(nullptr, GetPropW(w, UITEXT("WndX")));
}

TEST_F(WindowApi, Text_ClassName_Truncation) {
    HWND w = make(UITEXT("Vorlank_879928494"));
    WCHAR buffer[64];
    EXPECT_EQ(17, GetWindowTextLengthW(w));
    // A capacity of 5 leaves room for four characters and the terminator, and the returned length
    // does not count the terminator.
    EXPECT_EQ(4, GetWindowTextW(w, buffer, 5));
    EXPECT_EQ(std::u16string(u"Vorl"), std::u16string(reinterpret_cast<const char16_t*>(buffer)));
    // The class name comes back as it was registered, 12 characters long.
    EXPECT_EQ(12, GetClassNameW(w, buffer, 64));
    EXPECT_EQ(std::u16string(u"ApiTestClass"), std::u16string(reinterpret_cast<const char16_t*>(buffer)));
}

TEST_F(WindowApi, FindWindow_ClassAndTitleIgnoreCase) {
    HWND w = make(UITEXT("Vorlank_879928494"));
    EXPECT_EQ(w, FindWindowW(UITEXT("apitestclass"), UITEXT("Vorlank_879928494")));
    // A null title matches any title. This finds w only if no other ApiTestClass window is alive,
    // which TearDown sees to.
    EXPECT_EQ(w, FindWindowW(UITEXT("ApiTestClass"), nullptr));
    // One digit short: the title must match as a whole, not as a prefix.
    EXPECT_EQ(nullptr, FindWindowW(UITEXT("ApiTestClass"), UITEXT("Vorlank_87992849")));
    EXPECT_EQ(nullptr, FindWindowW(UITEXT("OtherClass"), UITEXT("Vorlank_879928494")));
    DestroyWindow(w);
    EXPECT_EQ(nullptr, FindWindowW(UITEXT("ApiTestClass"), UITEXT("Vorlank_879928494")));
}

TEST_F(WindowApi, FindWindow_TitleCaseIsIgnored) {
    HWND w = make(UITEXT("CaseTitle"));
    EXPECT_EQ(w, FindWindowW(UITEXT("ApiTestClass"), UITEXT("casetitle")));
    EXPECT_EQ(nullptr, FindWindowW(UITEXT("ApiTestClass"), UITEXT("casetitl")));
    // Case folding has to reach beyond ASCII, so a Cyrillic title is looked up with the case of
    // its letters swapped.
    HWND cyrillic = make(UITEXT("Ж-окно"));
    EXPECT_EQ(cyrillic, FindWindowW(UITEXT("ApiTestClass"), UITEXT("ж-ОКНО")));
    DestroyWindow(cyrillic);
}

TEST_F(WindowApi, FindWindow_EmptyTitleMatchesOnlyUntitledAndEmptyClassNothing) {
    HWND titled = make(UITEXT("EmptyMatch"));
    // Unlike a null title, an empty one is a real value to compare: while only the titled window
    // exists, nothing matches.
    EXPECT_EQ(nullptr, FindWindowW(UITEXT("ApiTestClass"), UITEXT("")));
    EXPECT_EQ(nullptr, FindWindowW(UITEXT(""), UITEXT("EmptyMatch")));
    HWND untitled = make(UITEXT(""));
    EXPECT_EQ(untitled, FindWindowW(UITEXT("ApiTestClass"), UITEXT("")));
    DestroyWindow(untitled);
    DestroyWindow(titled);
}

TEST_F(WindowApi, Owner_GetWindowAndParent) {
    HWND owner = make(UITEXT("owner"));
    // For a WS_POPUP window the parent argument of CreateWindowExW makes that window the owner.
    HWND owned = CreateWindowExW(0, UITEXT("ApiTestClass"), UITEXT("owned"), WS_POPUP, 0, 0, 10, 10, owner,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    windows_.push_back(owned);
    EXPECT_EQ(owner, GetWindow(owned, GW_OWNER));
    EXPECT_EQ(owner, GetParent(owned)); // a popup's parent is its owner
    EXPECT_EQ(nullptr, GetWindow(owner, GW_OWNER));
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned)); // owned windows go with their owner
}

TEST_F(WindowApi, Coordinates_ClientToScreenAndBack) {
    HWND w = make(UITEXT("coords"), WS_OVERLAPPEDWINDOW);
    RECT frame = {0, 0, 0, 0};
    // Adjusting an empty rectangle leaves the frame thickness itself, with left and top negative.
    // If they are -4 and -23, the client origin of a window at (10, 20) lies at (14, 43) on the
    // screen.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_WINDOWEDGE);
    POINT p = {0, 0};
    ASSERT_TRUE(ClientToScreen(w, &p));
    EXPECT_EQ(10 - frame.left, p.x);
    EXPECT_EQ(20 - frame.top, p.y);
    ASSERT_TRUE(ScreenToClient(w, &p));
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    POINT pts[1] = {{5, 6}};
    // A null target means screen coordinates. Client x 5 becomes 10 + 5 plus the left frame, so 19
    // when frame.left is -4.
    MapWindowPoints(w, nullptr, pts, 1);
    EXPECT_EQ(15 - frame.left, pts[0].x);
}

TEST_F(WindowApi, WindowRegion_CopiedOutAndOwnedByTheWindow) {
    HWND w = make(UITEXT("region"));
    // GetWindowRgn copies into a region that must already exist. The probe therefore stays ours
    // and is deleted at the end, while a region given to SetWindowRgn belongs to the system once
    // that call succeeds.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ERROR, GetWindowRgn(w, probe)); // none yet
    HRGN region = CreateRectRgn(0, 0, 50, 40);
    EXPECT_NE(0, SetWindowRgn(w, region, FALSE));
    EXPECT_EQ(SIMPLEREGION, GetWindowRgn(w, probe));
    RECT box;
    GetRgnBox(probe, &box);
    EXPECT_EQ(50, box.right);
    EXPECT_EQ(40, box.bottom);
    // A null region takes the shape off the window again, so the next query reports ERROR as at
    // the start.
    EXPECT_NE(0, SetWindowRgn(w, nullptr, FALSE));
    EXPECT_EQ(ERROR, GetWindowRgn(w, probe));
    EXPECT_FALSE(DeleteObject(region)); // the window deleted it when it was replaced
    DeleteObject(probe);
}

struct AdjustCase {
    DWORD style;
    DWORD exStyle;
    RECT delta; // left, top, right, bottom added to a 0,0,100,100 rectangle
};

TEST(AdjustWindowRectEx, FramesFollowStyles) {
    // The deltas are literal pixels and hold only for matching frame and caption metrics. Compared
    // with the first row, WS_EX_CLIENTEDGE adds 2 on each side (-4 to -6, -23 to -25), while
    // WS_EX_TOOLWINDOW shortens only the caption (-23 to -20).
    const AdjustCase cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, {-4, -23, 4, 4}},
        {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, {-6, -25, 6, 6}},
        {WS_OVERLAPPEDWINDOW, WS_EX_STATICEDGE, {-3, -22, 3, 3}},
        {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, {-4, -20, 4, 4}},
        {WS_CAPTION, 0, {-3, -22, 3, 3}},
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_POPUP, WS_EX_DLGMODALFRAME, {-3, -3, 3, 3}},
        {WS_POPUP | WS_BORDER, 0, {-1, -1, 1, 1}},
        {WS_POPUP | WS_THICKFRAME, 0, {-3, -3, 3, 3}},
        {WS_POPUP | WS_THICKFRAME, WS_EX_DLGMODALFRAME, {-4, -4, 4, 4}},
        {WS_POPUP | WS_DLGFRAME, WS_EX_STATICEDGE, {-2, -2, 2, 2}},
        {WS_OVERLAPPEDWINDOW & ~WS_CAPTION, WS_EX_WINDOWEDGE, {-3, -3, 3, 3}},
        {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, {-3, -3, 3, 3}},
    };
    for (const AdjustCase& c : cases) {
        // Left and top start at 0 and so equal their deltas, while right and bottom start at 100.
        // WS_CAPTION alone turns this into {-3, -22, 103, 103}.
        RECT r = {0, 0, 100, 100};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
        EXPECT_EQ(c.delta.left, r.left) << std::hex << c.style << " " << c.exStyle;
        EXPECT_EQ(c.delta.top, r.top) << std::hex << c.style << " " << c.exStyle;
        EXPECT_EQ(100 + c.delta.right, r.right) << std::hex << c.style << " " << c.exStyle;
        EXPECT_EQ(100 + c.delta.bottom, r.bottom) << std::hex << c.style << " " << c.exStyle;
    }
    RECT r = {0, 0, 100, 100};
    // The menu flag raises only the top edge, by one menu row above the -22 of the WS_CAPTION
    // case. A menu height of 19 would give -41.
    ASSERT_TRUE(AdjustWindowRectEx(&r, WS_CAPTION, TRUE, 0));
    EXPECT_EQ(-22 - GetSystemMetrics(SM_CYMENU), r.top);
}

TEST(Monitors, WorkAreaAgreesEverywhere) {
    RECT spi;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &spi, 0));
    // The primary monitor has its top-left corner at (0, 0), so this point always selects it.
    POINT origin = {0, 0};
    HMONITOR m = MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    ASSERT_TRUE(m != nullptr);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoW(m, &mi));
    EXPECT_EQ(spi.left, mi.rcWork.left);
    EXPECT_EQ(spi.right, mi.rcWork.right);
    EXPECT_EQ(spi.bottom, mi.rcWork.bottom);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), mi.rcMonitor.right - mi.rcMonitor.left);
    EXPECT_TRUE(mi.dwFlags & MONITORINFOF_PRIMARY);
    // Far outside the desktop, so the flag decides: no monitor at all, or the nearest one. The
    // second check expects that to be the primary.
    POINT distant = {-100000, -100000};
    EXPECT_EQ(nullptr, MonitorFromPoint(distant, MONITOR_DEFAULTTONULL));
    EXPECT_EQ(m, MonitorFromPoint(distant, MONITOR_DEFAULTTONEAREST));
    // GetMonitorInfoW tells the structure's version by its size and refuses a size it does not
    // know.
    mi.cbSize = 0;
    EXPECT_FALSE(GetMonitorInfoW(m, &mi));
}

TEST(Cursors, SystemCursorsLoadAndSet) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_TRUE(arrow != nullptr);
    EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW)); // shared
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    ASSERT_TRUE(hand != nullptr);
    SetCursor(hand);
    EXPECT_EQ(hand, GetCursor());
    SetCursor(arrow);
    // With a null instance the number must name a system cursor, and 1 names none.
    EXPECT_EQ(nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(1)));
}

TEST(CommonControls, TooltipClassRegistered) {
    InitCommonControls();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    HWND tip = CreateWindowExW(
        0, UITEXT("tooltips_class32"), nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(tip != nullptr);
    // A default procedure would answer 0, so a positive delay shows that a real tooltip control
    // handles the message.
    EXPECT_GT(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);
    DestroyWindow(tip);
}

} // namespace
