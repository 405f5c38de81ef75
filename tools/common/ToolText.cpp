// UTF-8 and UTF-16 for the tools.
#include "tools/common/ToolText.h"

namespace skinui_tools {

std::basic_string<WCHAR> Widen(const std::string& text) {
    std::basic_string<WCHAR> wide;
    wide.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = -1;
        unsigned long code = 0;
        unsigned long minimum = 0;
        if (lead < 0x80)
            extra = 0, code = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!ok || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            // A byte that is not UTF-8 (a Linux file name may hold any) becomes U+DC00 + byte, which the
            // platform layer turns back into that byte when it names a file.
            wide += static_cast<WCHAR>(0xDC00 + lead);
            ++i;
            continue;
        }
        i += 1 + static_cast<size_t>(extra);
        if (code >= 0x10000) {
            code -= 0x10000;
            wide += static_cast<WCHAR>(0xD800 + (code >> 10));
            wide += static_cast<WCHAR>(0xDC00 + (code & 0x3FF));
        } else {
            wide += static_cast<WCHAR>(code);
        }
    }
    return wide;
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
