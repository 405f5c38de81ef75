// Wide-string length, copy and comparison.
//
// lstrcmpW and lstrcmpiW compare linguistically on Windows, not by code unit. This reproduces the part of
// that order that skin and engine names meet: all strings are first compared ignoring case, with
// punctuation before digits and digits before letters; only strings equal that way are ordered by case,
// lower case first, at the first position where their case differs. Beyond Latin-1 characters weigh by
// their code unit.
#include "win32/kernel32.h"

namespace {

char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 0x20);
    return c;
}

bool is_upper(char16_t c) {
    return fold(c) != c;
}

unsigned weight(char16_t c) {
    const char16_t f = fold(c);
    if (f >= u'0' && f <= u'9')
        return 0x10000 + f;
    if ((f >= u'a' && f <= u'z') || (f >= 0xDF && f <= 0xFF && f != 0xF7))
        return 0x20000 + f;
    if (f < 0x100)
        return f;
    return 0x30000 + f;
}

int compare(LPCWSTR a, LPCWSTR b, bool ignoreCase) {
    if (!a)
        a = u"";
    if (!b)
        b = u"";
    size_t i = 0;
    for (;; ++i) {
        const unsigned wa = a[i] ? weight(a[i]) : 0;
        const unsigned wb = b[i] ? weight(b[i]) : 0;
        if (wa != wb)
            return wa < wb ? -1 : 1;
        if (!a[i])
            break;
    }
    if (ignoreCase)
        return 0;
    for (i = 0; a[i]; ++i) {
        if (a[i] != b[i])
            return is_upper(a[i]) ? 1 : -1;
    }
    return 0;
}

} // namespace

int WINAPI lstrlenW(LPCWSTR string) {
    if (!string)
        return 0;
    int length = 0;
    while (string[length])
        ++length;
    return length;
}

int WINAPI lstrcmpW(LPCWSTR first, LPCWSTR second) {
    return compare(first, second, false);
}

int WINAPI lstrcmpiW(LPCWSTR first, LPCWSTR second) {
    return compare(first, second, true);
}

LPWSTR WINAPI lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength) {
    if (!destination || !source)
        return nullptr;
    LPWSTR out = destination;
    int left = maxLength;
    while (left > 1 && *source) {
        *out++ = *source++;
        --left;
    }
    if (left > 0)
        *out = 0;
    return destination;
}
