// CPaintManagerUI: following the mouse over the controls (enter, leave, move, hover) and the tooltip shown
// for the control under a resting mouse.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <cstddef>

namespace SkinUI {

namespace {

// Hover time while there is no tooltip window to ask for its initial delay.
constexpr DWORD kDefaultHoverTime = 400;

// The tool record up to its lParam field: what every comctl32 version accepts, on 32 and 64 bits alike.
constexpr UINT kToolInfoSize = static_cast<UINT>(offsetof(TOOLINFOW, lParam) + sizeof(LPARAM));

} // namespace

void CPaintManagerUI::DeactivateTooltip() {
    if (tooltipWindow != NULL)
        ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tooltipInfo));
}

void CPaintManagerUI::OnMouseMove(POINT pt) {
    if (!mouseTracking) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(TRACKMOUSEEVENT);
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = paintWindow;
        track.dwHoverTime =
            tooltipWindow != NULL
                ? static_cast<DWORD>(::SendMessageW(tooltipWindow, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                : kDefaultHoverTime;
        ::_TrackMouseEvent(&track);
        mouseTracking = true;
    }
    lastMousePoint = pt;
    CControlUI* found = FindControl(pt);
    if (found != nullptr && found->GetManager() != this)
        return;
    if (found != hoverControl && hoverControl != nullptr) {
        CControlUI* old = hoverControl;
        SendEvent(old, EventMouseLeave, pt, 0, 0, 0, 0, old);
        hoverControl = nullptr;
        DeactivateTooltip();
    }
    // The leave handler may have changed the tree: ask again where the mouse is.
    if (found != nullptr && found != hoverControl) {
        found = FindControl(pt);
        if (found != nullptr && found->GetManager() == this && found != hoverControl) {
            SendEvent(found, EventMouseEnter, pt, 0, 0, 0, 0, found);
            hoverControl = found;
        }
    }
    if (clickControl != nullptr) {
        SendEvent(clickControl, EventMouseMove, pt, 0, 0, 0, 0, clickControl);
    } else if (hoverControl != nullptr && hoverControl == found) {
        SendEvent(found, EventMouseMove, pt, 0, 0, 0, 0, found);
    }
}

bool CPaintManagerUI::OnMouseHover(POINT pt) {
    mouseTracking = false;
    if (FindControl(pt) == nullptr)
        return false;
    if (hoverControl != nullptr)
        SendEvent(hoverControl, EventMouseHover, pt, 0, 0, 0, 0, hoverControl);
    // The hover handler may have changed the tree: the tip belongs to whatever is under the mouse now.
    CControlUI* control = FindControl(pt);
    if (control == nullptr)
        return false;
    tooltipText = control->GetToolTip();
    if (tooltipText.IsEmpty())
        return true;
    tooltipInfo = TOOLINFOW{};
    tooltipInfo.cbSize = kToolInfoSize;
    tooltipInfo.uFlags = TTF_IDISHWND;
    tooltipInfo.hwnd = paintWindow;
    tooltipInfo.uId = reinterpret_cast<UINT_PTR>(paintWindow);
    tooltipInfo.hinst = GetInstance();
    tooltipInfo.lpszText = const_cast<LPWSTR>(tooltipText.GetData());
    tooltipInfo.rect = control->GetPos();
    const int tipWidth = control->GetToolTipWidth();
    if (tooltipWindow == NULL) {
        tooltipWindow = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                          paintWindow, NULL, GetInstance(), NULL);
        if (tooltipWindow == NULL)
            return true;
        ::SendMessageW(tooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tooltipInfo));
    }
    ::SendMessageW(tooltipWindow, TTM_SETMAXTIPWIDTH, 0, tipWidth);
    ::SendMessageW(tooltipWindow, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tooltipInfo));
    ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tooltipInfo));
    return true;
}

} // namespace SkinUI
