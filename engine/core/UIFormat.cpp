// One printf engine for UTF-16 text. The Linux C library has no UTF-16 printf and the Windows one differs
// between run-time versions, so the engine formats by itself; only the digits of floating-point numbers
// come from the narrow C library, with the exponent normalised to the two digits current Windows prints.
#include "engine/core/UIFormat.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace SkinUI {

namespace {

// Collects output: stores what fits, counts everything.
class Sink {
public:
    // A null buffer or a capacity of 0 or less turns the sink into a pure counter.
    Sink(WCHAR* buffer, int capacity)
        : m_buffer(buffer), m_capacity(buffer ? (capacity > 0 ? capacity : 0) : 0) {}

    void Put(WCHAR c) {
        if (m_length < m_capacity)
            m_buffer[m_length] = c;
        ++m_length;
    }
    void Fill(WCHAR c, long long n) {
        // Once the buffer is full the rest is added in one step, so a huge width costs no long
        // loop.
        for (; n > 0 && m_length < m_capacity; --n)
            m_buffer[m_length++] = c;
        if (n > 0)
            m_length += n;
    }
    long long Length() const { return m_length; }
    // The terminator is written only if room is left: with capacity 3, "ab" gets one and "abc"
    // does not.
    void Terminate() {
        if (m_length < m_capacity)
            m_buffer[m_length] = 0;
    }

private:
    WCHAR* m_buffer;
    long long m_capacity;
    // This may run past the capacity, and past INT_MAX, which UIFormatV checks at the end.
    long long m_length = 0;
};

enum Flags : unsigned {
    kLeft = 1,  // '-'
    kPlus = 2,  // '+'
    kSpace = 4, // ' '
    kAlt = 8,   // '#'
    kZero = 16, // '0'
};

// The size decides which type va_arg fetches, so it must match what the caller passed. Long32 is
// fetched as an int on every platform, even where long has 64 bits.
enum class Size { Default, Char, Short, Long32, Int64, LongDouble, Wide, Narrow, Pointer };

struct Spec {
    unsigned flags = 0;
    // Wider than int, so that a '*' width of INT_MIN can be negated.
    long long width = 0;
    int precision = -1; // -1: none given
    Size size = Size::Default;
};

// Lays out one field: padding, prefix (sign or radix marker), zeros, body, trailing padding.
template <typename BodyUnit>
void EmitField(Sink& out, const Spec& spec, const char* prefix, long long zeros, const BodyUnit* body,
               long long bodyLength, bool zeroPad) {
    // For "%08d" and -42 the prefix is "-" and the body "42", so the padding is 8 - 1 - 2 = 5 and
    // the result is "-0000042".
    const long long prefixLength = static_cast<long long>(strlen(prefix));
    long long padding = spec.width - prefixLength - zeros - bodyLength;
    if (padding < 0)
        padding = 0;
    const bool left = (spec.flags & kLeft) != 0;
    // Spaces go before the prefix but zeros after it; otherwise the sign would end up among the
    // zeros.
    if (!left && !zeroPad)
        out.Fill(' ', padding);
    for (const char* p = prefix; *p; ++p)
        out.Put(static_cast<WCHAR>(*p));
    if (!left && zeroPad)
        out.Fill('0', padding);
    out.Fill('0', zeros);
    // Going through the unsigned type keeps a narrow byte from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9. Bytes are widened one by one, not decoded.
    for (long long i = 0; i < bodyLength; ++i)
        out.Put(static_cast<WCHAR>(static_cast<std::make_unsigned_t<BodyUnit>>(body[i])));
    if (left)
        out.Fill(' ', padding);
}

void EmitInteger(Sink& out, const Spec& spec, unsigned long long magnitude, bool negative, bool isSigned,
                 unsigned base, bool upper, bool isPointer) {
    // The longest case, 64 bits in octal, takes 22 digits.
    char digits[32];
    int count = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits arrive lowest first and are reversed below. A magnitude of 0 yields none.
    for (unsigned long long v = magnitude; v != 0; v /= base)
        digits[count++] = alphabet[v % base];
    char body[32];
    for (int i = 0; i < count; ++i)
        body[i] = digits[count - 1 - i];

    // The default precision of 1 is what prints "0" for zero; with "%.0d" zero prints no digit.
    // "%.5d" with 42 gives three zeros and "00042".
    const int precision = spec.precision < 0 ? 1 : spec.precision;
    long long zeros = precision > count ? precision - count : 0;
    char prefix[4] = "";
    if (isSigned) {
        if (negative)
            strcpy(prefix, "-");
        else if (spec.flags & kPlus)
            strcpy(prefix, "+");
        else if (spec.flags & kSpace)
            strcpy(prefix, " ");
    }
    // Octal gets a leading zero only if the precision has not supplied one: 8 prints as "010" for
    // both "%#o" and "%#.3o".
    if ((spec.flags & kAlt) && !isPointer) {
        if (base == 16 && magnitude != 0)
            strcpy(prefix, upper ? "0X" : "0x");
        else if (base == 8 && zeros == 0 && (count == 0 || body[0] != '0'))
            zeros = 1;
    }
    // A precision makes the zero flag meaningless for integers.
    const bool zeroPad = (spec.flags & kZero) && !(spec.flags & kLeft) && spec.precision < 0;
    EmitField(out, spec, prefix, zeros, body, count, zeroPad);
}

// Keeps the exponent of an e-style number at two digits at least and no more than needed: narrow C
// libraries differ here (some print three), and current Windows prints two.
void NormaliseExponent(char* text) {
    char* e = strpbrk(text, "eE");
    if (e == nullptr || (e[1] != '+' && e[1] != '-'))
        return;
    char* digits = e + 2;
    size_t n = strlen(digits);
    // "1.5e+005" becomes "1.5e+05". Moving n bytes includes the terminator.
    while (n > 2 && digits[0] == '0') {
        memmove(digits, digits + 1, n);
        --n;
    }
    // This lengthens the text by one character, so the buffer must have room to spare.
    if (n == 1) {
        digits[2] = 0;
        digits[1] = digits[0];
        digits[0] = '0';
    }
}

// Returns false when the number cannot be formatted, which makes UIFormatV return -1. The C
// library produces only the digits of the absolute value; sign, width and padding are left to
// EmitField.
bool EmitFloat(Sink& out, const Spec& spec, double value, char conversion) {
    const bool upper = conversion >= 'A' && conversion <= 'Z';
    // signbit also catches -0.0, which a comparison with 0 would miss.
    const bool negative = std::signbit(value);
    char prefix[2] = "";
    if (negative)
        prefix[0] = '-';
    else if (spec.flags & kPlus)
        prefix[0] = '+';
    else if (spec.flags & kSpace)
        prefix[0] = ' ';

    // These words are padded with spaces even under the zero flag: "%05f" gives "  inf".
    if (std::isinf(value) || std::isnan(value)) {
        const char* word = std::isinf(value) ? (upper ? "INF" : "inf") : (upper ? "NAN" : "nan");
        EmitField(out, spec, prefix, 0, word, 3, false);
        return true;
    }

    const int precision = spec.precision < 0 ? 6 : spec.precision;
    // This bounds the memory that one number can ask for.
    if (precision > 4096)
        return false;
    char narrowFormat[16];
    // Builds "%.*f" or "%#.*f", for example. '#' must be passed on because it affects the digits
    // themselves, such as a kept decimal point.
    snprintf(narrowFormat, sizeof narrowFormat, "%%%s.*%c", (spec.flags & kAlt) ? "#" : "", conversion);
    const double magnitude = std::fabs(value);
    char local[512];
    char* digits = local;
    int length = snprintf(local, sizeof local, narrowFormat, precision, magnitude);
    if (length < 0)
        return false;
    // snprintf reports the full length even when it cut the text. 1e300 with "%.250f" needs 301 +
    // 1 + 250 = 552 characters and so moves to the heap. The 4 extra bytes hold the terminator and
    // the digit NormaliseExponent may add.
    if (static_cast<size_t>(length) + 4 > sizeof local) {
        digits = static_cast<char*>(malloc(static_cast<size_t>(length) + 4));
        if (digits == nullptr)
            return false;
        snprintf(digits, static_cast<size_t>(length) + 1, narrowFormat, precision, magnitude);
    }
    if (conversion != 'f' && conversion != 'F')
        NormaliseExponent(digits);
    const bool zeroPad = (spec.flags & kZero) && !(spec.flags & kLeft);
    EmitField(out, spec, prefix, 0, digits, static_cast<long long>(strlen(digits)), zeroPad);
    if (digits != local)
        free(digits);
    return true;
}

const char kNullText[] = "(null)";

} // namespace

// Copies plain units to the sink and reads each '%' item into a Spec in the order flags, width,
// precision, size, conversion, then hands the fetched argument to EmitInteger, EmitFloat or
// EmitField. The result is the full length without terminator, even if the buffer was too small,
// so a call with a null buffer measures the text. A null format, a malformed item or a length
// above INT_MAX gives -1, and the buffer may then hold partial text without a terminator.
int UIFormatV(WCHAR* buffer, int capacity, LPCWSTR format, va_list args) {
    Sink out(buffer, capacity);
    if (format == nullptr)
        return -1;
    va_list ap;
    // Reading from a copy leaves the caller's `args` where it was, so the same list can serve a
    // measuring call and then a writing call.
    va_copy(ap, args);
    bool ok = true;
    for (const WCHAR* p = format; *p != 0 && ok;) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        Spec spec;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%-05d" has the
        // flags '-' and '0' and the width 5.
        for (;; ++p) {
            if (*p == '-')
                spec.flags |= kLeft;
            else if (*p == '+')
                spec.flags |= kPlus;
            else if (*p == ' ')
                spec.flags |= kSpace;
            else if (*p == '#')
                spec.flags |= kAlt;
            else if (*p == '0')
                spec.flags |= kZero;
            else
                break;
        }
        if (*p == '*') {
            const int w = va_arg(ap, int);
            // A negative '*' width means left alignment: -5 acts like "%-5".
            if (w < 0) {
                spec.flags |= kLeft;
                spec.width = -static_cast<long long>(w);
            } else {
                spec.width = w;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') {
                spec.width = spec.width * 10 + (*p++ - '0');
                // Testing after each digit keeps the sum far from overflow. The break leaves only
                // the digit loop, hence the second test of `ok` below.
                if (spec.width > INT_MAX) {
                    ok = false;
                    break;
                }
            }
        }
        if (!ok)
            break;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                const int prec = va_arg(ap, int);
                // A negative '*' precision counts as none given.
                spec.precision = prec < 0 ? -1 : prec;
                ++p;
            } else {
                // A '.' without digits means precision 0.
                long long prec = 0;
                while (*p >= '0' && *p <= '9') {
                    prec = prec * 10 + (*p++ - '0');
                    if (prec > INT_MAX) {
                        ok = false;
                        break;
                    }
                }
                spec.precision = static_cast<int>(prec);
            }
        }
        if (!ok)
            break;
        switch (*p) {
        case 'h':
            ++p;
            spec.size = Size::Short;
            if (*p == 'h') {
                ++p;
                spec.size = Size::Char;
            }
            break;
        case 'l':
            ++p;
            // "%ld" therefore takes a 32-bit argument; 64-bit values need "ll", "j" or "I64".
            spec.size = Size::Long32;
            if (*p == 'l') {
                ++p;
                spec.size = Size::Int64;
            }
            break;
        case 'L':
            ++p;
            spec.size = Size::LongDouble;
            break;
        case 'w':
            ++p;
            spec.size = Size::Wide;
            break;
        case 'j':
            ++p;
            spec.size = Size::Int64;
            break;
        case 'z':
        case 't':
            ++p;
            spec.size = Size::Pointer;
            break;
        case 'I':
            ++p;
            // p[1] is looked at only after p[0] has matched, so a format ending in "I" is not read
            // past its terminator.
            if (p[0] == '6' && p[1] == '4') {
                p += 2;
                spec.size = Size::Int64;
            } else if (p[0] == '3' && p[1] == '2') {
                p += 2;
                spec.size = Size::Default;
            } else {
                spec.size = Size::Pointer;
            }
            break;
        default:
            break;
        }

        const WCHAR conversion = *p;
        if (conversion == 0) {
            ok = false; // a lone '%' at the end
            break;
        }
        ++p;
        switch (conversion) {
        case '%':
            // Flags and width are ignored, and no argument is consumed.
            out.Put('%');
            break;
        case 'd':
        case 'i': {
            long long v;
            switch (spec.size) {
            // Small types arrive promoted to int and are cut back here: "%hhd" with 300 prints 44.
            case Size::Char:
                v = static_cast<signed char>(va_arg(ap, int));
                break;
            case Size::Short:
                v = static_cast<short>(va_arg(ap, int));
                break;
            case Size::Int64:
            case Size::LongDouble:
                v = va_arg(ap, long long);
                break;
            case Size::Pointer:
                v = static_cast<long long>(va_arg(ap, intptr_t));
                break;
            default:
                v = va_arg(ap, int);
                break;
            }
            // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does
            // not fit a long long.
            const unsigned long long magnitude =
                v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            EmitInteger(out, spec, magnitude, v < 0, true, 10, false, false);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long v;
            switch (spec.size) {
            case Size::Char:
                v = static_cast<unsigned char>(va_arg(ap, unsigned));
                break;
            case Size::Short:
                v = static_cast<unsigned short>(va_arg(ap, unsigned));
                break;
            case Size::Int64:
            case Size::LongDouble:
                v = va_arg(ap, unsigned long long);
                break;
            case Size::Pointer:
                v = static_cast<unsigned long long>(va_arg(ap, uintptr_t));
                break;
            default:
                v = va_arg(ap, unsigned);
                break;
            }
            const unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
            EmitInteger(out, spec, v, false, false, base, conversion == 'X', false);
            break;
        }
        case 'p': {
            Spec pointerSpec = spec;
            // Pointers are printed at full width whatever precision was given: with 8-byte
            // pointers 0x1F gives "000000000000001F". A set precision also turns the zero flag
            // off, so extra width is filled with spaces.
            pointerSpec.precision = static_cast<int>(2 * sizeof(void*));
            const auto v = reinterpret_cast<uintptr_t>(va_arg(ap, void*));
            EmitInteger(out, pointerSpec, v, false, false, 16, true, true);
            break;
        }
        case 'c':
        case 'C': {
            // Lower-case c is wide and capital C narrow by default; "h" makes either narrow, while
            // "l" and "w" make C wide. The string conversions below follow the same rule.
            const bool narrow = spec.size == Size::Short ||
                                (conversion == 'C' && spec.size != Size::Long32 && spec.size != Size::Wide);
            const int v = va_arg(ap, int);
            const WCHAR ch =
                narrow ? static_cast<WCHAR>(static_cast<unsigned char>(v)) : static_cast<WCHAR>(v);
            // A character of value 0 is written and counted like any other.
            EmitField(out, spec, "", 0, &ch, 1, (spec.flags & kZero) && !(spec.flags & kLeft));
            break;
        }
        case 's':
        case 'S': {
            const bool narrow = spec.size == Size::Short ||
                                (conversion == 'S' && spec.size != Size::Long32 && spec.size != Size::Wide);
            const bool zeroPad = (spec.flags & kZero) && !(spec.flags & kLeft);
            const void* arg = va_arg(ap, const void*);
            if (arg == nullptr) {
                long long n = 6;
                if (spec.precision >= 0 && spec.precision < n)
                    n = spec.precision;
                EmitField(out, spec, "", 0, kNullText, n, zeroPad);
            } else if (narrow) {
                const char* s = static_cast<const char*>(arg);
                long long n = 0;
                // The precision is tested before the character is read, so text without a
                // terminator is allowed if it holds at least that many characters.
                while ((spec.precision < 0 || n < spec.precision) && s[n] != 0)
                    ++n;
                EmitField(out, spec, "", 0, s, n, zeroPad);
            } else {
                const WCHAR* s = static_cast<const WCHAR*>(arg);
                long long n = 0;
                // The precision counts UTF-16 units, so it can cut a surrogate pair in two.
                while ((spec.precision < 0 || n < spec.precision) && s[n] != 0)
                    ++n;
                EmitField(out, spec, "", 0, s, n, zeroPad);
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            // A long double must be fetched as such to keep the argument list in step; its extra
            // precision is then dropped.
            const double v = spec.size == Size::LongDouble ? static_cast<double>(va_arg(ap, long double))
                                                           : va_arg(ap, double);
            ok = EmitFloat(out, spec, v, static_cast<char>(conversion));
            break;
        }
        default:
            // Unknown conversions, and %n, which the Windows run time refuses as well.
            ok = false;
            break;
        }
    }
    // Failures inside the loop only leave the loop, so the copied list is ended on every path that
    // made it.
    va_end(ap);
    if (!ok || out.Length() > INT_MAX)
        return -1;
    out.Terminate();
    return static_cast<int>(out.Length());
}

// Nothing checks the arguments against the format; their number and sizes must match what
// UIFormatV fetches.
int UIFormat(WCHAR* buffer, int capacity, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int n = UIFormatV(buffer, capacity, format, args);
    va_end(args);
    return n;
}

} // namespace SkinUI
