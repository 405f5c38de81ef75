// printf-style formatting of UTF-16 text with the conversion rules of the Windows wide-character C
// run time, one implementation for every target so that formatted text is the same everywhere.
#pragma once
#include "engine/core/UIPlatform.h"

#include <cstdarg>

namespace SkinUI {

// Formats into buffer, writing at most capacity units; a terminator follows when there is room for it.
// buffer may be null (with capacity 0) to learn the length. Returns the full length of the result,
// which may exceed capacity, or -1 on a malformed format or unrepresentable result.
//
// Conversions: d i u o x X c C s S p f F e E g G %, flags - + space # 0, width and precision
// (also as *), length modifiers hh h l ll L w j z t I I32 I64. As in the Windows wide functions, %s and
// %c take wide text and %S and %C narrow text (h forces narrow, l and w force wide). Narrow text is
// widened byte by byte, as the C locale does. l is 32 bits wide for integers, as on Windows.
int UIFormatV(WCHAR* buffer, int capacity, LPCWSTR format, va_list args);

// The same with a variable argument list.
int UIFormat(WCHAR* buffer, int capacity, LPCWSTR format, ...);

} // namespace SkinUI
