// The skin value readers: the bounded number readers, and the lists, colours and flags made of them.
#include "engine/core/SkinValue.h"

#include "engine/core/UIText.h"

#include <climits>

namespace SkinUI {

namespace {

// Turns attribute text into integers, lists, colours and flags. Numbers pass through
// ReadMagnitude, which gathers digits under a cap; ReadAttributeInt and ReadAttributeUnsigned turn
// the capped magnitude into a 32-bit value, and the Parse functions supply the end of the text and
// the number of values. The readers return where they stopped, which is how ReadInts walks a list.
// No state is kept between calls.
LPCWSTR TextEnd(LPCWSTR text) {
    return text + TextLength(text);
}

bool IsNumberSpace(WCHAR ch) {
    return ch == ' ' || (ch >= 9 && ch <= 13);
}

int DigitValue(WCHAR ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    // Letters give at most 35, so 99 fails the `< base` test for any base.
    return 99;
}

// Reads sign and digits; the magnitude stops growing at `limit` so that it can never overflow.
LPCWSTR ReadMagnitude(LPCWSTR p, LPCWSTR end, int base, unsigned long long limit, bool* negative,
                      unsigned long long* magnitude) {
    LPCWSTR start = p;
    *negative = false;
    *magnitude = 0;
    while (p < end && IsNumberSpace(*p))
        ++p;
    if (p < end && (*p == '+' || *p == '-')) {
        *negative = *p == '-';
        ++p;
    }
    // The prefix is skipped only when a hex digit follows: "0x1F" reads as 31, while "0xg" reads
    // the 0 and stops at the x.
    if (base == 16 && end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16)
        p += 2;
    LPCWSTR digits = p;
    while (p < end && DigitValue(*p) < base) {
        *magnitude = *magnitude * base + DigitValue(*p);
        // Digits past the cap are still consumed, so the stop lies behind the whole number and a
        // list continues at its separator.
        if (*magnitude > limit)
            *magnitude = limit;
        ++p;
    }
    // Without a digit the skipped white space and sign are handed back too.
    if (p == digits) {
        *negative = false;
        return start;
    }
    return p;
}

// `count` integers, each followed by exactly one skipped separator character unless the text has ended
// there; those not reached stay 0.
void ReadInts(LPCWSTR p, LPCWSTR end, int* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    for (int i = 0; i < count && p < end; ++i) {
        // A separator is one character, so "10 ,20" reads as 10, 0, 20: the space is taken as the
        // separator and the comma then stands where a number should.
        p = ReadAttributeInt(p, end, &values[i]);
        if (p < end)
            ++p; // exactly one separator, whatever it is, but never the end
    }
}

} // namespace

LPCWSTR ReadAttributeInt(LPCWSTR p, LPCWSTR end, int* value) {
    bool negative = false;
    unsigned long long magnitude = 0;
    // The cap is 2147483648, the magnitude of INT_MIN, which keeps it distinguishable from
    // INT_MAX.
    LPCWSTR stop =
        ReadMagnitude(p, end, 10, static_cast<unsigned long long>(INT_MAX) + 1, &negative, &magnitude);
    if (negative)
        *value =
            magnitude > static_cast<unsigned long long>(INT_MAX) ? INT_MIN : -static_cast<int>(magnitude);
    else
        *value = magnitude > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(magnitude);
    return stop;
}

LPCWSTR ReadAttributeUnsigned(LPCWSTR p, LPCWSTR end, int base, DWORD* value) {
    bool negative = false;
    unsigned long long magnitude = 0;
    const unsigned long long limit = 0xFFFFFFFFull + 1;
    LPCWSTR stop = ReadMagnitude(p, end, base, limit, &negative, &magnitude);
    // Below the limit a minus sign wraps as in unsigned arithmetic: "-1" gives 0xFFFFFFFF.
    if (magnitude >= limit)
        *value = 0xFFFFFFFFu; // out of range, whatever the sign, as wcstoul answers
    else
        *value =
            negative ? static_cast<DWORD>(0u - static_cast<DWORD>(magnitude)) : static_cast<DWORD>(magnitude);
    return stop;
}

int ParseSkinInt(LPCWSTR text, LPCWSTR* end) {
    int value = 0;
    if (text == nullptr) {
        if (end != nullptr)
            *end = text;
        return 0;
    }
    LPCWSTR stop = ReadAttributeInt(text, TextEnd(text), &value);
    if (end != nullptr)
        *end = stop;
    return value;
}

void ParseSkinInts(LPCWSTR text, int* values, int count) {
    // Entries of `values` past the fourth are not written, not even with 0.
    if (count > 4)
        count = 4;
    // Null text gets a null end, so the loop in ReadInts does not run and the values are 0.
    ReadInts(text, text != nullptr ? TextEnd(text) : text, values, count);
}

RECT ParseSkinRect(LPCWSTR text, LPCWSTR end) {
    if (text == nullptr)
        end = text;
    else if (end == nullptr)
        end = TextEnd(text);
    int v[4];
    ReadInts(text, end, v, 4);
    RECT rc = {v[0], v[1], v[2], v[3]};
    return rc;
}

SIZE ParseSkinSize(LPCWSTR text) {
    int v[2];
    ParseSkinInts(text, v, 2);
    SIZE size = {v[0], v[1]};
    return size;
}

DWORD ParseSkinHex(LPCWSTR text) {
    if (text == nullptr)
        return 0;
    DWORD value = 0;
    ReadAttributeUnsigned(text, TextEnd(text), 16, &value);
    return value;
}

// "#FF0000" gives 0x00FF0000, with alpha 0. A space before the "#" stops the reading at once and
// gives 0.
DWORD ParseSkinColor(LPCWSTR text) {
    if (text != nullptr && *text == '#')
        ++text;
    return ParseSkinHex(text);
}

bool ParseSkinBool(LPCWSTR text) {
    static const WCHAR kTrue[] = UITEXT("true");
    if (text == nullptr)
        return false;
    // The fifth unit compared is the terminator, so "trueish" fails; a shorter text fails at its
    // own terminator, before anything behind it is read.
    for (int i = 0; i < 5; ++i)
        if (text[i] != kTrue[i])
            return false;
    return true;
}

} // namespace SkinUI
