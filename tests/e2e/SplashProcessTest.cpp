// The real splash executable, run as its own process: single instance, countdown ticks, exit codes.
#include "support/ChildProcess.h"
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using e2e::ChildProcess;

namespace {

const WCHAR kClass[] = UITEXT("LoadingMainWnd");
const WCHAR kTitle[] = UITEXT("Vorlank_879928494");
constexpr WPARAM kTick = 12221;
constexpr int kBoundMs = 20000;

std::string SplashPath() {
    return e2e::HostPath(SKINUI_SPLASH_EXE);
}
std::string TickSenderPath() {
    return e2e::HostPath(SKINUI_TICKSENDER_EXE);
}

// Waits, with a bound, for a top-level window of that class (null: any) and title that is not `other`.
HWND WaitForWindow(LPCWSTR className, LPCWSTR title, HWND other = NULL) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (std::chrono::steady_clock::now() < deadline) {
        HWND found = NULL;
        while ((found = ::FindWindowExW(NULL, found, className, title)) != NULL) {
            if (found != other)
                return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return NULL;
}

HWND WaitForSplash(HWND other = NULL) {
    return WaitForWindow(kClass, kTitle, other);
}

void PostTicks(HWND window, int count, WPARAM id = kTick) {
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(::PostMessageW(window, WM_TIMER, id, 0));
}

class SplashProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        // A window directory of our own, so splashes of other test runs are invisible here.
        static std::string dir;
        if (dir.empty()) {
            char tmpl[] = "/tmp/skinui-e2e-XXXXXX";
            dir = mkdtemp(tmpl);
            setenv("SKINWIN32_RUNTIME_DIR", dir.c_str(), 1);
            setenv("SKINWIN32_BACKEND", "headless", 1);
        }
#endif
        ASSERT_EQ(::FindWindowW(kClass, kTitle), nullptr) << "a splash is already running";
    }
};

} // namespace

TEST_F(SplashProcessTest, SixTicksCloseTheSplashWithExitCodeZero) {
    ChildProcess splash;
    ASSERT_TRUE(splash.Start(SplashPath(), {}));
    HWND window = WaitForSplash();
    ASSERT_NE(window, nullptr);
    PostTicks(window, 6);
    int code = -1;
    ASSERT_TRUE(splash.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(SplashProcessTest, SecondInstanceLeavesAtOnceAndFirstStaysUntouched) {
    ChildProcess first;
    ASSERT_TRUE(first.Start(SplashPath(), {}));
    HWND window = WaitForSplash();
    ASSERT_NE(window, nullptr);

    // Five ticks and some timer messages with other identifiers leave the first splash open; the second
    // instance's whole life gives it time to handle them.
    PostTicks(window, 5);
    PostTicks(window, 3, 4242);
    ChildProcess second;
    ASSERT_TRUE(second.Start(SplashPath(), {}));
    int code = -1;
    ASSERT_TRUE(second.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(::FindWindowW(kClass, kTitle), window);

    PostTicks(window, 1); // the sixth
    ASSERT_TRUE(first.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
}

TEST_F(SplashProcessTest, WindowsMatchingOnlyClassOrOnlyTitleDoNotCount) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    wc.lpszClassName = UITEXT("SomeOtherClass");
    ::RegisterClassW(&wc);
    HWND classOnly = ::CreateWindowExW(0, kClass, UITEXT("another title"), WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                       wc.hInstance, NULL);
    HWND titleOnly = ::CreateWindowExW(0, UITEXT("SomeOtherClass"), kTitle, WS_POPUP, 0, 0, 10, 10, NULL,
                                       NULL, wc.hInstance, NULL);
    ASSERT_NE(classOnly, nullptr);
    ASSERT_NE(titleOnly, nullptr);

    ChildProcess splash;
    ASSERT_TRUE(splash.Start(SplashPath(), {}));
    HWND window = WaitForSplash();
    ASSERT_NE(window, nullptr) << "the splash refused to start beside windows matching only one string";
    PostTicks(window, 6);
    int code = -1;
    ASSERT_TRUE(splash.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 0);
    ::DestroyWindow(classOnly);
    ::DestroyWindow(titleOnly);
}

TEST_F(SplashProcessTest, TickSenderLaunchModeReturnsTheSplashExitCode) {
    ChildProcess sender;
    ASSERT_TRUE(sender.Start(TickSenderPath(), {"--interval", "50", "--launch", SplashPath()}));
    int code = -1;
    ASSERT_TRUE(sender.Wait(kBoundMs * 2, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(::FindWindowW(kClass, kTitle), nullptr);
}

TEST_F(SplashProcessTest, TickSenderWithoutSplashFailsClearly) {
    ChildProcess sender;
    ASSERT_TRUE(sender.Start(TickSenderPath(), {"--wait", "200"}));
    int code = -1;
    ASSERT_TRUE(sender.Wait(kBoundMs, &code));
    EXPECT_EQ(code, 2);
}

// The splash built with a broken skin package: it must say so in a message box ("加载资源文件失败", caption
// "SkinUI", error icon) and end with exit code 1, without ever showing a splash window.
class BrokenSkinTest : public SplashProcessTest, public ::testing::WithParamInterface<const char*> {};

#ifdef _WIN32
namespace {

struct BoxContents {
    bool text = false;
    bool errorIcon = false;
};

BOOL CALLBACK InspectBoxChild(HWND child, LPARAM param) {
    auto* contents = reinterpret_cast<BoxContents*>(param);
    WCHAR text[64] = {};
    ::GetWindowTextW(child, text, 64);
    if (std::wstring(text) == L"加载资源文件失败")
        contents->text = true;
    WCHAR cls[16] = {};
    ::GetClassNameW(child, cls, 16);
    // The box shows its icon in a static control of icon style.
    if (_wcsicmp(cls, L"Static") == 0 && (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
        contents->errorIcon = true;
    return TRUE;
}

} // namespace
#endif

TEST_P(BrokenSkinTest, ShowsTheFailureBoxAndExitsWithOne) {
    const std::string program = e2e::HostPath(std::string(SKINUI_BROKEN_SPLASH_DIR) + "/LoadingSplash_" +
                                              GetParam() + SKINUI_EXE_SUFFIX);
    ChildProcess splash;
    int code = -1;
#ifdef _WIN32
    ASSERT_TRUE(splash.Start(program, {}));
    // A real message box waits for its button: find it by its caption, check what it shows and press OK.
    HWND box = WaitForWindow(NULL, UITEXT("SkinUI"));
    ASSERT_NE(box, nullptr) << "no message box titled SkinUI";
    BoxContents contents;
    ::EnumChildWindows(box, InspectBoxChild, reinterpret_cast<LPARAM>(&contents));
    EXPECT_TRUE(contents.text) << "the box does not say 加载资源文件失败";
    EXPECT_TRUE(contents.errorIcon) << "the box shows no icon";
    // The box comes from inside the splash window's creation: the window exists but was never shown.
    HWND splashWindow = ::FindWindowW(kClass, kTitle);
    EXPECT_TRUE(splashWindow == NULL || !::IsWindowVisible(splashWindow));
    ASSERT_TRUE(::PostMessageW(box, WM_COMMAND, IDOK, 0));
    ASSERT_TRUE(splash.Wait(kBoundMs, &code));
#else
    // The headless display answers the box at once and writes it to stderr as one line.
    const std::string log = ::testing::TempDir() + "broken-skin-" + GetParam() + ".stderr";
    ASSERT_TRUE(splash.Start(program, {}, log));
    ASSERT_TRUE(splash.Wait(kBoundMs, &code));
    std::ifstream in(log, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("MessageBox(0x00000010): SkinUI: 加载资源文件失败\n"), std::string::npos)
        << "stderr of the splash:\n"
        << written;
    // Before the box, the reason with its place, where the builder could tell one.
    const std::string param = GetParam();
    const std::string reason =
        param == "bad_layout"
            ? "加载资源文件失败: LoadingWnd.xml:4:14: error: Error while parsing attribute string\n"
        : param == "no_layout"
            ? "加载资源文件失败: error: skin file LoadingWnd.xml is not in the skin package\n"
            : "";
    if (!reason.empty()) {
        EXPECT_EQ(written.find(reason), 0u) << "stderr of the splash:\n" << written;
    }
    std::remove(log.c_str());
#endif
    EXPECT_EQ(code, 1);
    EXPECT_EQ(::FindWindowW(kClass, kTitle), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Packages, BrokenSkinTest,
                         ::testing::Values("no_package", "not_a_zip", "no_layout", "bad_layout"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

#ifndef _WIN32
namespace {

// A pattern in which each "*" stands for any text (a process id in a path, the system's reason).
bool LineMatches(const std::string& line, const std::string& pattern) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos)
        return line == pattern;
    if (line.compare(0, star, pattern, 0, star) != 0)
        return false;
    const std::string rest = pattern.substr(star + 1);
    for (size_t at = star; at <= line.size(); ++at)
        if (LineMatches(line.substr(at), rest))
            return true;
    return false;
}

// Sets the variables for one run and puts the old values back afterwards; a null value unsets.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::pair<std::string, const char*>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace

// What the splash does with an environment it cannot use as it is: one line on stderr naming the setting,
// then either the documented default (the run goes on; it ends after its first frame here) or an exit
// with the documented code.
TEST_F(SplashProcessTest, UnusableEnvironmentGivesOneLineAndTheDocumentedOutcome) {
    if (access("/tmp/.X11-unix/X999", F_OK) == 0)
        GTEST_SKIP() << "display :999 exists here";
    const std::string scratch = ::testing::TempDir() + "splash-env-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(scratch.c_str(), 0700), 0);
    const std::string aFile = scratch + "/file";
    std::ofstream(aFile) << "not a folder";
    const std::string missing = scratch + "/missing";
    const std::string missingRuntime = scratch + "/missing/runtime";
    using Env = std::vector<std::pair<std::string, const char*>>;
    struct Case {
        const char* what;
        Env env;
        int code;
        std::string line; // the whole of stderr, one line
    };
#ifdef SKINUI_HAVE_X11
    const std::string noX =
        "user32: SKINWIN32_BACKEND=\"x11\": cannot open the X display \":999\" (exit code 69)";
    const std::string known = "x11, headless";
#else
    const std::string noX = "user32: SKINWIN32_BACKEND=\"x11\": this build has no x11 display (exit code 69)";
    const std::string known = "headless";
#endif
    const Case cases[] = {
        {"x11 asked for, no display", {{"SKINWIN32_BACKEND", "x11"}, {"DISPLAY", ":999"}}, 69, noX},
        {"x11 asked for, DISPLAY unset",
         {{"SKINWIN32_BACKEND", "x11"}, {"DISPLAY", nullptr}},
         69,
#ifdef SKINUI_HAVE_X11
         "user32: SKINWIN32_BACKEND=\"x11\": DISPLAY is not set (exit code 69)"},
#else
         noX},
#endif
        {"unknown display",
         {{"SKINWIN32_BACKEND", "wayland"}},
         78,
         "user32: SKINWIN32_BACKEND=\"wayland\" names no display; this build has " + known +
             " (exit code 78)"},
        // A value is quoted with escapes: it never makes a second line.
        {"unknown display with a line break",
         {{"SKINWIN32_BACKEND", "x\nuser32: \x1b[2Kforged"}},
         78,
         "user32: SKINWIN32_BACKEND=\"x\\nuser32: \\x1b[2Kforged\" names no display; this build has " +
             known + " (exit code 78)"},
        {"automatic choice falls back",
         {{"SKINWIN32_BACKEND", nullptr}, {"DISPLAY", ":999"}},
         0,
#ifdef SKINUI_HAVE_X11
         "user32: cannot open the X display \":999\"; using headless"},
#else
         ""},
#endif
        {"screen not a size",
         {{"SKINWIN32_SCREEN", "abc"}},
         0,
         "headless: SKINWIN32_SCREEN=\"abc\" is not WIDTHxHEIGHT with sides of 1 to 16384 pixels; using "
         "1920x1080"},
        {"screen past the limit",
         {{"SKINWIN32_SCREEN", "16385x1080"}},
         0,
         "headless: SKINWIN32_SCREEN=\"16385x1080\" is not WIDTHxHEIGHT with sides of 1 to 16384 pixels; "
         "using "
         "1920x1080"},
        {"screen of zero",
         {{"SKINWIN32_SCREEN", "0x600"}},
         0,
         "headless: SKINWIN32_SCREEN=\"0x600\" is not WIDTHxHEIGHT with sides of 1 to 16384 pixels; using "
         "1920x1080"},
        {"frames folder missing",
         {{"SKINWIN32_PRESENT_DIR", missing.c_str()}},
         78,
         "headless: SKINWIN32_PRESENT_DIR=\"" + missing +
             "\" cannot take the frames: No such file or directory (exit code 78)"},
        {"frames folder is a file",
         {{"SKINWIN32_PRESENT_DIR", aFile.c_str()}},
         78,
         "headless: SKINWIN32_PRESENT_DIR=\"" + aFile +
             "\" cannot take the frames: Not a directory (exit code 78)"},
        {"frames folder not writable",
         {{"SKINWIN32_PRESENT_DIR", "/proc"}},
         78,
         "headless: SKINWIN32_PRESENT_DIR=\"/proc\" cannot take the frames: * (exit code 78)"},
        {"window directory cannot be made",
         {{"SKINWIN32_RUNTIME_DIR", missingRuntime.c_str()}},
         0,
         "skinwin32: window directory: cannot create " + missingRuntime +
             ": No such file or directory; windows of this process and of other processes cannot find each "
             "other"},
        {"window directory relative",
         {{"SKINWIN32_RUNTIME_DIR", "runtime"}},
         0,
         "skinwin32: window directory: refusing SKINWIN32_RUNTIME_DIR=\"runtime\": not an absolute path; "
         "windows of "
         "this process and of other processes cannot find each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env env = c.env;
        env.push_back({"BENCH_EXIT_AFTER_FRAMES", "1"});
        ScopedEnvironment scoped(env);
        const std::string log = scratch + "/stderr";
        ChildProcess splash;
        ASSERT_TRUE(splash.Start(SplashPath(), {}, log));
        int code = -1;
        ASSERT_TRUE(splash.Wait(kBoundMs, &code));
        EXPECT_EQ(code, c.code);
        std::ifstream in(log, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.line.empty()) {
            EXPECT_EQ(written, "");
            continue;
        }
        EXPECT_TRUE(!written.empty() && written.back() == '\n' && written.find('\n') == written.size() - 1)
            << "not one line:\n"
            << written;
        EXPECT_TRUE(LineMatches(written.substr(0, written.find('\n')), c.line)) << written;
    }
    std::string command = "rm -rf '" + scratch + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}
#endif
