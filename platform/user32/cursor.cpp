// Cursors, icons and the caret. System cursors and icons are shared handles that carry their resource
// number; the display draws the shape. Icons and cursors from a module's resources are not loaded.
#include "user32_private.h"

namespace skinwin32::user {
namespace {
// Hands out tagged numbers as cursor and icon handles and tracks the current cursor, the show
// count and the caret. A handle is a tag in the top byte of a 32-bit value joined with the
// resource number, so 32512 (0x7F00) becomes cursor 0x7C007F00, and no memory stands behind it.
// SetCursor undoes the tag to tell the display driver which shape to draw. The cursor and show
// count are shared by the whole process, while the caret lives in the queue that current_queue
// returns.
constexpr uintptr_t kCursorTag = 0x7C000000;
constexpr uintptr_t kIconTag = 0x7D000000;
HCURSOR g_cursor = nullptr;
int g_show_count = 0;

bool system_cursor_id(uintptr_t id) {
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}
} // namespace
} // namespace skinwin32::user

using namespace skinwin32::user;

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // System cursors are asked for with a null instance and a numeric name; anything else would
    // need a module's resources.
    if (instance || !IS_INTRESOURCE(name)) {
        USER_FIXME_ONCE("LoadCursorW: cursors from module resources are not loaded");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (!system_cursor_id(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(kCursorTag | id);
}

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (instance || !IS_INTRESOURCE(name)) {
        USER_FIXME_ONCE("LoadIconW: icons from module resources are not loaded");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id < 32512 || id > 32518) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(kIconTag | id);
}

// The file flag is tested first because the name is then a path, not a resource. The requested
// size is ignored.
HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int, int, UINT flags) {
    if (flags & LR_LOADFROMFILE) {
        USER_FIXME_ONCE("LoadImageW: images from files are not loaded");
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    switch (type) {
    case IMAGE_CURSOR: return LoadCursorW(instance, name);
    case IMAGE_ICON: return LoadIconW(instance, name);
    default:
        USER_FIXME_ONCE("LoadImageW: bitmaps are not loaded");
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    // The driver is called just when the handle changes, as WM_SETCURSOR can repeat the same
    // cursor at every mouse move. Null or an untagged handle is sent as 0.
    if (old != cursor && driver()) {
        uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
        driver()->set_cursor((v & 0xFF000000) == kCursorTag ? static_cast<int>(v & 0xFFFF) : 0);
    }
    return old;
}

HCURSOR WINAPI GetCursor() { return g_cursor; }

// Returns the count after the change: from 0, hiding twice and showing once gives -1, -2, -1. The
// driver is not told.
int WINAPI ShowCursor(BOOL show) {
    g_show_count += show ? 1 : -1;
    return g_show_count;
}

BOOL WINAPI DestroyIcon(HICON icon) {
    uintptr_t v = reinterpret_cast<uintptr_t>(icon);
    // Both tags are accepted because DestroyCursor forwards here.
    if ((v & 0xFF000000) == kIconTag || (v & 0xFF000000) == kCursorTag)
        return TRUE; // shared system images outlive every caller
    SetLastError(1402);
    return FALSE;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

BOOL WINAPI CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    Queue* q = current_queue();
    q->caretWindow = hwnd;
    // A zero width or height becomes 1, so the caret has a visible extent.
    q->caretSize = SIZE{width ? width : 1, height ? height : 1};
    // A new caret starts hidden once, so it takes one ShowCaret to bring the count to zero.
    q->caretHidden = 1;
    USER_FIXME_ONCE("the system caret is tracked but not drawn");
    return TRUE;
}

BOOL WINAPI DestroyCaret() {
    Queue* q = current_queue();
    // A non-null caretWindow is what marks a caret as existing; the other caret calls test the
    // same field.
    if (!q->caretWindow)
        return FALSE;
    q->caretWindow = nullptr;
    return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y) {
    Queue* q = current_queue();
    if (!q->caretWindow)
        return FALSE;
    q->caretPos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT point) {
    Queue* q = current_queue();
    if (!point || !q->caretWindow)
        return FALSE;
    *point = q->caretPos;
    return TRUE;
}

BOOL WINAPI ShowCaret(HWND hwnd) {
    Queue* q = current_queue();
    // A null hwnd stands for whichever window owns the caret; a different window is refused.
    if (!q->caretWindow || (hwnd && hwnd != q->caretWindow))
        return FALSE;
    // Hides add up but shows do not go below zero: after two HideCaret calls on a new caret the
    // count is 3 and needs three ShowCaret calls.
    if (q->caretHidden > 0)
        q->caretHidden--;
    return TRUE;
}

BOOL WINAPI HideCaret(HWND hwnd) {
    Queue* q = current_queue();
    if (!q->caretWindow || (hwnd && hwnd != q->caretWindow))
        return FALSE;
    q->caretHidden++;
    return TRUE;
}

UINT WINAPI GetCaretBlinkTime() { return 530; }

BOOL WINAPI MessageBeep(UINT) { return TRUE; }
