// Timers: per (window, id) and per thread (no window). WM_TIMER is generated, not queued: it comes only
// when nothing else is waiting, and a due timer yields one message until it is retrieved again.
#include "user32_private.h"

#include <algorithm>

namespace skinwin32::user {

// Keeps the timer list of each queue and turns entries that are due into WM_TIMER messages.
// SetTimer adds or re-arms an entry, timers_take picks a due one and builds its message on demand,
// and KillTimer or the destruction of the window erases it. An entry is identified by window and
// id together, a null window marking a thread timer.
void timers_window_destroyed(Queue* q, HWND hwnd) {
    auto& t = q->timers;
    t.erase(std::remove_if(t.begin(), t.end(), [hwnd](const Timer& x) { return x.window == hwnd; }), t.end());
}

// The value -1 serves both as "none seen yet" inside the loop and as the result when there are no
// timers.
int64_t timers_next_due(Queue* q) {
    int64_t due = -1;
    for (const Timer& t : q->timers)
        if (due < 0 || t.due < due)
            due = t.due;
    return due;
}

bool timers_take(Queue* q, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out) {
    // 0,0 means no range. A range with maxMsg below minMsg wraps around: 0x200 to 0x113 still
    // admits WM_TIMER (0x113), 0x200 to 0x100 does not.
    bool rangeOk = (minMsg == 0 && maxMsg == 0) || (WM_TIMER >= minMsg && WM_TIMER <= maxMsg) ||
                   (maxMsg < minMsg && (WM_TIMER <= maxMsg || WM_TIMER >= minMsg));
    if (!rangeOk)
        return false;
    int64_t now = now_ms();
    Timer* best = nullptr;
    for (Timer& t : q->timers) {
        if (t.due > now)
            continue;
        if (filter && filter != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) && t.window != filter &&
            !IsChild(filter, t.window))
            continue;
        if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) && t.window)
            continue;
        // The strict comparison lets the earlier list entry win when two are due at the same time.
        if (!best || t.due < best->due)
            best = &t;
    }
    if (!best)
        return false;
    *out = MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
               static_cast<DWORD>(now), cursor_pos()};
    // Counting from now drops missed periods: interval 100, due at 1000 and taken at 1350 gives
    // 1450. Without remove the timer stays due.
    if (remove)
        best->due = now + best->interval;
    q->lastTime = out->time;
    return true;
}

} // namespace skinwin32::user

using namespace skinwin32::user;

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    Queue* q = current_queue();
    if (hwnd) {
        Window* w = window_or_error(hwnd);
        if (!w)
            return 0;
        if (w->threadId != current_thread_id()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    if (elapse < USER_TIMER_MINIMUM)
        elapse = USER_TIMER_MINIMUM;
    if (elapse > USER_TIMER_MAXIMUM)
        elapse = USER_TIMER_MAXIMUM;
    if (!hwnd) {
        // Thread timers get an identifier of their own unless an existing one is re-armed.
        bool exists = false;
        for (const Timer& t : q->timers)
            if (!t.window && t.id == id && id)
                exists = true;
        if (!exists) {
            // The first identifier handed out is 0x7FFF; after 0xFFFF the count resumes at 0x8000.
            static UINT_PTR next = 0x7FFE;
            for (;;) {
                ++next;
                if (next > 0xFFFF)
                    next = 0x8000;
                bool used = false;
                for (const Timer& t : q->timers)
                    used |= !t.window && t.id == next;
                if (!used)
                    break;
            }
            id = next;
        }
    }
    for (Timer& t : q->timers)
        if (t.window == hwnd && t.id == id) {
            t.interval = elapse;
            t.proc = proc;
            t.due = now_ms() + elapse;
            // Zero would read as failure, so a window timer with id 0 returns 1, though it stays
            // stored under 0.
            return hwnd ? (id ? id : 1) : id;
        }
    q->timers.push_back(Timer{hwnd, id, elapse, proc, now_ms() + elapse});
    return hwnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    Queue* q = current_queue();
    if (hwnd && !get_window(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto& timers = q->timers;
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->window == hwnd && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    SetLastError(1402 /* ERROR_INVALID_TIMER_HANDLE? */);
    return FALSE;
}
