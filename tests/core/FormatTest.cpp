// The UTF-16 printf engine: one table of conversions that must give the same text on every target, with
// the Windows wide-character rules (%s wide, %S narrow, 32-bit l, zero flag padding text, %p width).
#include "CoreTestText.h"
#include "engine/core/UIFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using SkinUI::UIFormatV;

namespace {

// Formats twice, counting only and into a buffer, and checks that both agree with the expected text.
void ExpectFormat(const char* file, int line, const char* expected, LPCWSTR format, ...) {
    SCOPED_TRACE(testing::Message() << file << ":" << line << " format \"" << Show(format) << "\"");
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The null buffer of size 0 only counts. This pass uses up args, so the second pass reads the
    // copy taken above.
    const int counted = UIFormatV(nullptr, 0, format, args);
    WCHAR buffer[512];
    // The filler is not zero, so the terminator check below passes only if the formatter wrote the
    // terminator itself.
    for (WCHAR& unit : buffer)
        unit = 0x7777;
    const int written = UIFormatV(buffer, 512, format, again);
    va_end(again);
    va_end(args);
    EXPECT_EQ(counted, written);
    // A null expected text stands for a format that must be rejected: both passes give -1, and the
    // early return keeps -1 from being used as an index.
    if (expected == nullptr) {
        EXPECT_EQ(written, -1);
        return;
    }
    ASSERT_GE(written, 0);
    EXPECT_EQ(buffer[written], 0);
    EXPECT_EQ(Show(buffer, written), expected);
}

// Hands over the caller's file and line, so a failure names the table row and not the helper.
#define EXPECT_FORMAT(expected, ...) ExpectFormat(__FILE__, __LINE__, expected, __VA_ARGS__)

} // namespace

TEST(UIFormat, Integers) {
    EXPECT_FORMAT("42", UITEXT("%d"), 42);
    EXPECT_FORMAT("-2147483648", UITEXT("%i"), INT_MIN);
    EXPECT_FORMAT("   42|42   |", UITEXT("%5d|%-5d|"), 42, 42);
    EXPECT_FORMAT("-0042", UITEXT("%05d"), -42);
    // With both flags given, plus wins over space.
    EXPECT_FORMAT("+5| 5|+5", UITEXT("%+d|% d|%+ d"), 5, 5, 5);
    EXPECT_FORMAT("-5", UITEXT("% d"), -5);
    // Precision sets the least number of digits and does not count the sign: -7 becomes -007 and
    // one space fills the width of 5. A precision also cancels the zero flag, so %05.3d pads 007
    // with spaces.
    EXPECT_FORMAT("007| -007|  007", UITEXT("%.3d|%5.3d|%05.3d"), 7, -7, 7);
    // A zero value with precision 0 prints no digit at all.
    EXPECT_FORMAT("[]", UITEXT("[%.0d]"), 0);
    EXPECT_FORMAT("4294967295", UITEXT("%u"), 4294967295u);
    EXPECT_FORMAT("4294967295", UITEXT("%+u"), UINT_MAX);
    EXPECT_FORMAT("ff FF 0xff 0XFF 0", UITEXT("%x %X %#x %#X %#x"), 255, 255, 255, 255, 0);
    // The # flag adds a leading 0 only where the digits do not already start with one, so 0 stays
    // 0 and the precision's 010 gets no second zero.
    EXPECT_FORMAT("10 010 0 010", UITEXT("%o %#o %#o %#.3o"), 8, 8, 0, 8);
    // The 0x prefix counts towards the width: two characters and six digits make 8.
    EXPECT_FORMAT("0000beef 0x00beef", UITEXT("%08x %#08x"), 0xbeef, 0xbeef);
}

TEST(UIFormat, LengthModifiers) {
    // The argument is cut to the named size before printing: 65535 as a signed short is -1, 65537
    // as an unsigned one is 1, and 511 as an unsigned char is 255.
    EXPECT_FORMAT("-1 1 -1 255", UITEXT("%hd %hu %hhd %hhu"), 65535, 65537, 255, 511);
    // l is 32 bits wide, as on Windows.
    EXPECT_FORMAT("-5 4294967295", UITEXT("%ld %lu"), static_cast<LONG>(-5), static_cast<DWORD>(0xFFFFFFFF));
    EXPECT_FORMAT("-9223372036854775808", UITEXT("%lld"), LLONG_MIN);
    EXPECT_FORMAT("18446744073709551615", UITEXT("%I64u"), ULLONG_MAX);
    EXPECT_FORMAT("123456789abcdef0", UITEXT("%I64x"), 0x123456789abcdef0ull);
    EXPECT_FORMAT("-3", UITEXT("%I32d"), -3);
    EXPECT_FORMAT("18446744073709551615 -1", UITEXT("%zu %Id"), SIZE_MAX, static_cast<intptr_t>(-1));
    EXPECT_FORMAT("-7", UITEXT("%jd"), static_cast<long long>(-7));
}

TEST(UIFormat, StarWidthAndPrecision) {
    EXPECT_FORMAT("   42", UITEXT("%*d"), 5, 42);
    // A negative star width means left alignment, so -4 acts like the minus flag with width 4.
    EXPECT_FORMAT("1   |1   |", UITEXT("%-*d|%*d|"), 4, 1, -4, 1);
    // A negative star precision counts as no precision, so 5 prints without leading zeros.
    EXPECT_FORMAT("005 5", UITEXT("%.*d %.*d"), 3, 5, -1, 5);
    EXPECT_FORMAT("  ab", UITEXT("%*.*s"), 4, 2, UITEXT("abc"));
}

TEST(UIFormat, CharactersAndStrings_WideByDefault) {
    EXPECT_FORMAT("A\\u6E38", UITEXT("%c%c"), 'A', 0x6E38);
    EXPECT_FORMAT("  A|A  |00A", UITEXT("%3c|%-3c|%03c"), 'A', 'A', 'A');
    // %C and %hc keep only the low byte, so 0x1E9 comes out as U+00E9, while %lc and %wc keep all
    // 16 bits.
    EXPECT_FORMAT("z\\u00E9\\u00E9\\u6E38\\u6E38", UITEXT("%C%C%hc%lc%wc"), 'z', 0xE9, 0x1E9, 0x6E38, 0x6E38);
    EXPECT_FORMAT("\\u6E38\\u620F", UITEXT("%s"), UITEXT("\u6E38\u620F"));
    EXPECT_FORMAT("narrow\\u00E9 narrow wide wide", UITEXT("%S %hs %ls %ws"), "narrow\xE9", "narrow",
                  UITEXT("wide"), UITEXT("wide"));
    EXPECT_FORMAT("ab|   ab|ab   |000ab", UITEXT("%.2s|%5s|%-5s|%05s"), UITEXT("abc"), UITEXT("ab"),
                  UITEXT("ab"), UITEXT("ab"));
    EXPECT_FORMAT("(null) (nu (null)", UITEXT("%s %.3s %S"), static_cast<LPCWSTR>(nullptr),
                  static_cast<LPCWSTR>(nullptr), static_cast<const char*>(nullptr));
    EXPECT_FORMAT("x", UITEXT("%.1S"), "xyz");
    EXPECT_FORMAT("100% done", UITEXT("100%% %s"), UITEXT("done"));
}

TEST(UIFormat, Pointers_SixteenUpperCaseDigits) {
    EXPECT_FORMAT("0000000000001234", UITEXT("%p"), reinterpret_cast<void*>(0x1234));
    EXPECT_FORMAT("0000000000000000", UITEXT("%p"), nullptr);
    EXPECT_FORMAT("00000000DEADBEEF  |", UITEXT("%-18p|"), reinterpret_cast<void*>(0xDEADBEEF));
}

TEST(UIFormat, FloatingPoint) {
    EXPECT_FORMAT("3.141590 3.14", UITEXT("%f %.2f"), 3.14159, 3.14159);
    EXPECT_FORMAT("  -1.500|-001.500|2.0     |", UITEXT("%8.3f|%08.3f|%-8.1f|"), -1.5, -1.5, 2.0);
    EXPECT_FORMAT("+0.0 -0.000000  1.000000", UITEXT("%+.1f %f % f"), 0.0, -0.0, 1.0);
    // The # flag keeps the point after 3 and the trailing zeros that %g would otherwise drop.
    EXPECT_FORMAT("3. 0 1.00000", UITEXT("%#.0f %.0f %#g"), 3.0, 0.4, 1.0);
    EXPECT_FORMAT("100000000000000000000.000000", UITEXT("%f"), 1e20);
    EXPECT_FORMAT("0.1000000000 0.10000000000000000555", UITEXT("%.10f %.20f"), 0.1, 0.1);
    EXPECT_FORMAT("1.234568e+04 1.200000E-04", UITEXT("%e %E"), 12345.678, 0.00012);
    EXPECT_FORMAT("1.000000e+100 5e-300", UITEXT("%e %.0e"), 1e100, 5e-300);
    // %g turns to exponent form below exponent -4 or from the precision (6) upwards: 0.0001 stays
    // fixed, 1e-5 and 123456789 (exponent 8) do not.
    EXPECT_FORMAT("0.0001 1e-05 1.23457e+08 1E-10", UITEXT("%g %g %g %G"), 0.0001, 1e-5, 123456789.0, 1e-10);
    EXPECT_FORMAT("2.5", UITEXT("%g"), 2.5f); // float promotes to double
    // Infinity ignores the precision but not the width, hence two spaces before the first inf.
    EXPECT_FORMAT("  inf -inf INF nan", UITEXT("%5.1f %f %F %f"), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::quiet_NaN());
}

TEST(UIFormat, MalformedFormats_GiveMinusOne) {
    EXPECT_FORMAT(nullptr, UITEXT("%"));
    EXPECT_FORMAT(nullptr, UITEXT("abc%"));
    EXPECT_FORMAT(nullptr, UITEXT("%k"), 1);
    // %n is refused, so nothing is written through its argument.
    EXPECT_FORMAT(nullptr, UITEXT("%n"), nullptr);
    EXPECT_FORMAT(nullptr, UITEXT("%5"));
    EXPECT_FORMAT(nullptr, UITEXT("%99999999999d"), 1);
    EXPECT_EQ(SkinUI::UIFormat(nullptr, 0, nullptr), -1);
}

TEST(UIFormat, ShortBuffer_WritesWhatFitsAndReportsFullLength) {
    WCHAR buffer[8];
    for (WCHAR& unit : buffer)
        unit = 'Z';
    EXPECT_EQ(SkinUI::UIFormat(buffer, 3, UITEXT("%s"), UITEXT("abcdef")), 6);
    EXPECT_EQ(Show(buffer, 4), "abcZ"); // no terminator when it does not fit
    // Six digits and the terminator exactly fill the 7 units.
    EXPECT_EQ(SkinUI::UIFormat(buffer, 7, UITEXT("%d"), 123456), 6);
    EXPECT_EQ(Show(buffer), "123456");
    // Huge padding is counted without being stored.
    EXPECT_EQ(SkinUI::UIFormat(buffer, 8, UITEXT("%100000000d"), 1), 100000000);
    EXPECT_EQ(Show(buffer, 8), "        ");
}
