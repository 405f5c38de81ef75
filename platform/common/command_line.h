// Windows command-line quoting, shared by the platform's GetCommandLineW and the tick sender's launcher:
// arguments joined so that the Windows splitting rules give them back unchanged.
#pragma once
#include <string>

namespace skinwin32 {

// Backslashes are literal except before a quote, where they come in pairs.
inline void append_windows_argument(std::string& line, const std::string& argument) {
    if (!line.empty())
        line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace skinwin32
