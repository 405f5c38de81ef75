// UTF-8 and UTF-16 for the tools.
#include "tools/common/ToolText.h"

#ifndef _WIN32
#include "platform/common/utf_convert.h"
#endif

namespace skinui_tools {

std::basic_string<WCHAR> Widen(const std::string& text) {
#ifdef _WIN32
    // Windows hands the tools their arguments as UTF-16, so the UTF-8 they were turned into is well formed.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::basic_string<WCHAR> wide(n > 0 ? static_cast<size_t>(n) : 0, WCHAR(0));
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
#else
    // A Linux file name may hold any bytes: the platform layer's own path rule carries the ones that are
    // not UTF-8 as U+DC00 + byte and turns them back into those bytes when it names a file.
    return skinwin32::from_host_path(text);
#endif
}

std::string Narrow(const WCHAR* text) {
    if (text == nullptr)
        return std::string();
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(n > 1 ? static_cast<size_t>(n - 1) : 0, '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

} // namespace skinui_tools
