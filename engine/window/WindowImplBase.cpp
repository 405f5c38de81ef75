// WindowImplBase: frame stripping, non-client answers, skin building at creation, the hook chain in
// front of the paint manager and the default click handling.
#include "engine/window/WindowImplBase.h"

#include "engine/controls/ControlUI.h"

namespace SkinUI {

// Turns window messages into the behaviour of a frameless window drawn from a skin. A message goes
// to its own hook, then to a catch-all hook, then to the paint manager and last to the base class,
// until one of them claims it. Creation strips the caption, builds the control tree and registers
// the object as filter and notifier; the final message undoes both registrations. Hit testing, the
// rounded outline and the minimum size take their figures from the paint manager. Button clicks
// come back as notifications and leave as system commands or a posted close.
const WCHAR kSkinFailureText[] = UITEXT("加载资源文件失败");
const WCHAR kSkinFailureCaption[] = UITEXT("SkinUI");

UI_BEGIN_MESSAGE_MAP(WindowImplBase, CNotifyPump)
UI_ON_MSGTYPE("click", WindowImplBase::OnClick)
UI_END_MESSAGE_MAP()

namespace {

// Style bits: WS_CAPTION goes, WS_CLIPSIBLINGS | WS_CLIPCHILDREN come.
constexpr LONG kNoCaptionMask = static_cast<LONG>(0xFF3FFFFF);
constexpr LONG kClipStyles = 0x06000000;

// The closing null is what stops the loop in HitTestWithClassList, so new names go before it.
const LPCWSTR kBaseCaptionExemptClasses[] = {UITEXT("ButtonUI"), UITEXT("OptionUI"), UITEXT("TextUI"),
                                             UITEXT("SliderUI"), nullptr};

// The work area of the monitor nearest to the window, in the monitor's own coordinates (its top-left
// corner at 0, 0): the frame a maximised window fills.
RECT MonitorRelativeWorkArea(HWND window) {
    // GetMonitorInfoW fails unless cbSize is filled in first. In that case the zeroed rectangle
    // below is returned, so callers get an empty work area.
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    RECT work = {};
    if (::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
        // A second monitor spanning 1920 to 3840 with a 40 pixel taskbar at the bottom has the
        // work area 1920, 0, 3840, 1040, which becomes 0, 0, 1920, 1040.
        work = info.rcWork;
        ::OffsetRect(&work, -info.rcMonitor.left, -info.rcMonitor.top);
    }
    return work;
}

} // namespace

WindowImplBase::~WindowImplBase() = default;

// Without CS_DBLCLKS Windows sends no double-click messages to windows of this class.
UINT WindowImplBase::GetClassStyle() const {
    return CS_DBLCLKS;
}

// Called last in OnCreate, when the control tree is attached and notifications are connected, so
// an override can already look up its controls.
void WindowImplBase::InitWindow() {}

CControlUI* WindowImplBase::CreateControl(LPCWSTR) {
    return nullptr;
}

void WindowImplBase::Notify(tagTNotifyUI& msg) {
    NotifyPump(msg);
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM key) {
    return key == VK_ESCAPE ? 1 : 0;
}

// The flag argument is left as the caller set it; for these two keys the answer travels only in
// the return value, 1 for Escape and 0 for Return unless ResponseDefaultKeyEvent is overridden.
LRESULT WindowImplBase::MessageHandler(UINT message, WPARAM wParam, LPARAM, bool&) {
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
        return ResponseDefaultKeyEvent(wParam);
    return 0;
}

// Works by control name, so a skin gets these actions just by naming its buttons. Close posts
// WM_CLOSE carrying 1, which ShowModal hands back as its result. The other three are sent, not
// posted, so OnSysCommand has finished before the click handler returns.
void WindowImplBase::OnClick(tagTNotifyUI& msg) {
    if (msg.sender == nullptr)
        return;
    const CUIString name = msg.sender->GetName();
    if (name == UITEXT("closebtn"))
        Close(1);
    else if (name == UITEXT("minbtn"))
        SendMessageW(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == UITEXT("maxbtn"))
        SendMessageW(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == UITEXT("restorebtn"))
        SendMessageW(WM_SYSCOMMAND, SC_RESTORE, 0);
}

LONG WindowImplBase::GetStyle() {
    return static_cast<LONG>(::GetWindowLongW(GetHWND(), GWL_STYLE)) & kNoCaptionMask;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Starts as TRUE, so a hook that never touches the flag consumes its message. Its result
    // counts only in that case; once a hook clears the flag, the value it returned is dropped.
    BOOL handled = TRUE;
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        result = OnCreate(message, wParam, lParam, handled);
        break;
    case WM_DESTROY:
        result = OnDestroy(message, wParam, lParam, handled);
        break;
    case WM_SIZE:
        result = OnSize(message, wParam, lParam, handled);
        break;
    case WM_SETFOCUS:
        result = OnSetFocus(message, wParam, lParam, handled);
        break;
    case WM_KILLFOCUS:
        result = OnKillFocus(message, wParam, lParam, handled);
        break;
    case WM_CLOSE:
        result = OnClose(message, wParam, lParam, handled);
        break;
    case WM_GETMINMAXINFO:
        result = OnGetMinMaxInfo(message, wParam, lParam, handled);
        break;
    case WM_NCCALCSIZE:
        result = OnNcCalcSize(message, wParam, lParam, handled);
        break;
    case WM_NCHITTEST:
        result = OnNcHitTest(message, wParam, lParam, handled);
        break;
    case WM_NCPAINT:
        result = OnNcPaint(message, wParam, lParam, handled);
        break;
    case WM_NCACTIVATE:
        result = OnNcActivate(message, wParam, lParam, handled);
        break;
    case WM_KEYDOWN:
        result = OnKeyDown(message, wParam, lParam, handled);
        break;
    case WM_CHAR:
        result = OnChar(message, wParam, lParam, handled);
        break;
    case WM_SYSCOMMAND:
        result = OnSysCommand(message, wParam, lParam, handled);
        break;
    case WM_MOUSEMOVE:
        result = OnMouseMove(message, wParam, lParam, handled);
        break;
    case WM_LBUTTONDOWN:
        result = OnLButtonDown(message, wParam, lParam, handled);
        break;
    case WM_LBUTTONUP:
        result = OnLButtonUp(message, wParam, lParam, handled);
        break;
    case WM_MOUSEWHEEL:
        result = OnMouseWheel(message, wParam, lParam, handled);
        break;
    case WM_MOUSEHOVER:
        result = OnMouseHover(message, wParam, lParam, handled);
        break;
    default:
        handled = FALSE;
        break;
    }
    if (handled)
        return result;

    // The flag now starts as FALSE, the reverse of the hooks above: HandleCustomMessage must set
    // it to claim a message. It is offered the messages without a case and also those whose hook
    // let them pass.
    handled = FALSE;
    result = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled)
        return result;
    if (paintManager.MessageHandler(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    HWND window = GetHWND();
    ::SetWindowLongW(window, GWL_STYLE,
                     (static_cast<LONG>(::GetWindowLongW(window, GWL_STYLE)) & kNoCaptionMask) | kClipStyles);
    // The frame is recomputed with the caption gone; OnNcCalcSize makes the whole window client area.
    RECT client = {};
    ::GetClientRect(window, &client);
    ::SetWindowPos(window, NULL, client.left, client.top, client.right - client.left,
                   client.bottom - client.top, SWP_FRAMECHANGED);

    // The order matters from here on: the manager is bound to the window before the builder is
    // given a pointer to it, and the tree is attached before InitWindow runs.
    paintManager.Init(window);
    paintManager.AddPreMessageFilter(this);

    CDialogBuilder builder;
    const CUIString skinFile = GetSkinFileName();
    // Passing this as the callback lets a derived window supply its own control classes through
    // CreateControl.
    CControlUI* root = builder.Create(skinFile.GetData(), NULL, this, &paintManager);
    if (root == nullptr) {
        // Without its skin the window has nothing to show: the one fatal failure of the engine.
        ::MessageBoxW(NULL, kSkinFailureText, kSkinFailureCaption, MB_ICONERROR);
        ::ExitProcess(1);
    }
    paintManager.AttachDialog(root);
    paintManager.AddNotifier(this);
    InitWindow();
    // The flag is still TRUE, so WM_CREATE stops here and does not reach the paint manager or the
    // default procedure. Zero lets creation go on; -1 would make Windows destroy the window.
    return 0;
}

// Runs from RouteMessage during WM_NCDESTROY, when windowHandle is already cleared. It takes back
// the filter and notifier registered in OnCreate before handing over the root for reaping, so
// neither registration outlives the window.
void WindowImplBase::OnFinalMessage(HWND) {
    paintManager.RemovePreMessageFilter(this);
    paintManager.RemoveNotifier(this);
    paintManager.ReapObjects(paintManager.GetRoot());
}

// Letting WM_CLOSE pass is what closes the window: if nothing further along claims it, the default
// procedure destroys the window. An override that leaves the flag set keeps the window open.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

// Nothing is torn down at this point; the registrations and the control tree stay until
// OnFinalMessage.
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

// While the window is not minimised the message is kept from the default procedure, which would
// otherwise draw a native caption over the skin. Returning 1 for a deactivation (wParam 0) lets it
// proceed; Windows ignores the value for an activation.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (::IsIconic(GetHWND()))
        handled = FALSE;
    return wParam == 0 ? 1 : 0;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // Leaving the rectangle untouched and returning 0 makes the client area equal to the whole
    // window, so no native border remains.
    if (!::IsZoomed(GetHWND()))
        return 0;
    // Both forms of the message carry the proposed window rectangle first.
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr)
        return 0;
    const RECT work = MonitorRelativeWorkArea(GetHWND());
    // A maximised window keeps its proposed corner but takes the size of the work area: with left
    // 0 and a work area 1920 wide and 1040 high, right becomes 1920 and bottom 1040.
    rect->right = rect->left + (work.right - work.left);
    rect->bottom = rect->top + (work.bottom - work.top);
    return WVR_REDRAW;
}

// Claiming the message without drawing keeps the default procedure from painting a frame.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) {
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    return HitTestWithClassList(lParam, kBaseCaptionExemptClasses);
}

// Resize edges are tested first, then the caption strip, then the control under the point, so an
// edge wins where it overlaps the caption. Whatever matches none of them is ordinary client area.
LRESULT WindowImplBase::HitTestWithClassList(LPARAM lParam, const LPCWSTR* captionExemptClasses) {
    HWND window = GetHWND();
    // The macros keep the sign, which matters on a monitor left of or above the primary one, where
    // screen coordinates are negative.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(window, &pt);
    RECT client = {};
    ::GetClientRect(window, &client);
    // The insets come from the skin and may be any int: the edges they make are reckoned in 64 bits.
    const long long x = pt.x, y = pt.y;
    const long long left = client.left, top = client.top, right = client.right, bottom = client.bottom;

    // A maximised window has no resize edges, so its outermost pixels go straight to the caption
    // test.
    if (!::IsZoomed(window)) {
        const RECT& box = paintManager.GetSizeBox();
        // Corners are checked inside the top and bottom bands, before the plain sides. With an 800
        // by 600 client area and insets of 4, the point 2, 3 gives HTTOPLEFT, 400, 3 gives HTTOP
        // and 400, 598 gives HTBOTTOM. Zero insets leave no resize edges.
        if (y < top + box.top) {
            if (x < left + box.left)
                return HTTOPLEFT;
            if (x > right - box.right)
                return HTTOPRIGHT;
            return HTTOP;
        }
        if (y > bottom - box.bottom) {
            if (x < left + box.left)
                return HTBOTTOMLEFT;
            if (x > right - box.right)
                return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (x < left + box.left)
            return HTLEFT;
        if (x > right - box.right)
            return HTRIGHT;
    }

    const RECT& caption = paintManager.GetCaptionRect();
    // The caption's left and right are insets from the client edges, but its top and bottom are
    // plain y positions. A caption of 0, 0, 0, 32 covers the full width for y from 0 to 31.
    if (x < left + caption.left || x >= right - caption.right || y < caption.top || y >= caption.bottom)
        return HTCLIENT;
    CControlUI* control = paintManager.FindControl(pt);
    if (control == nullptr)
        return HTCLIENT;
    LPCWSTR className = control->GetClass();
    // The name is checked for null before a string is built from it. With a null list no control
    // is exempt, so each one in the strip drags the window.
    if (className != nullptr && captionExemptClasses != nullptr) {
        const CUIString name = className;
        for (const LPCWSTR* exempt = captionExemptClasses; *exempt != nullptr; ++exempt) {
            if (name.CompareNoCase(*exempt) == 0)
                return HTCLIENT;
        }
    }
    // Windows itself then moves the window on a drag and maximises or restores it on a double
    // click.
    return HTCAPTION;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    // The structure is filled in, yet the message still travels on, so later handlers see these
    // limits and may change them.
    handled = FALSE;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (info == nullptr)
        return 0;
    const RECT work = MonitorRelativeWorkArea(GetHWND());
    // With a 40 pixel taskbar at the top of a 1080 pixel high monitor, the maximised window starts
    // at y 40 and may be at most 1040 high. The track size also limits sizing by dragging.
    info->ptMaxPosition.x = work.left;
    info->ptMaxPosition.y = work.top;
    info->ptMaxTrackSize.x = work.right - work.left;
    info->ptMaxTrackSize.y = work.bottom - work.top;
    const SIZE minimum = paintManager.GetMinInfo();
    info->ptMinTrackSize.x = minimum.cx;
    info->ptMinTrackSize.y = minimum.cy;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
    HWND window = GetHWND();
    // A region does not grow with its window, so it is rebuilt on each size change. A minimised
    // window keeps the one it has.
    if (!::IsIconic(window)) {
        RECT rect = {};
        ::GetWindowRect(window, &rect);
        ::OffsetRect(&rect, -rect.left, -rect.top);
        // Window regions are measured from the window's own corner, hence the shift to 0, 0 above.
        // CreateRoundRectRgn leaves out the right and bottom edges, so one is added to keep the
        // last column and row visible.
        rect.right++;
        rect.bottom++;
        const SIZE corner = paintManager.GetRoundCorner();
        HRGN region =
            ::CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, corner.cx, corner.cy);
        // The window owns the region once it has taken it; one it refused is still ours to free.
        if (region != NULL && ::SetWindowRgn(window, region, TRUE) == 0)
            ::DeleteObject(region);
    }
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    HWND window = GetHWND();
    if (wParam == SC_CLOSE) {
        handled = TRUE;
        // This close is sent, so ShowModal's loop never reads it from the queue and its result is
        // not set by it.
        SendMessageW(WM_CLOSE, 0, 0);
        return 0;
    }
    // Taken before the default procedure runs, because that call is what changes the state.
    const bool wasZoomed = ::IsZoomed(window) != FALSE;
    const LRESULT result = CWindowWnd::HandleMessage(message, wParam, lParam);
    // The command may have destroyed the window, so the saved handle is tested before the paint
    // manager is touched.
    if (::IsWindow(window) && wasZoomed != (::IsZoomed(window) != FALSE)) {
        CControlUI* maxButton = paintManager.FindControl(UITEXT("maxbtn"));
        CControlUI* restoreButton = paintManager.FindControl(UITEXT("restorebtn"));
        if (maxButton != nullptr && restoreButton != nullptr) {
            // A window that was maximised and no longer is shows the maximise button and hides the
            // restore button; the opposite change swaps them. Both must exist in the skin,
            // otherwise neither is touched.
            maxButton->SetVisible(wasZoomed);
            restoreButton->SetVisible(!wasZoomed);
        }
    }
    // Windows uses the low four bits of wParam internally, so they are masked off. A restore goes
    // on along the chain in HandleMessage; other commands end here.
    if ((wParam & 0xFFF0) == SC_RESTORE)
        handled = FALSE;
    return result;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

// An override that calls this version gets the flag cleared, and must set it again afterwards to
// keep the message.
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

} // namespace SkinUI
