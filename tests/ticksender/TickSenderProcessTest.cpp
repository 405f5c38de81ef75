// The real tick sender against a real window of this process: it finds the window by class and title and
// the ticks arrive in the window's queue.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#if defined(_WIN32) && defined(TICKSENDER_PATH)
#include <string>

namespace {

int ticksSeen = 0;

LRESULT CALLBACK count_ticks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == 12221)
        ++ticksSeen;
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring tool_path() {
    // Built on the host; Wine reaches the host's files through drive Z:.
    std::string path = TICKSENDER_PATH;
    std::wstring wide(path.begin(), path.end());
    if (!wide.empty() && wide[0] == L'/')
        wide = L"Z:" + wide;
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

TEST(TickSenderProcess, PostsTheTicksToTheWindowItFinds) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = count_ticks;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TickSenderTestWnd";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowExW(0, L"TickSenderTestWnd", L"tick target", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    std::wstring line = L"\"" + tool_path() + L"\" --class TickSenderTestWnd --title \"tick target\" --ticks 3 "
                        L"--interval 0 --wait 5000";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(process.hThread);

    // The message loop runs until the tool has ended and its ticks are dispatched (bounded).
    bool ended = false;
    DWORD deadline = GetTickCount() + 20000;
    while (!ended && GetTickCount() < deadline) {
        DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 1000, QS_ALLINPUT);
        ended = woke == WAIT_OBJECT_0;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    ASSERT_TRUE(ended);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ticksSeen, 3);

    // No window of that name: the tool gives up after its wait with code 2.
    DestroyWindow(window);
    std::wstring none = L"\"" + tool_path() + L"\" --class TickSenderTestWnd --title \"tick target\" --wait 100";
    ASSERT_TRUE(CreateProcessW(nullptr, none.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(process.hThread);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 2u);
}

} // namespace
#elif defined(TICKSENDER_PATH)
#include "platform/common/xproc.h"

#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int ticksSeen = 0;

LRESULT CALLBACK count_ticks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == 12221)
        ++ticksSeen;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the tool with `arguments`; while it runs, this thread's messages are dispatched. Returns its exit
// code, or -1 when it did not end within the bound.
int run_tool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TICKSENDER_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, TICKSENDER_PATH, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool ended = false;
    for (int rounds = 0; !ended && rounds < 200; ++rounds) {
        pollfd waiters[2] = {{pidfd, POLLIN, 0}, {skinwin32::xproc::wait_descriptor(), POLLIN, 0}};
        poll(waiters, waiters[1].fd >= 0 ? 2 : 1, 100);
        ended = waitpid(pid, &status, WNOHANG) == pid;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    close(pidfd);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TickSenderProcess, PostsTheTicksToTheWindowItFinds) {
    char folder[] = "/tmp/ticksender-test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("SKINWIN32_RUNTIME_DIR", folder, 1); // the spawned tool inherits it

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = count_ticks;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = u"TickSenderTestWnd";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowExW(0, u"TickSenderTestWnd", u"tick target", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(run_tool({"--class", "TickSenderTestWnd", "--title", "tick target", "--ticks", "3", "--interval",
                        "0", "--wait", "5000"}),
              0);
    // Posted messages that arrived after the tool ended are still to be dispatched.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(ticksSeen, 3);

    DestroyWindow(window);
    EXPECT_EQ(run_tool({"--class", "TickSenderTestWnd", "--title", "tick target", "--wait", "100"}), 2);
    EXPECT_EQ(run_tool({"--ticks"}), 64);
    unsetenv("SKINWIN32_RUNTIME_DIR");
    std::string command = std::string("rm -rf '") + folder + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

} // namespace
#endif
