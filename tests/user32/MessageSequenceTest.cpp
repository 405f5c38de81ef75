// Message sequences of window creation, showing, positioning, destruction, posting, painting, timers and
// WM_QUIT, compared against tables that hold on Windows (checked under Wine) and on our layer.
#include "msg_seq.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace msgseq;

namespace {

constexpr unsigned kAct = optional; // activation traffic: order fixed, presence up to the platform

// WM_SIZE and WM_MOVE are absent on purpose: an overlapped window created hidden gets them at its
// first show, as kFirstShow lists. WM_NCCALCSIZE has wParam 0 here because at creation its lParam
// is a plain rectangle.
const Msg kCreateOverlappedHidden[] = {
    {WM_GETMINMAXINFO, sent},
    {WM_NCCREATE, sent},
    {WM_NCCALCSIZE, sent | wparam, 0},
    {WM_CREATE, sent},
    {0, 0},
};

// Created visible, the window goes through the showing steps within CreateWindowExW. WM_SIZE and
// WM_MOVE come last, after WM_WINDOWPOSCHANGED, whereas a popup gets them right after WM_CREATE.
const Msg kCreateOverlappedVisible[] = {
    {WM_GETMINMAXINFO, sent},
    {WM_NCCREATE, sent},
    {WM_NCCALCSIZE, sent | wparam, 0},
    {WM_CREATE, sent},
    {WM_SHOWWINDOW, sent | wparam, 1},
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_ACTIVATEAPP, sent | wparam | kAct, 1},
    {WM_NCACTIVATE, sent | wparam | kAct, 1},
    {WM_ACTIVATE, sent | wparam | kAct, 1},
    {WM_SETFOCUS, sent | defwinproc | kAct},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_SIZE, sent | wparam, SIZE_RESTORED},
    {WM_MOVE, sent},
    {0, 0},
};

// A bare WS_POPUP has no frame, so the client size equals the requested 300x200 and WM_MOVE
// reports the window's own corner, 100,100. Unlike the overlapped tables, this one has no
// WM_GETMINMAXINFO row.
const Msg kCreatePopupVisible[] = {
    {WM_NCCREATE, sent},
    {WM_NCCALCSIZE, sent | wparam, 0},
    {WM_CREATE, sent},
    {WM_SIZE, sent | wparam | lparam, SIZE_RESTORED, MAKELPARAM(300, 200)},
    {WM_MOVE, sent | lparam, 0, MAKELPARAM(100, 100)},
    {WM_SHOWWINDOW, sent | wparam, 1},
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_ACTIVATEAPP, sent | wparam | kAct, 1},
    {WM_NCACTIVATE, sent | wparam | kAct, 1},
    {WM_ACTIVATE, sent | wparam | kAct, 1},
    {WM_SETFOCUS, sent | defwinproc | kAct},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {0, 0},
};

// There are no activation rows, since a child window is not activated by being shown.
// WM_PARENTNOTIFY goes to the parent, with WM_CREATE in its wParam, and WM_MOVE gives the position
// within the parent's client area.
const Msg kCreateChildVisible[] = {
    {WM_NCCREATE, sent},
    {WM_NCCALCSIZE, sent | wparam, 0},
    {WM_CREATE, sent},
    {WM_SIZE, sent | wparam | lparam, SIZE_RESTORED, MAKELPARAM(30, 40)},
    {WM_MOVE, sent | lparam, 0, MAKELPARAM(1, 2)},
    {WM_PARENTNOTIFY, sent | parent | wparam, WM_CREATE},
    {WM_SHOWWINDOW, sent | wparam, 1},
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {0, 0},
};

// The deferred WM_SIZE and WM_MOVE arrive here. The numbers follow from a 300x200 window at
// 100,100 whose frame takes 4 pixels at the left, right and bottom and 23 at the top with the
// caption: 300-8=292, 200-27=173, and the client corner is 104,123.
const Msg kFirstShow[] = {
    {WM_SHOWWINDOW, sent | wparam, 1},
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_ACTIVATEAPP, sent | wparam | kAct, 1},
    {WM_NCACTIVATE, sent | wparam | kAct, 1},
    {WM_ACTIVATE, sent | wparam | kAct, 1},
    {WM_SETFOCUS, sent | defwinproc | kAct},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_SIZE, sent | wparam | lparam, SIZE_RESTORED, MAKELPARAM(292, 173)},
    {WM_MOVE, sent | lparam, 0, MAKELPARAM(104, 123)},
    {0, 0},
};

const Msg kHide[] = {
    {WM_SHOWWINDOW, sent | wparam, 0},
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_NCACTIVATE, sent | wparam | kAct, 0},
    {WM_ACTIVATE, sent | wparam | kAct, 0},
    {WM_ACTIVATEAPP, sent | wparam | kAct, 0},
    {WM_KILLFOCUS, sent | kAct},
    {0, 0},
};

// Without kAct rows even optional activation traffic is not allowed for, which is the point of
// SW_SHOWNOACTIVATE. WM_SIZE and WM_MOVE are gone too, because the first show has already
// delivered them.
const Msg kShowNoActivate[] = {
    {WM_SHOWWINDOW, sent | wparam, 1},       {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_NCPAINT, sent | optional},           {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0}, {0, 0},
};

// From here on WM_MOVE and WM_SIZE carry defwinproc: the default procedure produces them while it
// handles WM_WINDOWPOSCHANGED, so a window procedure that swallowed that message would not see
// them. A minimized window reports a client size of 0.
const Msg kMinimize[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_GETMINMAXINFO, sent | defwinproc | optional},
    {WM_NCCALCSIZE, sent | wparam, 1},
    {WM_NCPAINT, sent | optional},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_MOVE, sent | defwinproc},
    {WM_SIZE, sent | defwinproc | wparam | lparam, SIZE_MINIMIZED, 0},
    {0, 0},
};

// WM_QUERYOPEN comes first because the window may refuse to be opened by answering it with zero.
// The final position and size equal those in kFirstShow, which shows that the normal placement
// survived minimizing.
const Msg kRestoreFromMinimized[] = {
    {WM_QUERYOPEN, sent},
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_GETMINMAXINFO, sent | defwinproc},
    {WM_NCCALCSIZE, sent | wparam, 1},
    {WM_ACTIVATEAPP, sent | wparam | kAct, 1},
    {WM_NCACTIVATE, sent | wparam | kAct, 1},
    {WM_ACTIVATE, sent | wparam | kAct, 1},
    {WM_SETFOCUS, sent | defwinproc | kAct},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_MOVE, sent | defwinproc | lparam, 0, MAKELPARAM(104, 123)},
    {WM_SIZE, sent | defwinproc | wparam | lparam, SIZE_RESTORED, MAKELPARAM(292, 173)},
    {WM_ACTIVATE, sent | wparam | kAct, 1},
    // Under Wine the X server's focus event can arrive only after the restore, and sets the focus again.
    {WM_SETFOCUS, sent | kAct},
    {0, 0},
};

// WM_GETMINMAXINFO comes twice: first directly, to learn the maximized size and position, then
// from the default handling of WM_WINDOWPOSCHANGING. The resulting coordinates depend on the
// monitor, so the table gives none for WM_MOVE and WM_SIZE.
const Msg kMaximize[] = {
    {WM_GETMINMAXINFO, sent},
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_GETMINMAXINFO, sent | defwinproc},
    {WM_NCCALCSIZE, sent | wparam, 1},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_MOVE, sent | defwinproc},
    {WM_SIZE, sent | defwinproc | wparam, SIZE_MAXIMIZED},
    {0, 0},
};

const Msg kRestoreFromMaximized[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_GETMINMAXINFO, sent | defwinproc},
    {WM_NCCALCSIZE, sent | wparam, 1},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_MOVE, sent | defwinproc | lparam, 0, MAKELPARAM(104, 123)},
    {WM_SIZE, sent | defwinproc | wparam | lparam, SIZE_RESTORED, MAKELPARAM(292, 173)},
    {0, 0},
};

// The window moves to 10,20, so the client corner is 10+4, 20+23. With the size unchanged there is
// neither WM_NCCALCSIZE nor WM_SIZE.
const Msg kSwpMove[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_MOVE, sent | defwinproc | lparam, 0, MAKELPARAM(14, 43)},
    {0, 0},
};

// The client size is the new 250x150 less the frame: 250-8=242 and 150-27=123. Shrinking uncovers
// no new client area, so no WM_ERASEBKGND is expected.
const Msg kSwpShrink[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_GETMINMAXINFO, sent | defwinproc},
    {WM_NCCALCSIZE, sent | wparam, 1},
    {WM_NCPAINT, sent | optional},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_SIZE, sent | defwinproc | wparam | lparam, SIZE_RESTORED, MAKELPARAM(242, 123)},
    {0, 0},
};

// WM_WINDOWPOSCHANGING is sent even for a request that changes nothing, because the window may
// still alter the request. As it does not, WM_WINDOWPOSCHANGED must not follow.
const Msg kSwpNothing[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {0, 0},
};

// SWP_FRAMECHANGED forces WM_NCCALCSIZE although the size stays the same. The client area comes
// out unchanged, so neither WM_MOVE nor WM_SIZE follows.
const Msg kSwpFrameChanged[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_NCCALCSIZE, sent | wparam, 1},
    {WM_NCPAINT, sent | optional},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {0, 0},
};

// The cast is needed because GWL_STYLE is negative and WPARAM is unsigned, a narrowing that braces
// reject.
const Msg kStripCaption[] = {
    {WM_STYLECHANGING, sent | wparam, static_cast<WPARAM>(GWL_STYLE)},
    {WM_STYLECHANGED, sent | wparam, static_cast<WPARAM>(GWL_STYLE)},
    {0, 0},
};

// With the caption gone the client area grows into it: WM_MOVE and WM_SIZE report the new client.
const Msg kFrameChangedAfterStrip[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_NCCALCSIZE, sent | wparam, 1},
    {WM_NCPAINT, sent | optional},
    {WM_ERASEBKGND, sent},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_MOVE, sent | defwinproc},
    {WM_SIZE, sent | defwinproc | wparam | lparam, SIZE_RESTORED, MAKELPARAM(194, 94)},
    {0, 0},
};

// The rows do not name the window. WM_DESTROY goes to the parent first and then to the child,
// while WM_NCDESTROY reaches the child first and the parent last. The window is hidden and
// deactivated before any of this.
const Msg kDestroyParentWithChild[] = {
    {WM_WINDOWPOSCHANGING, sent | wparam, 0},
    {WM_WINDOWPOSCHANGED, sent | wparam, 0},
    {WM_NCACTIVATE, sent | wparam | kAct, 0},
    {WM_ACTIVATE, sent | wparam | kAct, 0},
    {WM_ACTIVATEAPP, sent | wparam | kAct, 0},
    {WM_KILLFOCUS, sent | kAct},
    {WM_DESTROY, sent},
    {WM_DESTROY, sent},
    {WM_NCDESTROY, sent},
    {WM_NCDESTROY, sent},
    {0, 0},
};

// Each row after WM_CLOSE carries defwinproc, because the default procedure calls DestroyWindow
// and the whole teardown runs nested inside its handling of WM_CLOSE.
const Msg kSendClose[] = {
    {WM_CLOSE, sent},
    {WM_WINDOWPOSCHANGING, sent | defwinproc},
    {WM_WINDOWPOSCHANGED, sent | defwinproc},
    {WM_NCACTIVATE, sent | defwinproc | wparam | kAct, 0},
    {WM_ACTIVATE, sent | defwinproc | wparam | kAct, 0},
    {WM_ACTIVATEAPP, sent | defwinproc | wparam | kAct, 0},
    {WM_KILLFOCUS, sent | defwinproc | kAct},
    {WM_DESTROY, sent | defwinproc},
    {WM_NCDESTROY, sent | defwinproc},
    {0, 0},
};

// Sent messages run at once; posted ones keep their order; WM_PAINT waits until the queue is empty.
const Msg kPostSendPaint[] = {
    {WM_USER + 1, sent | wparam | lparam, 3, 4}, {WM_USER, posted | wparam | lparam, 1, 2},
    {WM_APP, posted | wparam | lparam, 5, 6},    {WM_PAINT, posted},
    {WM_ERASEBKGND, sent | defwinproc},          {0, 0},
};

// The first three rows come from disabling and the last from enabling. The modes are cancelled and
// the focus is dropped before WM_ENABLE reports the change; enabling again does not bring the
// focus back.
const Msg kEnable[] = {
    {WM_CANCELMODE, sent},
    {WM_KILLFOCUS, sent | kAct},
    {WM_ENABLE, sent | wparam, 0},
    {WM_ENABLE, sent | wparam, 1},
    {0, 0},
};

// Makes a window whose procedure records its messages. It does not register the window for
// cleanup: callers wrap the result in keep(), unless the test destroys the window itself or it is
// a child that goes with its parent.
HWND create(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, recording_class(), UITEXT("seq"), style, x, y, cx, cy, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Gives each test an empty queue and an empty record. Pending messages are flushed before clear(),
// since dispatching them may add to the record.
class MessageSequence : public ::testing::Test {
protected:
    void SetUp() override {
        flush_messages();
        clear();
    }
    void TearDown() override {
        // A test may have destroyed a kept window already, and a failed creation leaves a null
        // handle in the list, so each handle is checked first.
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        flush_messages();
        // A WM_QUIT left behind would end the first GetMessageW loop of a later test, so it is
        // taken out explicitly.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        clear();
    }
    // Passes the handle through, so that a creation call can be wrapped in place, and leaves the
    // window for TearDown to destroy.
    HWND keep(HWND w) {
        windows_.push_back(w);
        return w;
    }
    std::vector<HWND> windows_;
};

TEST_F(MessageSequence, CreateWindow_HiddenOverlapped_SendsMinMaxThenCreateAndDefersSize) {
    HWND w = keep(create(WS_OVERLAPPEDWINDOW, 100, 100, 300, 200));
    ASSERT_TRUE(w);
    OK_SEQUENCE(kCreateOverlappedHidden, "hidden overlapped");
    // Windows fixes the styles of top-level windows up.
    EXPECT_EQ(static_cast<DWORD>(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS),
              static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)));
    EXPECT_EQ(static_cast<DWORD>(WS_EX_WINDOWEDGE), static_cast<DWORD>(GetWindowLongW(w, GWL_EXSTYLE)));
    RECT r, c;
    GetWindowRect(w, &r);
    GetClientRect(w, &c);
    // Growing the client rectangle by the frame must give back the window's 300x200. This ties the
    // frame used at creation to the one AdjustWindowRectEx computes; if the two drift apart, the
    // checks below fail.
    RECT expected = {0, 0, c.right, c.bottom};
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_WINDOWEDGE);
    EXPECT_EQ(300, r.right - r.left);
    EXPECT_EQ(200, r.bottom - r.top);
    EXPECT_EQ(300, expected.right - expected.left);
    EXPECT_EQ(200, expected.bottom - expected.top);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(MessageSequence, CreateWindow_VisibleOverlapped_ShowsAfterCreate) {
    HWND w = keep(create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200));
    ASSERT_TRUE(w);
    OK_SEQUENCE(kCreateOverlappedVisible, "visible overlapped");
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(MessageSequence, CreateWindow_VisiblePopup_SizesBeforeShowing) {
    HWND w = keep(create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200));
    ASSERT_TRUE(w);
    OK_SEQUENCE(kCreatePopupVisible, "visible popup");
}

TEST_F(MessageSequence, CreateWindow_VisibleChild_NotifiesParent) {
    HWND parentWindow =
        keep(CreateWindowExW(0, recording_parent_class(), UITEXT("p"), WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    // Drops what creating the parent recorded, so that the table sees the child's creation and the
    // parent's notification alone.
    flush_messages();
    clear();
    HWND child = create(WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, parentWindow);
    ASSERT_TRUE(child);
    OK_SEQUENCE(kCreateChildVisible, "visible child");
    EXPECT_EQ(parentWindow, GetParent(child));
    EXPECT_TRUE(IsChild(parentWindow, child));
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(parentWindow, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child)); // its parent is hidden
}

TEST_F(MessageSequence, ShowWindow_Commands_FollowWindowsSequences) {
    HWND w = keep(create(WS_OVERLAPPEDWINDOW, 100, 100, 300, 200));
    clear();
    struct Step {
        int command;
        const Msg* expected;
        const char* name;
        BOOL wasVisible;
        bool iconic;
        bool zoomed;
    };
    // The steps form a chain: each starts from the state the previous one left, so reordering them
    // or dropping one changes the messages expected next. wasVisible is the visibility before the
    // call, which is what ShowWindow returns. A minimized window still counts as visible, hence
    // TRUE for the restore after SW_MINIMIZE.
    const Step steps[] = {
        {SW_SHOW, kFirstShow, "SW_SHOW first", FALSE, false, false},
        {SW_HIDE, kHide, "SW_HIDE", TRUE, false, false},
        {SW_SHOWNOACTIVATE, kShowNoActivate, "SW_SHOWNOACTIVATE", FALSE, false, false},
        {SW_MINIMIZE, kMinimize, "SW_MINIMIZE", TRUE, true, false},
        {SW_RESTORE, kRestoreFromMinimized, "SW_RESTORE minimized", TRUE, false, false},
        {SW_MAXIMIZE, kMaximize, "SW_MAXIMIZE", TRUE, false, true},
        {SW_RESTORE, kRestoreFromMaximized, "SW_RESTORE maximized", TRUE, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.wasVisible, ShowWindow(w, s.command) ? TRUE : FALSE);
        // There is no clear() between the steps, yet each table lists one step's messages, so the
        // loop relies on OK_SEQUENCE to start the record afresh.
        OK_SEQUENCE(s.expected, s.name);
        EXPECT_EQ(s.iconic, IsIconic(w) != FALSE);
        EXPECT_EQ(s.zoomed, IsZoomed(w) != FALSE);
    }
    // After minimizing, maximizing and restoring, the window must be back at its original left
    // edge and width.
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(300, r.right - r.left);
}

TEST_F(MessageSequence, ShowWindow_Maximize_FillsWorkAreaWithFrameOutside) {
    HWND w = keep(create(WS_OVERLAPPEDWINDOW, 100, 100, 300, 200));
    ShowWindow(w, SW_MAXIMIZE);
    RECT r, work, frame = {0, 0, 0, 0};
    GetWindowRect(w, &r);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi));
    work = mi.rcWork;
    // Adjusting an empty rectangle leaves the bare frame widths, with a negative left. The top
    // would include the caption, so the side width serves for all four edges. With a frame of 4
    // and a work area of 0,0 to 1024,768, the window spans -4,-4 to 1028,772.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_WINDOWEDGE);
    int border = -frame.left; // the side frame lies outside the work area on every edge
    EXPECT_EQ(work.left - border, r.left);
    EXPECT_EQ(work.top - border, r.top);
    EXPECT_EQ(work.right + border, r.right);
    EXPECT_EQ(work.bottom + border, r.bottom);
}

TEST_F(MessageSequence, SetWindowPos_MoveSizeFrame_SendOnlyWhatChanged) {
    HWND w = keep(create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200));
    flush_messages();
    clear();
    // The zeros for width and height are ignored because of SWP_NOSIZE. Each call below likewise
    // masks out what it does not mean to change, so the tables differ by that one aspect.
    SetWindowPos(w, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    OK_SEQUENCE(kSwpMove, "move");
    SetWindowPos(w, nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    OK_SEQUENCE(kSwpShrink, "shrink");
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    OK_SEQUENCE(kSwpNothing, "nothing");
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    OK_SEQUENCE(kSwpFrameChanged, "frame changed");
}

TEST_F(MessageSequence, StripCaption_FrameChanged_ClientFollowsRemainingFrame) {
    HWND w = keep(create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 5, 6, 200, 100));
    flush_messages();
    clear();
    // WS_CAPTION includes the WS_BORDER bit, so removing it thins the side frame as well as taking
    // the caption away.
    SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) & ~WS_CAPTION);
    OK_SEQUENCE(kStripCaption, "strip caption");
    RECT c;
    GetClientRect(w, &c);
    // 192 is the old client width, 200 less 4 on each side.
    EXPECT_EQ(192, c.right); // the frame is recomputed only when the window is told
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    OK_SEQUENCE(kFrameChangedAfterStrip, "frame changed after strip");
    // The remaining frame takes 3 pixels on each edge: 194+6=200 and 94+6=100. The client size in
    // kFrameChangedAfterStrip must agree with this calculation.
    RECT expected = {0, 0, 194, 94};
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW & ~WS_CAPTION, FALSE, WS_EX_WINDOWEDGE);
    EXPECT_EQ(200, expected.right - expected.left);
    EXPECT_EQ(100, expected.bottom - expected.top);
}

TEST_F(MessageSequence, DestroyWindow_ParentThenChildren_NcDestroyLast) {
    // Neither window goes through keep(), as destroying the parent below is the test itself and
    // takes the child along.
    HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = create(WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, w);
    flush_messages();
    clear();
    ASSERT_TRUE(DestroyWindow(w));
    OK_SEQUENCE(kDestroyParentWithChild, "destroy parent with child");
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    // A stale handle fails cleanly.
    SetLastError(0xdeadbeef);
    // Zero is also a possible result of a successful call, so the last error is what tells the
    // failure apart.
    EXPECT_EQ(0, GetWindowLongW(w, GWL_STYLE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
}

TEST_F(MessageSequence, SendClose_DefaultProcedureDestroys) {
    HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    flush_messages();
    clear();
    SendMessageW(w, WM_CLOSE, 0, 0);
    OK_SEQUENCE(kSendClose, "WM_CLOSE");
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(MessageSequence, PostedBeforePaint_SentAtOnce) {
    HWND w = keep(create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200));
    flush_messages();
    clear();
    PostMessageW(w, WM_USER, 1, 2);
    SendMessageW(w, WM_USER + 1, 3, 4);
    // The window is invalidated before WM_APP is posted, yet WM_PAINT must come after it: a paint
    // is generated when nothing posted is left, not queued at this point. TRUE asks for erasing,
    // which gives the WM_ERASEBKGND during the default paint.
    InvalidateRect(w, nullptr, TRUE);
    PostMessageW(w, WM_APP, 5, 6);
    flush_messages();
    OK_SEQUENCE(kPostSendPaint, "post send paint");
    RECT r;
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE)); // the default WM_PAINT validated
}

TEST_F(MessageSequence, EnableWindow_DisablingCancelsModesAndTakesFocus) {
    HWND w = keep(create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200));
    flush_messages();
    // The window must hold the focus for disabling to take it away. The clear() comes after this
    // call so that the focus messages stay out of the record.
    SetFocus(w);
    clear();
    EXPECT_FALSE(EnableWindow(w, FALSE)); // was enabled
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, TRUE)); // was disabled
    OK_SEQUENCE(kEnable, "enable");
    EXPECT_NE(w, GetFocus());
}

TEST_F(MessageSequence, Quit_ComesAfterPostedMessagesAndBeforePaint) {
    HWND w = keep(create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200));
    flush_messages();
    // The quit is requested before WM_USER is posted but must be delivered after it, because
    // PostQuitMessage marks the thread as quitting instead of queueing a message in order.
    PostQuitMessage(3);
    PostMessageW(w, WM_USER, 7, 0);
    InvalidateRect(w, nullptr, FALSE);
    MSG msg;
    std::vector<UINT> seen;
    BOOL r;
    // GetMessageW returns 0 for WM_QUIT, so the loop ends with the quit still in msg and its exit
    // code 3 in wParam. A paint delivered too early would show up as a second entry in seen.
    while ((r = GetMessageW(&msg, nullptr, 0, 0)) > 0)
        seen.push_back(msg.message);
    EXPECT_EQ(0, r);
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(3u, msg.wParam);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(static_cast<UINT>(WM_USER), seen[0]);
    // The paint is still owed after the quit.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_PAINT), msg.message);
    ValidateRect(w, nullptr);
}

// --- timers ---

int g_timer_proc_calls = 0;
HWND g_timer_proc_window = nullptr;
UINT_PTR g_timer_proc_id = 0;
// Notes its arguments in the globals, so that the test can check which window and timer
// DispatchMessageW passed on. The counter is reset by the test before use.
void CALLBACK timer_proc(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER) {
        ++g_timer_proc_calls;
        g_timer_proc_window = hwnd;
        g_timer_proc_id = id;
    }
}

// Waits for the next WM_TIMER of `id` (or the guard timer), dispatching everything else.
bool wait_timer(HWND hwnd, UINT_PTR id, MSG* out) {
    // GetMessageW blocks, so a thread timer of 5 seconds bounds the wait. It has no window and its
    // id is chosen by the system, which is why the check below also wants a null hwnd: a window's
    // timer may have the same number.
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, nullptr);
    MSG msg;
    bool got = false;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == guard)
            break;
        // The awaited message is handed back undispatched, so a timer procedure has not run yet
        // when this returns true. The caller decides whether to dispatch it.
        if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == id) {
            *out = msg;
            got = true;
            break;
        }
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, guard);
    return got;
}

TEST_F(MessageSequence, Timer_DeliversWindowTimerAndCallsTimerProc) {
    HWND w = keep(create(WS_POPUP, 0, 0, 10, 10));
    ASSERT_TRUE(SetTimer(w, 42, 10, nullptr));
    MSG msg;
    ASSERT_TRUE(wait_timer(w, 42, &msg));
    EXPECT_EQ(0, msg.lParam);
    EXPECT_TRUE(KillTimer(w, 42));
    // The second call must fail because the first has already removed the timer.
    EXPECT_FALSE(KillTimer(w, 42));

    g_timer_proc_calls = 0;
    ASSERT_TRUE(SetTimer(w, 43, 1, timer_proc)); // below the minimum: clamped, still fires
    ASSERT_TRUE(wait_timer(w, 43, &msg));
    EXPECT_NE(0, msg.lParam); // identifies the procedure for DispatchMessageW
    DispatchMessageW(&msg);
    EXPECT_EQ(1, g_timer_proc_calls);
    EXPECT_EQ(w, g_timer_proc_window);
    EXPECT_EQ(43u, g_timer_proc_id);
    KillTimer(w, 43);
}

TEST_F(MessageSequence, Timer_PostedMessagesComeFirst_RearmingKeepsOneTimer) {
    HWND w = keep(create(WS_POPUP, 0, 0, 10, 10));
    ASSERT_TRUE(SetTimer(w, 5, 10, nullptr));
    // The window and the id together identify a timer, so this replaces the first one instead of
    // adding a second.
    ASSERT_TRUE(SetTimer(w, 5, 10, nullptr)); // the same timer again
    MSG msg;
    // Wait (without taking it) until the timer is due.
    bool due = false;
    // Peeking with PM_NOREMOVE leaves the timer message due, so the message posted next really
    // competes with it. The loop count keeps a timer that does not fire from hanging the test.
    for (int i = 0; i < 5000000 && !due; ++i)
        due = PeekMessageW(&msg, w, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    ASSERT_TRUE(due);
    // Posted after the timer became due, this must still be fetched first, since WM_TIMER is
    // generated only when no posted message is waiting.
    PostMessageW(w, WM_USER, 0, 0);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message);
    EXPECT_EQ(5u, msg.wParam);
    // Taking it re-arms the timer: no second one is due at once.
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    KillTimer(w, 5);
}

TEST_F(MessageSequence, Timer_InvalidWindowFails) {
    HWND w = create(WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(w);
    EXPECT_EQ(0u, SetTimer(w, 1, 10, nullptr));
    EXPECT_FALSE(KillTimer(w, 1));
}

// --- painting ---

TEST_F(MessageSequence, Paint_UpdateRegionGrowsAndValidates) {
    HWND w = keep(create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 80));
    flush_messages();
    RECT r;
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    RECT a = {10, 10, 20, 20}, b = {30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
    // GetUpdateRect gives the bounding box of both areas: left from a, top from b, right from b
    // and bottom from a. Validating b then leaves a alone, and the right edge falls from 40 to 20.
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(5, r.top);
    EXPECT_EQ(40, r.right);
    EXPECT_EQ(20, r.bottom);
    ValidateRect(w, &b);
    ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_EQ(20, r.right);
    // Off-client parts are clipped away.
    RECT outside = {90, 70, 200, 200};
    InvalidateRect(w, &outside, TRUE);
    ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_EQ(100, r.right);
    EXPECT_EQ(80, r.bottom);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    EXPECT_TRUE(dc != nullptr);
    // The paint rectangle bounds what was still invalid: a, starting at 10, and the clipped
    // corner, ending at 100. BeginPaint also validates the region, so no update rectangle and no
    // WM_PAINT remain afterwards.
    EXPECT_EQ(10, ps.rcPaint.left);
    EXPECT_EQ(100, ps.rcPaint.right);
    EXPECT_TRUE(ps.fErase); // the class has no brush: nothing erased
    EndPaint(w, &ps);
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(MessageSequence, Paint_HiddenWindowGetsNoPaint) {
    HWND w = keep(create(WS_POPUP, 0, 0, 100, 80));
    InvalidateRect(w, nullptr, TRUE);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // The same window gets its paint as soon as it is visible, which shows that being hidden was
    // what held it back. The no-activate form avoids activation traffic.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(PeekMessageW(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(w, msg.hwnd);
    // UpdateWindow sends WM_PAINT straight to the window procedure without going through the
    // queue, and the handling there validates the window, so no further paint is due.
    UpdateWindow(w);
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// --- other threads ---

LRESULT CALLBACK answer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Doubling gives a reply that differs from the argument, so 21 coming back as 42 shows that
    // the result crossed over to the sending thread.
    if (message == WM_USER + 9)
        return static_cast<LRESULT>(wParam * 2);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(OtherThreads, PostWakesGetMessage_SendWaitsForTheOwner) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = answer_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = UITEXT("AnswerClass");
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, UITEXT("AnswerClass"), UITEXT(""), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(w);
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] {
        answer = SendMessageW(w, WM_USER + 9, 21, 0); // runs on the owner thread inside its GetMessageW
        // SendMessageW returns once the owner has answered, so this post comes after the reply.
        // Its arrival tells the loop below that both the send and the post got through.
        PostMessageW(w, WM_USER + 10, 5, 0);
    });
    MSG msg;
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, nullptr);
    bool got = false;
    // The owner has to sit in GetMessageW here, because a message sent from another thread is
    // handled while the owner retrieves messages. The guard timer ends the wait if the post does
    // not arrive.
    while (!got && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.wParam == guard)
            break;
        got = msg.message == WM_USER + 10 && msg.hwnd == w && msg.wParam == 5;
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, guard);
    worker.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(42, answer.load());
    // A window of another thread cannot be destroyed from here.
    std::thread other([&] { EXPECT_FALSE(DestroyWindow(w)); });
    other.join();
    EXPECT_TRUE(IsWindow(w));
    // This test has no fixture to clean up after it, and the owner thread is the one allowed to
    // destroy the window.
    DestroyWindow(w);
}

} // namespace
