// Window classes: registration, lookup (names ignore case, as Windows compares them), class longs.
#include "user32_private.h"

#include "platform/common/utf_convert.h"

#include <cstdio>
#include <list>

namespace skinwin32::user {
namespace {
// Keeps the process's window classes in one linked list and answers the Win32 class calls from it.
// Both registration calls end in register_class, which checks the request and appends an entry;
// later calls reach that entry by name or atom through find_class, or from a window through its
// cls pointer. g_class_lock guards walks and changes of the list, but it is released before
// find_class returns, so callers hold a bare pointer into the list. The mutex is not recursive:
// find_class must not be called while it is held.
std::mutex g_class_lock;
// A std::list keeps an element's address stable while others are added or removed, which the
// pointers from find_class and Window::cls depend on. A vector would break them when it grew.
std::list<WndClass>& classes() {
    static std::list<WndClass> list;
    return list;
}
ATOM g_next_atom = 0xC000;

// Returns the new atom, or 0 with the last error set. A name must be a real, non-empty string; an
// atom in its place is refused before anything dereferences it.
ATOM register_class(const WNDCLASSEXW& wc) {
    if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && !*wc.lpszClassName) ||
        IS_INTRESOURCE(wc.lpszClassName) || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> g(g_class_lock);
    std::u16string key = fold_case(wc.lpszClassName);
    // The existing entry decides the clash: a global class blocks its name for every instance, a
    // local one just for its own. Two instances can therefore each hold a local "Panel", and
    // "PANEL" clashes with "Panel" because the folded keys are compared.
    for (WndClass& c : classes())
        if (c.key == key && (c.global || c.instance == wc.hInstance)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    WndClass c;
    c.name = wc.lpszClassName;
    c.key = key;
    // Taken under the lock and after the duplicate test, so a refused registration uses up no
    // atom.
    c.atom = g_next_atom++;
    c.style = wc.style;
    c.proc = wc.lpfnWndProc;
    c.clsExtra = wc.cbClsExtra;
    c.wndExtra = wc.cbWndExtra;
    c.instance = wc.hInstance;
    c.icon = wc.hIcon;
    c.iconSmall = wc.hIconSm;
    c.cursor = wc.hCursor;
    c.background = wc.hbrBackground;
    c.global = (wc.style & CS_GLOBALCLASS) != 0;
    classes().push_back(c);
    return c.atom;
}
} // namespace

// The same folding as the window directory of other processes, so a name matches alike in and out of
// this process.
std::u16string fold_case(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& ch : out)
        ch = fold_upper(ch);
    return out;
}

// Null becomes an empty string, since building a u16string from a null pointer is undefined.
std::u16string to_u16(LPCWSTR s) {
    return s ? std::u16string(s) : std::u16string();
}

WndClass* find_class(LPCWSTR name, HINSTANCE instance) {
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> g(g_class_lock);
    // An atom identifies one entry by itself, so the instance plays no part in this branch.
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (WndClass& c : classes())
            if (c.atom == atom)
                return &c;
        return nullptr;
    }
    std::u16string key = fold_case(name);
    // The fallback when no entry has the asked instance. It can end up holding another instance's
    // local class even if an instance was given, which is why the callers check global and
    // instance again.
    WndClass* global = nullptr;
    for (WndClass& c : classes()) {
        if (c.key != key)
            continue;
        // A class of the asked instance wins; otherwise a global class; a local class of another
        // instance is still found when the caller passed no instance.
        if (c.instance == instance)
            return &c;
        if (c.global || !instance || !global)
            global = &c;
    }
    return global;
}

} // namespace skinwin32::user

using namespace skinwin32::user;

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex = {};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return register_class(ex);
}

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
    // The size must match exactly, as it shows which layout of the structure the caller filled in.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return register_class(*wc);
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    WndClass* c = find_class(className, instance);
    if (!c || (!c->global && c->instance != instance && instance)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows point at their class entry through cls, so it has to stay while the count is above
    // zero.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Locked here rather than at the top because find_class takes the same mutex. The entry is
    // matched by address, so a class of the same name from another instance stays.
    std::lock_guard<std::mutex> g(g_class_lock);
    classes().remove_if([c](const WndClass& k) { return &k == c; });
    return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc) {
    if (!wc || !className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WndClass* c = find_class(className, instance);
    if (!c || (!c->global && instance && c->instance != instance)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    // The instance and name echo the caller's arguments, not the stored ones: a query by atom gets
    // the atom back in lpszClassName.
    wc->hInstance = instance;
    wc->hIcon = c->icon;
    wc->hIconSm = c->iconSmall;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = nullptr;
    wc->lpszClassName = className;
    return c->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wc) {
    WNDCLASSEXW ex = {};
    ex.cbSize = sizeof ex;
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The result goes through a local structure, so the caller's wc is untouched when the lookup
    // fails.
    BOOL ok = GetClassInfoExW(instance, className, &ex);
    if (!ok)
        return FALSE;
    wc->style = ex.style;
    wc->lpfnWndProc = ex.lpfnWndProc;
    wc->cbClsExtra = ex.cbClsExtra;
    wc->cbWndExtra = ex.cbWndExtra;
    wc->hInstance = ex.hInstance;
    wc->hIcon = ex.hIcon;
    wc->hCursor = ex.hCursor;
    wc->hbrBackground = ex.hbrBackground;
    wc->lpszMenuName = nullptr;
    wc->lpszClassName = ex.lpszClassName;
    return ok;
}

int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int count) {
    Window* w = window_or_error(window);
    if (!w)
        return 0;
    if (!buffer || count <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string& name = w->cls->name;
    int n = static_cast<int>(name.size());
    // One unit is kept for the terminator: "Button" with a count of 4 is cut to "But" and returns
    // 3.
    if (n > count - 1)
        n = count - 1;
    name.copy(buffer, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND window, int index) {
    Window* w = window_or_error(window);
    if (!w)
        return 0;
    switch (index) {
    case GCL_STYLE:
        return w->cls->style;
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(w->cls->icon);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(w->cls->background);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(w->cls->proc);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

DWORD WINAPI GetClassLongW(HWND window, int index) {
    return static_cast<DWORD>(GetClassLongPtrW(window, index));
}

ULONG_PTR WINAPI SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
    Window* w = window_or_error(window);
    if (!w)
        return 0;
    // Read before the switch overwrites it. The entry is shared, so a change shows through every
    // window of the class; a new style does not recompute the global flag set at registration.
    ULONG_PTR old = GetClassLongPtrW(window, index);
    switch (index) {
    case GCL_STYLE:
        w->cls->style = static_cast<UINT>(value);
        break;
    case GCLP_HCURSOR:
        w->cls->cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        w->cls->icon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HBRBACKGROUND:
        w->cls->background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_WNDPROC:
        w->cls->proc = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}
