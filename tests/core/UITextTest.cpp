// The helpers on raw null-terminated text: exact comparison and counting up to the terminator.
#include "CoreTestText.h"
#include "engine/core/UIText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using SkinUI::SameText;
using SkinUI::TextLength;

const WCHAR kCjk[] = {0x4E2D, 0x6587, 0};
const WCHAR kCjkOther[] = {0x4E2D, 0x6588, 0};
const WCHAR kEmbeddedZero[] = {'a', 0, 'b', 0};

struct SameCase {
    const WCHAR* a;
    const WCHAR* b;
    bool same;
};

TEST(UIText, SameTextIsExactAndNullMatchesNothing) {
    const SameCase cases[] = {
        {UITEXT("Label"), UITEXT("Label"), true},
        {UITEXT(""), UITEXT(""), true},
        {UITEXT("Label"), UITEXT("label"), false},
        {UITEXT("Label"), UITEXT("Labels"), false},
        {UITEXT("Labels"), UITEXT("Label"), false},
        {UITEXT(""), UITEXT("a"), false},
        {kCjk, kCjk, true},
        {kCjk, kCjkOther, false},
        {kEmbeddedZero, UITEXT("a"), true}, // the comparison ends at the first terminator
        {nullptr, UITEXT(""), false},
        {UITEXT(""), nullptr, false},
        {nullptr, UITEXT("Label"), false},
        {nullptr, nullptr, false},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(Show(c.a) + " ~ " + Show(c.b));
        EXPECT_EQ(SameText(c.a, c.b), c.same);
    }
}

struct LengthCase {
    const WCHAR* text;
    int limit;
    int length; // with the limit
    size_t fullLength;
};

TEST(UIText, TextLengthCountsToTheTerminatorWithinTheLimit) {
    const LengthCase cases[] = {
        {UITEXT("abc"), -1, 3, 3}, {UITEXT("abc"), INT_MIN, 3, 3},
        {UITEXT("abc"), 5, 3, 3},  {UITEXT("abc"), 3, 3, 3},
        {UITEXT("abc"), 2, 2, 3},  {UITEXT("abc"), 0, 0, 3},
        {UITEXT(""), -1, 0, 0},    {UITEXT(""), 4, 0, 0},
        {kCjk, -1, 2, 2},          {kEmbeddedZero, -1, 1, 1},
        {nullptr, -1, 0, 0},       {nullptr, 8, 0, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(Show(c.text) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(TextLength(c.text, c.limit), c.length);
        EXPECT_EQ(TextLength(c.text), c.fullLength);
    }
}

// The limit is also a bound on what is read: a buffer with no terminator is safe to measure up to it.
TEST(UIText, TextLengthReadsNoFurtherThanTheLimit) {
    const WCHAR unterminated[] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(TextLength(unterminated, 4), 4);
    EXPECT_EQ(TextLength(unterminated, 2), 2);
}

} // namespace
