// The real splash executable, run as its own process: single instance, countdown ticks, exit codes.
#include "ChildProcess.h"
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

// Waits, with a bound, for a splash window that is not `other` to appear.
HWND WaitForSplash(HWND other = NULL) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (std::chrono::steady_clock::now() < deadline) {
        HWND found = NULL;
        while ((found = ::FindWindowExW(NULL, found, kClass, kTitle)) != NULL) {
            if (found != other)
                return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return NULL;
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
