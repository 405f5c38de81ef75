// Message queues: one per thread. Sent messages run at once (or, from another thread, wait for the
// owner); posted messages queue, up to the quota. Retrieval follows Windows' order: messages sent from
// other threads, then posted messages, then input, then WM_QUIT, then WM_PAINT, then WM_TIMER. Messages
// posted by other processes are read in bounded batches: the next batch only once this thread has taken
// the last one and its paints and timers have had a turn, so that a flood from outside can neither starve
// the window nor fill its memory. A thread with nothing to do sleeps in poll() on the display, the
// cross-process directory and its own wake descriptor.
#include "platform/common/process.h"
#include "platform/common/xproc.h"
#include "user32_private.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace skinwin32::user {
namespace {
std::mutex g_queues_lock;
std::map<DWORD, Queue*>& queues() {
    static std::map<DWORD, Queue*> m;
    return m;
}

// Owns the calling thread's queue; the queue stays registered for posting while the thread lives.
struct QueueHolder {
    Queue* queue = nullptr;
    ~QueueHolder() {
        if (!queue)
            return;
        // A thread's windows end with it, as on Windows.
        for (HWND top : top_level_windows())
            if (Window* w = get_window(top); w && w->queue == queue)
                DestroyWindow(top);
        std::vector<HWND> left;
        for_each_window([&](Window* w) {
            if (w->queue == queue)
                left.push_back(w->handle);
        });
        for (HWND h : left)
            unregister_window(h);
        {
            std::lock_guard<std::mutex> g(g_queues_lock);
            queues().erase(queue->threadId);
        }
        if (queue->wakeFd >= 0)
            close(queue->wakeFd);
        delete queue;
    }
};
thread_local QueueHolder t_queue;

bool in_range(UINT message, UINT minMsg, UINT maxMsg) {
    if (minMsg == 0 && maxMsg == 0)
        return true;
    if (maxMsg < minMsg) // Windows reads an inverted range as "everything outside"
        return message <= maxMsg || message >= minMsg;
    return message >= minMsg && message <= maxMsg;
}

bool window_matches(HWND msgWindow, HWND filter) {
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
        return msgWindow == nullptr;
    return msgWindow == filter || IsChild(filter, msgWindow);
}

bool take_from(std::deque<MSG>& list, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!window_matches(it->hwnd, filter) || !in_range(it->message, minMsg, maxMsg))
            continue;
        *out = *it;
        if (remove)
            list.erase(it);
        return true;
    }
    return false;
}

HWND find_paint_window(HWND filter, DWORD thread) {
    // Parents paint before their children, topmost windows first.
    std::function<HWND(HWND)> walk = [&](HWND h) -> HWND {
        Window* w = get_window(h);
        if (!w || w->threadId != thread)
            return nullptr;
        if (needs_paint(w) && window_matches(h, filter))
            return h;
        for (HWND child : w->children)
            if (HWND found = walk(child))
                return found;
        return nullptr;
    };
    for (HWND top : top_level_windows())
        if (HWND found = walk(top))
            return found;
    return nullptr;
}

bool queue_full(const Queue* q) {
    return q->posted.size() + q->outside.size() >= kPostedQuota;
}

// Appends to the window's queue unless it holds its quota already (then FALSE with the Windows error).
BOOL post_within_quota(Queue* q, const MSG& msg) {
    {
        std::lock_guard<std::mutex> g(q->lock);
        if (queue_full(q)) {
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        }
        q->posted.push_back(msg);
    }
    if (q != current_queue())
        wake_queue(q);
    return TRUE;
}

// System messages (below WM_USER) whose wParam or lParam is a pointer, which Windows refuses to post
// (ERROR_MESSAGE_SYNC_ONLY): the memory could be gone by the time the message is taken, and in another
// process the address means nothing. The standard controls' messages are included although this layer
// has none of those controls, so that a post that fails on Windows fails here as well. WM_NOTIFY is not
// among them: Windows posts it like any number (its receivers must not trust it from outside, and the
// cross-process channel refuses it).
bool carries_pointer(UINT message, WPARAM wParam) {
    static constexpr UINT kPointerMessages[] = {
        0x0001, // WM_CREATE: CREATESTRUCT
        0x000C, // WM_SETTEXT: text
        0x000D, // WM_GETTEXT: buffer
        0x001A, // WM_SETTINGCHANGE / WM_WININICHANGE: section name
        0x001B, // WM_DEVMODECHANGE: device name
        0x0024, // WM_GETMINMAXINFO: MINMAXINFO
        0x002B, // WM_DRAWITEM: DRAWITEMSTRUCT
        0x002C, // WM_MEASUREITEM: MEASUREITEMSTRUCT
        0x002D, // WM_DELETEITEM: DELETEITEMSTRUCT
        0x0039, // WM_COMPAREITEM: COMPAREITEMSTRUCT
        0x0046, // WM_WINDOWPOSCHANGING: WINDOWPOS
        0x0047, // WM_WINDOWPOSCHANGED: WINDOWPOS
        0x004A, // WM_COPYDATA: COPYDATASTRUCT
        0x0053, // WM_HELP: HELPINFO
        0x007C, // WM_STYLECHANGING: STYLESTRUCT
        0x007D, // WM_STYLECHANGED: STYLESTRUCT
        0x0081, // WM_NCCREATE: CREATESTRUCT
        0x0083, // WM_NCCALCSIZE: RECT or NCCALCSIZE_PARAMS
        0x0087, // WM_GETDLGCODE: MSG
        0x00B0, // EM_GETSEL: two DWORDs
        0x00B2, // EM_GETRECT
        0x00B3, // EM_SETRECT
        0x00B4, // EM_SETRECTNP
        0x00C2, // EM_REPLACESEL
        0x00C4, // EM_GETLINE
        0x00CB, // EM_SETTABSTOPS
        0x0140, // CB_GETEDITSEL
        0x0143, // CB_ADDSTRING
        0x0145, // CB_DIR
        0x0148, // CB_GETLBTEXT
        0x014A, // CB_INSERTSTRING
        0x014C, // CB_FINDSTRING
        0x014D, // CB_SELECTSTRING
        0x0152, // CB_GETDROPPEDCONTROLRECT
        0x0158, // CB_FINDSTRINGEXACT
        0x0180, // LB_ADDSTRING
        0x0181, // LB_INSERTSTRING
        0x0189, // LB_GETTEXT
        0x018C, // LB_SELECTSTRING
        0x018D, // LB_DIR
        0x018F, // LB_FINDSTRING
        0x0191, // LB_GETSELITEMS
        0x0192, // LB_SETTABSTOPS
        0x0196, // LB_ADDFILE
        0x0198, // LB_GETITEMRECT
        0x01A2, // LB_FINDSTRINGEXACT
        0x0213, // WM_NEXTMENU: MDINEXTMENU
        0x0214, // WM_SIZING: RECT
        0x0216, // WM_MOVING: RECT
        0x0220, // WM_MDICREATE: MDICREATESTRUCT
        0x0229, // WM_MDIGETACTIVE: BOOL
        0x030C, // WM_ASKCBFORMATNAME: buffer
    };
    constexpr UINT kDeviceChange = 0x0219; // WM_DEVICECHANGE: a DEV_BROADCAST_HDR for events 0x8000 and up
    if (message == kDeviceChange)
        return (wParam & 0x8000) != 0;
    return std::find(std::begin(kPointerMessages), std::end(kPointerMessages), message) !=
           std::end(kPointerMessages);
}

// Messages from other processes (already checked by the directory: plain numbers only) join the owner
// thread's queue; false when it holds its quota, so that the directory keeps them and reads no more.
bool deliver_remote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = get_window(hwnd);
    if (!w)
        return true; // gone meanwhile: dropped
    MSG msg{hwnd, message, wParam, lParam, message_time_now(), cursor_pos()};
    {
        std::lock_guard<std::mutex> g(w->queue->lock);
        if (queue_full(w->queue))
            return false;
        w->queue->outside.push_back(msg);
    }
    if (w->queue != current_queue())
        wake_queue(w->queue);
    return true;
}

bool is_button_message(UINT message) {
    return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

void pump_sources() {
    // Input is given its window and hit-test code as it is read, by the capture of that moment. While a
    // button message still waits here, what follows it stays with the display: the window may end its
    // capture on that message, and a press read before then would go to the old capture.
    bool buttonWaiting = false;
    if (Queue* q = current_queue()) {
        std::lock_guard<std::mutex> g(q->lock);
        buttonWaiting = std::any_of(q->input.begin(), q->input.end(),
                                    [](const MSG& m) { return is_button_message(m.message); });
    }
    if (const backend::Driver* d = driver(); d && !buttonWaiting)
        d->pump(input_event);
    input_tick();
}

// The next message from outside that passes the filter; the flag notes when a batch is used up.
bool take_outside(Queue* q, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out) {
    std::lock_guard<std::mutex> g(q->lock);
    if (!take_from(q->outside, filter, minMsg, maxMsg, remove, out))
        return false;
    if (q->outside.empty() && remove)
        q->othersTurn = true;
    q->lastTime = out->time;
    q->lastPos = out->pt;
    return true;
}
} // namespace

DWORD current_thread_id() {
    thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

int64_t now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

DWORD message_time_now() {
    return static_cast<DWORD>(now_ms());
}

Queue* current_queue() {
    if (!t_queue.queue) {
        auto* q = new Queue;
        q->threadId = current_thread_id();
        q->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::lock_guard<std::mutex> g(g_queues_lock);
        queues()[q->threadId] = q;
        t_queue.queue = q;
    }
    return t_queue.queue;
}

Queue* queue_of_thread(DWORD threadId) {
    std::lock_guard<std::mutex> g(g_queues_lock);
    auto it = queues().find(threadId);
    return it == queues().end() ? nullptr : it->second;
}

void wake_queue(Queue* q) {
    if (q && q->wakeFd >= 0) {
        uint64_t one = 1;
        (void)!write(q->wakeFd, &one, sizeof one);
    }
}

void post_input(Queue* q, const MSG& msg) {
    std::lock_guard<std::mutex> g(q->lock);
    q->input.push_back(msg);
}

void process_cross_sends(Queue* q) {
    for (;;) {
        CrossSend* s = nullptr;
        {
            std::lock_guard<std::mutex> g(q->lock);
            if (q->sends.empty())
                return;
            s = q->sends.front();
            q->sends.pop_front();
        }
        q->sendDepth++;
        LRESULT r = 0;
        if (Window* w = get_window(s->window))
            r = call_window_proc(w->proc, s->window, s->message, s->wParam, s->lParam);
        q->sendDepth--;
        {
            std::lock_guard<std::mutex> g(q->lock);
            s->result = r;
            s->done = true;
        }
        q->sendDone.notify_all();
    }
}

LRESULT send_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = get_window(hwnd);
    if (!w)
        return 0;
    if (w->threadId == current_thread_id())
        return call_window_proc(w->proc, hwnd, message, wParam, lParam);
    // Another thread of this process owns the window: queue the call and wait for its result, serving
    // calls sent to us meanwhile so that two threads sending to each other do not deadlock.
    Queue* target = w->queue;
    CrossSend s{hwnd, message, wParam, lParam};
    {
        std::lock_guard<std::mutex> g(target->lock);
        target->sends.push_back(&s);
    }
    wake_queue(target);
    Queue* self = current_queue();
    for (;;) {
        {
            std::unique_lock<std::mutex> g(target->lock);
            if (target->sendDone.wait_for(g, std::chrono::milliseconds(5), [&] { return s.done; }))
                return s.result;
        }
        process_cross_sends(self);
        if (!get_window(hwnd)) {
            std::lock_guard<std::mutex> g(target->lock);
            if (s.done)
                return s.result;
            for (auto it = target->sends.begin(); it != target->sends.end(); ++it)
                if (*it == &s) {
                    target->sends.erase(it);
                    return 0;
                }
        }
    }
}

bool peek_internal(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, UINT flags) {
    Queue* q = current_queue();
    bool remove = (flags & PM_REMOVE) != 0;
    free_graveyard();
    pump_sources();
    process_cross_sends(q);
    bool outsideEmpty;
    {
        std::lock_guard<std::mutex> g(q->lock);
        if (take_from(q->posted, filter, minMsg, maxMsg, remove, msg) ||
            take_from(q->input, filter, minMsg, maxMsg, remove, msg)) {
            q->lastTime = msg->time;
            q->lastPos = msg->pt;
            return true;
        }
        outsideEmpty = q->outside.empty();
    }
    // The next batch from outside is read only once the last one is used up and the others had a turn.
    if (outsideEmpty && !q->othersTurn)
        xproc::drain(deliver_remote);
    if (take_outside(q, filter, minMsg, maxMsg, remove, msg))
        return true;
    if (q->quit && in_range(WM_QUIT, minMsg, maxMsg)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, message_time_now(), cursor_pos()};
        if (remove)
            q->quit = false;
        return true;
    }
    if (in_range(WM_PAINT, minMsg, maxMsg))
        if (HWND h = find_paint_window(filter, q->threadId)) {
            *msg = MSG{h, WM_PAINT, 0, 0, message_time_now(), cursor_pos()};
            if (remove)
                q->othersTurn = false;
            return true;
        }
    if (timers_take(q, filter, minMsg, maxMsg, remove, msg)) {
        if (remove)
            q->othersTurn = false;
        return true;
    }
    // Nothing else is waiting: the others had their turn.
    if (q->othersTurn) {
        q->othersTurn = false;
        if (xproc::drain(deliver_remote) > 0 && take_outside(q, filter, minMsg, maxMsg, remove, msg))
            return true;
    }
    return false;
}

void wait_for_queue(Queue* q, int64_t timeoutMs) {
    flush_surfaces();
    pollfd fds[3];
    int n = 0;
    fds[n++] = pollfd{q->wakeFd, POLLIN, 0};
    if (const backend::Driver* d = driver())
        if (int fd = d->poll_fd(); fd >= 0)
            fds[n++] = pollfd{fd, POLLIN, 0};
    bool readsOutside;
    {
        // While messages from outside wait here (for a caller whose filter takes them), reading more would
        // not happen: waking for them would only spin.
        std::lock_guard<std::mutex> g(q->lock);
        readsOutside = q->outside.empty();
    }
    if (int fd = xproc::wait_descriptor(); fd >= 0 && readsOutside)
        fds[n++] = pollfd{fd, POLLIN, 0};
    int64_t due = timers_next_due(q, q->timerCheckTime);
    int64_t hover = input_next_due();
    if (hover >= 0 && (due < 0 || hover < due))
        due = hover;
    int timeout = -1;
    if (due >= 0) {
        int64_t left = due - now_ms();
        timeout = left < 0 ? 0 : static_cast<int>(left > 0x7fffffff ? 0x7fffffff : left);
    }
    if (timeoutMs >= 0 && (timeout < 0 || timeoutMs < timeout))
        timeout = static_cast<int>(timeoutMs);
    int r = poll(fds, static_cast<nfds_t>(n), timeout);
    if (r > 0 && (fds[0].revents & POLLIN)) {
        uint64_t counter;
        (void)!read(q->wakeFd, &counter, sizeof counter);
    }
}

} // namespace skinwin32::user

using namespace skinwin32;
using namespace skinwin32::user;

LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!get_window(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return send_message(hwnd, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (carries_pointer(message, wParam)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (!hwnd)
        return post_within_quota(current_queue(),
                                 MSG{nullptr, message, wParam, lParam, message_time_now(), cursor_pos()});
    if (hwnd == HWND_BROADCAST) {
        USER_FIXME_ONCE("PostMessageW to HWND_BROADCAST reaches only this process's top-level windows");
        for (HWND top : top_level_windows())
            PostMessageW(top, message, wParam, lParam);
        return TRUE;
    }
    Window* w = get_window(hwnd);
    if (!w) {
        if (xproc::owner_pid_of(hwnd) != static_cast<DWORD>(skinwin32::own_process_id()))
            return xproc::post_remote(hwnd, message, wParam, lParam);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return post_within_quota(w->queue, MSG{hwnd, message, wParam, lParam, message_time_now(), cursor_pos()});
}

BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (carries_pointer(message, wParam)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    Queue* q = queue_of_thread(threadId);
    if (!q) {
        SetLastError(1444);
        return FALSE;
    }
    return post_within_quota(q, MSG{nullptr, message, wParam, lParam, message_time_now(), cursor_pos()});
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT flags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MSG m;
    if (!peek_internal(&m, hwnd, minMsg, maxMsg, flags))
        return FALSE;
    *msg = m;
    return TRUE;
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) && !get_window(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    Queue* q = current_queue();
    MSG m;
    while (!peek_internal(&m, hwnd, minMsg, maxMsg, PM_REMOVE))
        wait_for_queue(q, -1);
    *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI WaitMessage() {
    Queue* q = current_queue();
    MSG m;
    if (!peek_internal(&m, nullptr, 0, 0, PM_NOREMOVE))
        wait_for_queue(q, -1);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    Queue* q = current_queue();
    q->quit = true;
    q->quitCode = exitCode;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam && timer_proc_is_live(current_queue(), msg)) {
        // The TIMERPROC runs instead of the window procedure; only one this thread's timers really carry,
        // so a posted WM_TIMER with a made-up lParam cannot jump anywhere. One from another process never
        // gets here with an lParam at all: the directory clears it on arrival, as no address from outside
        // names a procedure of ours.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        Queue* q = current_queue();
        q->procDepth++;
        proc(msg->hwnd, msg->message, msg->wParam, message_time_now());
        q->procDepth--;
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    Window* w = get_window(msg->hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->threadId != current_thread_id()) {
        SetLastError(1159);
        return 0;
    }
    return call_window_proc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    // The character of the key travels in the high word of the key's lParam bits 32..47 on our layer
    // (the display knows the keyboard layout); plain keys map through the virtual-key code.
    WCHAR ch = static_cast<WCHAR>((static_cast<ULONG_PTR>(msg->lParam) >> 32) & 0xFFFF);
    UINT vk = static_cast<UINT>(msg->wParam);
    if (!ch) {
        bool shift = GetKeyState(VK_SHIFT) < 0;
        if (vk >= 'A' && vk <= 'Z')
            ch = static_cast<WCHAR>(shift ? vk : vk - 'A' + 'a');
        else if (vk >= '0' && vk <= '9' && !shift)
            ch = static_cast<WCHAR>(vk);
        else if (vk == VK_SPACE)
            ch = u' ';
        else if (vk == VK_RETURN)
            ch = u'\r';
        else if (vk == VK_BACK)
            ch = 0x08;
        else if (vk == VK_TAB)
            ch = u'\t';
        else if (vk == VK_ESCAPE)
            ch = 0x1B;
        else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
            ch = static_cast<WCHAR>(u'0' + (vk - VK_NUMPAD0));
    }
    if (!ch)
        return FALSE;
    if (GetKeyState(VK_CONTROL) < 0 && ch >= u'a' && ch <= u'z')
        ch = static_cast<WCHAR>(ch - u'a' + 1);
    UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    Window* w = get_window(msg->hwnd);
    if (!w)
        return FALSE;
    // The character comes right after the key, before anything posted later; a character outside the
    // basic plane comes as its two surrogate halves, one message each.
    WCHAR low = static_cast<WCHAR>((static_cast<ULONG_PTR>(msg->lParam) >> 48) & 0xFFFF);
    std::lock_guard<std::mutex> g(w->queue->lock);
    if (low >= 0xDC00 && low < 0xE000 && ch >= 0xD800 && ch < 0xDC00)
        w->queue->posted.push_front(
            MSG{msg->hwnd, charMsg, low, msg->lParam & 0xFFFFFFFF, msg->time, msg->pt});
    w->queue->posted.push_front(MSG{msg->hwnd, charMsg, ch, msg->lParam & 0xFFFFFFFF, msg->time, msg->pt});
    return TRUE;
}

LONG WINAPI GetMessageTime() {
    return static_cast<LONG>(current_queue()->lastTime);
}

DWORD WINAPI GetMessagePos() {
    POINT p = current_queue()->lastPos;
    return static_cast<DWORD>(MAKELONG(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)));
}

BOOL WINAPI InSendMessage() {
    return current_queue()->sendDepth > 0 ? TRUE : FALSE;
}

DWORD WINAPI InSendMessageEx(LPVOID) {
    return current_queue()->sendDepth > 0 ? ISMEX_SEND : ISMEX_NOSEND;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
    Queue* q = current_queue();
    DWORD status = 0;
    {
        std::lock_guard<std::mutex> g(q->lock);
        if (!q->posted.empty() || !q->outside.empty())
            status |= QS_POSTMESSAGE;
        for (const MSG& m : q->input)
            status |= m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST        ? QS_KEY
                      : m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE ? QS_MOUSEMOVE
                                                                                 : QS_MOUSEBUTTON;
        if (!q->sends.empty())
            status |= QS_SENDMESSAGE;
    }
    if (find_paint_window(nullptr, q->threadId))
        status |= QS_PAINT;
    int64_t due = timers_next_due(q);
    if (due >= 0 && due <= now_ms())
        status |= QS_TIMER;
    status &= flags;
    return status << 16 | status;
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) {
    static std::mutex lock;
    static std::map<std::u16string, UINT> names;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> g(lock);
    std::u16string key = fold_case(name);
    auto it = names.find(key);
    if (it != names.end())
        return it->second;
    UINT id = 0xC000 + static_cast<UINT>(names.size());
    names[key] = id;
    return id;
}
