// Our layer's UTF-16 -> UTF-8 conversion for the host: pairs become one code point; a lone surrogate is
// kept as its own sequence (so that a title survives a trip through a file) or, where the host takes only
// valid UTF-8, replaced by U+FFFD.
#ifndef _WIN32
#include "platform/common/utf_convert.h"

#include <gtest/gtest.h>

namespace {

TEST(UtfConvert, PairsLoneSurrogatesAndNull) {
    struct Case {
        const char16_t* text;
        const char* kept;
        const char* valid;
    } cases[] = {
        {u"Aé启", "Aé启", "Aé启"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {u"a\xD800z", "a\xED\xA0\x80z", "a\xEF\xBF\xBDz"},
        {u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"end\xD83D", "end\xED\xA0\xBD", "end\xEF\xBF\xBD"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skinwin32::to_utf8(c.text), c.kept) << c.kept;
        EXPECT_EQ(skinwin32::to_valid_utf8(c.text), c.valid) << c.kept;
    }
}

// A length-bounded conversion stops at the length, not at a zero, and treats a pair cut by the length as a
// lone surrogate.
TEST(UtfConvert, ValidUtf8OfCountedText) {
    const char16_t text[] = u"a\0b\U0001F600";
    EXPECT_EQ(skinwin32::to_valid_utf8(text, 3), std::string("a\0b", 3));
    EXPECT_EQ(skinwin32::to_valid_utf8(text, 4), std::string("a\0b\xEF\xBF\xBD", 6));
    EXPECT_EQ(skinwin32::to_valid_utf8(text, 5), std::string("a\0b\xF0\x9F\x98\x80", 7));
    EXPECT_EQ(skinwin32::to_valid_utf8(nullptr, 4), "");
}

// Malformed bytes each become U+FFFD; encoded surrogates come back as the units they stand for, so that
// the kept form of a lone surrogate survives a round trip.
TEST(UtfConvert, Utf16OfUtf8) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    } cases[] = {
        {"Aé启", u"Aé启"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"a\xED\xA0\x80z", u"a\xD800z"},
        {"\xC0\xAF", u"\xFFFD\xFFFD"},                     // overlong
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"}, // past U+10FFFF
        {"\xE4\xB8", u"\xFFFD\xFFFD"},                     // cut short
        {"\xFFx\x80", u"\xFFFDx\xFFFD"},
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skinwin32::to_utf16(c.utf8), c.utf16) << c.utf8;
}

// Host paths are any bytes: what is not UTF-8 comes in as U+DC00 + byte and goes out as that byte, so
// every name comes back byte for byte.
TEST(UtfConvert, HostPathsRoundTripAnyBytes) {
    struct Case {
        std::string_view bytes;
        std::u16string_view utf16;
    } cases[] = {
        {"skin/A\xC3\xA9\xE5\x90\xAF", u"skin/A\u00E9\u542F"},
        {"skin-\xFF\xFE", u"skin-\xDCFF\xDCFE"},
        {"latin1-\xE9t\xE9", u"latin1-\xDCE9t\xDCE9"},
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"}, // an encoded surrogate
        {"\xC0\xAF", u"\xDCC0\xDCAF"},           // overlong
        {"\xE4\xB8", u"\xDCE4\xDCB8"},           // cut short
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skinwin32::from_host_path(c.bytes), c.utf16) << c.bytes;
        const std::u16string wide(c.utf16);
        EXPECT_EQ(skinwin32::to_host_path(wide.c_str()), c.bytes) << c.bytes;
    }
    // Other lone surrogates keep their three-byte form.
    EXPECT_EQ(skinwin32::to_host_path(u"a\xD800"), "a\xED\xA0\x80");
}

// The steps the counting converters share: a code point in, the units out one at a time, and back.
TEST(UtfConvert, CodePointSteps) {
    struct Case {
        char32_t cp;
        std::string_view utf8;
        std::u16string_view utf16;
    } cases[] = {
        {0x41, "A", u"A"},
        {0x7FF, "\xDF\xBF", u"\x07FF"},
        {0xFFFD, "\xEF\xBF\xBD", u"\xFFFD"},
        {0x10000, "\xF0\x90\x80\x80", u"\U00010000"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        skinwin32::encode_utf8(c.cp, [&bytes](unsigned char b) { bytes += static_cast<char>(b); });
        EXPECT_EQ(bytes, c.utf8) << uint32_t(c.cp);
        std::u16string units;
        skinwin32::encode_utf16(c.cp, [&units](char16_t u) { units += u; });
        EXPECT_EQ(units, c.utf16) << uint32_t(c.cp);
        size_t i = 0;
        EXPECT_EQ(skinwin32::next_code_point(units.data(), units.size(), i), c.cp);
        EXPECT_EQ(i, units.size());
    }
    // Lone surrogates come back as themselves, one unit each.
    const char16_t lone[] = {0xDC00, 0xD800, u'x'};
    size_t i = 0;
    EXPECT_EQ(skinwin32::next_code_point(lone, 3, i), 0xDC00u);
    EXPECT_EQ(skinwin32::next_code_point(lone, 3, i), 0xD800u);
    EXPECT_EQ(i, 2u);
}

} // namespace
#endif
