// Process start and end, identity, the command line, the current directory and debug output.
#include "platform/common/freetype_font.h"
#include "platform/common/process.h"
#include "platform/common/utf_convert.h"
#include "platform/common/xproc.h"
#include "platform/kernel32/kernel32_private.h"
#include "win32/kernel32.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/common/command_line.h"

namespace {
constexpr DWORD kErrorDirectory = 267; // ERROR_DIRECTORY: the name is not a folder

std::u16string& command_line() {
    static std::u16string* line = [] {
        std::string text;
        FILE* file = fopen("/proc/self/cmdline", "rb");
        if (file) {
            std::string all;
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
                all.append(buffer, n);
            fclose(file);
            size_t at = 0;
            while (at < all.size()) {
                size_t end = all.find('\0', at);
                if (end == std::string::npos)
                    end = all.size();
                skinwin32::append_windows_argument(text, all.substr(at, end - at));
                at = end + 1;
            }
        }
        return new std::u16string(skinwin32::to_utf16(text));
    }();
    return *line;
}
} // namespace

namespace skinwin32 {

void process_start(int, char**) {
    // The executable path and the command line are read from /proc when first asked for; warming them
    // here keeps them right even if the program later changes its current directory or argv.
    command_line();
    WCHAR ignored[2];
    GetModuleFileNameW(nullptr, ignored, 2);
}

namespace {
std::atomic<uint32_t> g_own_pid{0};
void forget_pid_in_child() {
    g_own_pid.store(0, std::memory_order_relaxed);
}
} // namespace

uint32_t own_process_id() {
    uint32_t pid = g_own_pid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const bool registered = pthread_atfork(nullptr, nullptr, forget_pid_in_child) == 0;
        (void)registered;
        pid = static_cast<uint32_t>(getpid());
        g_own_pid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

void process_end(int) {
    // Face matches found after the first are written now: ExitProcess leaves without running destructors.
    ft_process_end();
    xproc::withdraw_all();
    fflush(nullptr);
}

} // namespace skinwin32

DWORD WINAPI GetCurrentProcessId() {
    return static_cast<DWORD>(skinwin32::own_process_id());
}

DWORD WINAPI GetCurrentThreadId() {
    return static_cast<DWORD>(syscall(SYS_gettid));
}

void WINAPI ExitProcess(UINT exitCode) {
    skinwin32::process_end(static_cast<int>(exitCode));
    _exit(static_cast<int>(exitCode));
}

LPWSTR WINAPI GetCommandLineW() {
    return command_line().data();
}

void WINAPI OutputDebugStringW(LPCWSTR text) {
    if (!text)
        return;
    std::string utf8 = skinwin32::to_utf8(text);
    fputs(utf8.c_str(), stderr);
}

void WINAPI OutputDebugStringA(LPCSTR text) {
    if (text)
        fputs(text, stderr);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    char host[PATH_MAX];
    if (!getcwd(host, sizeof host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::u16string path = skinwin32::from_host_path(host);
    // Too small: nothing is written and the size needed, terminator included, is returned.
    if (!buffer || path.size() + 1 > size)
        return static_cast<DWORD>(path.size() + 1);
    memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(path.size());
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName) {
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!pathName[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = skinwin32::kernel32::host_path(pathName);
    if (chdir(path.c_str()) != 0) {
        int error = errno;
        struct stat info {};
        if (error == ENOTDIR && stat(path.c_str(), &info) == 0)
            SetLastError(kErrorDirectory);
        else
            SetLastError(skinwin32::kernel32::file_error_from_errno(error, path));
        return FALSE;
    }
    return TRUE;
}
