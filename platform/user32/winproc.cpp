// Calling window procedures.
#include "user32_private.h"

namespace skinwin32::user {

// Runs a window procedure with the current queue's procDepth raised for the length of the call, so
// nested calls stack up; a null procedure returns 0 before the queue is touched.
LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc)
        return 0;
    Queue* q = current_queue();
    q->procDepth++;
    LRESULT result = proc(hwnd, message, wParam, lParam);
    q->procDepth--;
    return result;
}

} // namespace skinwin32::user

using namespace skinwin32::user;

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc)
        return 0;
    return call_window_proc(proc, hwnd, message, wParam, lParam);
}
