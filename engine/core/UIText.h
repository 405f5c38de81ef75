// Plain helpers on null-terminated engine text, for the places that work on raw units rather than on a
// CUIString.
#pragma once
#include "engine/core/UIPlatform.h"

#include <cstddef>

namespace SkinUI {

// Exact, case-sensitive comparison. A null text matches nothing, not even another null: a name that is
// missing is never the name looked for.
bool SameText(LPCWSTR a, LPCWSTR b);

// The units before the terminator; a null text has none.
size_t TextLength(LPCWSTR text);
// The same for int-sized counts: no more than `limit` units are looked at, so the answer is at most the
// limit; a negative limit means INT_MAX.
int TextLength(LPCWSTR text, int limit);

} // namespace SkinUI
