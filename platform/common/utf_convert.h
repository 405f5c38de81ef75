// UTF-16 <-> UTF-8 conversion for the places where our platform meets the host (paths, the window
// directory). Lone surrogates survive a round trip (they are written as three-byte sequences), so a
// title that is not valid UTF-16 still compares equal to itself after passing through a file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace skinwin32 {

std::string to_utf8(const char16_t* text, size_t length);
std::string to_utf8(const char16_t* text); // zero-terminated; null gives ""
// The same, but lone surrogates become U+FFFD: for hosts that take only valid UTF-8 (window names on X).
std::string to_valid_utf8(const char16_t* text);
// Malformed bytes become U+FFFD each.
std::u16string to_utf16(std::string_view text);

// Upper case of one UTF-16 unit for case-insensitive name matching: ASCII, Latin-1, Greek and Cyrillic.
char16_t fold_upper(char16_t unit);
bool equal_ignoring_case(std::u16string_view a, std::u16string_view b);

} // namespace skinwin32
