// The cross-process window directory: publishing this process's top-level windows, finding and posting
// to those of other processes of the same user.
#include "platform/common/xproc.h"
#include "platform/common/utf_convert.h"
#include "platform/common/xproc_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace skinwin32::xproc {

using namespace detail;

namespace {

struct State {
    std::mutex lock;
    int fd = -1;
    std::string base; // "<folder>/<pid>.<start>" once published
    std::vector<WindowRecord> windows;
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
    s.windows.~vector();
    s.base.~basic_string();
    s.lock.~mutex();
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

void remove_files(State& s) {
    if (s.base.empty())
        return;
    unlink((s.base + ".windows").c_str());
    unlink((s.base + ".sock").c_str());
}

void write_entry(State& s) {
    if (!write_file_atomically(s.base + ".windows", encode_windows(s.windows)))
        log_once("cannot write " + s.base + ".windows");
}

// The live entry of the process that owns `window`, with its windows; false when it has none.
bool remote_entry(HWND window, Entry& entry, std::vector<WindowRecord>& windows) {
    DWORD pid = owner_pid_of(window);
    if (pid == 0 || pid > 0x7FFFFFFF || static_cast<pid_t>(pid) == getpid())
        return false;
    std::string folder = runtime_directory();
    if (folder.empty())
        return false;
    for (const Entry& candidate : live_entries(folder, static_cast<pid_t>(pid))) {
        if (read_windows_file(candidate.base + ".windows", windows)) {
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
        std::string folder = runtime_directory();
        if (folder.empty())
            return;
        s.base = folder + "/" + std::to_string(getpid()) + "." + std::to_string(own_start_time());
        s.fd = bind_socket(s.base + ".sock");
        if (s.fd < 0) {
            s.base.clear();
            return;
        }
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
    remove_files(s);
    close(s.fd);
    s.fd = -1;
    s.base.clear();
}

void withdraw_all() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    remove_files(s);
    if (s.fd >= 0)
        close(s.fd);
    s.fd = -1;
    s.base.clear();
    s.windows.clear();
}

HWND find_window(LPCWSTR className, LPCWSTR title, HWND after) {
    std::string folder = runtime_directory();
    if (folder.empty())
        return nullptr;
    bool searching = after == nullptr;
    for (const Entry& entry : live_entries(folder)) {
        std::vector<WindowRecord> windows;
        if (!read_windows_file(entry.base + ".windows", windows))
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
    Entry entry;
    std::vector<WindowRecord> windows;
    if (!remote_entry(window, entry, windows))
        return false;
    return std::any_of(windows.begin(), windows.end(),
                       [&](const WindowRecord& r) { return r.window == handle_value(window); });
}

BOOL post_remote(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Entry entry;
    std::vector<WindowRecord> windows;
    if (!remote_entry(window, entry, windows) ||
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
    DWORD error = send_datagram(entry.base + ".sock", datagram);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

int wait_descriptor() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.fd;
}

void drain(const std::function<void(HWND, UINT, WPARAM, LPARAM)>& deliver) {
    struct Arrived {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Arrived> arrived;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.fd < 0)
            return;
        Datagram datagram;
        bool valid;
        while (receive_datagram(s.fd, datagram, valid)) {
            if (!valid)
                continue;
            bool ours = std::any_of(s.windows.begin(), s.windows.end(),
                                    [&](const WindowRecord& r) { return r.window == datagram.window; });
            if (!ours) {
                log_dropped("for a window this process does not own");
                continue;
            }
            arrived.push_back({handle_of(datagram.window), datagram.message,
                               static_cast<WPARAM>(datagram.wParam), static_cast<LPARAM>(datagram.lParam)});
        }
    }
    // Delivered outside the lock: the receiver may publish, withdraw or post in response.
    for (const Arrived& a : arrived)
        deliver(a.window, a.message, a.wParam, a.lParam);
}

} // namespace skinwin32::xproc
