// How messages about a setting show the value they were given: an environment variable may hold
// anything, and its message must stay one line that cannot act on the terminal.
#pragma once

#include <cstdio>
#include <string>

namespace skinwin32 {

// NAME="value" with the value's quotes, backslashes, control characters and bytes past ASCII written as
// C escapes (\", \\, \n, \t, \r, \xNN), and a value longer than `limit` bytes cut there with "...".
inline std::string quoted_setting(const char* name, const char* value, size_t limit = 256) {
    std::string text = std::string(name) + "=\"";
    size_t i = 0;
    for (; value != nullptr && value[i] != 0 && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            text += escape;
        } else {
            text += static_cast<char>(c);
        }
    }
    if (value != nullptr && value[i] != 0)
        text += "...";
    return text + "\"";
}

} // namespace skinwin32
