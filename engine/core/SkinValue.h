// Readers for the number, list, colour and boolean values of skin attributes, on null-terminated text and,
// for values cut out of a longer string (an image attribute's "dest='...'"), on text that ends at a given
// place. They are lenient (text that does not parse reads as 0 or false) and safe on any input: integers
// saturate at INT_MIN/INT_MAX, hexadecimal values that do not fit 32 bits read as 0xFFFFFFFF, and list
// reading never passes the end (an integer missing at the end reads as 0).
#pragma once

#include "engine/core/UIPlatform.h"

namespace SkinUI {

// Optional white space and sign, then decimal digits up to the first non-digit; none give 0. `end`, when
// given, receives the first unread character.
int ParseSkinInt(LPCWSTR text, LPCWSTR* end = nullptr);
// `count` integers (at most 4), each followed by exactly one skipped separator character unless the text
// has ended there.
void ParseSkinInts(LPCWSTR text, int* values, int count);
// Four numbers (left, top, right, bottom) as ParseSkinInts reads them. The text ends at `end` when one is
// given, else at its terminator.
RECT ParseSkinRect(LPCWSTR text, LPCWSTR end = nullptr);
SIZE ParseSkinSize(LPCWSTR text);
// Hexadecimal digits (either case) read as 0xAARRGGBB up to the first non-hex character; no digits give 0.
DWORD ParseSkinHex(LPCWSTR text);
// A colour: one "#" skipped only in the very first position, then ParseSkinHex.
DWORD ParseSkinColor(LPCWSTR text);
// Exactly "true" is true.
bool ParseSkinBool(LPCWSTR text);

// The number readers the ones above are made of, on text that ends at `end`. They read like wcstol/wcstoul
// (leading white space, a sign, for base 16 an optional "0x"), saturate at the ends of the 32-bit range
// instead of overflowing, and never read past `end`. They return where reading stopped (`p` itself when no
// digit could be read, and the value is then 0).
LPCWSTR ReadAttributeInt(LPCWSTR p, LPCWSTR end, int* value);
LPCWSTR ReadAttributeUnsigned(LPCWSTR p, LPCWSTR end, int base, DWORD* value);

} // namespace SkinUI
