// Character classification. Letters and digits are those of the C library's Unicode locale, taken one
// UTF-16 unit at a time, so a surrogate half is never one.
#include "win32/user32.h"

#include <locale.h>
#include <wctype.h>

namespace {

locale_t unicode_ctype() {
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0))
            l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

} // namespace

BOOL WINAPI IsCharAlphaNumericW(WCHAR ch) {
    const unsigned u = static_cast<unsigned>(ch);
    if (u < 0x80)
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (u >= 0xD800 && u <= 0xDFFF)
        return FALSE;
    // Windows counts the Latin-1 superscripts among the digits; the C library does not.
    if (u == 0xB2 || u == 0xB3 || u == 0xB9)
        return TRUE;
    const locale_t locale = unicode_ctype();
    if (locale != static_cast<locale_t>(0))
        return iswalnum_l(static_cast<wint_t>(u), locale) != 0;
    // Without a Unicode locale, the ranges text is most likely to use: Latin, Greek, Cyrillic, kana and
    // the unified CJK and Hangul blocks.
    return (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7) || (u >= 0x386 && u <= 0x52F) ||
           (u >= 0x3041 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF);
}
