// The cross-process window directory: publishing this process's top-level windows, finding and posting
// to those of other processes of the same user.
#include "platform/common/xproc.h"
#include "platform/common/utf_convert.h"
#include "platform/common/xproc_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace skinwin32::xproc {

using namespace detail;

namespace {

// How many datagrams one drain reads at most: a flood of posts from outside then reaches the queue in
// slices, and input, paints and timers get their turn between them.
constexpr size_t kBatch = 64;

struct Arrived {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct State {
    std::mutex lock;
    int fd = -1;
    Folder folder;    // held open from the first published window to the last withdrawn one
    std::string base; // "<pid>.<start>" once published
    std::vector<WindowRecord> windows;
    // Serialises drains, so that messages kept for a full queue keep their place in the order.
    std::mutex drainLock;
    std::vector<Arrived> pending; // read, not yet taken by their queue (under drainLock)
    bool blocked = false;         // pending is not empty (under lock)
};

// After fork the child owns none of the parent's windows, and must neither answer on its socket nor
// remove its files.
void forget_after_fork();

State& state() {
    static State* shared = [] {
        pthread_atfork(nullptr, nullptr, forget_after_fork);
        return new State; // never destroyed: process_end may run from exit handlers
    }();
    return *shared;
}

void forget_after_fork() {
    State& s = state();
    if (s.fd >= 0)
        close(s.fd);
    s.~State();
    new (&s) State;
}

uint64_t handle_value(HWND window) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window));
}

HWND handle_of(uint64_t value) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

// As FindWindowW compares: ignoring case; only a null text matches anything (an empty title matches
// untitled windows, and no class is called "").
bool text_matches(LPCWSTR wanted, const std::u16string& actual) {
    if (!wanted)
        return true;
    return equal_ignoring_case(std::u16string_view(wanted), actual);
}

// Only our own two files, through the folder we created them in, whatever its path names by now.
void remove_files(State& s) {
    if (s.base.empty() || !s.folder)
        return;
    unlinkat(s.folder.fd(), (s.base + ".windows").c_str(), 0);
    unlinkat(s.folder.fd(), (s.base + ".sock").c_str(), 0);
}

void close_channel(State& s) {
    remove_files(s);
    if (s.fd >= 0)
        close(s.fd);
    s.fd = -1;
    s.base.clear();
    s.folder = Folder();
    s.blocked = false;
}

// Said once per reason: a process whose windows other processes cannot find must say so, or a launcher
// waiting for its window waits in silence.
void cannot_publish(const std::string& why) {
    log_once("other processes cannot find this process's windows: " + why);
}

void write_entry(State& s) {
    if (!write_file_atomically(s.folder.fd(), s.base + ".windows", encode_windows(s.windows)))
        cannot_publish("cannot write " + s.folder.path() + "/" + s.base + ".windows: " + strerror(errno));
}

// The runtime folder, for publishing and for looking alike; without one, this process and the others
// cannot see each other's windows, which is said once per reason.
Folder usable_folder() {
    std::string why;
    Folder folder = open_runtime_folder(why);
    if (!folder)
        log_once(why + "; windows of this process and of other processes cannot find each other");
    return folder;
}

// The live entry of the process that owns `window`, with its windows, in the open `folder`; false when it
// has none.
bool remote_entry(HWND window, Folder& folder, Entry& entry, std::vector<WindowRecord>& windows) {
    DWORD pid = owner_pid_of(window);
    if (pid == 0 || pid > 0x7FFFFFFF || static_cast<pid_t>(pid) == getpid())
        return false;
    folder = usable_folder();
    if (!folder)
        return false;
    for (const Entry& candidate : live_entries(folder.fd(), static_cast<pid_t>(pid))) {
        if (read_windows_file(folder.fd(), candidate.base + ".windows", windows)) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

void publish_window(HWND window, LPCWSTR className, LPCWSTR title) {
    if (!window)
        return;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.fd < 0) {
        Folder folder = usable_folder();
        if (!folder)
            return;
        std::string why;
        std::string base = std::to_string(getpid()) + "." + std::to_string(own_start_time());
        s.fd = bind_socket(folder.fd(), folder.path(), base + ".sock", why);
        if (s.fd < 0) {
            cannot_publish(why);
            return;
        }
        s.folder = std::move(folder);
        s.base = std::move(base);
    }
    std::u16string classText = className ? std::u16string(className) : std::u16string();
    std::u16string titleText = title ? std::u16string(title) : std::u16string();
    auto found = std::find_if(s.windows.begin(), s.windows.end(),
                              [&](const WindowRecord& r) { return r.window == handle_value(window); });
    if (found == s.windows.end())
        s.windows.push_back({handle_value(window), std::move(classText), std::move(titleText)});
    else
        found->className = std::move(classText), found->title = std::move(titleText);
    write_entry(s);
}

void withdraw_window(HWND window) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = std::find_if(s.windows.begin(), s.windows.end(),
                              [&](const WindowRecord& r) { return r.window == handle_value(window); });
    if (found == s.windows.end())
        return;
    s.windows.erase(found);
    if (!s.windows.empty()) {
        write_entry(s);
        return;
    }
    close_channel(s);
}

void withdraw_all() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    close_channel(s);
    s.windows.clear();
}

HWND find_window(LPCWSTR className, LPCWSTR title, HWND after) {
    Folder folder = usable_folder();
    if (!folder)
        return nullptr;
    bool searching = after == nullptr;
    for (const Entry& entry : live_entries(folder.fd())) {
        std::vector<WindowRecord> windows;
        if (!read_windows_file(folder.fd(), entry.base + ".windows", windows))
            continue;
        for (const WindowRecord& window : windows) {
            if (!searching) {
                searching = window.window == handle_value(after);
                continue;
            }
            // A handle that names another process is forged or stale, never a window of this entry.
            if (owner_pid_of(handle_of(window.window)) != static_cast<DWORD>(entry.pid))
                continue;
            if (text_matches(className, window.className) && text_matches(title, window.title))
                return handle_of(window.window);
        }
    }
    return nullptr;
}

bool is_remote_window(HWND window) {
    Folder folder;
    Entry entry;
    std::vector<WindowRecord> windows;
    if (!remote_entry(window, folder, entry, windows))
        return false;
    return std::any_of(windows.begin(), windows.end(),
                       [&](const WindowRecord& r) { return r.window == handle_value(window); });
}

BOOL post_remote(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Folder folder;
    Entry entry;
    std::vector<WindowRecord> windows;
    if (!remote_entry(window, folder, entry, windows) ||
        std::none_of(windows.begin(), windows.end(),
                     [&](const WindowRecord& r) { return r.window == handle_value(window); })) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Datagram datagram{};
    datagram.magic = kMagic;
    datagram.version = kVersion;
    datagram.size = sizeof(Datagram);
    datagram.window = handle_value(window);
    datagram.message = message;
    datagram.wParam = wParam;
    datagram.lParam = lParam;
    DWORD error = send_datagram(folder.fd(), entry.base + ".sock", datagram);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

int wait_descriptor() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.blocked ? -1 : s.fd;
}

// What another process can send is numbers, never pointers into this process: every system message
// (below WM_USER) that one of our windows, the default procedure or the engine could read as a pointer,
// a handle or a command that ends the window (WM_NCDESTROY, WM_DESTROY, WM_QUIT, WM_CLOSE, ...) is
// refused. Only those that mean nothing beyond their numbers pass:
//   WM_NULL   does nothing; senders use it to see whether a window still answers.
//   WM_TIMER  the countdown tick of the launcher (wParam is the tick's id). Its lParam names the timer
//             procedure for DispatchMessageW, and no address from another process means anything here,
//             so it is cleared on arrival (see drain).
// Messages from WM_USER to 0xFFFF are the application's own and registered ones, which carry plain numbers
// between processes on Windows too (nothing is marshalled for them); above 0xFFFF the numbers are reserved.
bool safe_from_outside(UINT message) {
    constexpr UINT kUser = 0x0400; // WM_USER
    constexpr UINT kLast = 0xFFFF; // the last registered message
    constexpr UINT kAllowed[] = {0x0000 /* WM_NULL */, 0x0113 /* WM_TIMER */};
    if (message >= kUser)
        return message <= kLast;
    return std::find(std::begin(kAllowed), std::end(kAllowed), message) != std::end(kAllowed);
}

size_t drain(const std::function<bool(HWND, UINT, WPARAM, LPARAM)>& deliver) {
    State& s = state();
    std::lock_guard<std::mutex> serial(s.drainLock);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.fd < 0) {
            s.pending.clear(); // withdrawn meanwhile: nothing left to deliver to
            s.blocked = false;
            return 0;
        }
        Datagram datagram;
        bool valid;
        // Nothing more is read while earlier messages wait for room.
        bool room = s.pending.empty();
        while (room && s.pending.size() < kBatch && receive_datagram(s.fd, datagram, valid)) {
            if (!valid)
                continue;
            bool ours = std::any_of(s.windows.begin(), s.windows.end(),
                                    [&](const WindowRecord& r) { return r.window == datagram.window; });
            if (!ours) {
                log_dropped("for a window this process does not own");
                continue;
            }
            if (!safe_from_outside(datagram.message)) {
                log_dropped("a system message that is not safe to take from another process");
                continue;
            }
            LPARAM lParam = static_cast<LPARAM>(datagram.lParam);
            if (datagram.message == 0x0113) // WM_TIMER: never a timer procedure of ours
                lParam = 0;
            s.pending.push_back(
                {handle_of(datagram.window), datagram.message, static_cast<WPARAM>(datagram.wParam), lParam});
        }
    }
    // Delivered outside the lock: the receiver may publish, withdraw or post in response.
    size_t delivered = 0;
    while (delivered < s.pending.size()) {
        const Arrived& a = s.pending[delivered];
        if (!deliver(a.window, a.message, a.wParam, a.lParam))
            break;
        ++delivered;
    }
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(delivered));
    std::lock_guard<std::mutex> guard(s.lock);
    s.blocked = !s.pending.empty();
    return delivered;
}

} // namespace skinwin32::xproc
