// The real tick sender against real windows: one of this process, found by class and title, and a
// stand-in splash that the tool launches, ticks and follows to its end.
#include "engine/core/UIPlatform.h"
#include "tools/ticksender/TickSender.h"

#include <skinui_version.h>

#include <gtest/gtest.h>

#if defined(TICKSENDER_PATH)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include "platform/common/xproc.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

constexpr int kRounds = 300; // of up to 100 ms each: the bound on one run of the tool

int ticksSeen = 0;

LRESULT CALLBACK count_ticks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == 12221)
        ++ticksSeen;
    return DefWindowProcW(window, message, wParam, lParam);
}

void dispatch_waiting_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

// The process id that the stand-in wrote to `path`, or 0.
unsigned long written_process_id(const std::string& path) {
    unsigned long pid = 0;
    if (FILE* file = fopen(path.c_str(), "r")) {
        if (fscanf(file, "%lu", &pid) != 1)
            pid = 0;
        fclose(file);
    }
    return pid;
}

// The whole content of a text file, with Windows line ends read as "\n"; empty when there is none.
std::string read_text(const std::string& path) {
    std::string text;
    if (FILE* file = fopen(path.c_str(), "r")) {
        char buffer[512];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        fclose(file);
    }
    return text;
}

#ifdef _WIN32
// Built on the host; Wine reaches the host's files through drive Z:.
std::string program_path(const char* path) {
    std::string text = path;
    if (!text.empty() && text[0] == '/')
        text = "Z:" + text;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// Runs the tool with `arguments`, dispatching this thread's messages meanwhile; with `outputPath` its
// standard output goes to that file, with `errorPath` its standard error. Its exit code, or -1 when it did
// not end within the bound.
int run_tool(const std::vector<std::string>& arguments, const std::string& outputPath = {},
             const std::string& errorPath = {}) {
    std::string narrow = ticksender::windows_command_line(program_path(TICKSENDER_PATH), arguments);
    std::wstring line(narrow.begin(), narrow.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    auto open_output = [&](const std::string& path) {
        return path.empty() ? INVALID_HANDLE_VALUE
                            : CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE output = open_output(outputPath);
    HANDLE error = open_output(errorPath);
    const bool redirected = output != INVALID_HANDLE_VALUE || error != INVALID_HANDLE_VALUE;
    if (redirected) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output != INVALID_HANDLE_VALUE ? output : GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = error != INVALID_HANDLE_VALUE ? error : GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, redirected, 0, nullptr,
                                        nullptr, &startup, &process);
    for (HANDLE h : {output, error})
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    if (!started)
        return -1;
    CloseHandle(process.hThread);
    bool ended = false;
    for (int round = 0; !ended && round < kRounds; ++round) {
        ended = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0;
        dispatch_waiting_messages();
    }
    DWORD code = static_cast<DWORD>(-1);
    if (ended)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return ended ? static_cast<int>(code) : -1;
}

// Whether the process is still running; one that is gets ended here, so that no test leaves it behind.
bool still_running_then_ended(unsigned long pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) != WAIT_OBJECT_0;
    if (running)
        TerminateProcess(process, 1);
    CloseHandle(process);
    return running;
}

std::string scratch_file(const std::string&, const char* name) {
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "ticksender-test-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}
#else
std::string program_path(const char* path) {
    return path;
}

// Whether the process is still running; one that is gets killed here, so that no test leaves it behind.
// A process that has ended but not been waited for yet counts as ended.
bool still_running_then_ended(unsigned long pid) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0)
        return false;
    pollfd waiter{pidfd, POLLIN, 0};
    const bool running = poll(&waiter, 1, 0) == 0;
    if (running)
        syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    close(pidfd);
    return running;
}

std::string scratch_file(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

int run_tool(std::vector<std::string> arguments, const std::string& outputPath = {},
             const std::string& errorPath = {}) {
    arguments.insert(arguments.begin(), TICKSENDER_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errorPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TICKSENDER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool ended = false;
    for (int round = 0; !ended && round < kRounds; ++round) {
        pollfd waiters[2] = {{pidfd, POLLIN, 0}, {skinwin32::xproc::wait_descriptor(), POLLIN, 0}};
        poll(waiters, waiters[1].fd >= 0 ? 2 : 1, 100);
        ended = waitpid(pid, &status, WNOHANG) == pid;
        dispatch_waiting_messages();
    }
    close(pidfd);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

class TickSenderProcess : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        // A directory of our own, which the spawned processes inherit.
        char pattern[] = "/tmp/ticksender-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        setenv("SKINWIN32_RUNTIME_DIR", folder_.c_str(), 1);
#endif
    }
    void TearDown() override {
#ifndef _WIN32
        unsetenv("SKINWIN32_RUNTIME_DIR");
        std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(system(command.c_str()), 0);
#endif
    }
    std::string folder_;
};

TEST_F(TickSenderProcess, PostsTheTicksToTheWindowItFinds) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = count_ticks;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = UITEXT("TickSenderTestWnd");
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowExW(0, UITEXT("TickSenderTestWnd"), UITEXT("tick target"), WS_OVERLAPPED, 0, 0,
                                  10, 10, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    ticksSeen = 0;
    EXPECT_EQ(run_tool({"--class", "TickSenderTestWnd", "--title", "tick target", "--ticks", "3",
                        "--interval", "0", "--wait", "5000"}),
              0);
    dispatch_waiting_messages(); // ticks that arrived as the tool ended
    EXPECT_EQ(ticksSeen, 3);

    DestroyWindow(window);
    EXPECT_EQ(run_tool({"--class", "TickSenderTestWnd", "--title", "tick target", "--wait", "100"}), 2);
    EXPECT_EQ(run_tool({"--ticks"}), 64);
}

TEST_F(TickSenderProcess, InformationalOptionsPrintAndExitWithoutLookingForTheSplash) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string printed; // the whole standard output, or a piece of it when `whole` is false
        bool whole;
    };
    const Case cases[] = {
        {{"--version"}, 0, "ticksender " SKINUI_VERSION "\n", true},
        // Whatever else is on the line: no window is looked for, so it ends at once.
        {{"--version", "--wait", "60000"}, 0, "ticksender " SKINUI_VERSION "\n", true},
        {{"--help"}, 0, "  --version ", false},
        {{"--version=1"}, 64, "", true},
    };
    const std::string outputFile = scratch_file(folder_, "stdout.txt");
    for (const Case& c : cases) {
        EXPECT_EQ(run_tool(c.arguments, outputFile), c.exitCode) << c.arguments[0];
        const std::string printed = read_text(outputFile);
        if (c.whole)
            EXPECT_EQ(printed, c.printed) << c.arguments[0];
        else
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.arguments[0] << ": " << printed;
    }
    remove(outputFile.c_str());
}

// The system's text for why a missing program cannot be started, as the tool shows it.
std::string missing_program_text() {
#ifdef _WIN32
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ' ||
                          text[length - 1] == '.'))
        --length;
    return std::string(text, length) + " (error 2)";
#else
    return "No such file or directory";
#endif
}

TEST_F(TickSenderProcess, HelpAndErrorPathsExitWithTheirCodeAndOneLine) {
    // In a folder that exists, so that only the file is missing.
    const std::string missingPath = scratch_file(folder_, "no-such-splash.exe");
    const std::string missing = program_path(missingPath.c_str());
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string printed; // a piece of the standard output
        std::string error;   // the one line of the standard error, "" for none
    };
    const Case cases[] = {
        {{"-h"}, 0, "usage: ticksender", ""},
        {{"--help"}, 0, "usage: ticksender", ""},
        {{"/?"}, 0, "usage: ticksender", ""},
        {{"--ticks", "99999999999"},
         64,
         "",
         "ticksender: --ticks 99999999999 is too large (at most 2147483647); see --help"},
        {{"--wait", "0", "--launch", missing},
         4,
         "",
         "ticksender: cannot start " + missing + ": " + missing_program_text()},
        {{"--class", "NoSuchWnd", "--wait", "0"},
         2,
         "waiting up to 0 ms for the splash window (class \"NoSuchWnd\", title \"Vorlank_879928494\")",
         "ticksender: no splash window (class \"NoSuchWnd\", title \"Vorlank_879928494\") appeared within 0 "
         "ms"},
    };
    const std::string outputFile = scratch_file(folder_, "stdout.txt");
    const std::string errorFile = scratch_file(folder_, "stderr.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        EXPECT_EQ(run_tool(c.arguments, outputFile, errorFile), c.exitCode);
        const std::string printed = read_text(outputFile);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        const std::string error = read_text(errorFile);
        EXPECT_EQ(error, c.error.empty() ? "" : c.error + "\n");
    }
    remove(outputFile.c_str());
    remove(errorFile.c_str());
}

#ifdef _WIN32
// The string `name` of the US English, UTF-16 block of a version resource.
std::wstring version_string(std::vector<char>& info, const wchar_t* name) {
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return L"";
    return std::wstring(value, length > 0 && value[length - 1] == L'\0' ? length - 1 : length);
}

TEST_F(TickSenderProcess, ExecutableCarriesTheProjectVersion) {
    const std::string narrow = program_path(TICKSENDER_PATH);
    const std::wstring path(narrow.begin(), narrow.end());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    const DWORD high = MAKELONG(SKINUI_VERSION_MINOR, SKINUI_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, SKINUI_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);

    const std::string dotted = SKINUI_VERSION ".0";
    const std::wstring version(dotted.begin(), dotted.end());
    EXPECT_EQ(version_string(info, L"FileVersion"), version);
    EXPECT_EQ(version_string(info, L"ProductVersion"), version);
    EXPECT_EQ(version_string(info, L"ProductName"), L"SkinSplash");
    EXPECT_EQ(version_string(info, L"FileDescription"), L"SkinSplash tick sender");
}
#endif

TEST_F(TickSenderProcess, LaunchedSplashIsTickedAndItsExitCodeReturned) {
    std::string standIn = program_path(STANDIN_PATH);
    // Closes on the sixth tick, exit code 5.
    EXPECT_EQ(run_tool({"--class", "StandInWnd", "--title", "stand in", "--interval", "0", "--launch",
                        standIn, "StandInWnd", "stand in", "6", "5"}),
              5);
    // Closes on the first of six ticks, exit code 4: the tool notices during its long pause and passes the
    // code on.
    EXPECT_EQ(run_tool({"--class", "StandInWnd", "--title", "stand in", "--interval", "20000", "--launch",
                        standIn, "StandInWnd", "stand in", "1", "4"}),
              4);
}

TEST_F(TickSenderProcess, LaunchedSplashWhoseWindowNeverAppearsIsEnded) {
    const std::string standIn = program_path(STANDIN_PATH);
    const std::string pidFile = scratch_file(folder_, "standin.pid");
    // The stand-in writes its process id and lives for 20 s without a window; the tool gives up after 4 s
    // (time enough for the stand-in to start even under Wine) and must take the stand-in with it.
    EXPECT_EQ(run_tool({"--class", "StandInWnd", "--title", "stand in", "--wait", "4000", "--launch", standIn,
                        "StandInWnd", "stand in", "6", "5", pidFile, "nowindow"}),
              2);
    const unsigned long pid = written_process_id(pidFile);
    remove(pidFile.c_str());
    ASSERT_NE(pid, 0u) << "the stand-in did not start";
    EXPECT_FALSE(still_running_then_ended(pid)) << "the tool left its splash running";
}

} // namespace
#endif
