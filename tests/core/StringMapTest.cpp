// CStdStringPtrMap: bucket sizing, the hash, chain order with move-to-front, shadowing, Set, Resize and
// removal by value.
#include "CoreTestText.h"
#include "engine/core/StdStringPtrMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using SkinUI::CStdStringPtrMap;

namespace {

struct MapProbe : CStdStringPtrMap {
    using CStdStringPtrMap::CStdStringPtrMap;
    int Buckets() const { return m_nBuckets; }
    // Keys of one bucket's chain from its head.
    std::vector<std::string> Chain(int bucket) const {
        std::vector<std::string> keys;
        for (SkinUI::TITEM* item = m_aT[bucket]; item != nullptr; item = item->pNext)
            keys.push_back(Show(item->Key));
        return keys;
    }
};

LPVOID P(uintptr_t n) {
    return reinterpret_cast<LPVOID>(n);
}

std::vector<std::string> Keys(const CStdStringPtrMap& map) {
    std::vector<std::string> keys;
    for (int i = 0; i < map.GetSize(); ++i)
        keys.push_back(Show(map.GetAt(i)));
    return keys;
}

// "a" (97) and U+00B4 (180) both land in bucket 14 of 83; "b" in bucket 15.
const WCHAR* const kA = UITEXT("a");
const WCHAR* const kSameBucketAsA = UITEXT("\u00B4");

} // namespace

TEST(StdStringPtrMap, BucketCount_Default83_Minimum16) {
    EXPECT_EQ(MapProbe().Buckets(), 83);
    EXPECT_EQ(MapProbe(5).Buckets(), 16);
    EXPECT_EQ(MapProbe(16).Buckets(), 16);
    EXPECT_EQ(MapProbe(101).Buckets(), 101);
}

TEST(StdStringPtrMap, Hash_FromLastUnitToFirst) {
    MapProbe map;
    ASSERT_TRUE(map.Insert(UITEXT("abc"), P(1))); // 111142 % 83 == 5
    EXPECT_EQ(map.Chain(5), (std::vector<std::string>{"abc"}));
    ASSERT_TRUE(map.Insert(UITEXT("cba"), P(2))); // ('a' * 33 + 'b') * 33 + 'c' = 108966 -> bucket 70
    EXPECT_EQ(map.Chain(70), (std::vector<std::string>{"cba"}));

    // Wrapping 32-bit arithmetic on a long key: the chain must be the one the hash picks.
    const auto key = Letters(40);
    uint32_t h = 0;
    for (size_t i = key.size(); i-- > 0;)
        h = h * 33 + static_cast<uint32_t>(key[i]);
    map.Insert(key.c_str(), P(3));
    EXPECT_EQ(map.Chain(static_cast<int>(h % 83u)), (std::vector<std::string>{Show(key.c_str())}));
}

TEST(StdStringPtrMap, Iteration_FromLastBucket_MoveToFrontReordersChain) {
    MapProbe map;
    ASSERT_TRUE(map.Insert(kA, P(1)));
    ASSERT_TRUE(map.Insert(kSameBucketAsA, P(2)));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"\\u00B4", "a"}));

    EXPECT_EQ(map.Find(kA, false), P(1));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"\\u00B4", "a"}));
    EXPECT_EQ(map.Find(kA, true), P(1));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "\\u00B4"}));
    EXPECT_EQ(Show(map.GetAt(0)), "a");

    ASSERT_TRUE(map.Insert(UITEXT("b"), P(3))); // bucket 15 comes before 14
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"b", "a", "\\u00B4"}));
    EXPECT_EQ(Show(map[2]), "\\u00B4");
    EXPECT_EQ(map.GetAt(3), nullptr);
    EXPECT_EQ(map.GetAt(-1), nullptr);

    // Moving the tail of a three-entry chain to the front keeps the links whole.
    ASSERT_TRUE(map.Insert(UITEXT("\u0107"), P(4))); // 263 % 83 == 14
    EXPECT_EQ(map.Chain(14), (std::vector<std::string>{"\\u0107", "a", "\\u00B4"}));
    EXPECT_EQ(map.Find(kSameBucketAsA), P(2));
    EXPECT_EQ(map.Chain(14), (std::vector<std::string>{"\\u00B4", "\\u0107", "a"}));
    EXPECT_EQ(map.Find(kA), P(1));
    EXPECT_EQ(map.Chain(14), (std::vector<std::string>{"a", "\\u00B4", "\\u0107"}));
}

TEST(StdStringPtrMap, InsertSetFind_PresentKeysAndNullValues) {
    MapProbe map;
    EXPECT_EQ(map.Find(UITEXT("x")), nullptr);
    EXPECT_TRUE(map.Insert(UITEXT("x"), P(1)));
    EXPECT_FALSE(map.Insert(UITEXT("x"), P(2)));
    EXPECT_EQ(map.Find(UITEXT("x")), P(1));
    EXPECT_EQ(map.Find(UITEXT("X")), nullptr); // case-sensitive
    EXPECT_EQ(map.Set(UITEXT("x"), P(3)), P(1));
    EXPECT_EQ(map.Find(UITEXT("x")), P(3));
    EXPECT_EQ(map.Set(UITEXT("y"), P(4)), nullptr);
    EXPECT_EQ(map.Find(UITEXT("y")), P(4));
    EXPECT_EQ(map.GetSize(), 2);

    // A key stored with a null value is invisible to Insert: a second entry shadows the first.
    EXPECT_TRUE(map.Insert(UITEXT("n"), nullptr));
    EXPECT_TRUE(map.Insert(UITEXT("n"), P(5)));
    EXPECT_EQ(map.GetSize(), 4);
    EXPECT_EQ(map.Find(UITEXT("n")), P(5));
    EXPECT_TRUE(map.Remove(UITEXT("n")));
    EXPECT_EQ(map.Find(UITEXT("n")), nullptr);
    EXPECT_TRUE(map.Remove(UITEXT("n")));
    EXPECT_FALSE(map.Remove(UITEXT("n")));
    EXPECT_EQ(map.GetSize(), 2);
}

TEST(StdStringPtrMap, Remove_HeadMiddleTailOfChain) {
    for (int victim = 0; victim < 3; ++victim) {
        MapProbe map;
        const WCHAR* keys[] = {UITEXT("\u0107"), kSameBucketAsA,
                               kA}; // chain order after inserting a, B4, 107
        map.Insert(kA, P(1));
        map.Insert(kSameBucketAsA, P(2));
        map.Insert(UITEXT("\u0107"), P(3));
        EXPECT_TRUE(map.Remove(keys[victim]));
        EXPECT_EQ(map.GetSize(), 2);
        std::vector<std::string> expected;
        for (int i = 0; i < 3; ++i)
            if (i != victim)
                expected.push_back(Show(keys[i]));
        EXPECT_EQ(map.Chain(14), expected) << victim;
        EXPECT_EQ(Keys(map), expected) << victim;
    }
}

TEST(StdStringPtrMap, ResizeAndRemoveAll) {
    MapProbe map;
    map.Insert(UITEXT("one"), P(1));
    map.Insert(UITEXT("two"), P(2));
    map.RemoveAll();
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_EQ(map.Buckets(), 83);
    EXPECT_TRUE(map.Insert(UITEXT("one"), P(1)));

    map.Resize(5); // the minimum of 16 applies to construction only
    EXPECT_EQ(map.Buckets(), 5);
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_TRUE(map.Insert(UITEXT("abc"), P(1)));
    EXPECT_EQ(map.Chain(111142 % 5), (std::vector<std::string>{"abc"}));

    map.Resize(0);
    EXPECT_EQ(map.Buckets(), 0);
    EXPECT_EQ(map.Set(UITEXT("k"), P(9)), P(9));
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_FALSE(map.Insert(UITEXT("k"), P(9)));
    EXPECT_EQ(map.Find(UITEXT("k")), nullptr);
    EXPECT_FALSE(map.Remove(UITEXT("k")));
    EXPECT_EQ(map.GetAt(0), nullptr);
    map.RemoveAll();
    EXPECT_EQ(map.Buckets(), 0);
    map.Resize(-3);
    EXPECT_EQ(map.Buckets(), 0);
}

// Every key that leads to the value goes, wherever it stands in its chain; other values stay, chains stay
// linked, and a value no key leads to (or an empty map, or one without buckets) removes nothing.
TEST(StdStringPtrMap, RemoveValue_EveryKeyOfTheValueAndNothingElse) {
    MapProbe map;
    map.Insert(kA, P(1));
    map.Insert(kSameBucketAsA, P(2));
    map.Insert(UITEXT("\u0107"), P(1)); // chain 14: U+0107 (1), U+00B4 (2), a (1)
    map.Insert(UITEXT("b"), P(1));
    map.Insert(UITEXT("abc"), P(3));
    EXPECT_EQ(map.RemoveValue(P(1)), 3);
    EXPECT_EQ(map.GetSize(), 2);
    EXPECT_EQ(map.Chain(14), (std::vector<std::string>{"\\u00B4"}));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"\\u00B4", "abc"}));
    EXPECT_EQ(map.Find(kA), nullptr);
    EXPECT_EQ(map.Find(UITEXT("b")), nullptr);
    EXPECT_EQ(map.Find(kSameBucketAsA), P(2));
    EXPECT_EQ(map.RemoveValue(P(1)), 0);
    EXPECT_EQ(map.RemoveValue(P(9)), 0);
    EXPECT_TRUE(map.Insert(kA, P(4))); // the emptied places take entries again
    EXPECT_EQ(map.Chain(14), (std::vector<std::string>{"a", "\\u00B4"}));

    EXPECT_EQ(map.RemoveValue(P(2)), 1);
    EXPECT_EQ(map.RemoveValue(P(3)), 1);
    EXPECT_EQ(map.RemoveValue(P(4)), 1);
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_EQ(map.RemoveValue(P(4)), 0);
    map.Resize(0);
    EXPECT_EQ(map.RemoveValue(nullptr), 0);
}
