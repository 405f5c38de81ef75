// The tick sender on Windows: the real FindWindowW, PostMessageW and CreateProcessW.
#include "tools/ticksender/Host.h"

#include <windows.h>

#include <iterator>

namespace ticksender {

namespace {
std::wstring wide(const std::string& text) {
    if (text.empty())
        return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

// The system's text for `error`, one line without the final full stop; the number when there is none.
std::string system_text(DWORD error) {
    wchar_t text[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, text, static_cast<DWORD>(std::size(text)), nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                          text[length - 1] == L' ' || text[length - 1] == L'.'))
        --length;
    if (length == 0)
        return "error " + std::to_string(error);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), bytes, nullptr, nullptr);
    return out;
}

class WindowsHost : public Host {
public:
    ~WindowsHost() override {
        if (process_)
            CloseHandle(process_);
    }
    uint64_t now_ms() override { return GetTickCount64(); }
    void pause_ms(int ms) override {
        if (process_)
            WaitForSingleObject(process_, static_cast<DWORD>(ms));
        else
            Sleep(static_cast<DWORD>(ms));
    }
    uintptr_t find_window(const std::string& className, const std::string& title) override {
        return reinterpret_cast<uintptr_t>(FindWindowW(wide(className).c_str(), wide(title).c_str()));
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
    std::string error_text(unsigned long error) override { return system_text(static_cast<DWORD>(error)); }
    bool launch(const std::string& program, const std::vector<std::string>& arguments,
                std::string& error) override {
        std::wstring line = wide(windows_command_line(program, arguments));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(wide(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            const DWORD code = GetLastError();
            error = system_text(code) + " (error " + std::to_string(code) + ")";
            return false;
        }
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        return true;
    }
    bool launched_exited(int ms, int& exitCode) override {
        if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(ms)) != WAIT_OBJECT_0)
            return false;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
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
