// Readers for the number, list, colour and boolean values of skin attributes, on null-terminated text.
// They are lenient (text that does not parse reads as 0 or false) and safe on any input: integers saturate
// at INT_MIN/INT_MAX, hexadecimal values that do not fit 32 bits read as 0xFFFFFFFF, and list reading never
// passes the terminator (an integer missing at the end reads as 0).
#pragma once

#include "engine/core/UIPlatform.h"

namespace SkinUI {

// Optional white space and sign, then decimal digits up to the first non-digit; none give 0. `end`, when
// given, receives the first unread character.
int ParseSkinInt(LPCWSTR text, LPCWSTR* end = nullptr);
// `count` integers (at most 4), each followed by exactly one skipped separator character unless the text
// has ended there.
void ParseSkinInts(LPCWSTR text, int* values, int count);
RECT ParseSkinRect(LPCWSTR text);
SIZE ParseSkinSize(LPCWSTR text);
// Hexadecimal digits (either case) read as 0xAARRGGBB up to the first non-hex character; no digits give 0.
DWORD ParseSkinHex(LPCWSTR text);
// A colour: one "#" skipped only in the very first position, then ParseSkinHex.
DWORD ParseSkinColor(LPCWSTR text);
// Exactly "true" is true.
bool ParseSkinBool(LPCWSTR text);

} // namespace SkinUI
