// "Did you mean": optimal string alignment distance over short names.
#include "engine/core/NearestName.h"

#include "engine/core/UIText.h"

#include <vector>

namespace SkinUI {

namespace {

// Finds the known name closest to a misspelt word. NearestName sets how many edits it allows from
// the word's length, then runs Distance against each candidate that is neither null nor too long
// and keeps the closest. Distance compares through Folded, which lowers ASCII letters only, so
// names differing just in ASCII case are at distance 0.
WCHAR Folded(WCHAR c) {
    return c >= 'A' && c <= 'Z' ? static_cast<WCHAR>(c - 'A' + 'a') : c;
}

// Names longer than this are no slips of a known name; the cut keeps hostile input cheap.
constexpr size_t kLongestName = 64;

size_t Distance(LPCWSTR a, size_t m, LPCWSTR b, size_t n) {
    // Cell (i, j) holds the edits between the first i characters of one name and the first j of
    // the other.
    std::vector<size_t> d((m + 1) * (n + 1));
    auto at = [&](size_t i, size_t j) -> size_t& { return d[i * (n + 1) + j]; };
    for (size_t i = 0; i <= m; ++i)
        at(i, 0) = i;
    for (size_t j = 0; j <= n; ++j)
        at(0, j) = j;
    for (size_t i = 1; i <= m; ++i) {
        for (size_t j = 1; j <= n; ++j) {
            const size_t cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
            size_t best = at(i - 1, j) + 1;
            if (at(i, j - 1) + 1 < best)
                best = at(i, j - 1) + 1;
            if (at(i - 1, j - 1) + cost < best)
                best = at(i - 1, j - 1) + cost;
            // Swapped neighbours count as one edit: widht against width costs 1 here instead of 2.
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
                Folded(a[i - 2]) == Folded(b[j - 1]) && at(i - 2, j - 2) + 1 < best)
                best = at(i - 2, j - 2) + 1;
            at(i, j) = best;
        }
    }
    return at(m, n);
}

} // namespace

LPCWSTR NearestName(LPCWSTR word, const LPCWSTR* candidates, size_t count) {
    if (word == nullptr || candidates == nullptr)
        return nullptr;
    const size_t length = TextLength(word);
    if (length == 0 || length > kLongestName)
        return nullptr;
    // Length 5 allows 1 edit, 6 allows 2 and 9 allows 3.
    size_t limit = length / 3;
    if (limit == 0)
        limit = 1;
    LPCWSTR best = nullptr;
    // One past the allowance, so the strict test below rejects anything further off.
    size_t bestDistance = limit + 1;
    for (size_t i = 0; i < count; ++i) {
        LPCWSTR candidate = candidates[i];
        if (candidate == nullptr)
            continue;
        const size_t candidateLength = TextLength(candidate);
        if (candidateLength > kLongestName)
            continue;
        const size_t distance = Distance(word, length, candidate, candidateLength);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace SkinUI
