// Code-page conversions and wide-string helpers, checked against what Windows does. Runs on our layer
// and, as a Windows program, under Wine.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Planted as the last error before a call. A code found afterwards must then come from that call,
// and finding this value again shows that a successful call left the last error alone.
constexpr DWORD sentinel = 0xdeadbeef;

// Wine's ntdll exports wine_get_version and Windows' own does not. The export is looked up at run
// time because the same program can run on either. Outside Windows the answer is false, so tests
// that skip on it still run on our layer.
bool runningUnderWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// Going through WORD keeps a unit such as 0xFFFD from being sign-extended where WCHAR is a signed
// type. Zeros are copied like other units, so callers can check terminators and what lies behind
// them.
std::vector<unsigned> units(const WCHAR* text, int count) {
    std::vector<unsigned> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<unsigned>(static_cast<WORD>(text[i])));
    return out;
}

// The length is passed explicitly, so embedded zeros are converted and no terminator is counted.
// The result must fit 64 units; a failed call returns 0 and shows up as an empty vector.
std::vector<unsigned> decode(UINT codePage, const std::string& bytes, DWORD flags = 0) {
    WCHAR out[64] = {};
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out, 64);
    return units(out, n);
}

// Takes numbers rather than a wide literal so that lone surrogates can be written plainly. The
// input must not be empty, because a source count of 0 is rejected as an invalid parameter.
std::string encode(UINT codePage, const std::vector<WORD>& wide) {
    char out[64] = {};
    const int n = WideCharToMultiByte(codePage, 0, reinterpret_cast<const WCHAR*>(wide.data()),
                                      static_cast<int>(wide.size()), out, 64, nullptr, nullptr);
    // A failed call gives an empty string; a negative count must not be turned into a huge size_t.
    return std::string(out, static_cast<size_t>(n > 0 ? n : 0));
}

struct Utf8Case {
    const char* name;
    // A std::string and not a char pointer, since one row holds a zero byte and needs its length
    // given.
    std::string bytes;
    // UTF-16 units, not code points: the four bytes F0 9F 98 80 take two entries, 0xD83D and
    // 0xDE00. The strict test reads 0xFFFD here as the mark of ill-formed input, so a row with a
    // correctly encoded U+FFFD would be misjudged there.
    std::vector<unsigned> expected;
};

// Each ill-formed part becomes exactly one U+FFFD. A lead byte followed by a continuation byte outside
// the range the lead allows (overlong forms, encoded surrogates, values past U+10FFFF) forms one part
// with it; the rest of the sequence then stands alone.
const Utf8Case utf8Cases[] = {
    {"ascii", "Ab1", {0x41, 0x62, 0x31}},
    {"cjk", "\xE6\xB8\xB8\xE6\x88\x8F", {0x6E38, 0x620F}},
    {"two byte", "\xC3\xA9", {0xE9}},
    {"supplementary as surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
    {"byte order mark kept",
     "\xEF\xBB\xBF"
     "A",
     {0xFEFF, 0x41}},
    {"embedded zero", std::string("a\0b", 3), {0x61, 0, 0x62}},
    {"lone continuation",
     "\x80"
     "A",
     {0xFFFD, 0x41}},
    {"invalid lead", "\xFF\xFE", {0xFFFD, 0xFFFD}},
    {"overlong two byte", "\xC0\x80", {0xFFFD, 0xFFFD}},
    {"overlong three byte", "\xE0\x80\x80", {0xFFFD, 0xFFFD}},
    {"overlong four byte", "\xF0\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
    {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
    {"truncated three byte at end", "\xE6\xB8", {0xFFFD}},
    {"truncated three byte before ascii",
     "\xE6\xB8"
     "A",
     {0xFFFD, 0x41}},
    {"truncated four byte",
     "\xF0\x9F\x98"
     "x",
     {0xFFFD, 0x78}},
    {"lead then lead", "\xC3\xC3\xA9", {0xFFFD, 0xE9}},
    {"lone two byte lead at end", "z\xC2", {0x7A, 0xFFFD}},
};

} // namespace

// For example, F0 80 80 80 gives three replacements: F0 with the first 80 is one part, and the two
// remaining 80 bytes are one each. E6 B8 before an A gives only one, because B8 is a valid second
// byte for E6, and the A is kept.
TEST(MultiByteToWideChar, Utf8_DecodesAndReplacesIllFormedSubparts) {
    for (const auto& c : utf8Cases)
        EXPECT_EQ(decode(CP_UTF8, c.bytes), c.expected) << c.name;
}

TEST(MultiByteToWideChar, Utf8_ErrInvalidChars_FailsOnlyOnIllFormedInput) {
    for (const auto& c : utf8Cases) {
        // The expected outcome is derived from the table: one U+FFFD among the expected units
        // means that the strict call has to refuse the whole input.
        bool illFormed = false;
        for (unsigned u : c.expected)
            illFormed |= u == 0xFFFD;
        WCHAR out[64];
        // Set again for each row, or the error left by an earlier ill-formed row could pass for
        // this one's.
        SetLastError(sentinel);
        const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                          static_cast<int>(c.bytes.size()), out, 64);
        if (illFormed) {
            EXPECT_EQ(n, 0) << c.name;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << c.name;
        } else {
            EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.name;
        }
        // The size query reports the same failure.
        const int query = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                              static_cast<int>(c.bytes.size()), nullptr, 0);
        EXPECT_EQ(query, illFormed ? 0 : static_cast<int>(c.expected.size())) << c.name;
    }
}

TEST(MultiByteToWideChar, Lengths_MinusOneIncludesTerminatorAndZeroOutputQueries) {
    const char* text = "\xE6\xB8\xB8x";
    SetLastError(sentinel);
    // The three bytes E6 B8 B8 make one unit, x makes another and the terminator a third. With a
    // length of 3 only the first character is counted.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 3, nullptr, 0), 1);
    WCHAR out[8];
    // The filler shows how far a call wrote: the unit after the last one written must still be
    // 0x5555.
    for (auto& u : out)
        u = 0x5555;
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, out, 8), 3);
    EXPECT_EQ(units(out, 4), (std::vector<unsigned>{0x6E38, 0x78, 0, 0x5555}));
    // An explicit length stops before the terminator and writes none.
    for (auto& u : out)
        u = 0x5555;
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 4, out, 8), 2);
    EXPECT_EQ(units(out, 3), (std::vector<unsigned>{0x6E38, 0x78, 0x5555}));
    // The sentinel was set once at the top, so this covers all four successful calls, the two size
    // queries included.
    EXPECT_EQ(GetLastError(), sentinel);
}

TEST(MultiByteToWideChar, BufferTooSmall_FailsWithInsufficientBuffer) {
    WCHAR out[4];
    SetLastError(sentinel);
    // With -1 the terminator counts too, so five units are needed and four are there. The same
    // text with an explicit length of 4 fits exactly.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, out, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(sentinel);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 4, out, 4), 4);
    EXPECT_EQ(GetLastError(), sentinel);
}

TEST(MultiByteToWideChar, InvalidArguments_FailWithInvalidParameter) {
    WCHAR out[4];
    // Each row spoils one argument and keeps the others valid, so the error can only be due to
    // that one. An output size of 0 is missing here because it asks for the needed size and is no
    // error.
    struct {
        const char* name;
        const char* src;
        int srcCount;
        WCHAR* dst;
        int dstCount;
    } cases[] = {
        {"null source", nullptr, 3, out, 4},
        {"empty source", "abc", 0, out, 4},
        {"null output with size", "abc", 3, nullptr, 4},
        {"negative output size", "abc", 3, out, -1},
    };
    for (const auto& c : cases) {
        SetLastError(sentinel);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.src, c.srcCount, c.dst, c.dstCount), 0) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    }
}

TEST(MultiByteToWideChar, AnsiPage_AsciiIsIdentityOnEveryAnsiPage) {
    EXPECT_EQ(decode(CP_ACP, "Skin 0-9"), decode(CP_UTF8, "Skin 0-9"));
    // Two failed conversions would both be empty and compare equal above; the size rules that out.
    EXPECT_EQ(decode(CP_ACP, "Skin 0-9").size(), 8u);
    const UINT acp = GetACP();
    // The active page may be either of these two, which is why the comparison above keeps to
    // ASCII, where both agree.
    EXPECT_TRUE(acp == CP_UTF8 || acp == 1252) << acp;
}

// Bytes 0x80 to 0x9F are where this page departs from Latin-1: 0x80 is the euro sign, U+20AC, not
// a control character. From 0xA0 up the byte and the code point are the same number, as with 0xE9.
TEST(MultiByteToWideChar, Cp1252_MapsTheHighControlsRangeToWindowsCharacters) {
    EXPECT_EQ(decode(1252, "\x80\x8A\x99\x9F\xA0\xE9\xFF"),
              (std::vector<unsigned>{0x20AC, 0x160, 0x2122, 0x178, 0xA0, 0xE9, 0xFF}));
}

struct WideCase {
    const char* name;
    std::vector<WORD> wide;
    std::string expected;
};

// A lone surrogate becomes EF BF BD, the UTF-8 form of U+FFFD. A high surrogate without its
// partner uses up only itself, so the 0x41 after it survives, and a reversed pair gives two
// replacements.
const WideCase wideCases[] = {
    {"ascii", {0x41, 0x7A}, "Az"},
    {"latin", {0xE9}, "\xC3\xA9"},
    {"cjk", {0x6E38, 0x620F}, "\xE6\xB8\xB8\xE6\x88\x8F"},
    {"surrogate pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
    {"lone high surrogate",
     {0xD83D, 0x41},
     "\xEF\xBF\xBD"
     "A"},
    {"lone high surrogate at end", {0x41, 0xD83D}, "A\xEF\xBF\xBD"},
    {"lone low surrogate", {0xDE00}, "\xEF\xBF\xBD"},
    {"reversed pair", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

TEST(WideCharToMultiByte, Utf8_EncodesAndReplacesLoneSurrogates) {
    for (const auto& c : wideCases)
        EXPECT_EQ(encode(CP_UTF8, c.wide), c.expected) << c.name;
}

TEST(WideCharToMultiByte, Utf8_RoundTripsThroughDecode) {
    for (const auto& c : utf8Cases) {
        // The comparison starts from the decoded text, not from the original bytes, because
        // replacement loses those: FF decodes to U+FFFD, which encodes as EF BF BD.
        const auto wide = decode(CP_UTF8, c.bytes);
        std::vector<WORD> words(wide.begin(), wide.end());
        if (words.empty())
            continue;
        EXPECT_EQ(decode(CP_UTF8, encode(CP_UTF8, words)), wide) << c.name;
    }
}

// Windows documents both default-character arguments as invalid for UTF-8; Wine ignores them there.
TEST(WideCharToMultiByte, Utf8_DefaultCharArgumentsAreInvalid) {
    if (runningUnderWine())
        GTEST_SKIP() << "Wine accepts default-character arguments for UTF-8";
    const WCHAR text[] = UITEXT("ab");
    char out[8];
    BOOL used = FALSE;
    SetLastError(sentinel);
    // One argument is given at a time, so each is shown to be refused without the other.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 8, "?", nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(sentinel);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 8, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WideCharToMultiByte, Utf8_LengthsQueriesAndShortBuffers) {
    const WCHAR text[] = UITEXT("游x");
    SetLastError(sentinel);
    // 游 takes three bytes, x one and the terminator one, which makes 5; an explicit length of 2
    // leaves out the terminator.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 2, nullptr, 0, nullptr, nullptr), 4);
    char out[8];
    std::memset(out, 0x55, sizeof out);
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 8, nullptr, nullptr), 5);
    // Six bytes are compared by length, since the text holds a zero; the last must still be the
    // 0x55 filler.
    EXPECT_EQ(std::string(out, 6), std::string("\xE6\xB8\xB8x\0\x55", 6));
    // Has to come before the next call, whose failure replaces the sentinel.
    EXPECT_EQ(GetLastError(), sentinel);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(sentinel);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, 2, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(sentinel);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 0, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WideCharToMultiByte, AnsiPage_AcceptsUsedDefaultCharForAscii) {
    const WCHAR text[] = UITEXT("Skin");
    char out[8] = {};
    // Starts as TRUE so that the FALSE checked below must have been written by the call.
    BOOL used = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, 8, nullptr, &used), 5);
    EXPECT_STREQ(out, "Skin");
    EXPECT_FALSE(used);
}

TEST(WideCharToMultiByte, Cp1252_UnmappableUsesDefaultCharAndReportsIt) {
    // The page has a place for 0x20AC, at byte 0x80, but none for 0x4E00, so just the third unit
    // needs the default character.
    const WORD text[] = {0x41, 0x20AC, 0x4E00, 0};
    const auto* wide = reinterpret_cast<const WCHAR*>(text);
    char out[8] = {};
    BOOL used = FALSE;
    // The flag sends a character without an exact match to the default character instead of a
    // similar-looking one. A null default character means the page's own, here a question mark.
    ASSERT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, 3, out, 8, nullptr, &used), 3);
    EXPECT_EQ(std::string(out, 3), "A\x80?");
    EXPECT_TRUE(used);
    ASSERT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, 3, out, 8, "*", &used), 3);
    EXPECT_EQ(std::string(out, 3), "A\x80*");
    used = TRUE;
    // Only the first two units are passed, both of which can be mapped, so the flag has to be set
    // back to FALSE.
    ASSERT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, 2, out, 8, nullptr, &used), 2);
    EXPECT_FALSE(used);
}

TEST(WideStrings, LengthCopyAndCompare) {
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(UITEXT("游戏ab")), 4);

    WCHAR buffer[8];
    for (auto& u : buffer)
        u = 0x5555;
    // The count includes the terminator: 4 leaves room for three characters, and the fifth unit
    // stays untouched.
    EXPECT_EQ(lstrcpynW(buffer, UITEXT("abcdef"), 4), buffer);
    EXPECT_EQ(units(buffer, 5), (std::vector<unsigned>{'a', 'b', 'c', 0, 0x5555}));
    lstrcpynW(buffer, UITEXT("xy"), 8);
    EXPECT_EQ(units(buffer, 3), (std::vector<unsigned>{'x', 'y', 0}));

    // The order is linguistic, not by code unit. Lower case sorts before upper case only when the
    // letters are otherwise equal, so abc comes before ABC, yet ab comes after Aa because the
    // second letter decides first.
    struct {
        const WCHAR* a;
        const WCHAR* b;
        int cmp;
        int cmpi;
    } cases[] = {
        {UITEXT("abc"), UITEXT("abc"), 0, 0},     {UITEXT("abc"), UITEXT("ABC"), -1, 0},
        {UITEXT("ABC"), UITEXT("abc"), 1, 0},     {UITEXT("a"), UITEXT("B"), -1, -1},
        {UITEXT("ab"), UITEXT("Aa"), 1, 1},       {UITEXT("ab"), UITEXT("abc"), -1, -1},
        {UITEXT(""), UITEXT("a"), -1, -1},        {UITEXT("1"), UITEXT("a"), -1, -1},
        {UITEXT("Label"), UITEXT("Label"), 0, 0},
    };
    for (const auto& c : cases) {
        const int cmp = lstrcmpW(c.a, c.b);
        const int cmpi = lstrcmpiW(c.a, c.b);
        // Only the sign of the result has a meaning, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((cmp > 0) - (cmp < 0), c.cmp);
        EXPECT_EQ((cmpi > 0) - (cmpi < 0), c.cmpi);
    }
}
