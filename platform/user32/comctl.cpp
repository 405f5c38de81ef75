// The comctl32 part: common-control initialisation and the tooltip window class, whose windows accept
// the tooltip messages the engine sends and show nothing.
#include "user32_private.h"

namespace {
// Implements a tooltip window that answers the control's messages with plausible values but keeps
// no tools and draws nothing. The one thing it remembers is the maximum tip width, held as a
// window property, so it needs no per-window structure. Both initialisation calls register the
// class through register_tooltips; whatever the procedure does not answer goes to DefWindowProcW.
LRESULT CALLBACK tooltip_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_INITIAL: return 500;
        case TTDT_AUTOPOP: return 5000;
        case TTDT_RESHOW: return 100;
        default: return 500;
        }
    case TTM_ACTIVATE:
    case TTM_SETDELAYTIME:
    case TTM_TRACKACTIVATE:
    case TTM_TRACKPOSITION:
    case TTM_POP:
    case TTM_UPDATE:
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW:
    case TTM_DELTOOLW: return 0;
    case TTM_ADDTOOLW: return TRUE;
    case TTM_SETMAXTIPWIDTH: {
        LRESULT old = reinterpret_cast<LRESULT>(GetPropW(hwnd, u"SkinTipWidth"));
        SetPropW(hwnd, u"SkinTipWidth", reinterpret_cast<HANDLE>(lParam));
        // A missing property reads as null and is reported as -1, meaning no width was set.
        // Setting 300 and then 200 returns -1 first and 300 second.
        return old ? old : -1;
    }
    case TTM_GETMAXTIPWIDTH: {
        LRESULT w = reinterpret_cast<LRESULT>(GetPropW(hwnd, u"SkinTipWidth"));
        return w ? w : -1;
    }
    // The property goes with the window's last message, which still continues to the default
    // procedure.
    case WM_NCDESTROY: RemovePropW(hwnd, u"SkinTipWidth"); break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void register_tooltips() {
    WNDCLASSW wc = {};
    // CS_GLOBALCLASS lets any module create the window by name, although no instance is given
    // here.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = tooltip_proc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = TOOLTIPS_CLASSW;
    RegisterClassW(&wc); // a second registration fails harmlessly
}
} // namespace

void WINAPI InitCommonControls() { register_tooltips(); }

// Just the structure size is checked; whichever classes the caller asks for, the tooltip class is
// what gets registered.
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    register_tooltips();
    return TRUE;
}
