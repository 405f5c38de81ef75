// The splash window's own rules: countdown, caption double-click refusal and hit testing.
#include "app/FrameWnd.h"

namespace Splash {

const WCHAR kWindowClassName[] = UITEXT("LoadingMainWnd");
const WCHAR kWindowTitle[] = UITEXT("Vorlank_879928494");
const WCHAR kSkinFileName[] = UITEXT("LoadingWnd.xml");

namespace {
// Input controls keep their part of the caption area from dragging the window.
const LPCWSTR kCaptionExemptClasses[] = {UITEXT("ButtonUI"), UITEXT("OptionUI"),   UITEXT("SliderUI"),
                                         UITEXT("EditUI"),   UITEXT("RichEditUI"), nullptr};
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

void CFrameWnd::Notify(SkinUI::tagTNotifyUI& msg) {
    WindowImplBase::Notify(msg);
}

LRESULT CFrameWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCLBUTTONDBLCLK && wParam == HTCAPTION)
        return 0; // a double-click on the drag area never maximises the splash
    if (message == WM_TIMER && wParam == kCountdownTickId) {
        if (--countdownTicks == 0)
            ::SendMessageW(GetHWND(), WM_CLOSE, 0, 0);
    }
    return WindowImplBase::HandleMessage(message, wParam, lParam);
}

LRESULT CFrameWnd::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    return HitTestWithClassList(lParam, kCaptionExemptClasses);
}

} // namespace Splash
