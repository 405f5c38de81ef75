// Monitors, system metrics and system parameters. The display has one monitor: the backend's screen.
#include "user32_private.h"

#include <cstdlib>
#include <cstring>

namespace skinwin32::user {
namespace {
// This one handle stands for the display. The lookups below return either it or null, and
// GetMonitorInfoW accepts only this value, so the two sides must keep using the same constant.
const HMONITOR kMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));

// The 1920 by 1080 preset is the answer when there is no driver; otherwise the driver is asked
// again on each call, so nothing here caches a size that could go stale.
RECT screen_rect() {
    RECT s{0, 0, 1920, 1080};
    if (const backend::Driver* d = driver())
        d->screen_rect(&s, nullptr);
    return s;
}
// The driver fills both rectangles in one call, and only the work area is handed back. Without a
// driver the work area equals the whole preset screen.
RECT work_rect() {
    RECT s{0, 0, 1920, 1080}, w{0, 0, 1920, 1080};
    if (const backend::Driver* d = driver())
        d->screen_rect(&s, &w);
    return w;
}

// Any flag other than MONITOR_DEFAULTTONULL yields the monitor even when r lies off the screen,
// since the nearest and the primary monitor are the same one. Right and bottom edges are
// exclusive: on a 1920 by 1080 screen {1920, 0, 1921, 1} misses and gives null with
// MONITOR_DEFAULTTONULL.
HMONITOR monitor_for(const RECT& r, DWORD flags) {
    RECT s = screen_rect(), hit;
    if (IntersectRect(&hit, &s, &r) || flags != MONITOR_DEFAULTTONULL)
        return kMonitor;
    return nullptr;
}
} // namespace
} // namespace skinwin32::user

using namespace skinwin32::user;

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
    Window* w = get_window(hwnd);
    // A bad handle is an error only when the caller asked for null as the fallback; with the other
    // flags it still resolves to the monitor and the last error stays untouched.
    if (!w) {
        if (flags == MONITOR_DEFAULTTONULL) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        return kMonitor;
    }
    // A minimized window counts as being on no monitor, so its rectangle is not consulted and the
    // flag alone decides.
    if (w->style & WS_MINIMIZE)
        return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
    RECT r = window_rect_screen(w);
    // IntersectRect never reports a hit for an empty rectangle, so a window of zero size is
    // widened to the single pixel at its top left corner and is then found by position.
    if (IsRectEmpty(&r)) {
        r.right = r.left + 1;
        r.bottom = r.top + 1;
    }
    return monitor_for(r, flags);
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
    // The point becomes a one-pixel rectangle so that it can share the intersection test. On a
    // 1920 by 1080 screen (1919, 1079) hits, while (1920, 0) does not.
    RECT r{point.x, point.y, point.x + 1, point.y + 1};
    return monitor_for(r, flags);
}

HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT r = *rect;
    if (IsRectEmpty(&r)) {
        r.right = r.left + 1;
        r.bottom = r.top + 1;
    }
    return monitor_for(r, flags);
}

BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    if (monitor != kMonitor) {
        SetLastError(1461);
        return FALSE;
    }
    // The caller must set cbSize beforehand: it tells which of the two structures the memory
    // holds, and any other size is refused before anything is written.
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = screen_rect();
    info->rcWork = work_rect();
    info->dwFlags = MONITORINFOF_PRIMARY;
    // Only the larger structure has room for szDevice, so the name is written for that size alone.
    // The copy includes the terminating zero because sizeof counts it.
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        static const char16_t name[] = u"\\\\.\\DISPLAY1";
        std::memcpy(reinterpret_cast<MONITORINFOEXW*>(info)->szDevice, name, sizeof name);
    }
    return TRUE;
}

BOOL WINAPI EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
    if (!proc)
        return FALSE;
    // r starts as the whole screen, which is what the callback receives when clip is null.
    RECT s = screen_rect(), r = s;
    // A clip that misses the screen is a success with no callback. One that overlaps narrows the
    // reported rectangle: {1000, 1000, 3000, 3000} on a 1920 by 1080 screen gives {1000, 1000,
    // 1920, 1080}.
    if (clip && !IntersectRect(&r, &s, clip))
        return TRUE;
    proc(kMonitor, nullptr, &r, data);
    return TRUE;
}

// Sizes that depend on the display are computed from the driver's rectangles at each call; the
// rest are constants.
int WINAPI GetSystemMetrics(int index) {
    RECT s = screen_rect();
    RECT w = work_rect();
    int cx = s.right - s.left, cy = s.bottom - s.top;
    switch (index) {
    case SM_CXSCREEN:
        return cx;
    case SM_CYSCREEN:
        return cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXFULLSCREEN:
        return w.right - w.left;
    case SM_CYFULLSCREEN:
        // The 19 taken off is the caption height returned for SM_CYCAPTION, so the two must change
        // together. A work area 1040 high gives 1021.
        return w.bottom - w.top - 19;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_SWAPBUTTON:
        return 0;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 116;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
    case SM_CYSMCAPTION:
        return 16;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXMAXTRACK:
        return cx + 12;
    case SM_CYMAXTRACK:
        return cy + 12;
    case SM_CXMAXIMIZED:
        return w.right - w.left + 8;
    case SM_CYMAXIMIZED:
        return w.bottom - w.top + 8;
    case SM_CXMENUCHECK:
        return 13;
    case SM_XVIRTUALSCREEN:
        return s.left;
    case SM_YVIRTUALSCREEN:
        return s.top;
    case SM_CXVIRTUALSCREEN:
        return cx;
    case SM_CYVIRTUALSCREEN:
        return cy;
    case SM_CMONITORS:
        return 1;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXPADDEDBORDER:
        return 0;
    // An unknown index gives 0, which a caller can't tell from a metric whose value really is 0,
    // such as SM_SWAPBUTTON.
    default:
        return 0;
    }
}

// The action decides what data must point to: a RECT for the work area, a UINT for the hover
// settings.
BOOL WINAPI SystemParametersInfoW(UINT action, UINT, PVOID data, UINT) {
    switch (action) {
    case SPI_GETWORKAREA:
        if (!data) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *static_cast<RECT*>(data) = work_rect();
        return TRUE;
    case SPI_GETMOUSEHOVERTIME:
        if (!data)
            return FALSE;
        *static_cast<UINT*>(data) = 400;
        return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        if (!data)
            return FALSE;
        *static_cast<UINT*>(data) = 4;
        return TRUE;
    default:
        USER_FIXME_ONCE("SystemParametersInfoW: unsupported action");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

DWORD WINAPI GetSysColor(int index) {
    // The classic default scheme's colours for the indices windows use.
    static const COLORREF colors[] = {
        RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
        RGB(236, 233, 216)};
    // Valid indices run from 0 to 30. The 0 returned outside that range is also the value of
    // black, as for index 6, so the result alone doesn't reveal a bad index.
    if (index < 0 || index >= static_cast<int>(sizeof colors / sizeof colors[0]))
        return 0;
    return colors[index];
}

HBRUSH WINAPI GetSysColorBrush(int index) {
    // The size must match the 31 entries of the table in GetSysColor, and so must the range check
    // below.
    static HBRUSH brushes[31] = {};
    if (index < 0 || index >= 31)
        return nullptr;
    // Each brush is made on first use and the same handle is returned afterwards. If creation
    // fails the slot stays null, so the next call tries again.
    if (!brushes[index]) {
        skinwin32::SystemGdiObjects system; // the system's brushes, kept for the whole process
        brushes[index] = CreateSolidBrush(GetSysColor(index));
    }
    return brushes[index];
}
