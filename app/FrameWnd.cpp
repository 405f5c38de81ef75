// The splash window's own rules: countdown, caption double-click refusal and hit testing.
#include "app/FrameWnd.h"

namespace Splash {

const WCHAR kWindowClassName[] = UITEXT("LoadingMainWnd");
const WCHAR kWindowTitle[] = UITEXT("Vorlank_879928494");

namespace {
// What the splash skin's Window element asks for: its size and its caption area (left, top, right
// insets and the bottom edge).
constexpr int kSkinWidth = 410;
constexpr int kSkinHeight = 280;
constexpr RECT kCaptionRect = {0, 0, 0, 180};
} // namespace

CFrameWnd::CFrameWnd() : countdownTicks(0) {}

CFrameWnd::~CFrameWnd() = default;

LPCWSTR CFrameWnd::GetWindowClassName() const {
    return kWindowClassName;
}

SkinUI::CUIString CFrameWnd::GetSkinFileName() {
    return skinFileName;
}

void CFrameWnd::InitWindow() {
    CenterWindow();
    countdownTicks = kCountdownStart;
}

LRESULT CFrameWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCLBUTTONDBLCLK && wParam == HTCAPTION)
        return 0; // a double-click on the drag area never maximises the splash
    if (message == WM_TIMER && wParam == kCountdownTickId) {
        if (--countdownTicks == 0)
            ::SendMessageW(GetHWND(), WM_CLOSE, 0, 0);
    }
    return HandleBaseMessage(message, wParam, lParam);
}

LRESULT CFrameWnd::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(GetHWND(), &pt);
    RECT client = {};
    ::GetClientRect(GetHWND(), &client);
    if (pt.x >= client.left + kCaptionRect.left && pt.x < client.right - kCaptionRect.right &&
        pt.y >= kCaptionRect.top && pt.y < kCaptionRect.bottom)
        return HTCAPTION; // the root layout covers the whole caption area and is not an input control
    return HTCLIENT;
}

LRESULT CFrameWnd::HandleBaseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    BOOL handled = TRUE;
    switch (message) {
    case WM_CREATE: {
        LONG style = static_cast<LONG>(::GetWindowLongW(GetHWND(), GWL_STYLE));
        ::SetWindowLongW(GetHWND(), GWL_STYLE, (style & 0xFF3FFFFF) | 0x06000000);
        RECT client = {};
        ::GetClientRect(GetHWND(), &client);
        ::SetWindowPos(GetHWND(), NULL, client.left, client.top, client.right - client.left,
                       client.bottom - client.top, SWP_FRAMECHANGED);
        ::SetWindowPos(GetHWND(), NULL, 0, 0, kSkinWidth, kSkinHeight,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        InitWindow();
        return 0;
    }
    case WM_NCCALCSIZE:
        if (!::IsZoomed(GetHWND()))
            return 0; // the whole window is client area
        break;
    case WM_NCHITTEST: {
        LRESULT hit = OnNcHitTest(message, wParam, lParam, handled);
        if (handled)
            return hit;
        break;
    }
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        if (!::IsIconic(GetHWND()))
            return wParam == 0 ? 1 : 0;
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps = {};
        ::BeginPaint(GetHWND(), &ps);
        ::EndPaint(GetHWND(), &ps);
        return 0;
    }
    default:
        break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

} // namespace Splash
