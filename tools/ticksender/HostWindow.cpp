// The window half of the tick sender's host, written once against Win32.
#include "tools/ticksender/HostWindow.h"

#include "engine/core/UIPlatform.h"
#include "tools/common/ToolText.h"

#include <iterator>

namespace ticksender {

// Wraps the Win32 window calls so that a handle travels as a plain number and is cast back to HWND
// at each use. The number find_window returns is what post and window_exists take later; a failed
// post hands out the code that error_text turns into a line. Nothing is kept between calls.
uint64_t WindowHost::now_ms() {
    return GetTickCount64();
}

uintptr_t WindowHost::find_window(const std::string& className, const std::string& title) {
    const std::basic_string<WCHAR> wantedClass = skinui_tools::Widen(className);
    const std::basic_string<WCHAR> wantedTitle = skinui_tools::Widen(title);
    return reinterpret_cast<uintptr_t>(FindWindowW(wantedClass.c_str(), wantedTitle.c_str()));
}

bool WindowHost::window_exists(uintptr_t window) {
    return IsWindow(reinterpret_cast<HWND>(window)) != FALSE;
}

bool WindowHost::post(uintptr_t window, unsigned message, uintptr_t wParam, intptr_t lParam,
                      unsigned long& error) {
    // Posting only queues the message: true does not say that the splash has handled it.
    if (PostMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam))
        return true;
    // Read at once, as a later system call may overwrite it.
    error = GetLastError();
    return false;
}

std::string WindowHost::error_text(unsigned long error) {
    return system_text(error);
}

std::string system_text(unsigned long error) {
    WCHAR text[512];
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(error), 0, text, static_cast<DWORD>(std::size(text)), nullptr);
    if (length >= std::size(text)) // room for the terminator Narrow reads up to
        length = static_cast<DWORD>(std::size(text) - 1);
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" shrinks
    // from 19 characters to 16.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ' ||
                          text[length - 1] == '.'))
        --length;
    if (length == 0)
        return "error " + std::to_string(error);
    text[length] = 0;
    return skinui_tools::Narrow(text);
}

} // namespace ticksender
