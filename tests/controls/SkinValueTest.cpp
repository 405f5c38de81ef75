// The lenient attribute value readers: integers, integer lists, hexadecimal colours and booleans.
#include "controls/ControlsTestSupport.h"
#include "engine/core/SkinValue.h"

#include <climits>

namespace {

using controls_test::W;
using namespace SkinUI;

// Pins down how the attribute readers treat malformed, missing and oversized text. Each test runs
// a table of strings through one reader and compares the result, with null input checked
// separately. The list readers follow the same number rules as the integer reader, and the colour
// reader adds an optional leading hash to the hexadecimal rules. Bad input yields zero, false or a
// saturated value.
struct IntCase {
    const char* text;
    int value;
    int consumed; // characters read
};

// Without a digit nothing is consumed, not even a sign. Otherwise the count includes leading
// blanks and the sign, so "  -17px" reads 2 + 3 = 5 characters. Digits beyond the int range are
// still consumed, which leaves the end pointer behind the whole number.
TEST(SkinValue, IntegersReadLenientlyAndSaturate) {
    const IntCase cases[] = {
        {"", 0, 0},
        {"-", 0, 0},
        {"+", 0, 0},
        {"abc", 0, 0},
        {"42", 42, 2},
        {"  -17px", -17, 5},
        {"+5,", 5, 2},
        {"2147483647", INT_MAX, 10},
        {"2147483648", INT_MAX, 10},
        {"99999999999", INT_MAX, 11},
        {"-2147483648", INT_MIN, 11},
        {"-99999999999", INT_MIN, 12},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Kept in a named variable because the end pointer refers to its buffer, and the
        // subtraction below is valid only while that buffer lives.
        const CUIString text = W(c.text);
        LPCWSTR end = nullptr;
        EXPECT_EQ(ParseSkinInt(text, &end), c.value);
        EXPECT_EQ(end - text.GetData(), c.consumed);
    }
    EXPECT_EQ(ParseSkinInt(nullptr), 0);
}

struct ListCase {
    const char* text;
    RECT rect;
};

// After each number one character is skipped, whatever it is. In "1,,2,3" the second field starts
// at a comma, reads 0 and skips that comma, giving 1, 0, 2, 3. In "1,,,,,,9" the four fields are
// used up before the 9 is reached.
TEST(SkinValue, ListsSkipExactlyOneSeparatorAndFillMissingWithZero) {
    const ListCase cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}},
        {"1,2,,", {1, 2, 0, 0}},
        {"1,,2,3", {1, 0, 2, 3}},
        {"5,6", {5, 6, 0, 0}},
        {"1", {1, 0, 0, 0}},
        {"1,", {1, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"1;2 3x4", {1, 2, 3, 4}},
        {"1, 2, 3, 4", {1, 2, 3, 4}}, // the reader's own white-space skip takes the blanks
        {"1,,,,,,9", {1, 0, 0, 0}},
        {"99999999999,-99999999999,a,b", {INT_MAX, INT_MIN, 0, 0}},
        {"-1,-2,-3,-4,5", {-1, -2, -3, -4}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        const RECT r = ParseSkinRect(W(c.text));
        EXPECT_RECT(c.rect, r);
    }
    const SIZE size = ParseSkinSize(W("7,8,9"));
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(size.cy, 8);
    const RECT none = ParseSkinRect(nullptr);
    EXPECT_RECT((RECT{0, 0, 0, 0}), none);
}

// A number that ends the text must not make the reader step over the terminator into what lies behind.
TEST(SkinValue, ListReadingStopsAtTheTerminatorAfterALastNumber) {
    // Skipping the terminator as if it were a separator would return 1, 7, 8, 9 here.
    const WCHAR buffer[] = {'1', 0, '7', ',', '8', ',', '9', 0};
    const RECT r = ParseSkinRect(buffer);
    EXPECT_RECT((RECT{1, 0, 0, 0}), r);
    // Here the comma is the skipped separator and the second field begins on the terminator, so
    // the 7 behind it must stay unread.
    const WCHAR comma[] = {'1', ',', 0, '7', 0};
    const RECT r2 = ParseSkinRect(comma);
    EXPECT_RECT((RECT{1, 0, 0, 0}), r2);
}

struct HexCase {
    const char* text;
    DWORD value;
};

// Fewer than eight digits leave the upper bits zero, so "ffffff" gets no alpha added. Nine digits
// saturate instead of keeping the low eight, so "123456789" does not become 0x23456789.
TEST(SkinValue, HexColoursReadUpToTheFirstNonDigitAndSaturate) {
    const HexCase cases[] = {
        {"ffffff", 0x00FFFFFF},
        {"FF3ED161", 0xFF3ED161},
        {"ff3eD161", 0xFF3ED161},
        {"zzzzzz", 0},
        {"", 0},
        {"12zz", 0x12},
        {"123456789", 0xFFFFFFFF},
        {"00000000", 0},
        {"ffffffffffffffffffff", 0xFFFFFFFF},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSkinHex(W(c.text)), c.value);
    }
    EXPECT_EQ(ParseSkinHex(nullptr), 0u);
}

// A second hash, or one behind a blank, counts as a non-digit and ends the number at 0. In "1#2"
// the hash stops the reading after the 1.
TEST(SkinValue, ColoursSkipOneHashOnlyInTheFirstPosition) {
    const HexCase cases[] = {
        {"#FF3ED161", 0xFF3ED161},
        {"FF3ED161", 0xFF3ED161},
        {"#ffffff", 0x00FFFFFF},
        {"#", 0},
        {"", 0},
        {"##12", 0},
        {" #12", 0},
        {"1#2", 0x1},
        {"#123456789", 0xFFFFFFFF},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSkinColor(W(c.text)), c.value);
    }
    EXPECT_EQ(ParseSkinColor(nullptr), 0u);
}

// The match is case-sensitive and covers the whole text, so a blank on either side already makes
// it false.
TEST(SkinValue, OnlyExactlyTrueIsTrue) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true},   {"TRUE", false},  {"True", false}, {"1", false},
        {"true ", false}, {" true", false}, {"tru", false},  {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ParseSkinBool(W(c.first)), c.second);
    }
    EXPECT_FALSE(ParseSkinBool(nullptr));
}

} // namespace
