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
#endif
