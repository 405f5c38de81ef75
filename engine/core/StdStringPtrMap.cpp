// CStdStringPtrMap: hashing, move-to-front lookups and iteration from the last bucket down.
#include "engine/core/StdStringPtrMap.h"

#include "engine/core/UIText.h"

#include <cstdlib>
#include <new>

namespace SkinUI {

namespace {

// h = h * 33 + unit over the key's units from the last to the first, wrapping at 32 bits.
UINT HashKey(LPCWSTR key) {
    // A null key is not read; it hashes to bucket 0.
    if (key == nullptr)
        return 0;
    int n = TextLength(key, -1);
    UINT h = 0;
    // For "ab" the b comes first: h = 98, then 98 * 33 + 97 = 3331, which is bucket 11 of 83.
    while (n-- > 0)
        h = (h << 5) + h + static_cast<UINT>(key[n]);
    return h;
}

} // namespace

// The table has at least 16 buckets here, a minimum that Resize does not apply. If the allocation
// fails, m_nBuckets stays 0; the methods that hash a key test for this before they take the
// remainder by it.
CStdStringPtrMap::CStdStringPtrMap(int nSize) : m_aT(nullptr), m_nBuckets(0), m_nCount(0) {
    if (nSize < 16)
        nSize = 16;
    m_aT = static_cast<TITEM**>(calloc(static_cast<size_t>(nSize), sizeof(TITEM*)));
    if (m_aT != nullptr)
        m_nBuckets = nSize;
}

CStdStringPtrMap::~CStdStringPtrMap() {
    FreeEntries();
    free(m_aT);
}

void CStdStringPtrMap::FreeEntries() {
    for (int i = 0; i < m_nBuckets; i++) {
        TITEM* pItem = m_aT[i];
        while (pItem != nullptr) {
            // The successor is read before the entry that holds the link is deleted.
            TITEM* pKill = pItem;
            pItem = pItem->pNext;
            delete pKill;
        }
        m_aT[i] = nullptr;
    }
    m_nCount = 0;
}

// The table itself is freed and allocated again at the same size, so a failed allocation leaves a
// map without buckets.
void CStdStringPtrMap::RemoveAll() {
    Resize(m_nBuckets);
}

// Entries are deleted, not redistributed. A size of 0 or less leaves no table, and Insert refuses
// keys until a later Resize succeeds.
void CStdStringPtrMap::Resize(int nSize) {
    FreeEntries();
    free(m_aT);
    m_aT = nullptr;
    m_nBuckets = 0;
    if (nSize > 0) {
        m_aT = static_cast<TITEM**>(calloc(static_cast<size_t>(nSize), sizeof(TITEM*)));
        if (m_aT != nullptr)
            m_nBuckets = nSize;
    }
}

// Although const, a lookup with `optimize` reorders the chain and thereby the indices GetAt uses;
// pass false while iterating by index. A null result means either a missing key or a stored null.
LPVOID CStdStringPtrMap::Find(LPCWSTR key, bool optimize) const {
    if (m_nBuckets == 0 || GetSize() == 0)
        return nullptr;
    const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
    for (TITEM* pItem = m_aT[slot]; pItem != nullptr; pItem = pItem->pNext) {
        if (pItem->Key == key) {
            // The head is left alone: it has no pPrev, which the relinking below dereferences.
            // Finding C in the chain A, B, C gives C, A, B.
            if (optimize && pItem != m_aT[slot]) {
                if (pItem->pNext != nullptr)
                    pItem->pNext->pPrev = pItem->pPrev;
                pItem->pPrev->pNext = pItem->pNext;
                pItem->pPrev = nullptr;
                pItem->pNext = m_aT[slot];
                pItem->pNext->pPrev = pItem;
                m_aT[slot] = pItem;
            }
            return pItem->Data;
        }
    }
    return nullptr;
}

bool CStdStringPtrMap::Insert(LPCWSTR key, LPVOID pData) {
    if (m_nBuckets == 0)
        return false;
    if (Find(key, true) != nullptr)
        return false;
    TITEM* pItem = new (std::nothrow) TITEM;
    if (pItem == nullptr)
        return false;
    // New entries go to the head of their chain, so no walk to its end is needed.
    const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
    pItem->Key = key;
    pItem->Data = pData;
    pItem->pPrev = nullptr;
    pItem->pNext = m_aT[slot];
    if (pItem->pNext != nullptr)
        pItem->pNext->pPrev = pItem;
    m_aT[slot] = pItem;
    m_nCount++;
    return true;
}

// An existing key keeps its entry and its place in the chain; the old value is returned so that
// the caller can release it. A new key returns null, and a map without buckets returns `pData`
// itself, unstored.
LPVOID CStdStringPtrMap::Set(LPCWSTR key, LPVOID pData) {
    if (m_nBuckets == 0)
        return pData;
    if (GetSize() > 0) {
        const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
        for (TITEM* pItem = m_aT[slot]; pItem != nullptr; pItem = pItem->pNext) {
            if (pItem->Key == key) {
                LPVOID pOldData = pItem->Data;
                pItem->Data = pData;
                return pOldData;
            }
        }
    }
    Insert(key, pData);
    return nullptr;
}

// The value is not handed back, so a caller that must release it has to fetch it first.
bool CStdStringPtrMap::Remove(LPCWSTR key) {
    if (m_nBuckets == 0 || GetSize() == 0)
        return false;
    const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
    for (TITEM* pItem = m_aT[slot]; pItem != nullptr; pItem = pItem->pNext) {
        if (pItem->Key == key) {
            Unlink(slot, pItem);
            return true;
        }
    }
    return false;
}

int CStdStringPtrMap::RemoveValue(LPVOID value) {
    int removed = 0;
    for (int bucket = 0; bucket < m_nBuckets && m_nCount > 0; ++bucket) {
        TITEM* item = m_aT[bucket];
        while (item != nullptr) {
            // Unlink deletes the entry, so the next one must be remembered beforehand.
            TITEM* next = item->pNext;
            if (item->Data == value) {
                Unlink(static_cast<UINT>(bucket), item);
                ++removed;
            }
            item = next;
        }
    }
    return removed;
}

void CStdStringPtrMap::Unlink(UINT slot, TITEM* item) {
    // An entry without a predecessor is the head, so the bucket pointer has to move on instead.
    // `slot` must therefore be the bucket the entry really hangs in.
    if (item->pPrev != nullptr)
        item->pPrev->pNext = item->pNext;
    else
        m_aT[slot] = item->pNext;
    if (item->pNext != nullptr)
        item->pNext->pPrev = item->pPrev;
    delete item;
    m_nCount--;
}

int CStdStringPtrMap::GetSize() const {
    return m_nCount;
}

// Each call counts entries from the last bucket down, so visiting all entries by index takes
// quadratic time. Inserting, removing or an optimizing Find can shift the indices.
LPCWSTR CStdStringPtrMap::GetAt(int iIndex) const {
    if (m_nBuckets == 0 || GetSize() == 0 || iIndex < 0 || iIndex >= GetSize())
        return nullptr;
    int pos = 0;
    for (int bucket = m_nBuckets - 1; bucket >= 0; bucket--) {
        for (TITEM* pItem = m_aT[bucket]; pItem != nullptr; pItem = pItem->pNext) {
            if (pos++ == iIndex)
                return pItem->Key.GetData();
        }
    }
    return nullptr;
}

LPCWSTR CStdStringPtrMap::operator[](int nIndex) const {
    return GetAt(nIndex);
}

} // namespace SkinUI
