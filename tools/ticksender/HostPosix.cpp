// The tick sender on our platform: FindWindowW and PostMessageW of our user32 reach the splash through
// the cross-process window directory; the splash is started with posix_spawn.
#include "tools/ticksender/Host.h"
#include "engine/core/UIPlatform.h"
#include "platform/common/utf_convert.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ticksender {

namespace {
class PosixHost : public Host {
public:
    ~PosixHost() override {
        if (pidfd_ >= 0)
            close(pidfd_);
    }
    uint64_t now_ms() override { return GetTickCount64(); }
    void pause_ms(int ms) override {
        if (child_ > 0 && !exited_ && pidfd_ >= 0) {
            pollfd waiter{pidfd_, POLLIN, 0};
            poll(&waiter, 1, ms);
            return;
        }
        Sleep(static_cast<DWORD>(ms));
    }
    uintptr_t find_window(const std::string& className, const std::string& title) override {
        std::u16string wantedClass = skinwin32::to_utf16(className);
        std::u16string wantedTitle = skinwin32::to_utf16(title);
        return reinterpret_cast<uintptr_t>(FindWindowW(wantedClass.c_str(), wantedTitle.c_str()));
    }
    bool window_exists(uintptr_t window) override {
        return IsWindow(reinterpret_cast<HWND>(window)) != FALSE;
    }
    bool post(uintptr_t window, unsigned message, uintptr_t wParam, intptr_t lParam,
              unsigned long& error) override {
        if (PostMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam))
            return true;
        error = GetLastError();
        return false;
    }
    std::string error_text(unsigned long error) override {
        WCHAR text[512];
        DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(error), 0, text, 512, nullptr);
        while (length > 0 && (text[length - 1] == u'\r' || text[length - 1] == u'\n' ||
                              text[length - 1] == u' ' || text[length - 1] == u'.'))
            --length;
        return length ? skinwin32::to_utf8(text, length) : "error " + std::to_string(error);
    }
    bool launch(const std::string& program, const std::vector<std::string>& arguments,
                std::string& error) override {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        int result = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
        if (result != 0) {
            error = strerror(result);
            return false;
        }
        child_ = pid;
        pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        return true;
    }
    bool launched_exited(int ms, int& exitCode) override {
        if (child_ <= 0)
            return false;
        uint64_t deadline = now_ms() + static_cast<uint64_t>(ms);
        while (!exited_) {
            int status = 0;
            pid_t done = waitpid(child_, &status, WNOHANG);
            if (done == child_) {
                exited_ = true;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            uint64_t now = now_ms();
            if (done < 0 || now >= deadline)
                return false;
            if (pidfd_ >= 0) {
                pollfd waiter{pidfd_, POLLIN, 0};
                poll(&waiter, 1, static_cast<int>(deadline - now));
            } else {
                Sleep(10); // kernels without pidfd: look again shortly
            }
        }
        exitCode = code_;
        return true;
    }
    bool end_launched(int& exitCode, std::string& error) override {
        if (child_ <= 0) {
            error = "no splash was started";
            return false;
        }
        // Not yet waited for, the child keeps its process id, so the signals cannot reach anyone else.
        // SIGTERM first, as a session ending would; what ignores it is killed.
        if (!exited_ && kill(child_, SIGTERM) != 0) {
            error = strerror(errno);
            return false;
        }
        if (launched_exited(kTerminateWaitMs, exitCode))
            return true;
        if (kill(child_, SIGKILL) != 0) {
            error = strerror(errno);
            return false;
        }
        if (launched_exited(kTerminateWaitMs, exitCode))
            return true;
        error = "process " + std::to_string(child_) + " did not end";
        return false;
    }

private:
    static constexpr int kTerminateWaitMs = 5000;

    pid_t child_ = -1;
    int pidfd_ = -1;
    bool exited_ = false;
    int code_ = 0;
};
} // namespace

std::unique_ptr<Host> make_system_host() {
    return std::make_unique<PosixHost>();
}

} // namespace ticksender
