// Shows engine text in test messages: ASCII as is, every other unit as \uXXXX.
#pragma once
#include "engine/core/UIPlatform.h"

#include <cstdio>
#include <string>

inline std::string Show(const WCHAR* text, int count = -1) {
    std::string out;
    if (text == nullptr)
        return "(null)";
    for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
        const unsigned u = static_cast<unsigned>(static_cast<WORD>(text[i]));
        if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
        } else {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04X", u);
            out += esc;
        }
    }
    return out;
}

// A text of n units cycling through the lower-case letters.
inline std::basic_string<WCHAR> Letters(int n) {
    std::basic_string<WCHAR> s;
    for (int i = 0; i < n; ++i)
        s += static_cast<WCHAR>('a' + i % 26);
    return s;
}
