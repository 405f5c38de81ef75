// A stand-in for the splash in the tick sender's tests: a window with the given class and title that
// closes after the given number of ticks and ends the process with the given code. With PID_FILE it
// first writes its process id there, so that a test can tell whether it is still running; with
// "nowindow" after that it never shows a window and just lives for a while.
// Usage: ticksender_standin CLASS TITLE TICKS_TO_CLOSE EXIT_CODE [PID_FILE [nowindow]]
#include "engine/core/UIPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr UINT_PTR kGiveUpTimer = 1;
int ticksToClose = 6;
int ticksSeen = 0;
int exitCode = 0;

std::basic_string<WCHAR> wide(const char* text) {
    std::basic_string<WCHAR> out;
    for (; *text; ++text)
        out += static_cast<WCHAR>(static_cast<unsigned char>(*text));
    return out;
}

LRESULT CALLBACK stand_in(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == 12221 && ++ticksSeen == ticksToClose)
        DestroyWindow(window);
    if (message == WM_TIMER && wParam == kGiveUpTimer) {
        exitCode = 99;
        DestroyWindow(window);
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7 || (argc == 7 && strcmp(argv[6], "nowindow") != 0))
        return 64;
    std::basic_string<WCHAR> className = wide(argv[1]), title = wide(argv[2]);
    ticksToClose = atoi(argv[3]);
    exitCode = atoi(argv[4]);
    if (argc >= 6) {
        FILE* file = fopen(argv[5], "w");
        if (!file)
            return 97;
        fprintf(file, "%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
        fclose(file);
    }
    if (argc == 7) {
        // Nobody will find it: leave after a while rather than forever.
        Sleep(20000);
        return exitCode;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = stand_in;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className.c_str();
    if (!RegisterClassW(&windowClass))
        return 98;
    HWND window = CreateWindowExW(0, className.c_str(), title.c_str(), WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return 98;
    // Nobody ticking: leave after a while rather than forever.
    SetTimer(window, kGiveUpTimer, 20000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return exitCode;
}
