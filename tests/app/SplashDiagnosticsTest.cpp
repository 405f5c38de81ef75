// The splash's diagnostics sink: the line it hands to the debugger output on Windows.
#include "app/SplashDiagnostics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Wide(const WCHAR* text) {
    std::u16string wide;
    for (; *text != 0; ++text)
        wide += static_cast<char16_t>(*text);
    return wide;
}

// The longest line the sink formats (1,023 bytes) fits whole; longer ones are cut where a character
// starts, never dropped.
TEST(SplashDiagnostics, TheDebugOutputLineIsCutAtACharacterNeverDropped) {
    struct Case {
        const char* what;
        std::string line;
        int capacity;
        std::u16string expected;
    } cases[] = {
        {"the longest formatted line", std::string(1023, 'a'), 1025, std::u16string(1023, u'a') + u"\n"},
        {"the longest formatted line in the sink's buffer", std::string(1023, 'a'), 1024,
         std::u16string(1022, u'a') + u"\n"},
        {"three-byte characters", std::string("\xE6\xB8\xB8\xE6\x88\x8F"), 3, u"\u6E38\n"},
        {"a pair the cut would split", std::string("abc\xF0\x9F\x98\x80"), 6, u"abc\n"},
        {"a pair that fits", std::string("abc\xF0\x9F\x98\x80"), 7, u"abc\U0001F600\n"},
        {"an empty line", std::string(), 2, u"\n"},
        {"a malformed sequence", std::string("\xE6" "ABcd"), 5, u"\xFFFD" u"AB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR out[1100];
        const int units = Splash::DebugOutputLine(c.line.c_str(), out, c.capacity);
        EXPECT_EQ(Wide(out), c.expected);
        EXPECT_EQ(units, static_cast<int>(c.expected.size()));
    }
}

} // namespace
