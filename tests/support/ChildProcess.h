// Starting a program as a child process and waiting for it, with a bound, on both targets.
#pragma once

#include <string>
#include <vector>

namespace e2e {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess(); // a child still running is killed

    // With `stderrPath`, the child's standard error goes to that file (created or truncated); POSIX only,
    // a Windows child keeps the parent's.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& stderrPath = std::string());
    // Waits up to `ms` for the child to end; true with its exit code when it did.
    bool Wait(int ms, int* exitCode);
    bool Running();
    void Kill();

private:
#ifdef _WIN32
    void* process = nullptr;
#else
    int pid = -1;
    int pidfd = -1;
    bool reaped = false;
    int status = 0;
#endif
};

// A path of the build machine as the test program sees it (Wine maps the host's root to drive Z:).
std::string HostPath(const std::string& path);

} // namespace e2e
