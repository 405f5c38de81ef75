// CWindowWnd: class registration, creation with the object as creation parameter, the two window
// procedures that find the object again, subclassing, the modal loop and window placement helpers.
#include "engine/window/WindowWnd.h"

#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Ties a C++ object to a native window so that window messages become virtual calls. Create passes
// the object as the creation parameter, RouteMessage stores it with the window at WM_NCCREATE, and
// later messages look it up and go to HandleMessage. What HandleMessage does not keep ends in
// previousWindowProc, which is the default procedure, the superclass's or the subclassed window's
// own. WM_NCDESTROY cuts the tie and calls OnFinalMessage last. The modal loop and the placement
// helpers work on the stored handle.
const WCHAR kObjectProperty[] = UITEXT("WndX");

} // namespace

// The slot must match the procedure: __WndProc uses the user data, __ControlProc a window
// property, which leaves the user data of a superclassed control alone. The result is null before
// WM_NCCREATE has stored an object and after WM_NCDESTROY has cleared it.
CWindowWnd* CWindowWnd::LoadObject(ObjectSlot slot, HWND window) {
    if (slot == ObjectSlot::UserData)
        return reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return static_cast<CWindowWnd*>(::GetPropW(window, kObjectProperty));
}

void CWindowWnd::StoreObject(ObjectSlot slot, HWND window, CWindowWnd* object) {
    if (slot == ObjectSlot::UserData)
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    else
        ::SetPropW(window, kObjectProperty, static_cast<HANDLE>(object));
}

// Starting with DefWindowProcW gives HandleMessage a valid procedure to call for a plain class,
// where nothing else sets it.
CWindowWnd::CWindowWnd() : windowHandle(NULL), previousWindowProc(::DefWindowProcW), subclassed(false) {}

// Null makes Create register a class of its own; an override that names an existing class makes it
// go through RegisterSuperclass.
LPCWSTR CWindowWnd::GetSuperClassName() const {
    return NULL;
}

UINT CWindowWnd::GetClassStyle() const {
    return 0;
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(previousWindowProc, windowHandle, message, wParam, lParam);
}

// The message is posted, so the call returns while the window still exists. The result rides in
// wParam, where ShowModal picks it up.
void CWindowWnd::Close(UINT result) {
    if (!::IsWindow(windowHandle))
        return;
    ::PostMessageW(windowHandle, WM_CLOSE, static_cast<WPARAM>(result), 0);
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSW wc = {};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    ATOM atom = ::RegisterClassW(&wc);
    // A second window of the same class finds it registered already, which counts as success; the
    // class then keeps the settings of its first registration.
    return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    // System classes are tried first, then those registered by this module. The rest of the
    // description is inherited from the class found.
    if (!::GetClassInfoExW(NULL, GetSuperClassName(), &wc)) {
        if (!::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc))
            return false;
    }
    // Saved in each object, even if the class turns out to be registered already, because
    // HandleMessage of this very object calls through it.
    previousWindowProc = wc.lpfnWndProc;
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    ATOM atom = ::RegisterClassExW(&wc);
    return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, LPCWSTR name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu) {
    if (GetSuperClassName() != NULL && !RegisterSuperclass())
        return NULL;
    if (GetSuperClassName() == NULL && !RegisterWindowClass())
        return NULL;
    // Messages such as WM_CREATE arrive inside this call, so RouteMessage has set windowHandle
    // before the assignment here. On failure the handle ends up null.
    windowHandle = ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu,
                                     CPaintManagerUI::GetInstance(), this);
    return windowHandle;
}

HWND CWindowWnd::Create(HWND parent, LPCWSTR name, DWORD style, DWORD exStyle, const RECT rect, HMENU menu) {
    return Create(parent, name, style, exStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, menu);
}

// The window starts with zero size; the caller gives it one afterwards.
HWND CWindowWnd::CreateUIWindow(HWND parent, LPCWSTR name, DWORD style, DWORD exStyle) {
    return Create(parent, name, style, exStyle, 0, 0, 0, 0, NULL);
}

HWND CWindowWnd::Subclass(HWND window) {
    LONG_PTR previous = ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(__WndProc));
    if (previous == 0)
        return NULL;
    // The old procedure is saved before the user data makes the object findable, since from then
    // on HandleMessage forwards to it.
    previousWindowProc = reinterpret_cast<WNDPROC>(previous);
    subclassed = true;
    windowHandle = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return windowHandle;
}

// Does nothing for a window made by Create, whose flag was never set. The handle is kept, and
// HandleMessage falls back to the default procedure.
void CWindowWnd::Unsubclass() {
    if (!::IsWindow(windowHandle) || !subclassed)
        return;
    ::SetWindowLongPtrW(windowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousWindowProc));
    previousWindowProc = ::DefWindowProcW;
    subclassed = false;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (!::IsWindow(windowHandle))
        return;
    ::ShowWindow(windowHandle, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Blocks until the window is gone, with its owner disabled meanwhile. The loop takes messages for
// the whole thread, so its other windows stay alive.
UINT CWindowWnd::ShowModal() {
    // Without a window there is nothing to show and no loop to run.
    if (!::IsWindow(windowHandle))
        return 0;
    UINT result = 0;
    HWND owner = ::GetWindow(windowHandle, GW_OWNER);
    ::ShowWindow(windowHandle, SW_SHOWNORMAL);
    ::EnableWindow(owner, FALSE);
    MSG msg = {};
    BOOL got = TRUE;
    // The window is tested first, so once it is destroyed the loop ends instead of waiting for
    // another message.
    while (::IsWindow(windowHandle) && (got = ::GetMessageW(&msg, NULL, 0, 0)) != 0) {
        // Only a posted WM_CLOSE shows up here, as from Close: Close(1) makes the result 1, while
        // a sent one leaves it 0. The owner is enabled before the message is dispatched, because
        // with a disabled owner Windows could activate some other window when this one goes.
        if (msg.message == WM_CLOSE && msg.hwnd == windowHandle) {
            result = static_cast<UINT>(msg.wParam);
            ::EnableWindow(owner, TRUE);
            ::SetFocus(owner);
        }
        // The paint manager gets each message first; one it takes is not dispatched.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (msg.message == WM_QUIT)
            break;
    }
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
    // A quit taken here belongs to an outer loop as well.
    if (got == 0 && msg.message == WM_QUIT)
        ::PostQuitMessage(static_cast<int>(msg.wParam));
    return result;
}

void CWindowWnd::CenterWindow() {
    RECT dlg = {};
    ::GetWindowRect(windowHandle, &dlg);
    HWND owner = ::GetWindow(windowHandle, GW_OWNER);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(owner != NULL ? owner : windowHandle, MONITOR_DEFAULTTONEAREST),
                      &monitor);
    RECT work = monitor.rcWork;
    // The window is centred on its owner if it has one, otherwise on the work area, but the limits
    // below always come from the work area.
    RECT center = work;
    if (owner != NULL)
        ::GetWindowRect(owner, &center);
    int w = dlg.right - dlg.left;
    int h = dlg.bottom - dlg.top;
    // An owner from 100 to 900 and a window 400 wide give 500 - 200 = 300. If the result were 1700
    // on a work area ending at 1920, it would be pulled back to 1520.
    int x = (center.left + center.right) / 2 - w / 2;
    int y = (center.top + center.bottom) / 2 - h / 2;
    if (x < work.left)
        x = work.left;
    else if (x + w > work.right)
        x = work.right - w;
    if (y < work.top)
        y = work.top;
    else if (y + h > work.bottom)
        y = work.bottom - h;
    ::SetWindowPos(windowHandle, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT resourceId) {
    // Rounds up to a multiple of 16: 32 stays 32, 40 becomes 48.
    int cx = (::GetSystemMetrics(SM_CXICON) + 15) & ~15;
    int cy = (::GetSystemMetrics(SM_CYICON) + 15) & ~15;
    HICON big = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(resourceId),
                                                IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    ::SendMessageW(windowHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    HICON small = static_cast<HICON>(::LoadImageW(
        CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    ::SendMessageW(windowHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// The member hides the Win32 function of the same name, so the leading :: is needed to keep it
// from calling itself.
LRESULT CWindowWnd::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(windowHandle, message, wParam, lParam);
}

LRESULT CWindowWnd::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(windowHandle, message, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rect = {};
    if (!::GetClientRect(windowHandle, &rect))
        return;
    // -1 keeps the current extent in that direction.
    if (cx != -1)
        rect.right = cx;
    if (cy != -1)
        rect.bottom = cy;
    LONG style = static_cast<LONG>(::GetWindowLongW(windowHandle, GWL_STYLE));
    // For a child window GetMenu does not return a menu handle, so the style is checked first.
    BOOL hasMenu = (style & WS_CHILD) == 0 && ::GetMenu(windowHandle) != NULL;
    // The rectangle grows outward around the client area. With borders of 8 and a caption part of
    // 31, 400 by 300 becomes -8, -31, 408, 308, a window of 416 by 339.
    if (::AdjustWindowRectEx(&rect, static_cast<DWORD>(style), hasMenu,
                             static_cast<DWORD>(::GetWindowLongW(windowHandle, GWL_EXSTYLE)))) {
        ::SetWindowPos(windowHandle, NULL, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteMessage(ObjectSlot::UserData, window, message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteMessage(ObjectSlot::Property, window, message, wParam, lParam);
}

LRESULT CWindowWnd::RouteMessage(ObjectSlot slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = NULL;
    // This message carries the pointer Create passed in. Handle and object are stored before
    // HandleMessage sees anything, because handlers use the handle while CreateWindowExW is still
    // running.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        self = static_cast<CWindowWnd*>(create->lpCreateParams);
        if (self != NULL) {
            self->windowHandle = window;
            StoreObject(slot, window, self);
        }
    } else {
        self = LoadObject(slot, window);
        // The order is strict: the old procedure runs while it is still known, Unsubclass needs
        // the handle before it is cleared, and OnFinalMessage comes last. The object is not
        // touched after that, so an override may delete it.
        if (message == WM_NCDESTROY && self != NULL) {
            LRESULT result = ::CallWindowProcW(self->previousWindowProc, window, message, wParam, lParam);
            StoreObject(slot, window, NULL);
            if (self->subclassed)
                self->Unsubclass();
            self->windowHandle = NULL;
            self->OnFinalMessage(window);
            return result;
        }
    }
    // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object and get default
    // handling.
    if (self != NULL)
        return self->HandleMessage(message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace SkinUI
