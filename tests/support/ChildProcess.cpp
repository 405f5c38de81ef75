/*
 * Runs one child process per object, through a process handle on Windows and through posix_spawn,
 * a pidfd and waitpid elsewhere. A start records the child, and waiting, polling and killing act
 * on that record. On POSIX, whichever call collects the child sets `reaped` and stores its status,
 * so later calls answer from those fields and leave the pid alone. Piped output gathers in
 * `pending` until a whole line can be handed out.
 */
#include "support/ChildProcess.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace e2e {

#ifdef _WIN32

namespace {
// The count includes the terminating null, so "ab" gives n = 3 and a string of 2; empty text skips
// the second call.
std::wstring Widen(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    return w;
}
} // namespace

// "/tmp/a.png" becomes "Z:\tmp\a.png"; a relative "a/b" becomes "a\b".
std::string HostPath(const std::string& path) {
    std::string out = path.size() && path[0] == '/' ? "Z:" + path : path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

ChildProcess::~ChildProcess() {
    if (process) {
        if (Running())
            Kill();
        CloseHandle(process);
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, const std::string&,
                         const std::string& stdoutPath) {
    std::wstring commandLine = L"\"" + Widen(program) + L"\"";
    for (const std::string& a : args)
        commandLine += L" \"" + Widen(a) + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!stdoutPath.empty()) {
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        output = CreateFileW(Widen(stdoutPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (output == INVALID_HANDLE_VALUE)
            return false;
        // The flag replaces all three standard handles at once, so the parent's input and error
        // are passed on explicitly.
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = output;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION pi = {};
    const BOOL started = CreateProcessW(Widen(program).c_str(), commandLine.data(), nullptr, nullptr,
                                        output != INVALID_HANDLE_VALUE, 0, nullptr, nullptr, &si, &pi);
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (!started)
        return false;
    CloseHandle(pi.hThread);
    process = pi.hProcess;
    return true;
}

bool ChildProcess::Wait(int ms, int* exitCode) {
    if (!process || WaitForSingleObject(process, static_cast<DWORD>(ms)) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    if (exitCode)
        *exitCode = static_cast<int>(code);
    return true;
}

bool ChildProcess::Running() {
    return process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

void ChildProcess::Kill() {
    if (process) {
        // 99 is the exit code a later Wait reports. TerminateProcess returns before the process
        // has ended, hence the bounded wait.
        TerminateProcess(process, 99);
        WaitForSingleObject(process, 5000);
    }
}

#else

std::string HostPath(const std::string& path) {
    return path;
}

ChildProcess::~ChildProcess() {
    if (pid > 0 && !reaped) {
        Kill();
    }
    if (pidfd >= 0)
        close(pidfd);
    if (output >= 0)
        close(output);
}

// Destroys `actions`, which the caller has initialised, on success and failure alike. argv borrows
// its pointers from `program` and `args`.
bool ChildProcess::Spawn(const std::string& program, const std::vector<std::string>& args,
                         posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(actions);
    if (rc != 0) {
        // posix_spawn may leave any value in pid on failure; -1 marks that there is no child.
        pid = -1;
        return false;
    }
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return true;
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& stderrPath, const std::string& stdoutPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    return Spawn(program, args, &actions);
}

bool ChildProcess::StartReadingOutput(const std::string& program, const std::vector<std::string>& args) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not carry close-on-exec, so descriptor 1 survives the exec while
    // both original ends close in the child.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    const bool started = Spawn(program, args, &actions);
    // With this write end still open in the parent, read would never report the end of the child's
    // output.
    close(ends[1]);
    if (!started) {
        close(ends[0]);
        return false;
    }
    output = ends[0];
    return true;
}

bool ChildProcess::ReadLine(int ms, std::string* line) {
    if (output < 0)
        return false;
    // The bound holds for the whole line, however many reads it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Searched before polling, so lines that arrived together need no wait: "a\nb\nc" gives
        // "a", then "b", and "c" stays pending.
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            *line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p = {output, POLLIN, 0};
        // A negative timeout makes poll wait without limit, so a passed deadline is caught first.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = read(output, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        pending.append(chunk, static_cast<size_t>(n));
    }
}

bool ChildProcess::Wait(int ms, int* exitCode) {
    if (pid <= 0)
        return false;
    if (!reaped) {
        if (pidfd >= 0) {
            // A pidfd turns readable when its process ends, which gives the wait the bound that
            // waitpid lacks.
            pollfd p = {pidfd, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0)
                return false;
        }
        if (waitpid(pid, &status, 0) != pid)
            return false;
        reaped = true;
    }
    // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 128 + 9 = 137.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool ChildProcess::Running() {
    if (pid <= 0 || reaped)
        return false;
    // This also collects an ended child; the stored status lets a later Wait still return its exit
    // code.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        reaped = true;
        return false;
    }
    return true;
}

void ChildProcess::Kill() {
    // Once reaped, the pid may belong to another process and must not be signalled. The waitpid
    // below keeps a zombie from staying behind.
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        reaped = true;
    }
}

#endif

} // namespace e2e
