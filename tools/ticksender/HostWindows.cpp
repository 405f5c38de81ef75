// The tick sender on Windows: the real FindWindowW and PostMessageW (the shared window half), and
// CreateProcessW.
#include "tools/ticksender/Host.h"
#include "tools/common/ToolText.h"
#include "tools/ticksender/HostWindow.h"

#include <windows.h>

namespace ticksender {

namespace {
// Starts, waits for and ends the splash through one process handle, on top of the shared window
// calls. launch stores the handle, pause_ms and launched_exited wait on it, end_launched
// terminates through it, and the destructor closes it without ending the process. While it is
// null, pauses are plain sleeps and there is nothing to follow or end.
class WindowsHost : public WindowHost {
public:
    ~WindowsHost() override {
        if (process_)
            CloseHandle(process_);
    }
    void pause_ms(int ms) override {
        if (process_)
            WaitForSingleObject(process_, static_cast<DWORD>(ms));
        else
            Sleep(static_cast<DWORD>(ms));
    }
    bool launch(const std::string& program, const std::vector<std::string>& arguments,
                std::string& error) override {
        // A named, writable buffer, because CreateProcessW may modify the command line it is
        // given.
        std::wstring line = skinui_tools::Widen(windows_command_line(program, arguments));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(skinui_tools::Widen(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, &startup, &info)) {
            const DWORD code = GetLastError();
            error = system_text(code) + " (error " + std::to_string(code) + ")";
            return false;
        }
        // Closing the handle does not stop the thread; only the process handle is needed later.
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        return true;
    }
    bool launched_exited(int ms, int& exitCode) override {
        // The handle is signalled once the process has ended, so 0 ms is a mere look; on a timeout
        // exitCode stays untouched.
        if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(ms)) != WAIT_OBJECT_0)
            return false;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        // Codes above INT_MAX come out negative: 0xC0000005 becomes -1073741819.
        exitCode = static_cast<int>(code);
        return true;
    }
    bool end_launched(int& exitCode, std::string& error) override {
        if (!process_) {
            error = "no splash was started";
            return false;
        }
        // Failing because the process has just ended on its own is no failure: the wait tells.
        if (!TerminateProcess(process_, kTerminatedExitCode) &&
            WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
            error = system_text(GetLastError());
            return false;
        }
        // TerminateProcess returns before the process is gone, so the end is confirmed by waiting.
        if (launched_exited(kTerminateWaitMs, exitCode))
            return true;
        error = "the process did not end";
        return false;
    }

private:
    static constexpr UINT kTerminatedExitCode = 1;
    static constexpr int kTerminateWaitMs = 5000;

    HANDLE process_ = nullptr;
};
} // namespace

std::unique_ptr<Host> make_system_host() {
    return std::make_unique<WindowsHost>();
}

} // namespace ticksender
