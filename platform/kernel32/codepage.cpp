// Code-page conversion: UTF-8 (which is also the ANSI and OEM code page here) and the Western single-byte
// pages. Malformed UTF-8 decodes to U+FFFD the way Windows' converter splits it, so that decoded skin
// text has the same units on both targets.
#include "platform/common/utf_convert.h"
#include "win32/kernel32.h"

#include <cstring>

namespace {

constexpr char32_t replacement = 0xFFFD;

// Bytes 0x80-0x9F of Windows-1252; the five holes map to the C1 control of the same value, as Windows
// does for MultiByteToWideChar.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

enum class Page { utf8, cp1252, latin1, invalid };

Page resolve(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_UTF8:
        return Page::utf8;
    case 1252:
        return Page::cp1252;
    case 28591:
        return Page::latin1;
    default:
        return Page::invalid;
    }
}

// Collects UTF-16 output: counts everything, writes what fits.
struct WideSink {
    LPWSTR out;
    int capacity;
    long long count = 0;
    void put(char16_t unit) {
        if (out && count < capacity)
            out[count] = unit;
        ++count;
    }
    void put_code_point(char32_t cp) {
        skinwin32::encode_utf16(cp, [this](char16_t unit) { put(unit); });
    }
};

struct ByteSink {
    LPSTR out;
    int capacity;
    long long count = 0;
    void put(unsigned char byte) {
        if (out && count < capacity)
            out[count] = static_cast<char>(byte);
        ++count;
    }
};

// Decodes UTF-8: the lead byte fixes how many continuation bytes follow and the allowed range of the first
// one (which excludes overlong forms, surrogates and values past U+10FFFF). A sequence that breaks off is
// replaced by one U+FFFD and decoding resumes at the byte that broke it, except that a first follower
// that is out of its narrowed range is swallowed with its lead: E0 80 80 gives two replacements, not the
// three of Unicode's maximal-subpart rule. That is what Windows' converter (as Wine reproduces it) does.
bool decode_utf8(const unsigned char* src, long long length, WideSink& sink) {
    bool valid = true;
    long long i = 0;
    while (i < length) {
        const unsigned char lead = src[i];
        if (lead < 0x80) {
            sink.put(lead);
            ++i;
            continue;
        }
        int need;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                lo = 0xA0;
            else if (lead == 0xED)
                hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                lo = 0x90;
            else if (lead == 0xF4)
                hi = 0x8F;
        } else {
            sink.put(static_cast<char16_t>(replacement));
            valid = false;
            ++i;
            continue;
        }
        long long j = i + 1;
        int got = 0;
        while (got < need && j < length) {
            const unsigned char c = src[j];
            if (c < lo || c > hi) {
                // A first follower that is a continuation byte but makes the sequence overlong, a
                // surrogate or too large is taken into the replaced part; any other one is not.
                if (got == 0 && c >= 0x80 && c <= 0xBF)
                    ++j;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
            ++j;
            ++got;
        }
        if (got == need) {
            sink.put_code_point(cp);
        } else {
            sink.put(static_cast<char16_t>(replacement));
            valid = false;
        }
        i = j;
    }
    return valid;
}

bool encode_utf8(LPCWSTR src, long long length, ByteSink& sink) {
    bool valid = true;
    for (size_t i = 0; i < static_cast<size_t>(length);) {
        char32_t cp = skinwin32::next_code_point(src, static_cast<size_t>(length), i);
        if (skinwin32::is_surrogate(cp)) {
            cp = replacement;
            valid = false;
        }
        skinwin32::encode_utf8(cp, [&sink](unsigned char byte) { sink.put(byte); });
    }
    return valid;
}

char16_t single_byte_to_wide(Page page, unsigned char byte) {
    if (page == Page::cp1252 && byte >= 0x80 && byte <= 0x9F)
        return cp1252_high[byte - 0x80];
    return byte;
}

// Returns -1 when the unit has no byte in the page.
int wide_to_single_byte(Page page, char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    if (page == Page::latin1)
        return unit <= 0xFF ? unit : -1;
    for (int i = 0; i < 32; ++i)
        if (cp1252_high[i] == unit)
            return 0x80 + i;
    return -1;
}

int finish(long long count, int capacity, bool query) {
    if (!query && count > capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (count > 0x7FFFFFFF) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return static_cast<int>(count);
}

} // namespace

// Here the ANSI and OEM code pages are UTF-8, as on Windows with the system-wide UTF-8 option.
UINT WINAPI GetACP() {
    return CP_UTF8;
}
UINT WINAPI GetOEMCP() {
    return CP_UTF8;
}

BOOL WINAPI IsValidCodePage(UINT codePage) {
    return codePage != CP_ACP && codePage != CP_OEMCP && codePage != CP_THREAD_ACP &&
           resolve(codePage) != Page::invalid;
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int multiByteCount,
                               LPWSTR wideCharStr, int wideCharCount) {
    if (!multiByteStr || multiByteCount == 0 || wideCharCount < 0 || (wideCharCount && !wideCharStr) ||
        (wideCharCount && static_cast<const void*>(multiByteStr) == static_cast<const void*>(wideCharStr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Page page = resolve(codePage);
    if (page == Page::invalid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD allowed = page == Page::utf8 && codePage == CP_UTF8
                              ? MB_ERR_INVALID_CHARS
                              : MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    if (flags & ~allowed) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const long long length =
        multiByteCount < 0 ? static_cast<long long>(std::strlen(multiByteStr)) + 1 : multiByteCount;
    const auto* src = reinterpret_cast<const unsigned char*>(multiByteStr);
    WideSink sink{wideCharStr, wideCharCount};
    if (page == Page::utf8) {
        if (!decode_utf8(src, length, sink) && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        for (long long i = 0; i < length; ++i)
            sink.put(single_byte_to_wide(page, src[i]));
    }
    return finish(sink.count, wideCharCount, wideCharCount == 0);
}

// Single-byte pages replace what they cannot hold with the default character. There is no best-fit
// mapping (Windows would turn, say, U+0100 into "A" unless WC_NO_BEST_FIT_CHARS is given); the engine only
// converts through UTF-8, so the difference never shows there.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int wideCharCount,
                               LPSTR multiByteStr, int multiByteCount, LPCSTR defaultChar,
                               LPBOOL usedDefaultChar) {
    if (!wideCharStr || wideCharCount == 0 || multiByteCount < 0 || (multiByteCount && !multiByteStr) ||
        (multiByteCount && static_cast<const void*>(multiByteStr) == static_cast<const void*>(wideCharStr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Page page = resolve(codePage);
    if (page == Page::invalid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    long long length = wideCharCount;
    if (wideCharCount < 0) {
        length = 0;
        while (wideCharStr[length])
            ++length;
        ++length;
    }
    ByteSink sink{multiByteStr, multiByteCount};
    if (page == Page::utf8) {
        // Only an explicit CP_UTF8 refuses the default-character arguments. Code written for a
        // single-byte ANSI page passes them with CP_ACP; here they are accepted and report whether a
        // lone surrogate had to be replaced.
        const bool explicitUtf8 = codePage == CP_UTF8;
        if (explicitUtf8 && (defaultChar || usedDefaultChar)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const DWORD allowed =
            explicitUtf8 ? static_cast<DWORD>(WC_ERR_INVALID_CHARS)
                         : static_cast<DWORD>(WC_ERR_INVALID_CHARS | WC_COMPOSITECHECK | WC_DISCARDNS |
                                              WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS);
        if (flags & ~allowed) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        const bool valid = encode_utf8(wideCharStr, length, sink);
        if (!valid && (flags & WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        if (usedDefaultChar)
            *usedDefaultChar = valid ? FALSE : TRUE;
        return finish(sink.count, multiByteCount, multiByteCount == 0);
    }
    if (flags & ~static_cast<DWORD>(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                                    WC_NO_BEST_FIT_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const unsigned char fallback = defaultChar ? static_cast<unsigned char>(*defaultChar) : '?';
    bool used = false;
    for (long long i = 0; i < length; ++i) {
        const char16_t unit = wideCharStr[i];
        const int byte = wide_to_single_byte(page, unit);
        if (byte >= 0) {
            sink.put(static_cast<unsigned char>(byte));
            continue;
        }
        // A surrogate pair is one character and gets one default character.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && wideCharStr[i + 1] >= 0xDC00 &&
            wideCharStr[i + 1] <= 0xDFFF)
            ++i;
        sink.put(fallback);
        used = true;
    }
    if (usedDefaultChar)
        *usedDefaultChar = used ? TRUE : FALSE;
    return finish(sink.count, multiByteCount, multiByteCount == 0);
}
