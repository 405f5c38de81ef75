// CUIString: inline/heap storage switching, self-referencing assignment, search, slicing, comparison,
// narrow text and formatting into the string.
#include "CoreTestText.h"
#include "engine/core/UIString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using SkinUI::CUIString;

namespace {

// The text is inline when its data pointer falls within the object's own bytes. The char casts let
// the addresses be compared byte by byte.
bool IsInline(const CUIString& s) {
    const char* object = reinterpret_cast<const char*>(&s);
    const char* data = reinterpret_cast<const char*>(s.GetData());
    return data >= object && data < object + sizeof(CUIString);
}

} // namespace

TEST(UIString, Storage_62UnitsStayInline_63MoveToHeap_ShortTextReturnsInline) {
    const auto text62 = Letters(62);
    CUIString s(text62.c_str());
    EXPECT_TRUE(IsInline(s));
    EXPECT_EQ(s.GetLength(), 62);

    // The 63rd unit is one too many for the inline buffer, so the 62 already there must move to
    // the heap with it.
    s += UITEXT("!");
    EXPECT_FALSE(IsInline(s));
    EXPECT_EQ(s.GetLength(), 63);
    EXPECT_EQ(Show(s), Show(text62.c_str()) + "!");

    // Going back is also automatic: a text that fits is stored inline again on assignment.
    s = UITEXT("0123456789");
    EXPECT_TRUE(IsInline(s));
    EXPECT_EQ(Show(s), "0123456789");

    const auto text63 = Letters(63);
    CUIString t(text63.c_str());
    EXPECT_FALSE(IsInline(t));
    t.Empty();
    EXPECT_TRUE(IsInline(t));
    EXPECT_TRUE(t.IsEmpty());
}

TEST(UIString, Assign_ShorterHeapTextReusesBlock_LongerReallocates) {
    const auto text200 = Letters(200), text100 = Letters(100), text300 = Letters(300);
    CUIString s(text200.c_str());
    // The address is kept to show that the 100-unit text goes into the block already allocated for
    // 200.
    const WCHAR* block = s.GetData();
    s = text100.c_str();
    EXPECT_EQ(s.GetData(), block);
    EXPECT_EQ(Show(s), Show(text100.c_str()));
    // Only 101 units of the block are known to exist now: a longer text must reallocate (ASan checks).
    s = text300.c_str();
    EXPECT_EQ(Show(s), Show(text300.c_str()));
    EXPECT_EQ(s.GetLength(), 300);
}

TEST(UIString, Assign_PartOfItsOwnText) {
    // The lengths cover a short inline text, a full inline buffer, the shortest heap text and one
    // that stays on the heap after losing three units.
    for (const int length : {10, 62, 63, 150}) {
        const auto text = Letters(length);
        CUIString s(text.c_str());
        // Source and destination overlap. With length 63 the remaining 60 units fit inline, so
        // they must be copied out of the heap block before it is released.
        s.Assign(s.GetData() + 3);
        EXPECT_EQ(Show(s), Show(text.c_str() + 3)) << length;

        CUIString t(text.c_str());
        // Five units always fit inline, so for 63 and 150 this takes a piece from the middle of a
        // block that is being given up.
        t.Assign(t.GetData() + 1, 5);
        EXPECT_EQ(Show(t), Show(text.c_str() + 1, 5)) << length;

        CUIString u(text.c_str());
        // Assigning the string to itself, first as an object and then through its own data
        // pointer, must not clear the text before it is read.
        u = u;
        u.Assign(u.GetData());
        EXPECT_EQ(Show(u), Show(text.c_str())) << length;
    }
}

TEST(UIString, Append_ItsOwnText) {
    // Doubling 31 gives 62 and just stays inline, 32 gives 64 and moves to the heap in the middle
    // of the append, and 100 outgrows its heap block while that block is still the source.
    for (const int length : {5, 31, 32, 62, 100}) {
        const auto text = Letters(length);
        CUIString s(text.c_str());
        s.Append(s.GetData());
        EXPECT_EQ(Show(s), Show((text + text).c_str())) << length;
        CUIString t(text.c_str());
        t += t;
        EXPECT_EQ(Show(t), Show((text + text).c_str())) << length;
    }
}

TEST(UIString, SetAtTerminatorOnHeapText_ThenAppend_ReturnsInlineKeepingText) {
    const auto text = Letters(80);
    CUIString s(text.c_str());
    // A zero written into the text ends it there, so the length drops to 4, but SetAt does not
    // move the storage.
    s.SetAt(4, 0);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_FALSE(IsInline(s));
    // Four units and two more fit inline, so the append also has to bring "abcd" over from the
    // heap.
    s += UITEXT("XY");
    EXPECT_TRUE(IsInline(s));
    EXPECT_EQ(Show(s), "abcdXY");
}

TEST(UIString, ConstructionAndAssignmentForms) {
    EXPECT_EQ(Show(CUIString()), "");
    EXPECT_EQ(Show(CUIString(static_cast<WCHAR>('x'))), "x");
    EXPECT_EQ(Show(CUIString(UITEXT("abcdef"), 3)), "abc");
    EXPECT_EQ(Show(CUIString(static_cast<LPCWSTR>(nullptr))), "");
    // With a null pointer the length of 5 is ignored.
    EXPECT_EQ(Show(CUIString(static_cast<LPCWSTR>(nullptr), 5)), "");

    CUIString s(UITEXT("hello"));
    // The cast picks the wide overload, as a bare null pointer would suit the narrow one just as
    // well.
    s = static_cast<LPCWSTR>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    s = Letters(90).c_str();
    // A single character replaces the 90-unit heap text and brings the string back inline.
    s = static_cast<WCHAR>('q');
    EXPECT_TRUE(IsInline(s));
    EXPECT_EQ(Show(s), "q");
    s += static_cast<WCHAR>('r');
    s += static_cast<LPCWSTR>(nullptr);
    EXPECT_EQ(Show(s), "qr");
    EXPECT_EQ(s.GetAt(1), 'r');
    EXPECT_EQ(s[0], 'q');
    // The plus operator builds a new string; the last check of this test confirms that s itself is
    // still "qr".
    EXPECT_EQ(Show(s + UITEXT("st")), "qrst");
    EXPECT_EQ(Show(s + static_cast<LPCWSTR>(nullptr)), "qr");
    EXPECT_EQ(Show(s + CUIString(UITEXT("!"))), "qr!");
    EXPECT_EQ(Show(s), "qr");
}

TEST(UIString, NarrowText_ConvertedFromAnsiCodePage) {
    CUIString s;
    s = "plain ascii";
    EXPECT_EQ(Show(s), "plain ascii");
    s += " and more";
    EXPECT_EQ(Show(s), "plain ascii and more");
    s += static_cast<LPCSTR>(nullptr);
    EXPECT_EQ(Show(s), "plain ascii and more");
    s = static_cast<LPCSTR>(nullptr);
    EXPECT_TRUE(s.IsEmpty());

    // A byte above 0x7F goes through the system code page, whatever it is.
    const char narrow[] = "x\xE9y";
    WCHAR expected[8] = {};
    // The length of -1 converts the terminator too. If the conversion fails, the test stops here
    // and does not compare with an empty text.
    ASSERT_GT(MultiByteToWideChar(GetACP(), 0, narrow, -1, expected, 8), 0);
    s = narrow;
    EXPECT_EQ(Show(s), Show(expected));

    const std::string long_text(100, 'n');
    s = long_text.c_str();
    EXPECT_EQ(s.GetLength(), 100);
    EXPECT_FALSE(IsInline(s));
}

TEST(UIString, Slicing) {
    const CUIString s(UITEXT("abcdef"));
    // A count of -1 in Mid means up to the end, whereas a negative count in Left gives nothing.
    // Counts that are too large are cut to the text, and a start right at the end gives an empty
    // string.
    struct Case {
        CUIString result;
        const char* expected;
    } cases[] = {
        {s.Mid(2, -1), "cdef"}, {s.Mid(4, 10), "ef"},    {s.Mid(6, 1), ""}, {s.Mid(0), "abcdef"},
        {s.Mid(1, 0), ""},      {s.Left(-3), ""},        {s.Left(2), "ab"}, {s.Left(99), "abcdef"},
        {s.Right(2), "ef"},     {s.Right(10), "abcdef"}, {s.Right(0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(c.result), c.expected);
    EXPECT_EQ(Show(CUIString(UITEXT("abc")).Right(10)), "abc");
}

// Caller-given lengths near INT_MAX: clamped to the text, never summed into a wrapped int, never read
// past the source's terminator.
TEST(UIString, HugeLengthsAreClampedToTheText) {
    const CUIString s(UITEXT("abcdef"));
    CUIString onHeap(Letters(100).c_str());
    // The short text replaces 100 units on the heap, so the huge length is also tried on a string
    // that already owns a block.
    onHeap.Assign(UITEXT("xyz"), INT_MAX);
    // Start plus count would overflow here: 5 + (INT_MAX - 4) is one more than an int can hold.
    // The count has to be compared with what is left after the start, which is 6 - 5 = 1 unit,
    // "f".
    struct Case {
        CUIString result;
        const char* expected;
    } cases[] = {
        {s.Mid(1, INT_MAX), "bcdef"},
        {s.Mid(3, INT_MAX - 1), "def"},
        {s.Mid(0, INT_MAX), "abcdef"},
        {s.Mid(6, INT_MAX), ""},
        {s.Mid(5, INT_MAX - 4), "f"},
        {s.Left(INT_MAX), "abcdef"},
        {s.Right(INT_MAX), "abcdef"},
        {CUIString(UITEXT("abc"), INT_MAX), "abc"},
        {CUIString(UITEXT("abc"), INT_MAX - 1), "abc"},
        {onHeap, "xyz"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(Show(cases[i].result), cases[i].expected) << "case " << i;

    // A length past the terminator of a heap text of exactly four units (ASan sees any read beyond).
    WCHAR* const abc = new WCHAR[4]{'a', 'b', 'c', 0};
    const CUIString copied(abc, 10);
    // The source is gone before the text is checked, so copied must hold units of its own.
    delete[] abc;
    EXPECT_EQ(Show(copied), "abc");
    EXPECT_TRUE(IsInline(copied));
    // Valid lengths keep copying exactly that many units.
    EXPECT_EQ(Show(CUIString(UITEXT("abcdef"), 4)), "abcd");
}

TEST(UIString, Find) {
    const CUIString s(UITEXT("abcabc"));
    // An empty search text matches at the start position itself, even at the very end (6 of 6). A
    // start past the end or below zero finds nothing, and ReverseFind looks for the last match.
    struct Case {
        int result;
        int expected;
    } cases[] = {
        {s.Find(UITEXT("c"), 0), 2},   {s.Find(UITEXT("c"), 3), 5}, {s.Find(UITEXT("bc"), 2), 4},
        {s.Find(UITEXT("x"), 0), -1},  {s.Find(UITEXT(""), 6), 6},  {s.Find(UITEXT("c"), 7), -1},
        {s.Find(UITEXT("a"), -1), -1}, {s.Find(UITEXT(""), 0), 0},  {s.Find('b', 0), 1},
        {s.Find('b', 2), 4},           {s.Find('b', 6), -1},        {s.Find('a', -1), -1},
        {s.ReverseFind('a'), 3},       {s.ReverseFind('z'), -1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;

    const CUIString abc(UITEXT("abc"));
    EXPECT_EQ(abc.Find(UITEXT("c"), 3), -1);
    EXPECT_EQ(abc.Find(UITEXT(""), 3), 3);
    EXPECT_EQ(abc.Find('c', 3), -1);
    EXPECT_EQ(abc.Find('a', -1), -1);
    // A start of 0 searches even an empty string.
    EXPECT_EQ(CUIString().Find(UITEXT(""), 0), 0);
}

TEST(UIString, Replace) {
    // The count is the number of matches replaced. Inserted text is not searched again, or "a" to
    // "aa" would never end, and an empty search text matches nothing.
    struct Case {
        const WCHAR* text;
        const WCHAR* from;
        const WCHAR* to;
        int count;
        const char* expected;
    } cases[] = {
        {UITEXT("abab"), UITEXT("ab"), UITEXT("xab"), 2, "xabxab"},
        {UITEXT("aaa"), UITEXT("a"), UITEXT("aa"), 3, "aaaaaa"},
        {UITEXT("a,b,,c"), UITEXT(","), UITEXT(""), 3, "abc"},
        {UITEXT("abc"), UITEXT(""), UITEXT("x"), 0, "abc"},
        {UITEXT("abc"), UITEXT("z"), UITEXT("x"), 0, "abc"},
        {UITEXT("abc"), UITEXT("abc"), UITEXT("abcd"), 1, "abcd"},
    };
    for (const auto& c : cases) {
        CUIString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << Show(c.text);
        EXPECT_EQ(Show(s), c.expected);
    }
    // Growing across the inline limit, and arguments that point into the string itself.
    CUIString s(Letters(40).c_str());
    // Letters(40) has an e at 4 and at 30. Each gives way to 32 units, a gain of 31, so the result
    // is 102 long and no longer fits inline.
    EXPECT_EQ(s.Replace(UITEXT("e"), UITEXT("EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE")), 2);
    EXPECT_EQ(s.GetLength(), 40 + 2 * 31);
    CUIString t(UITEXT("xyxy"));
    // The search text is the tail "xy" and the replacement the whole "xyxy", so both must stay
    // readable until the new text is complete. Two matches of 4 units give 8.
    EXPECT_EQ(t.Replace(t.GetData() + 2, t.GetData()), 2);
    EXPECT_EQ(Show(t), "xyxyxyxy");
}

TEST(UIString, Compare_ByUnitValue_NoCaseFoldsAsciiOnly) {
    const CUIString s(UITEXT("abc"));
    EXPECT_EQ(s.Compare(UITEXT("abc")), 0);
    EXPECT_LT(s.Compare(UITEXT("abd")), 0);
    EXPECT_GT(s.Compare(UITEXT("ab")), 0);
    // When one text is the beginning of the other, the shorter one sorts first.
    EXPECT_LT(s.Compare(UITEXT("abcd")), 0);
    EXPECT_GT(s.Compare(UITEXT("ABC")), 0);
    EXPECT_LT(CUIString(UITEXT("\u00FF")).Compare(UITEXT("\u0100")), 0); // units, not bytes
    EXPECT_GT(s.Compare(nullptr), 0);

    EXPECT_EQ(CUIString(UITEXT("ABC")).CompareNoCase(UITEXT("abc")), 0);
    EXPECT_EQ(CUIString(UITEXT("aBc")).CompareNoCase(UITEXT("AbC")), 0);
    // These are the two cases of one letter, but they lie outside ASCII and so stay different.
    EXPECT_NE(CUIString(UITEXT("\u00C4")).CompareNoCase(UITEXT("\u00E4")), 0);
    // '_' (0x5F) sorts after 'Z' but before 'a': folding happens before comparing.
    EXPECT_GT(CUIString(UITEXT("Z")).CompareNoCase(UITEXT("_")), 0);

    EXPECT_TRUE(s == UITEXT("abc"));
    EXPECT_TRUE(s != UITEXT("abd"));
    EXPECT_TRUE(s < UITEXT("abd"));
    EXPECT_TRUE(s <= UITEXT("abc"));
    EXPECT_TRUE(s > UITEXT("abb"));
    EXPECT_TRUE(s >= UITEXT("abc"));
    EXPECT_FALSE(s == UITEXT("ABC"));
}

TEST(UIString, MakeUpperAndLower_AsciiOnly) {
    // Digits, the underscore and the accented letters must pass through both calls unchanged.
    CUIString s(UITEXT("aZ09_\u00E9\u00C9"));
    s.MakeUpper();
    EXPECT_EQ(Show(s), "AZ09_\\u00E9\\u00C9");
    s.MakeLower();
    EXPECT_EQ(Show(s), "az09_\\u00E9\\u00C9");
}

TEST(UIString, Format_AnyLength) {
    CUIString s;
    EXPECT_EQ(s.Format(UITEXT("%d-%s"), 42, UITEXT("x")), 4);
    EXPECT_EQ(Show(s), "42-x");
    const auto long_text = Letters(500);
    // The return value counts characters: 500 letters and two brackets.
    EXPECT_EQ(s.Format(UITEXT("[%s]"), long_text.c_str()), 502);
    EXPECT_EQ(s.GetLength(), 502);
    EXPECT_EQ(s.Format(UITEXT("%")), -1);
    // INT_MAX characters leave no room for the terminator: an error, before any buffer is made.
    s = UITEXT("kept");
    EXPECT_EQ(s.Format(UITEXT("%2147483647d"), 1), -1);
    // A failed Format leaves the earlier text in place.
    EXPECT_EQ(Show(s), "kept");
}

TEST(UIString, SmallFormat_KeepsAtMost63Characters) {
    CUIString s;
    // The two lengths lie on either side of the limit.
    const auto text63 = Letters(63), text64 = Letters(64);
    EXPECT_EQ(s.SmallFormat(UITEXT("%s"), text63.c_str()), 63);
    EXPECT_EQ(Show(s), Show(text63.c_str()));
    // One character too many is an error, not a cut: the call gives -1 and the string keeps the 63
    // units from before.
    EXPECT_EQ(s.SmallFormat(UITEXT("%s"), text64.c_str()), -1);
    EXPECT_EQ(Show(s), Show(text63.c_str()));
    // A failed call does not hinder the next one.
    EXPECT_EQ(s.SmallFormat(UITEXT("%d,%d"), 3, 4), 3);
    EXPECT_EQ(Show(s), "3,4");
}
