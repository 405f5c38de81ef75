/*
 * Scans null-terminated text one unit at a time, to compare two texts or to count the units of
 * one, and checks for null before reading anything.
 */
#include "engine/core/UIText.h"

#include <climits>

namespace SkinUI {

bool SameText(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr || b == nullptr)
        return false;
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

size_t TextLength(LPCWSTR text) {
    if (text == nullptr)
        return 0;
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

int TextLength(LPCWSTR text, int limit) {
    if (text == nullptr)
        return 0;
    if (limit < 0)
        limit = INT_MAX;
    int n = 0;
    // The limit is tested first, so text[limit] is never read.
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

} // namespace SkinUI
