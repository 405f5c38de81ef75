// The tick sender's logic: options, waiting for the splash, posting the ticks, following a launched
// splash to its end.
#include "tools/ticksender/TickSender.h"

#include "platform/common/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace ticksender {

namespace {
// Turns arguments into Options and then drives a Host through launching, finding, ticking and
// following the splash. parse_options only records --help and --version for the caller to act on;
// run takes the stages in order, reaching the system through the Host and reporting through say
// and complain. When launched_exited reports an end, run returns the splash's own code instead of
// one of the tool's. Giving up on a splash that was launched goes through fail, which tries to end
// it first.
constexpr int kFindPollMs = 50;

// A whole number of 0 to INT_MAX; otherwise false with what is wrong with it.
bool parse_count(const std::string& name, const std::string& text, int& value, std::string& error) {
    // Stricter than strtoll, which would accept leading blanks, signs and trailing text: "-5",
    // "+5" and "10ms" are all turned away here, as is an empty value.
    bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        error = name + " needs a whole number of 0 or more, not \"" + text + "\"";
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good number.
    errno = 0;
    long long number = strtoll(text.c_str(), nullptr, 10);
    // Both tests count: 2147483648 fits a long long and fails the second, while a thirty-digit
    // number overflows strtoll and sets ERANGE.
    if (errno == ERANGE || number > INT_MAX) {
        error = name + " " + text + " is too large (at most " + std::to_string(INT_MAX) + ")";
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

std::string hex(uintptr_t value) {
    char text[32];
    snprintf(text, sizeof text, "0x%" PRIxPTR, value);
    return text;
}

std::string splash_name(const Options& options) {
    return "class \"" + options.className + "\", title \"" + options.title + "\"";
}
} // namespace

std::string usage_text() {
    return "usage: ticksender [options] [--launch PROGRAM [ARGUMENTS...]]\n"
           "Finds the splash window and posts its countdown ticks (WM_TIMER, wParam 12221).\n"
           "  --ticks N        ticks to post (default 6)\n"
           "  --interval MS    pause between ticks (default 1000)\n"
           "  --wait MS        how long to wait for the splash window to appear (default 10000)\n"
           "  --class NAME     window class to look for (default LoadingMainWnd)\n"
           "  --title TEXT     window title to look for (default Vorlank_879928494)\n"
           "  --launch PROGRAM start PROGRAM with the remaining arguments, tick it, wait for its end and\n"
           "                   exit with its exit code, also when it ends before its window appears;\n"
           "                   when its window does not appear within --wait or posting fails, PROGRAM\n"
           "                   is ended (terminated and waited for) before the tool exits\n"
           "  -h, --help, /?   show this text\n"
           "  --version        show the version\n"
           "Exit codes: 0 done (with --launch, the splash's own code), 2 no splash appeared within --wait,\n"
           "3 posting failed, 4 the program to launch could not be started, 64 usage error.\n";
}

// The program goes through the same quoting as its arguments, so a path with blanks stays one
// argument. No separator is added here; append_windows_argument has to supply it.
std::string windows_command_line(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line;
    auto append = [&line](const std::string& argument) {
        skinwin32::append_windows_argument(line, argument);
    };
    append(program);
    for (const std::string& argument : arguments)
        append(argument);
    return line;
}

// Options are written as they are read: a repeated option keeps its last value, and on an error
// those before it have already been changed.
bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        size_t equals = name.find('=');
        // Split at the first equals sign only, so "--title=a=b" gives the value "a=b". "--title="
        // counts as having a value, an empty one.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        // With a value attached, as in "--help=x", this falls through to the unknown option error.
        if ((name == "--help" || name == "-h" || name == "/?") && !hasValue) {
            options.help = true;
            continue;
        }
        if (name == "--version" && !hasValue) {
            options.version = true;
            continue;
        }
        // Ends the parsing, since all that follows the program belongs to it: in "--launch app
        // --ticks 3" the app gets "--ticks 3", so the tool's own options must come first.
        if (name == "--launch" && !hasValue) {
            if (i + 1 >= arguments.size()) {
                error = "--launch needs a program";
                return false;
            }
            options.launch = true;
            options.program = arguments[i + 1];
            // The check above guarantees i + 2 is at most the size; with nothing after the program
            // the range is empty.
            options.programArguments.assign(arguments.begin() + static_cast<long>(i) + 2, arguments.end());
            return true;
        }
        bool known = name == "--ticks" || name == "--interval" || name == "--wait" || name == "--class" ||
                     name == "--title";
        if (!known) {
            error = "unknown option " + arguments[i];
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like: "--title --ticks" sets the title to
            // "--ticks". The increment keeps it from being read again as an option.
            value = arguments[++i];
        }
        if (name == "--class" || name == "--title") {
            (name == "--class" ? options.className : options.title) = value;
            continue;
        }
        int number = 0;
        if (!parse_count(name, value, number, error))
            return false;
        (name == "--ticks"      ? options.ticks
         : name == "--interval" ? options.intervalMs
                                : options.waitMs) = number;
    }
    return true;
}

int run(const Options& options, Host& host, const std::function<void(const std::string&)>& say,
        const std::function<void(const std::string&)>& complain) {
    int exitCode = 0;
    // A splash we started and then give up on must not stay behind without anyone to close it.
    auto fail = [&](int code) {
        // A splash the tool did not start is left running.
        if (!options.launch)
            return code;
        int endedCode = 0;
        std::string error;
        if (host.end_launched(endedCode, error))
            complain("ended the splash it had started (exit code " + std::to_string(endedCode) + ")");
        else
            complain("could not end the splash it had started: " + error);
        // The code passed in is returned even when ending the splash failed, so the caller still
        // learns why the tool gave up.
        return code;
    };
    if (options.launch) {
        std::string error;
        if (!host.launch(options.program, options.programArguments, error)) {
            complain("cannot start " + options.program + ": " + error);
            // Returned directly and not through fail, as there is no process to end.
            return kLaunchFailed;
        }
        say("started " + options.program);
    }

    // 1. Wait for the window.
    uint64_t start = host.now_ms();
    uintptr_t window = 0;
    for (bool told = false;; told = true) {
        // Looked for before the time is checked, so even --wait 0 gets one look.
        window = host.find_window(options.className, options.title);
        if (window)
            break;
        // Said once, so that a slow start does not look like a hang.
        if (!told)
            say("waiting up to " + std::to_string(options.waitMs) + " ms for the splash window (" +
                splash_name(options) + ")");
        // The program's own code says more than "no window": it may have found another splash running,
        // or failed to build its skin.
        if (options.launch && host.launched_exited(0, exitCode)) {
            complain("the splash exited with code " + std::to_string(exitCode) + " before its window (" +
                     splash_name(options) + ") appeared");
            // The splash has already ended, so fail is not needed.
            return exitCode;
        }
        uint64_t waited = host.now_ms() - start;
        // Leaving here once the time is used up also keeps the unsigned subtraction below from
        // wrapping around.
        if (waited >= static_cast<uint64_t>(options.waitMs)) {
            complain("no splash window (" + splash_name(options) + ") appeared within " +
                     std::to_string(options.waitMs) + " ms");
            return fail(kNoSplash);
        }
        // The last pause is cut to what is left: with --wait 120 and 100 ms gone it is 20 ms, not
        // 50.
        host.pause_ms(static_cast<int>(std::min<uint64_t>(kFindPollMs, options.waitMs - waited)));
    }
    say("found splash window " + hex(window));

    // 2. The ticks.
    for (int tick = 1; tick <= options.ticks; ++tick) {
        // Pauses lie only between ticks: six ticks at 1000 ms take about five seconds. With
        // --ticks 0 the loop is skipped and finding the window is enough.
        if (tick > 1)
            host.pause_ms(options.intervalMs);
        // The pause may have come back early because the splash ended; looking before posting
        // reports its code and not a failed post.
        if (options.launch && host.launched_exited(0, exitCode)) {
            complain("the splash exited with code " + std::to_string(exitCode) + " after " +
                     std::to_string(tick - 1) + " of " + std::to_string(options.ticks) + " ticks");
            return exitCode;
        }
        unsigned long error = 0;
        if (!host.post(window, kTimerMessage, kTickId, 0, error)) {
            // Asked only to choose the message; the exit code does not depend on it.
            if (!host.window_exists(window))
                complain("the splash window " + hex(window) + " went away after " + std::to_string(tick - 1) +
                         " of " + std::to_string(options.ticks) + " ticks");
            else
                complain("posting tick " + std::to_string(tick) + "/" + std::to_string(options.ticks) +
                         " to window " + hex(window) + " failed: " + host.error_text(error) + " (error " +
                         std::to_string(error) + ")");
            // The window may have gone because the splash was ending, in which case its own code
            // wins. One that has not ended yet is ended by fail.
            if (options.launch && host.launched_exited(0, exitCode))
                return exitCode;
            return fail(kPostFailed);
        }
        say("tick " + std::to_string(tick) + "/" + std::to_string(options.ticks) + " posted to window " +
            hex(window));
    }
    if (!options.launch)
        return kOk;

    // 3. A launched splash is followed to its end.
    if (host.launched_exited(options.waitMs, exitCode)) {
        say("the splash exited with code " + std::to_string(exitCode));
        return exitCode;
    }
    // All ticks were posted, so a splash that outlives this second wait of waitMs is no failure:
    // it is not ended, and the tool reports success.
    say("the splash is still running " + std::to_string(options.waitMs) +
        " ms after the last tick; leaving it");
    return kOk;
}

} // namespace ticksender
