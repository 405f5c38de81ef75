// CPaintManagerUI: window messages turned into control events, message filters, and the queued
// notifications and deferred deletions that ride on the message stream.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Reflected messages go back to the child window that sent them, shifted into this range.
constexpr UINT kReflectBase = 0x2000;

// The casts to short keep the sign: a low word of 0xFFFF becomes -1, not 65535. Negative
// coordinates are normal with a captured mouse or a monitor left of the primary one.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

} // namespace

// Returns true when the message is dealt with and false when the caller should carry on with it.
// Queued notifications go out first, then the filters are asked, then the switch runs. Cases that
// break reach the second delivery at the end; those that return true leave new notifications for
// the next message.
bool CPaintManagerUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (paintWindow == NULL)
        return false;
    DeliverQueuedNotifications();

    // The loop runs over a copy because a filter may add or remove filters while it handles the
    // message. One removed meanwhile is skipped before it is called, and one added waits for the
    // next message.
    const CStdPtrArray filters(messageFilters);
    for (int i = 0; i < filters.GetSize(); ++i) {
        IMessageFilterUI* filter = static_cast<IMessageFilterUI*>(filters[i]);
        if (!StillListed(messageFilters, filter))
            continue;
        bool handled = false;
        const LRESULT answer = filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) {
            result = answer;
            return true;
        }
    }

    switch (message) {
    case WM_SIZE:
        if (focus != nullptr)
            SendEvent(focus, EventWindowSize, POINT{}, 0, 0, 0, 0, focus);
        if (root != nullptr)
            root->NeedUpdate();
        return true;
    case WM_PAINT:
        return OnPaint();
    case WM_CLOSE: {
        // Copied because the handlers called below may change lastMousePoint.
        const POINT pt = lastMousePoint;
        if (hoverControl != nullptr)
            SendEvent(hoverControl, EventMouseLeave, pt, 0, 0, 0, 0, hoverControl);
        if (clickControl != nullptr)
            SendEvent(clickControl, EventButtonUp, pt, 0, 0, 0, 0, clickControl);
        SetFocus(NULL);
        HWND owner = ::GetWindow(paintWindow, GW_OWNER);
        if (owner != NULL)
            ::SetFocus(owner);
        break;
    }
    case WM_ERASEBKGND:
        // A nonzero result tells Windows that the background needs no erasing, which avoids
        // flicker before the paint.
        result = 1;
        return true;
    case WM_SETCURSOR: {
        // Over borders and caption the message is left to default handling, which shows the sizing
        // cursors.
        if (LOWORD(lParam) != HTCLIENT)
            break;
        if (mouseCaptured)
            return true;
        // WM_SETCURSOR carries no mouse position, so it is asked for.
        POINT pt = {};
        ::GetCursorPos(&pt);
        ::ScreenToClient(paintWindow, &pt);
        CControlUI* control = FindControl(pt);
        if (control == nullptr || (control->GetControlFlags() & CONTROLFLAG_SETCURSOR) == 0)
            break;
        SendEvent(control, EventSetCursor, pt, wParam, lParam, CurrentKeyState());
        return true;
    }
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info == nullptr)
            break;
        // A limit of zero or less means none is set, and the value Windows filled in stays.
        if (minInfo.cx > 0)
            info->ptMinTrackSize.x = minInfo.cx;
        if (minInfo.cy > 0)
            info->ptMinTrackSize.y = minInfo.cy;
        if (maxInfo.cx > 0)
            info->ptMaxTrackSize.x = maxInfo.cx;
        if (maxInfo.cy > 0)
            info->ptMaxTrackSize.y = maxInfo.cy;
        break;
    }
    case WM_NOTIFY: {
        if (lParam == 0)
            return true;
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // WM_NOTIFY, 0x004E, goes back to its sender as 0x204E, and the child's answer becomes the
        // result.
        result = ::SendMessageW(header->hwndFrom, message + kReflectBase, wParam, lParam);
        return true;
    }
    case WM_CONTEXTMENU: {
        // This message brings screen coordinates, while the controls are searched in client
        // coordinates.
        POINT pt = PointOf(lParam);
        ::ScreenToClient(paintWindow, &pt);
        lastMousePoint = pt;
        if (clickControl == nullptr)
            break;
        ReleaseCapture();
        // Tested again because ::ReleaseCapture sends WM_CAPTURECHANGED at once, and code run by
        // that may clear clickControl.
        if (clickControl != nullptr) {
            SendEvent(clickControl, EventContextMenu, pt, 0, reinterpret_cast<LPARAM>(clickControl),
                      LOWORD(wParam), 0, clickControl);
        }
        clickControl = nullptr;
        break;
    }
    case WM_KEYDOWN:
        if (focus == nullptr)
            break;
        SendEvent(focus, EventKeyDown, lastMousePoint, 0, 0, CurrentKeyState(),
                  static_cast<WCHAR>(LOWORD(wParam)));
        // Read after the event: if the handler moved the focus, the key-up goes to the newly
        // focused control.
        keyControl = focus;
        break;
    case WM_KEYUP:
        if (keyControl == nullptr)
            break;
        SendEvent(keyControl, EventKeyUp, lastMousePoint, 0, 0, CurrentKeyState(),
                  static_cast<WCHAR>(LOWORD(wParam)));
        keyControl = nullptr;
        break;
    case WM_CHAR:
        if (focus == nullptr)
            break;
        SendEvent(focus, EventChar, lastMousePoint, 0, 0, CurrentKeyState(),
                  static_cast<WCHAR>(LOWORD(wParam)));
        break;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // Commands from menus and accelerators have no child window to send them back to.
        if (lParam == 0)
            break;
        result = ::SendMessageW(reinterpret_cast<HWND>(lParam), message + kReflectBase, wParam, lParam);
        return true;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits itself, so they are masked off: 0xF122 still counts as
        // SC_RESTORE, 0xF120.
        if ((wParam & 0xFFF0) == SC_RESTORE)
            restorePending = true;
        return true;
    case WM_TIMER:
        if ((wParam & 0xFFFF) == CARET_TIMER_ID) {
            RECT area = caretRect;
            Invalidate(area);
            caretBlinkOn = !caretBlinkOn;
        } else {
            DispatchTimer(static_cast<UINT>(wParam & 0xFFFF));
        }
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(paintWindow);
        const POINT pt = PointOf(lParam);
        lastMousePoint = pt;
        CControlUI* control = FindControl(pt);
        if (control == nullptr || control->GetManager() != this)
            break;
        // Set before the focus call, since the check after it relies on clickControl being cleared
        // when the control dies.
        clickControl = control;
        // The first press of a double click came as WM_LBUTTONDOWN and has already asked for the
        // focus.
        if (message != WM_LBUTTONDBLCLK) {
            control->SetFocus();
            // A focus handler that deleted the control has reaped it from clickControl.
            if (clickControl != control)
                break;
        }
        // With the capture, the release arrives even when the mouse has left the window.
        // WM_LBUTTONUP ends it for the left button, WM_CONTEXTMENU for the right one.
        SetCapture();
        if (message == WM_LBUTTONDBLCLK)
            SendEvent(control, EventDoubleClick, pt, 0, 0, LOWORD(wParam), 0, control);
        else
            SendEvent(control, message == WM_LBUTTONDOWN ? EventButtonDown : EventRightButtonDown, pt, wParam,
                      lParam, LOWORD(wParam), 0, control);
        break;
    }
    case WM_LBUTTONUP:
        lastMousePoint = PointOf(lParam);
        if (clickControl == nullptr)
            break;
        ReleaseCapture();
        if (clickControl != nullptr)
            SendEvent(clickControl, EventButtonUp, lastMousePoint, wParam, lParam, LOWORD(wParam), 0,
                      clickControl);
        clickControl = nullptr;
        break;
    case WM_MOUSEWHEEL: {
        POINT pt = PointOf(lParam);
        ::ScreenToClient(paintWindow, &pt);
        lastMousePoint = pt;
        CControlUI* control = FindControl(pt);
        if (control == nullptr || control->GetManager() != this)
            break;
        // The high word is signed: one notch down arrives as 0xFF88, which is -120 and would read
        // as 65416 without the cast.
        const int delta = static_cast<short>(HIWORD(wParam));
        // The event gets 1 for down and 0 for up. The mouse move sent afterwards updates the
        // hover, as scrolling may have put another control under the resting mouse.
        SendEvent(control, EventScrollWheel, POINT{}, delta < 0 ? 1 : 0, lParam, CurrentKeyState(), 0,
                  control);
        ::SendMessageW(paintWindow, WM_MOUSEMOVE, 0, MAKELPARAM(lastMousePoint.x, lastMousePoint.y));
        break;
    }
    case WM_MOUSEHOVER:
        if (OnMouseHover(PointOf(lParam)))
            return true;
        break;
    case WM_MOUSELEAVE:
        DeactivateTooltip();
        // An lParam of -1 unpacks to the point (-1, -1), normally outside all controls, so
        // OnMouseMove sends the hovered one its leave event. mouseTracking must still be true
        // during that call, or OnMouseMove would start tracking again; clearing it afterwards lets
        // the next real move do so.
        if (mouseTracking)
            ::SendMessageW(paintWindow, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
        mouseTracking = false;
        break;
    case MSG_DELAYED_CLEANUP:
        DeleteDelayedCleanup();
        break;
    default:
        break;
    }

    // Sends what the handlers above have queued, without waiting for another message.
    DeliverQueuedNotifications();
    return false;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    return messageFilters.Add(filter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    const int index = messageFilters.Find(filter);
    if (index < 0)
        return false;
    return messageFilters.Remove(index);
}

} // namespace SkinUI
