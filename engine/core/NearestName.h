// "Did you mean": the known name closest to a misspelt one.
#pragma once

#include "engine/core/UIPlatform.h"

#include <cstddef>

namespace SkinUI {

// The candidate with the fewest edits (insertions, deletions, substitutions and swaps of neighbours,
// ignoring ASCII case) from `word`, when that is close enough to be a slip: at most a third of the word's
// length, and at least one. Null when none is; the first of equally close candidates wins.
LPCWSTR NearestName(LPCWSTR word, const LPCWSTR* candidates, size_t count);

} // namespace SkinUI
