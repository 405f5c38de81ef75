// The tick sender on our platform: FindWindowW and PostMessageW of our user32 reach the splash through
// the cross-process window directory (the shared window half); the splash is started with posix_spawn.
#include "tools/ticksender/Host.h"
#include "engine/core/UIPlatform.h"
#include "tools/ticksender/HostWindow.h"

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
class PosixHost : public WindowHost {
public:
    ~PosixHost() override {
        if (pidfd_ >= 0)
            close(pidfd_);
    }
    void pause_ms(int ms) override {
        if (child_ > 0 && !exited_ && pidfd_ >= 0) {
            pollfd waiter{pidfd_, POLLIN, 0};
            poll(&waiter, 1, ms);
            return;
        }
        Sleep(static_cast<DWORD>(ms));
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
