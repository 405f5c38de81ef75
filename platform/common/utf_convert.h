// UTF-16 <-> UTF-8 conversion for the places where our platform meets the host (paths, the window
// directory), and the encoding steps every other conversion in the platform is built from. Lone surrogates
// survive a round trip (they are written as three-byte sequences), so a title that is not valid UTF-16 still
// compares equal to itself after passing through a file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace skinwin32 {

constexpr bool is_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The code point at text[i] (i < length), moving i past it. A surrogate pair is one code point; a lone
// surrogate comes back as itself, so that each caller decides what it stands for.
inline char32_t next_code_point(const char16_t* text, size_t length, size_t& i) {
    char32_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF && i < length && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
    return unit;
}

// One code point as UTF-8 bytes or UTF-16 units, handed to `put` one at a time: the converters that only
// count, or that fill a caller's bounded buffer, encode the same way as the ones that build a string.
template <class Put> void encode_utf8(char32_t cp, Put&& put) {
    if (cp < 0x80) {
        put(static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
        put(static_cast<unsigned char>(0xC0 | (cp >> 6)));
        put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        put(static_cast<unsigned char>(0xE0 | (cp >> 12)));
        put(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
        put(static_cast<unsigned char>(0xF0 | (cp >> 18)));
        put(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
        put(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
}

template <class Put> void encode_utf16(char32_t cp, Put&& put) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        put(static_cast<char16_t>(0xD800 + (cp >> 10)));
        put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        put(static_cast<char16_t>(cp));
    }
}

std::string to_utf8(const char16_t* text, size_t length);
std::string to_utf8(const char16_t* text); // zero-terminated; null gives ""
// The same, but lone surrogates become U+FFFD: for hosts that take only valid UTF-8 (window names on X).
std::string to_valid_utf8(const char16_t* text);
std::string to_valid_utf8(const char16_t* text, size_t length);
// Malformed bytes become U+FFFD each.
std::u16string to_utf16(std::string_view text);

// Paths between Win32's UTF-16 and the host's bytes. A Linux file name is any bytes, not always UTF-8;
// each byte that is not part of a well-formed UTF-8 sequence comes in as the lone surrogate U+DC00 + byte
// (U+DC80..U+DCFF) and such a surrogate goes out as that byte again, so every name the host gives or
// takes comes back byte for byte. Other lone surrogates go out in their three-byte form, as in to_utf8.
std::u16string from_host_path(std::string_view bytes);
std::string to_host_path(const char16_t* text); // zero-terminated; null gives ""

// Upper case of one UTF-16 unit for case-insensitive name matching: ASCII, Latin-1, Greek and Cyrillic.
char16_t fold_upper(char16_t unit);
bool equal_ignoring_case(std::u16string_view a, std::u16string_view b);

} // namespace skinwin32
