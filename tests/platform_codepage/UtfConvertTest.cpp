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

} // namespace
#endif
