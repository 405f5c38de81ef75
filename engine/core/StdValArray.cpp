// CStdValArray: the pointer array's growth rule applied to records of a fixed byte size.
#include "engine/core/StdValArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace SkinUI {

// Stores records of one fixed size back to back in a heap block and moves them with memcpy and
// memmove, so they must be plain data that needs no constructor or destructor. Add counts the
// record, enlarges the block when necessary and then copies the bytes in. GetData, GetAt and
// operator[] return addresses inside the block, which an Add that reallocates makes invalid. An
// element size of 0 or less becomes 0, and such an array counts records without storing bytes.
CStdValArray::CStdValArray(int iElementSize, int iPreallocSize)
    : m_pVoid(nullptr), m_iElementSize(iElementSize > 0 ? iElementSize : 0), m_nCount(0), m_nAllocated(0) {
    if (iPreallocSize > 0 && m_iElementSize > 0) {
        m_pVoid = static_cast<LPBYTE>(
            malloc(static_cast<size_t>(iPreallocSize) * static_cast<size_t>(m_iElementSize)));
        if (m_pVoid != nullptr)
            m_nAllocated = iPreallocSize;
    }
}

CStdValArray::~CStdValArray() {
    free(m_pVoid);
}

// The block and its capacity are kept, so refilling needs no new allocation until the old capacity
// is reached.
void CStdValArray::Empty() {
    m_nCount = 0;
}

bool CStdValArray::IsEmpty() const {
    return m_nCount == 0;
}

bool CStdValArray::Add(LPCVOID pData) {
    // Capacity goes from 0 to 11 and then doubles; the 11th record already triggers the step to
    // 22. Past INT_MAX / 2 doubling would overflow, so growth fails instead.
    if (++m_nCount >= m_nAllocated) {
        const int nAllocated = m_nAllocated == 0 ? 11 : m_nAllocated > INT_MAX / 2 ? 0 : m_nAllocated * 2;
        // A zero element size still gets a real block: realloc to zero bytes would free it.
        const size_t bytes = static_cast<size_t>(nAllocated) * static_cast<size_t>(m_iElementSize);
        LPBYTE pVoid =
            nAllocated == 0 ? nullptr : static_cast<LPBYTE>(realloc(m_pVoid, bytes > 0 ? bytes : 1));
        // The old block survives a failed realloc, so only the count has to be undone.
        if (pVoid == nullptr) {
            --m_nCount;
            return false;
        }
        m_nAllocated = nAllocated;
        m_pVoid = pVoid;
    }
    // `pData` is read after the block may have moved, so it must not point to a record of this
    // same array.
    if (m_iElementSize > 0)
        memcpy(m_pVoid + static_cast<size_t>(m_nCount - 1) * static_cast<size_t>(m_iElementSize), pData,
               static_cast<size_t>(m_iElementSize));
    return true;
}

bool CStdValArray::Remove(int iIndex) {
    if (iIndex < 0 || iIndex >= m_nCount)
        return false;
    // With four records of 8 bytes, removing index 1 moves (3 - 1) * 8 = 16 bytes from offset 16
    // to offset 8.
    if (iIndex < --m_nCount) {
        const size_t size = static_cast<size_t>(m_iElementSize);
        memmove(m_pVoid + static_cast<size_t>(iIndex) * size,
                m_pVoid + static_cast<size_t>(iIndex + 1) * size,
                static_cast<size_t>(m_nCount - iIndex) * size);
    }
    return true;
}

int CStdValArray::GetSize() const {
    return m_nCount;
}

LPVOID CStdValArray::GetData() {
    return static_cast<LPVOID>(m_pVoid);
}

LPVOID CStdValArray::GetAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= m_nCount)
        return nullptr;
    return m_pVoid + static_cast<size_t>(iIndex) * static_cast<size_t>(m_iElementSize);
}

// There is no range check here; GetAt is the accessor that answers a bad index with null.
LPVOID CStdValArray::operator[](int iIndex) const {
    return m_pVoid + static_cast<size_t>(iIndex) * static_cast<size_t>(m_iElementSize);
}

} // namespace SkinUI
