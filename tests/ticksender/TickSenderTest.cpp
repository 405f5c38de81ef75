// The tick sender's logic against a scripted host with its own clock: when the splash appears, what is
// posted and when, and how each way of failing is reported.
#include "tools/ticksender/TickSender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using ticksender::Options;

// Wider than 32 bits, so a handle cut short on its way through the sender would fail the
// comparison in post.
constexpr uintptr_t kWindow = 0x4d2000000001;
// Later than any time the scripted clock reaches. It must not be added to, because the sum would
// wrap round to a small number.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

// One accepted post, stamped with the scripted time at which it came. Refused posts are not
// recorded.
struct Post {
    uint64_t at;
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Stands in for the system under the sender. Time passes only in pause_ms and launched_exited, so
// waits of many seconds cost nothing and the times can be compared exactly. Tests set the script
// fields first, run the sender, then read posts, endCalls and now.
class ScriptedHost : public ticksender::Host {
public:
    uint64_t appearsAt = 0;       // when FindWindowW starts to find the splash
    // Later posts fail as well, since a refused one does not add to posts.
    int failFromPost = 0;         // 1-based post that fails (0: none)
    bool goneWhenFailing = false; // the failing post finds the window gone
    bool launchFails = false;
    // The default of -1 equals no count of posts, so the splash does not end by itself.
    int exitAfterPosts = -1;  // the launched splash ends after this many posts
    uint64_t exitAt = kNever; // ... or at this time
    int exitCode = 0;
    bool endFails = false; // the launched splash cannot be ended

    uint64_t now = 1000;
    int endCalls = 0;
    bool launched = false;
    std::vector<Post> posts;

    uint64_t now_ms() override { return now; }
    void pause_ms(int ms) override {
        uint64_t until = now + static_cast<uint64_t>(ms);
        // A launched splash that ends cuts the pause short: at 1000 with exitAt 1020, a pause of
        // 1000 ms stops at 1020. The inner max keeps the clock from running backwards when exitAt
        // is already past.
        now = launched ? std::min(until, std::max(now, exitAt)) : until;
    }
    uintptr_t find_window(const std::string& className, const std::string& title) override {
        // exitAt matters only for a launched splash, whose window disappears with it.
        bool alive = !launched || now < exitAt;
        return alive && now >= appearsAt && className == wantClass && title == wantTitle ? kWindow : 0;
    }
    bool window_exists(uintptr_t) override { return !goneWhenFailing; }
    bool post(uintptr_t window, unsigned message, uintptr_t wParam, intptr_t lParam,
              unsigned long& error) override {
        EXPECT_EQ(window, kWindow);
        // With failFromPost 3, two posts are recorded and the third attempt gets error 5.
        if (failFromPost && static_cast<int>(posts.size()) + 1 >= failFromPost) {
            error = 5;
            return false;
        }
        posts.push_back({now, message, wParam, lParam});
        // The end comes 20 ms after the last post rather than during it, so the post itself still
        // succeeds and the sender has to notice the exit while it pauses or waits.
        if (launched && static_cast<int>(posts.size()) == exitAfterPosts)
            exitAt = now + 20;
        return true;
    }
    std::string error_text(unsigned long error) override {
        return error == 5 ? "Access is denied" : "unexpected error " + std::to_string(error);
    }
    bool launch(const std::string& program, const std::vector<std::string>& arguments,
                std::string& error) override {
        if (launchFails) {
            error = "No such file or directory";
            return false;
        }
        launchedProgram = program;
        launchedArguments = arguments;
        launched = true;
        return true;
    }
    // A splash still running ends now with code 143, while one that has already ended keeps its
    // own code. When ending fails, exitAt stays as it was, so launched_exited goes on reporting a
    // running splash.
    bool end_launched(int& code, std::string& error) override {
        ++endCalls;
        EXPECT_TRUE(launched) << "ending a splash that was never started";
        if (endFails) {
            error = "Operation not permitted";
            return false;
        }
        if (exitAt > now) {
            exitAt = now;
            exitCode = 143;
        }
        code = exitCode;
        return true;
    }
    bool launched_exited(int ms, int& code) override {
        // Waits up to ms for the end. If the end lies beyond that, the whole wait is spent; an end
        // exactly at the limit counts as seen. At 1000 with exitAt 1100, a wait of 50 moves the
        // clock to 1050 and returns false, and a wait of 100 returns true at 1100.
        if (!launched || exitAt == kNever || now + static_cast<uint64_t>(ms) < exitAt) {
            now += static_cast<uint64_t>(ms);
            return false;
        }
        now = std::max(now, exitAt);
        code = exitCode;
        return true;
    }

    // The same class and title as the option defaults, so a run without --class and --title finds
    // the window.
    std::string wantClass = "LoadingMainWnd";
    std::string wantTitle = "Vorlank_879928494";
    std::string launchedProgram;
    std::vector<std::string> launchedArguments;
};

struct Outcome {
    int code;
    std::vector<std::string> said;
    std::vector<std::string> complaints;
    // Matches a piece of a line, so a test need not spell out what surrounds it.
    bool complained(const std::string& text) const {
        for (const std::string& line : complaints)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Runs the sender with its two line callbacks kept apart: ordinary progress goes to said, failures
// to complaints.
Outcome run(const Options& options, ScriptedHost& host) {
    Outcome outcome;
    outcome.code = ticksender::run(
        options, host, [&](const std::string& line) { outcome.said.push_back(line); },
        [&](const std::string& line) { outcome.complaints.push_back(line); });
    return outcome;
}

Options parsed(const std::vector<std::string>& arguments) {
    Options options;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(ticksender::parse_options(arguments, options, error)) << error;
    return options;
}

TEST(TickSenderOptions, DefaultsAndOverrides) {
    Options defaults = parsed({});
    EXPECT_EQ(defaults.ticks, 6);
    EXPECT_EQ(defaults.intervalMs, 1000);
    EXPECT_EQ(defaults.waitMs, 10000);
    EXPECT_EQ(defaults.className, "LoadingMainWnd");
    EXPECT_EQ(defaults.title, "Vorlank_879928494");
    EXPECT_FALSE(defaults.launch);

    // Mixes the two spellings, value after a space and value after "=". The second --ticks follows
    // the program, so ticks stays 3.
    Options set = parsed({"--ticks", "3", "--interval=0", "--wait", "250", "--class", "C", "--title=T x",
                          "--launch", "./splash", "--ticks", "9"});
    EXPECT_EQ(set.ticks, 3);
    EXPECT_EQ(set.intervalMs, 0);
    EXPECT_EQ(set.waitMs, 250);
    EXPECT_EQ(set.className, "C");
    EXPECT_EQ(set.title, "T x");
    EXPECT_TRUE(set.launch);
    EXPECT_EQ(set.program, "./splash");
    // Everything after the program belongs to it.
    EXPECT_EQ(set.programArguments, (std::vector<std::string>{"--ticks", "9"}));
    for (const char* help : {"--help", "-h", "/?"}) {
        EXPECT_TRUE(parsed({help}).help) << help;
        EXPECT_FALSE(parsed({help}).version) << help;
    }
    EXPECT_TRUE(parsed({"--version"}).version);
}

TEST(TickSenderOptions, UsageErrors) {
    // Covers unknown options, missing, empty, negative, non-numeric and oversized values, a bare
    // word without --launch, and a value given to an option that takes none.
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"},     {"--ticks"},  {"--ticks", "-1"}, {"--ticks", "two"}, {"--wait", ""},
        {"--interval", "5x"}, {"--launch"}, {"splash.exe"},    {"--help=yes"},     {"--ticks", "99999999999"},
        {"--version=yes"},
    };
    for (const auto& arguments : cases) {
        Options options;
        std::string error;
        EXPECT_FALSE(ticksender::parse_options(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(TickSenderOptions, UsageErrorsSayWhatIsWrongWithTheValue) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--ticks", "2147483648"}, "--ticks 2147483648 is too large (at most 2147483647)"},
        {{"--wait=99999999999999999999999"},
         "--wait 99999999999999999999999 is too large (at most 2147483647)"},
        {{"--interval", "-5"}, "--interval needs a whole number of 0 or more, not \"-5\""},
        {{"--ticks", "+5"}, "--ticks needs a whole number of 0 or more, not \"+5\""},
        {{"-x"}, "unknown option -x"},
    };
    for (const auto& c : cases) {
        Options options;
        std::string error;
        EXPECT_FALSE(ticksender::parse_options(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    // The largest value accepted; the first case above is one more and is refused.
    EXPECT_EQ(parsed({"--ticks", "2147483647"}).ticks, 2147483647);
}

TEST(TickSenderOptions, WindowsCommandLineQuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(ticksender::windows_command_line("a.exe", {"x", "two words", "", "q\"uote", "dir\\", "a\\\\b"}),
              "a.exe x \"two words\" \"\" \"q\\\"uote\" dir\\ a\\\\b");
    EXPECT_EQ(ticksender::windows_command_line("C:\\Program Files\\s.exe", {"end\\ "}),
              "\"C:\\Program Files\\s.exe\" \"end\\ \"");
    EXPECT_EQ(ticksender::windows_command_line("s", {"tail\\\\ x"}), "s \"tail\\\\ x\"");
}

TEST(TickSenderRun, WaitsForTheSplashThenPostsEachTickAfterTheInterval) {
    ScriptedHost host;
    // The window appears at 1300 on the scripted clock, so the first looks find nothing.
    host.appearsAt = host.now + 300;
    Outcome outcome = run(parsed({}), host);
    EXPECT_EQ(outcome.code, 0);
    ASSERT_EQ(host.posts.size(), 6u);
    for (size_t i = 0; i < host.posts.size(); ++i) {
        EXPECT_EQ(host.posts[i].message, 0x0113u);
        EXPECT_EQ(host.posts[i].wParam, 12221u);
        EXPECT_EQ(host.posts[i].lParam, 0);
        if (i > 0) {
            EXPECT_EQ(host.posts[i].at - host.posts[i - 1].at, 1000u);
        }
    }
    EXPECT_GE(host.posts[0].at, host.appearsAt);
    // The first tick comes within 100 ms of the window's appearance, so the 1000 ms interval lies
    // between ticks and not before the first.
    EXPECT_LT(host.posts[0].at, host.appearsAt + 100);
    EXPECT_NE(std::find(outcome.said.begin(), outcome.said.end(), "tick 3/6 posted to window 0x4d2000000001"),
              outcome.said.end());
    // Several looks before the window came, one line about them.
    EXPECT_EQ(std::count(outcome.said.begin(), outcome.said.end(),
                         "waiting up to 10000 ms for the splash window (class \"LoadingMainWnd\", title "
                         "\"Vorlank_879928494\")"),
              1);
    EXPECT_TRUE(outcome.complaints.empty());
}

TEST(TickSenderRun, NoSplashWithinTheWait_ExitsWithTwo) {
    ScriptedHost host;
    host.appearsAt = kNever;
    uint64_t start = host.now;
    Outcome outcome = run(parsed({"--wait", "500", "--class", "Other"}), host);
    EXPECT_EQ(outcome.code, 2);
    EXPECT_TRUE(outcome.complained(
        "no splash window (class \"Other\", title \"Vorlank_879928494\") appeared within 500 ms"));
    // Exact because only the sender's own pauses move the clock: from 1000 to 1500.
    EXPECT_EQ(host.now - start, 500u); // looked until the end of the wait, not past it
    EXPECT_TRUE(host.posts.empty());
}

TEST(TickSenderRun, PostingFailures_ExitWithThree) {
    struct Case {
        int failFromPost;
        bool gone;
        const char* complaint;
    } cases[] = {
        {3, true, "the splash window 0x4d2000000001 went away after 2 of 6 ticks"},
        {1, false, "posting tick 1/6 to window 0x4d2000000001 failed: Access is denied (error 5)"},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        // window_exists tells the two cases apart: a refused post to a missing window is reported
        // as gone, one to a window still there with the system's error text.
        host.failFromPost = c.failFromPost;
        host.goneWhenFailing = c.gone;
        Outcome outcome = run(parsed({"--interval", "10"}), host);
        EXPECT_EQ(outcome.code, 3);
        EXPECT_TRUE(outcome.complained(c.complaint)) << c.complaint;
        EXPECT_EQ(host.posts.size(), static_cast<size_t>(c.failFromPost - 1));
    }
}

TEST(TickSenderRun, Launch_FollowsTheSplashToItsEndAndReturnsItsCode) {
    ScriptedHost host;
    host.appearsAt = host.now + 700;
    // The sixth post sets the end 20 ms ahead, so the sender must wait on after its last tick to
    // get code 7.
    host.exitAfterPosts = 6;
    host.exitCode = 7;
    Outcome outcome = run(parsed({"--launch", "./splash", "-x"}), host);
    EXPECT_EQ(outcome.code, 7);
    EXPECT_EQ(host.launchedProgram, "./splash");
    EXPECT_EQ(host.launchedArguments, std::vector<std::string>{"-x"});
    EXPECT_EQ(host.posts.size(), 6u);
    EXPECT_TRUE(outcome.complaints.empty());
    // The splash ended by itself, so the sender must not try to end it.
    EXPECT_EQ(host.endCalls, 0);
}

TEST(TickSenderRun, Launch_SplashGivenUpOnIsEndedAndWaitedFor) {
    struct Case {
        const char* what;
        uint64_t appearsAfter;
        int failFromPost;
        bool gone;
        bool endFails;
        int code;
        const char* complaint;
        const char* ending;
    } cases[] = {
        {"no window", kNever, 0, false, false, 2, "appeared within 500 ms",
         "ended the splash it had started (exit code 143)"},
        {"window went away", 0, 3, true, false, 3, "went away after 2 of 6 ticks",
         "ended the splash it had started (exit code 143)"},
        {"post refused", 0, 1, false, false, 3,
         "posting tick 1/6 to window 0x4d2000000001 failed: Access is denied (error 5)",
         "ended the splash it had started (exit code 143)"},
        {"cannot end", kNever, 0, false, true, 2, "appeared within 500 ms",
         "could not end the splash it had started: Operation not permitted"},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        // Adding 1000 to kNever would wrap to 999, and the window would be there from the start.
        host.appearsAt = c.appearsAfter == kNever ? kNever : host.now + c.appearsAfter;
        host.failFromPost = c.failFromPost;
        host.goneWhenFailing = c.gone;
        host.endFails = c.endFails;
        Outcome outcome = run(parsed({"--wait", "500", "--interval", "10", "--launch", "./splash"}), host);
        EXPECT_EQ(outcome.code, c.code) << c.what;
        EXPECT_TRUE(outcome.complained(c.complaint)) << c.what;
        EXPECT_TRUE(outcome.complained(c.ending)) << c.what;
        EXPECT_EQ(host.endCalls, 1) << c.what;
        int code = 0;
        // A look of 0 ms leaves the clock alone. After a successful end exitAt equals now, giving
        // true; when ending failed it is still kNever, giving false.
        EXPECT_EQ(host.launched_exited(0, code), !c.endFails) << c.what << ": the splash is left running";
    }
}

TEST(TickSenderRun, SplashNotLaunchedOrStillRunningAfterTheTicksIsLeftAlone) {
    // No --launch here, so even after a failure there is no process of the sender's to end.
    ScriptedHost found;
    found.failFromPost = 2;
    EXPECT_EQ(run(parsed({"--interval", "10"}), found).code, 3);
    ScriptedHost missing;
    missing.appearsAt = kNever;
    EXPECT_EQ(run(parsed({"--wait", "100"}), missing).code, 2);
    // Every tick was posted: a splash slow to close is the launcher's business, not a failure.
    ScriptedHost slow;
    Outcome outcome = run(parsed({"--interval", "10", "--wait", "100", "--launch", "./splash"}), slow);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(slow.posts.size(), 6u);
    EXPECT_EQ(found.endCalls + missing.endCalls + slow.endCalls, 0);
}

TEST(TickSenderRun, Launch_SplashEndingEarlyIsReported) {
    ScriptedHost host;
    // The fourth post sets the end 20 ms ahead, well inside the default interval of 1000 ms, so
    // the fifth tick is not posted. The splash's code 0 is returned, yet the missing ticks are
    // complained about.
    host.exitAfterPosts = 4;
    Outcome early = run(parsed({"--launch", "./splash"}), host);
    EXPECT_EQ(early.code, 0);
    EXPECT_EQ(host.posts.size(), 4u);
    EXPECT_TRUE(early.complained("the splash exited with code 0 after 4 of 6 ticks"));

    ScriptedHost before;
    before.appearsAt = kNever;
    // The program ends after 100 ms, long before the default wait of 10000 ms is over, so its code
    // 1 takes the place of code 2.
    before.exitAt = before.now + 100;
    before.exitCode = 1;
    Outcome none = run(parsed({"--launch", "./splash"}), before);
    EXPECT_EQ(none.code, 1) << "the program's own code, not 'no splash appeared'";
    EXPECT_TRUE(none.complained("the splash exited with code 1 before its window"));

    ScriptedHost broken;
    // launched stays false, so an attempt to end the splash would fail the check in end_launched.
    broken.launchFails = true;
    Outcome failed = run(parsed({"--launch", "./missing"}), broken);
    EXPECT_EQ(failed.code, 4);
    EXPECT_TRUE(failed.complained("cannot start ./missing: No such file or directory"));
}

} // namespace
