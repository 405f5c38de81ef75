// Starting a program as a child process and waiting for it, with a bound, on both targets.
#pragma once

#ifndef _WIN32
#include <spawn.h>
#endif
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
    // a Windows child keeps the parent's. With `stdoutPath`, its standard output goes to that file, on
    // both targets.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& stderrPath = std::string(), const std::string& stdoutPath = std::string());
#ifndef _WIN32
    // Starts the child with its standard output on a pipe that ReadLine reads as it comes.
    bool StartReadingOutput(const std::string& program, const std::vector<std::string>& args);
    // The next line the child wrote (without its newline): waits up to `ms` for it; false at the bound or
    // when the child closed its output.
    bool ReadLine(int ms, std::string* line);
#endif
    // Waits up to `ms` for the child to end; true with its exit code when it did.
    bool Wait(int ms, int* exitCode);
    bool Running();
    void Kill();

private:
#ifdef _WIN32
    void* process = nullptr;
#else
    bool Spawn(const std::string& program, const std::vector<std::string>& args,
               posix_spawn_file_actions_t* actions);
    int pid = -1;
    int pidfd = -1;
    int output = -1;     // read end of the output pipe
    std::string pending; // read from it, not yet returned as a line
    bool reaped = false;
    int status = 0;
#endif
};

// A path of the build machine as the test program sees it (Wine maps the host's root to drive Z:).
std::string HostPath(const std::string& path);

} // namespace e2e
