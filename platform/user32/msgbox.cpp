// Message boxes: the display shows them (the headless display writes them to stderr).
#include "user32_private.h"

using namespace skinwin32::user;

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (owner && !get_window(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const skinwin32::backend::Driver* d = driver();
    if (!d)
        return 0;
    flush_surfaces();
    return d->message_box(owner, text ? text : u"", caption ? caption : u"Error", type);
}
