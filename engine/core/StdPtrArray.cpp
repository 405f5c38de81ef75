// CStdPtrArray: doubling growth that always leaves one free slot.
#include "engine/core/StdPtrArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace SkinUI {

// Keeps untyped pointers in one heap block, with m_nCount slots in use out of m_nAllocated. Add
// and InsertAt first call Grow, which counts the new element and enlarges the block if needed, and
// they write only when it succeeds. Copying adds the pointers one by one, so both arrays then
// refer to the same objects. A failed preallocation leaves an empty array that the next Grow tries
// to allocate again.
CStdPtrArray::CStdPtrArray(int iPreallocSize) : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0) {
    if (iPreallocSize > 0) {
        m_ppVoid = static_cast<LPVOID*>(malloc(static_cast<size_t>(iPreallocSize) * sizeof(LPVOID)));
        if (m_ppVoid != nullptr)
            m_nAllocated = iPreallocSize;
    }
}

CStdPtrArray::CStdPtrArray(const CStdPtrArray& src) : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0) {
    for (int i = 0; i < src.GetSize(); i++)
        Add(src.GetAt(i));
}

CStdPtrArray& CStdPtrArray::operator=(const CStdPtrArray& src) {
    // Empty would wipe the source as well if both were the same array.
    if (this != &src) {
        Empty();
        for (int i = 0; i < src.GetSize(); i++)
            Add(src.GetAt(i));
    }
    return *this;
}

CStdPtrArray::~CStdPtrArray() {
    free(m_ppVoid);
}

// This releases the block too, so a pointer obtained from GetData is invalid afterwards.
void CStdPtrArray::Empty() {
    free(m_ppVoid);
    m_ppVoid = nullptr;
    m_nCount = m_nAllocated = 0;
}

// Old contents are dropped, not carried over; the new slots are null and already count as
// elements, so a following Add goes behind them.
void CStdPtrArray::Resize(int iSize) {
    Empty();
    if (iSize <= 0)
        return;
    m_ppVoid = static_cast<LPVOID*>(calloc(static_cast<size_t>(iSize), sizeof(LPVOID)));
    if (m_ppVoid != nullptr)
        m_nCount = m_nAllocated = iSize;
}

bool CStdPtrArray::IsEmpty() const {
    return m_nCount == 0;
}

bool CStdPtrArray::Grow() {
    // Resize can fill every index an int reaches; one more would wrap the count.
    if (m_nCount == INT_MAX)
        return false;
    // The count is raised before the comparison, so the block grows one element early: with 11
    // slots, the 11th element already brings 22.
    if (++m_nCount >= m_nAllocated) {
        const int nAllocated = m_nAllocated == 0 ? 11 : m_nAllocated > INT_MAX / 2 ? 0 : m_nAllocated * 2;
        LPVOID* ppVoid =
            nAllocated == 0
                ? nullptr
                : static_cast<LPVOID*>(realloc(m_ppVoid, static_cast<size_t>(nAllocated) * sizeof(LPVOID)));
        // A failed realloc leaves the old block valid, so taking the count back restores the array
        // fully.
        if (ppVoid == nullptr) {
            --m_nCount;
            return false;
        }
        m_nAllocated = nAllocated;
        m_ppVoid = ppVoid;
    }
    return true;
}

bool CStdPtrArray::Add(LPVOID pData) {
    if (!Grow())
        return false;
    m_ppVoid[m_nCount - 1] = pData;
    return true;
}

bool CStdPtrArray::InsertAt(int iIndex, LPVOID pData) {
    // Appending is handled first, which also covers index 0 of an empty array.
    if (iIndex == m_nCount)
        return Add(pData);
    if (iIndex < 0 || iIndex > m_nCount)
        return false;
    if (!Grow())
        return false;
    // m_nCount already includes the new element: inserting at 1 among three elements moves 4 - 1 -
    // 1 = 2 pointers.
    memmove(&m_ppVoid[iIndex + 1], &m_ppVoid[iIndex],
            static_cast<size_t>(m_nCount - iIndex - 1) * sizeof(LPVOID));
    m_ppVoid[iIndex] = pData;
    return true;
}

bool CStdPtrArray::SetAt(int iIndex, LPVOID pData) {
    if (iIndex < 0 || iIndex >= m_nCount)
        return false;
    m_ppVoid[iIndex] = pData;
    return true;
}

bool CStdPtrArray::Remove(int iIndex) {
    if (iIndex < 0 || iIndex >= m_nCount)
        return false;
    // Removing index 1 of four moves 3 - 1 = 2 pointers; removing the last only lowers the count.
    // The block never shrinks here.
    if (iIndex < --m_nCount)
        memmove(m_ppVoid + iIndex, m_ppVoid + iIndex + 1,
                static_cast<size_t>(m_nCount - iIndex) * sizeof(LPVOID));
    return true;
}

int CStdPtrArray::Find(LPVOID pData) const {
    for (int i = 0; i < m_nCount; i++)
        if (m_ppVoid[i] == pData)
            return i;
    return -1;
}

int CStdPtrArray::GetSize() const {
    return m_nCount;
}

LPVOID* CStdPtrArray::GetData() {
    return m_ppVoid;
}

LPVOID CStdPtrArray::GetAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= m_nCount)
        return nullptr;
    return m_ppVoid[iIndex];
}

// Unlike GetAt this does not check the index; the caller must keep it within 0 and GetSize() - 1.
LPVOID CStdPtrArray::operator[](int iIndex) const {
    return m_ppVoid[iIndex];
}

} // namespace SkinUI
