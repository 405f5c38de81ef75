// On Windows, the engine's formatter must agree with the C run time's own wide printf. Two places are
// left out on purpose because the legacy run time (msvcrt) differs from the current one the engine
// follows: it prints three exponent digits, and some builds of it honour the zero flag together with a
// precision for integers, which the documented rule ignores.
#ifdef _WIN32
#include "CoreTestText.h"
#include "engine/core/UIFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cwchar>

namespace {

void ExpectSameAsCrt(const char* file, int line, const wchar_t* format, ...) {
    SCOPED_TRACE(testing::Message() << file << ":" << line << " format \"" << Show(format) << "\"");
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    wchar_t ours[256] = {};
    wchar_t crt[256] = {};
    const int ourCount = SkinUI::UIFormatV(ours, 255, format, args);
    const int crtCount = _vsnwprintf(crt, 255, format, again);
    va_end(again);
    va_end(args);
    EXPECT_EQ(ourCount, crtCount);
    EXPECT_EQ(Show(ours), Show(crt));
}

#define EXPECT_SAME_AS_CRT(...) ExpectSameAsCrt(__FILE__, __LINE__, __VA_ARGS__)

} // namespace

TEST(UIFormatCrt, IntegersAgree) {
    EXPECT_SAME_AS_CRT(L"%d|%5d|%-5d|%05d|%+d|% d", -42, 42, 42, -42, 5, 5);
    EXPECT_SAME_AS_CRT(L"%.3d|%5.3d|[%.0d]", 7, -7, 0);
    EXPECT_SAME_AS_CRT(L"%u %x %X %#x %#X %#x %o %#o %#o", UINT_MAX, 255, 255, 255, 255, 0, 8, 8, 0);
    EXPECT_SAME_AS_CRT(L"%08x %#08x", 0xbeef, 0xbeef);
    EXPECT_SAME_AS_CRT(L"%hd %hu %ld %lu", 65535, 65537, -5L, 0xFFFFFFFFul);
    EXPECT_SAME_AS_CRT(L"%I64d %I64u %I64x %lld", LLONG_MIN, ULLONG_MAX, 0x123456789abcdef0ull, -7ll);
    EXPECT_SAME_AS_CRT(L"%Id %Iu", static_cast<intptr_t>(-1), static_cast<uintptr_t>(77));
    EXPECT_SAME_AS_CRT(L"%*d|%-*d|%*d|%.*d|%.*d", 5, 42, 4, 1, -4, 1, 3, 5, -1, 5);
}

TEST(UIFormatCrt, TextAgrees) {
    EXPECT_SAME_AS_CRT(L"%c%c|%3c|%-3c|", L'A', 0x6E38, L'A', L'A');
    EXPECT_SAME_AS_CRT(L"%C %hc %lc", 'z', 'y', 0x6E38);
    EXPECT_SAME_AS_CRT(L"%s|%S|%hs|%ls|%ws", L"wide", "narrow", "narrow", L"wide", L"wide");
    EXPECT_SAME_AS_CRT(L"%.2s|%5s|%-5s|%.1S", L"abc", L"ab", L"ab", "xyz");
    EXPECT_SAME_AS_CRT(L"%s %S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr));
    EXPECT_SAME_AS_CRT(L"100%% %s", L"done");
    EXPECT_SAME_AS_CRT(L"%05s|%03c|%-05s|", L"ab", L'A', L"ab");
    EXPECT_SAME_AS_CRT(L"%p %p", reinterpret_cast<void*>(0x1234), nullptr);
}

TEST(UIFormatCrt, FloatsAgree) {
    EXPECT_SAME_AS_CRT(L"%f %.2f %8.3f|%08.3f|%-8.1f|", 3.14159, 3.14159, -1.5, -1.5, 2.0);
    EXPECT_SAME_AS_CRT(L"%+.1f % f %#.0f %.0f", 0.0, 1.0, 3.0, 0.4);
    EXPECT_SAME_AS_CRT(L"%g %g %g %#g %G", 0.0001, 12345.0, 2.5, 1.0, 0.5);
    EXPECT_SAME_AS_CRT(L"%.10f %f", 0.1, 1e20);
}
#endif
