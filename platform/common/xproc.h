// The agreement between the windowing area (user32) and the cross-process window directory: how top-level
// windows of one process become visible to FindWindowW, IsWindow and PostMessageW in other processes of
// the same user.
//
// Window handles are process-unique and machine-unique: the owning process id sits in the high 32 bits
// of the handle value, a per-process serial in the low 32 bits (never 0).
#pragma once
#include "win32/types.h"

#include <cstddef>
#include <functional>

namespace skinwin32::xproc {

inline DWORD owner_pid_of(HWND window) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(window) >> 32);
}

// --- provided by the window directory, called by user32 ---

// Makes a top-level window findable by class and title (called on creation and on every title change).
void publish_window(HWND window, LPCWSTR className, LPCWSTR title);
// Removes it again (on destruction).
void withdraw_window(HWND window);
// The first window of another process of this user, after `after` in directory order (null: from the
// start), whose class and title match the way FindWindowW matches them (ignoring case; a null class or
// title matches anything). Null when there is none.
HWND find_window(LPCWSTR className, LPCWSTR title, HWND after);
// True while the window of another process still exists.
bool is_remote_window(HWND window);
// Queues the message in the owning process's queue. FALSE with a last error when the window does not
// exist or its process cannot be reached. Never blocks for long.
BOOL post_remote(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A descriptor that becomes readable when messages from other processes are waiting; -1 when this process
// has published no window yet, and while a message waits for room in its window's full queue (reading
// then would only spin).
int wait_descriptor();
// Reads a bounded batch of waiting messages and hands each, in arrival order, to `deliver` (on the calling
// thread), which returns false when the window's queue is full: that message and those after it are kept
// and offered again on the next call, and meanwhile nothing more is read, so that senders find the socket
// full and their posts fail with ERROR_NOT_ENOUGH_QUOTA. Malformed, oversized or foreign datagrams are
// dropped and logged, and so are messages that are not safe to take from another process (see
// safe_from_outside). Returns how many messages were delivered.
size_t drain(const std::function<bool(HWND, UINT, WPARAM, LPARAM)>& deliver);
// Whether a message with this number may come from another process, which can only give plain numbers.
bool safe_from_outside(UINT message);

// --- provided by the window directory, called by the process services ---

// Withdraws every window of this process at once (process end, ExitProcess).
void withdraw_all();

} // namespace skinwin32::xproc
