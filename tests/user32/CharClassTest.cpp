// IsCharAlphaNumericW over the scripts and the special units text may hold, one UTF-16 unit at a time.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

namespace {

struct CharCase {
    unsigned unit;
    bool alnum;
};

TEST(CharClass, LettersAndDigitsOfEveryScriptAreAlphaNumeric) {
    const CharCase cases[] = {
        // ASCII letters and digits; punctuation, blanks, controls and the terminator
        {'a', true},
        {'z', true},
        {'A', true},
        {'Z', true},
        {'0', true},
        {'9', true},
        {0, false},
        {' ', false},
        {'_', false},
        {'-', false},
        {'.', false},
        {'@', false},
        {'~', false},
        {'\t', false},
        {0x7F, false},
        // Latin-1: letters, and the signs that sit between them
        {0xC0, true},
        {0xE9, true},
        {0xDF, true},
        {0xFF, true},
        {0xAA, true},
        {0xB5, true},
        {0xD7, false},
        {0xF7, false},
        {0xA0, false},
        {0xA9, false},
        {0xBF, false},
        {0xB2, true},
        {0xB3, true},
        {0xB9, true},
        {0xBC, false},
        // Greek, Cyrillic
        {0x3A9, true},
        {0x3B1, true},
        {0x410, true},
        {0x44F, true},
        {0x401, true},
        // CJK ideographs, kana, Hangul, full-width forms; CJK punctuation and blank
        {0x4E00, true},
        {0x9FA5, true},
        {0x3400, true},
        {0x3042, true},
        {0x30A2, true},
        {0xAC00, true},
        {0xFF21, true},
        {0xFF10, true},
        {0x3000, false},
        {0x3001, false},
        // combining marks
        {0x300, false},
        {0x301, false},
        {0x20DD, false},
        // other digits
        {0x663, true},
        {0x966, true},
        // surrogate halves, private use, non-characters
        {0xD800, false},
        {0xDBFF, false},
        {0xDC00, false},
        {0xDFFF, false},
        {0xE000, false},
        {0xFFFE, false},
        {0xFFFF, false},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.unit);
        EXPECT_EQ(IsCharAlphaNumericW(static_cast<WCHAR>(c.unit)) != FALSE, c.alnum);
    }
}

} // namespace
