// CStdPtrArray and CStdValArray: growth rule, insertion and removal at the edges, range checks.
#include "engine/core/StdPtrArray.h"
#include "engine/core/StdValArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

using SkinUI::CStdPtrArray;
using SkinUI::CStdValArray;

namespace {

// Makes the allocated size visible to the tests. The inherited constructors keep the one that
// takes an initial capacity available.
struct PtrArrayProbe : CStdPtrArray {
    using CStdPtrArray::CStdPtrArray;
    int Capacity() const { return m_nAllocated; }
};

// An array whose count has reached INT_MAX, as Resize(INT_MAX) leaves it; one slot stands in for the
// 16 GB of slots, which the operations under test must not touch.
struct FullPtrArray : CStdPtrArray {
    // One slot is really allocated, and the two counters are then raised by hand. Any operation
    // that read or moved slots by the count would leave that allocation.
    FullPtrArray() {
        Resize(1);
        m_nCount = m_nAllocated = INT_MAX;
    }
    int Count() const { return m_nCount; }
};

struct ValArrayProbe : CStdValArray {
    using CStdValArray::CStdValArray;
    int Capacity() const { return m_nAllocated; }
};

// Turns small numbers into recognisable pointer values. They are stored and compared but must not
// be dereferenced.
LPVOID P(uintptr_t n) {
    return reinterpret_cast<LPVOID>(n);
}

std::vector<uintptr_t> Contents(const CStdPtrArray& a) {
    std::vector<uintptr_t> out;
    for (int i = 0; i < a.GetSize(); ++i)
        out.push_back(reinterpret_cast<uintptr_t>(a[i]));
    return out;
}

} // namespace

TEST(StdPtrArray, Growth_11_22_44_AlwaysLeavesAFreeSlot) {
    PtrArrayProbe a;
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    // The adds are running totals, not amounts per step. Growth comes when an add would fill the
    // last slot: the 10th leaves the capacity at 11, the 11th doubles it to 22, and the 22nd to
    // 44.
    struct Step {
        int adds;
        int capacity;
    } steps[] = {{1, 11}, {10, 11}, {11, 22}, {21, 22}, {22, 44}, {43, 44}, {44, 88}};
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.adds)
            ASSERT_TRUE(a.Add(P(static_cast<uintptr_t>(++added))));
        EXPECT_EQ(a.Capacity(), step.capacity) << "after " << step.adds << " adds";
    }
    for (int i = 0; i < a.GetSize(); ++i)
        ASSERT_EQ(a.GetAt(i), P(static_cast<uintptr_t>(i + 1)));

    PtrArrayProbe preallocated(4);
    EXPECT_EQ(preallocated.Capacity(), 4);
    EXPECT_TRUE(preallocated.IsEmpty());
    // The same rule holds for a chosen capacity: three adds fit into 4, and the fourth doubles it
    // to 8.
    for (int i = 0; i < 4; ++i)
        preallocated.Add(P(1));
    EXPECT_EQ(preallocated.Capacity(), 8);
}

TEST(StdPtrArray, InsertAt_EdgesAndOutOfRange) {
    CStdPtrArray a;
    EXPECT_TRUE(a.InsertAt(0, P(2)));  // count == 0: appends
    EXPECT_TRUE(a.InsertAt(1, P(4)));  // count: appends
    EXPECT_TRUE(a.InsertAt(0, P(1)));  // front
    EXPECT_TRUE(a.InsertAt(2, P(3)));  // middle
    EXPECT_FALSE(a.InsertAt(5, P(9))); // count + 1
    EXPECT_FALSE(a.InsertAt(-1, P(9)));
    EXPECT_EQ(Contents(a), (std::vector<uintptr_t>{1, 2, 3, 4}));

    // Inserting in the middle right as the array grows keeps every element.
    CStdPtrArray b;
    for (uintptr_t i = 0; i < 10; ++i)
        b.Add(P(i));
    // Ten elements sit in 11 slots, so this insert is the one that doubles the storage and shifts
    // the tail from index 5 in the same call.
    EXPECT_TRUE(b.InsertAt(5, P(100)));
    EXPECT_EQ(Contents(b), (std::vector<uintptr_t>{0, 1, 2, 3, 4, 100, 5, 6, 7, 8, 9}));
}

TEST(StdPtrArray, RemoveSetGetFind_RangeChecked) {
    PtrArrayProbe a;
    for (uintptr_t i = 1; i <= 5; ++i)
        a.Add(P(i));
    // Five elements have indices 0 to 4, so 5 is the first bad one. After Remove(0) four are left,
    // which makes 3 the last.
    EXPECT_FALSE(a.Remove(5));
    EXPECT_FALSE(a.Remove(-1));
    EXPECT_TRUE(a.Remove(0));
    EXPECT_TRUE(a.Remove(3)); // the last one
    EXPECT_EQ(Contents(a), (std::vector<uintptr_t>{2, 3, 4}));
    EXPECT_EQ(a.Capacity(), 11); // never shrinks

    EXPECT_FALSE(a.SetAt(3, P(9)));
    EXPECT_FALSE(a.SetAt(-1, P(9)));
    EXPECT_TRUE(a.SetAt(1, P(9)));
    EXPECT_EQ(a.GetAt(1), P(9));
    // Out of range reads as null, the same as a stored null pointer, so callers who store nulls
    // have to check the size.
    EXPECT_EQ(a.GetAt(3), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);
    EXPECT_EQ(a.Find(P(4)), 2);
    EXPECT_EQ(a.Find(P(7)), -1);

    a.Add(P(4));
    EXPECT_EQ(a.Find(P(4)), 2); // the first match
}

TEST(StdPtrArray, ResizeEmptyAndCopy) {
    PtrArrayProbe a;
    a.Add(P(1));
    // Resize starts over instead of extending: the element added before is lost, all three slots
    // are null, and the capacity is exactly 3.
    a.Resize(3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.Capacity(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a[i], nullptr);
    EXPECT_TRUE(a.SetAt(2, P(7)));
    // count == capacity after Resize: the next Add doubles first.
    EXPECT_TRUE(a.Add(P(8)));
    EXPECT_EQ(a.Capacity(), 6);

    const CStdPtrArray copy(a);
    EXPECT_EQ(Contents(copy), (std::vector<uintptr_t>{0, 0, 7, 8}));
    a.SetAt(0, P(5));
    EXPECT_EQ(copy.GetAt(0), nullptr); // independent storage

    // Gives the storage back, unlike CStdValArray, whose Empty keeps it.
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    // Adding must also work from a capacity of 0, which doubling alone would leave at 0.
    a.Resize(0);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_TRUE(a.Add(P(1)));
}

TEST(StdPtrArray, CountAtIntMax_AddAndInsertFailWithoutWrapping) {
    FullPtrArray a;
    // One more element would take the int count past INT_MAX, so the calls have to refuse before
    // adding to it or touching a slot. Index INT_MAX equals the count and would otherwise be a
    // valid append.
    EXPECT_FALSE(a.Add(P(1)));
    EXPECT_FALSE(a.InsertAt(0, P(1)));
    EXPECT_FALSE(a.InsertAt(INT_MAX, P(1)));
    EXPECT_EQ(a.Count(), INT_MAX);
}

TEST(StdValArray, CopiesRecordsAndGrowsLikePointerArray) {
    struct Record {
        int a;
        short b;
        char name[6];
    };
    // The array knows its elements just by their size in bytes, so GetAt returns an untyped
    // pointer that the caller casts back.
    ValArrayProbe v(sizeof(Record));
    for (int i = 0; i < 12; ++i) {
        // Each record is gone at the end of its pass through the loop, so the later reads depend
        // on the array having copied the bytes.
        const Record r{i, static_cast<short>(-i), "rec"};
        ASSERT_TRUE(v.Add(&r));
    }
    EXPECT_EQ(v.GetSize(), 12);
    EXPECT_EQ(v.Capacity(), 22);
    EXPECT_EQ(static_cast<Record*>(v.GetAt(11))->a, 11);
    EXPECT_EQ(static_cast<Record*>(v[5])->b, -5);
    EXPECT_EQ(v.GetAt(12), nullptr);
    EXPECT_EQ(v.GetAt(-1), nullptr);

    // The records behind the removed one move down by one place: record 1 is now at 0 and record
    // 11 at 10, which leaves index 11 out of range.
    EXPECT_TRUE(v.Remove(0));
    EXPECT_FALSE(v.Remove(11));
    EXPECT_EQ(static_cast<Record*>(v.GetAt(0))->a, 1);
    EXPECT_EQ(static_cast<Record*>(v.GetAt(10))->a, 11);

    LPVOID storage = v.GetData();
    v.Empty(); // keeps the storage
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetData(), storage);
    EXPECT_EQ(v.Capacity(), 22);
    // The old bytes are still in the kept storage, but the range check goes by the count, which is
    // now 0.
    EXPECT_EQ(v.GetAt(0), nullptr);
}
