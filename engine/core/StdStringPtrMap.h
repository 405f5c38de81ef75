// A hash map from case-sensitive string keys to untyped pointers: a fixed bucket array of doubly linked
// chains that never rehashes. It owns its entries and their keys, never what the values point to.
#pragma once
#include "engine/core/UIString.h"

namespace SkinUI {

struct TITEM {
    CUIString Key;
    LPVOID Data;
    struct TITEM* pPrev;
    struct TITEM* pNext;
};

class CStdStringPtrMap {
public:
    CStdStringPtrMap(int nSize = 83);
    CStdStringPtrMap(const CStdStringPtrMap&) = delete;
    CStdStringPtrMap& operator=(const CStdStringPtrMap&) = delete;
    ~CStdStringPtrMap();

    void Resize(int nSize = 83);
    LPVOID Find(LPCWSTR key, bool optimize = true) const;
    bool Insert(LPCWSTR key, LPVOID pData);
    LPVOID Set(LPCWSTR key, LPVOID pData);
    bool Remove(LPCWSTR key);
    // Removes every entry whose value is `value`, whatever its key; returns how many there were.
    int RemoveValue(LPVOID value);
    void RemoveAll();
    int GetSize() const;
    LPCWSTR GetAt(int iIndex) const;
    LPCWSTR operator[](int nIndex) const;

protected:
    void FreeEntries();

    TITEM** m_aT;
    int m_nBuckets;
    int m_nCount;

private:
    // Takes `item` out of the chain of bucket `slot` and deletes it.
    void Unlink(UINT slot, TITEM* item);
};

} // namespace SkinUI
