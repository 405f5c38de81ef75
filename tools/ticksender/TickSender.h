// The launcher's side of the splash countdown: find the splash window by class and title and post it
// its ticks (WM_TIMER with the agreed identifier), optionally starting the splash first and waiting for
// its end. The logic is free of Win32 so that it can be driven by a scripted host in tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ticksender {

constexpr unsigned kTimerMessage = 0x0113; // WM_TIMER
constexpr uintptr_t kTickId = 12221;

// With --launch the tool exits with the launched splash's own code whenever it has ended (before its
// window appeared, too); these are the codes of the tool itself.
enum ExitCode : int { kOk = 0, kNoSplash = 2, kPostFailed = 3, kLaunchFailed = 4, kUsage = 64 };

struct Options {
    int ticks = 6;
    int intervalMs = 1000;
    int waitMs = 10000;
    std::string className = "LoadingMainWnd";
    std::string title = "Vorlank_879928494";
    bool launch = false;
    std::string program;
    std::vector<std::string> programArguments;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. False with a message on a usage error.
bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error);
std::string usage_text();
// A command line that Windows splits back into exactly `program` and `arguments`.
std::string windows_command_line(const std::string& program, const std::vector<std::string>& arguments);

// What the tool needs from the system; window handles travel as plain numbers.
class Host {
public:
    virtual ~Host() = default;
    virtual uint64_t now_ms() = 0;
    // Sleeps, but comes back early when the launched splash ends.
    virtual void pause_ms(int ms) = 0;
    virtual uintptr_t find_window(const std::string& className, const std::string& title) = 0;
    virtual bool window_exists(uintptr_t window) = 0;
    // False with the system's error code.
    virtual bool post(uintptr_t window, unsigned message, uintptr_t wParam, intptr_t lParam,
                      unsigned long& error) = 0;
    // The system's text for an error code from post, one line without a final full stop.
    virtual std::string error_text(unsigned long error) = 0;
    // False with the system's text for why the program could not be started.
    virtual bool launch(const std::string& program, const std::vector<std::string>& arguments,
                        std::string& error) = 0;
    // True with its exit code once the launched splash has ended; waits up to `ms` for it.
    virtual bool launched_exited(int ms, int& exitCode) = 0;
    // Ends the launched splash and waits for it: true with its exit code once it has ended, false with
    // the reason when it could not be ended.
    virtual bool end_launched(int& exitCode, std::string& error) = 0;
};

// Runs the tool; informational lines go to `say`, failures to `complain`. Returns the exit code.
int run(const Options& options, Host& host, const std::function<void(const std::string&)>& say,
        const std::function<void(const std::string&)>& complain);

} // namespace ticksender
