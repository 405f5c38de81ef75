// CUIString: storage switching between the inline buffer and an exact heap block, search and formatting.
#include "engine/core/UIString.h"

#include "engine/core/UIFormat.h"
#include "engine/core/UIText.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace SkinUI {

namespace {

// Largest length kept in the inline buffer.
constexpr int kInlineMax = CUIString::MAX_LOCAL_STRING_LEN - 1;

void CopyUnits(WCHAR* dst, LPCWSTR src, int n) {
    if (n > 0)
        memmove(dst, src, static_cast<size_t>(n) * sizeof(WCHAR));
}

WCHAR* AllocUnits(int n) {
    return static_cast<WCHAR*>(malloc(static_cast<size_t>(n) * sizeof(WCHAR)));
}

WCHAR* ReallocUnits(WCHAR* p, int n) {
    return static_cast<WCHAR*>(realloc(p, static_cast<size_t>(n) * sizeof(WCHAR)));
}

// Where p lies within the text block (length + 1 units), or kOutside. Compared as integers: the answer
// must survive the block being reallocated.
constexpr size_t kOutside = static_cast<size_t>(-1);
size_t OffsetInto(const WCHAR* block, int length, const WCHAR* p) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block), at = reinterpret_cast<uintptr_t>(p);
    if (at < begin || at > begin + static_cast<size_t>(length) * sizeof(WCHAR))
        return kOutside;
    return (at - begin) / sizeof(WCHAR);
}

WCHAR FoldAscii(WCHAR c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<WCHAR>(c + ('a' - 'A')) : c;
}

// Index of the first occurrence of needle in hay (both terminated), or -1.
int FindText(LPCWSTR hay, LPCWSTR needle) {
    if (needle[0] == 0)
        return 0;
    for (int i = 0; hay[i] != 0; ++i) {
        int k = 0;
        while (needle[k] != 0 && hay[i + k] == needle[k])
            ++k;
        if (needle[k] == 0)
            return i;
    }
    return -1;
}

// Converts zero-terminated narrow text from the ANSI code page into a new zero-filled heap block of
// narrow length + 1 units. Null when out of memory.
WCHAR* WidenAnsi(LPCSTR text) {
    const int narrow = static_cast<int>(strlen(text));
    WCHAR* wide = static_cast<WCHAR*>(calloc(static_cast<size_t>(narrow) + 1, sizeof(WCHAR)));
    if (wide == nullptr)
        return nullptr;
    ::MultiByteToWideChar(::GetACP(), 0, text, -1, wide, narrow + 1);
    wide[narrow] = 0;
    return wide;
}

} // namespace

CUIString::CUIString() : m_pstr(m_szBuffer) {
    m_szBuffer[0] = 0;
}

CUIString::CUIString(const WCHAR ch) : m_pstr(m_szBuffer) {
    m_szBuffer[0] = ch;
    m_szBuffer[1] = 0;
}

CUIString::CUIString(LPCWSTR lpsz, int nLen) : m_pstr(m_szBuffer) {
    m_szBuffer[0] = 0;
    Assign(lpsz, nLen);
}

CUIString::CUIString(const CUIString& src) : m_pstr(m_szBuffer) {
    m_szBuffer[0] = 0;
    Assign(src.m_pstr);
}

CUIString::~CUIString() {
    if (!IsInline())
        free(m_pstr);
}

int CUIString::GetLength() const {
    return TextLength(m_pstr, -1);
}

CUIString::operator LPCWSTR() const {
    return m_pstr;
}

void CUIString::Append(LPCWSTR pstr) {
    if (pstr == nullptr)
        return;
    const int oldLen = GetLength();
    const int newLen = TextLength(pstr, -1) + oldLen;
    WCHAR* oldHeap = nullptr;
    if (newLen > kInlineMax) {
        if (IsInline()) {
            WCHAR* block = AllocUnits(newLen + 1);
            if (block == nullptr)
                return;
            CopyUnits(block, m_pstr, oldLen + 1);
            m_pstr = block;
        } else {
            // pstr may point into our own block, which the reallocation can move.
            const size_t offset = OffsetInto(m_pstr, oldLen, pstr);
            WCHAR* block = ReallocUnits(m_pstr, newLen + 1);
            if (block == nullptr)
                return;
            m_pstr = block;
            if (offset != kOutside)
                pstr = m_pstr + offset;
        }
    } else if (!IsInline()) {
        // Only reachable after SetAt shortened a heap text: go back to the inline buffer.
        CopyUnits(m_szBuffer, m_pstr, oldLen + 1);
        oldHeap = m_pstr;
        m_pstr = m_szBuffer;
    }
    CopyUnits(m_pstr + oldLen, pstr, newLen - oldLen);
    m_pstr[newLen] = 0;
    free(oldHeap); // after the copy: pstr may have pointed into it
}

void CUIString::Assign(LPCWSTR pstr, int cchMax) {
    if (pstr == nullptr) {
        pstr = UITEXT("");
        cchMax = 0;
    }
    // A length beyond the text's terminator would copy whatever follows it (and one of INT_MAX leaves
    // no room for ours): count no further than the terminator.
    cchMax = TextLength(pstr, cchMax);
    WCHAR* oldHeap = nullptr;
    if (cchMax > kInlineMax) {
        if (IsInline()) {
            WCHAR* block = AllocUnits(cchMax + 1);
            if (block == nullptr)
                return;
            m_pstr = block;
        } else if (cchMax > GetLength()) {
            const size_t offset = OffsetInto(m_pstr, GetLength(), pstr);
            WCHAR* block = ReallocUnits(m_pstr, cchMax + 1);
            if (block == nullptr)
                return;
            m_pstr = block;
            if (offset != kOutside)
                pstr = m_pstr + offset;
        }
    } else if (!IsInline()) {
        oldHeap = m_pstr;
        m_pstr = m_szBuffer;
    }
    CopyUnits(m_pstr, pstr, cchMax);
    m_pstr[cchMax] = 0;
    free(oldHeap); // after the copy: pstr may have pointed into it
}

bool CUIString::IsEmpty() const {
    return m_pstr[0] == 0;
}

void CUIString::Empty() {
    if (!IsInline())
        free(m_pstr);
    m_pstr = m_szBuffer;
    m_szBuffer[0] = 0;
}

LPCWSTR CUIString::GetData() const {
    return m_pstr;
}

WCHAR CUIString::GetAt(int nIndex) const {
    return m_pstr[nIndex];
}

WCHAR CUIString::operator[](int nIndex) const {
    return m_pstr[nIndex];
}

void CUIString::SetAt(int nIndex, WCHAR ch) {
    m_pstr[nIndex] = ch;
}

const CUIString& CUIString::operator=(const CUIString& src) {
    Assign(src.m_pstr, -1);
    return *this;
}

const CUIString& CUIString::operator=(LPCWSTR lpStr) {
    if (lpStr == nullptr)
        Empty();
    else
        Assign(lpStr, -1);
    return *this;
}

const CUIString& CUIString::operator=(LPCSTR lpStr) {
    if (lpStr == nullptr) {
        Empty();
        return *this;
    }
    WCHAR* wide = WidenAnsi(lpStr);
    if (wide != nullptr) {
        Assign(wide, -1);
        free(wide);
    }
    return *this;
}

const CUIString& CUIString::operator+=(LPCSTR lpStr) {
    if (lpStr == nullptr)
        return *this;
    WCHAR* wide = WidenAnsi(lpStr);
    if (wide != nullptr) {
        Append(wide);
        free(wide);
    }
    return *this;
}

const CUIString& CUIString::operator=(const WCHAR ch) {
    Empty();
    m_szBuffer[0] = ch;
    m_szBuffer[1] = 0;
    return *this;
}

CUIString CUIString::operator+(const CUIString& src) const {
    CUIString sTemp = *this;
    sTemp.Append(src.m_pstr);
    return sTemp;
}

CUIString CUIString::operator+(LPCWSTR lpStr) const {
    CUIString sTemp = *this;
    if (lpStr != nullptr)
        sTemp.Append(lpStr);
    return sTemp;
}

const CUIString& CUIString::operator+=(const CUIString& src) {
    Append(src.m_pstr);
    return *this;
}

const CUIString& CUIString::operator+=(LPCWSTR lpStr) {
    if (lpStr != nullptr)
        Append(lpStr);
    return *this;
}

const CUIString& CUIString::operator+=(const WCHAR ch) {
    const WCHAR str[] = {ch, 0};
    Append(str);
    return *this;
}

bool CUIString::operator==(LPCWSTR str) const {
    return Compare(str) == 0;
}
bool CUIString::operator!=(LPCWSTR str) const {
    return Compare(str) != 0;
}
bool CUIString::operator<=(LPCWSTR str) const {
    return Compare(str) <= 0;
}
bool CUIString::operator<(LPCWSTR str) const {
    return Compare(str) < 0;
}
bool CUIString::operator>=(LPCWSTR str) const {
    return Compare(str) >= 0;
}
bool CUIString::operator>(LPCWSTR str) const {
    return Compare(str) > 0;
}

int CUIString::Compare(LPCWSTR lpsz) const {
    if (lpsz == nullptr)
        lpsz = UITEXT("");
    const WCHAR* a = m_pstr;
    while (*a != 0 && *a == *lpsz) {
        ++a;
        ++lpsz;
    }
    return static_cast<int>(*a) - static_cast<int>(*lpsz);
}

int CUIString::CompareNoCase(LPCWSTR lpsz) const {
    if (lpsz == nullptr)
        lpsz = UITEXT("");
    const WCHAR* a = m_pstr;
    while (*a != 0 && FoldAscii(*a) == FoldAscii(*lpsz)) {
        ++a;
        ++lpsz;
    }
    return static_cast<int>(FoldAscii(*a)) - static_cast<int>(FoldAscii(*lpsz));
}

void CUIString::MakeUpper() {
    for (WCHAR* p = m_pstr; *p != 0; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<WCHAR>(*p - ('a' - 'A'));
}

void CUIString::MakeLower() {
    for (WCHAR* p = m_pstr; *p != 0; ++p)
        *p = FoldAscii(*p);
}

CUIString CUIString::Left(int iLength) const {
    if (iLength < 0)
        iLength = 0;
    const int len = GetLength();
    if (iLength > len)
        iLength = len;
    return CUIString(m_pstr, iLength);
}

CUIString CUIString::Mid(int iPos, int iLength) const {
    const int len = GetLength();
    // Callers keep iPos within 0..length; clamping only keeps a bad call from reading outside the text.
    if (iPos < 0)
        iPos = 0;
    if (iPos > len)
        iPos = len;
    // Compared with what is left rather than summed: pos + n overflows for a large n.
    if (iLength < 0 || iLength > len - iPos)
        iLength = len - iPos;
    if (iLength <= 0)
        return CUIString();
    return CUIString(m_pstr + iPos, iLength);
}

CUIString CUIString::Right(int iLength) const {
    const int len = GetLength();
    if (iLength < 0)
        iLength = 0;
    int iPos = len - iLength;
    if (iPos < 0) {
        iPos = 0;
        iLength = len;
    }
    return CUIString(m_pstr + iPos, iLength);
}

int CUIString::Find(WCHAR ch, int iPos) const {
    if (iPos != 0 && (iPos < 0 || iPos >= GetLength()))
        return -1;
    for (const WCHAR* p = m_pstr + iPos;; ++p) {
        if (*p == ch)
            return static_cast<int>(p - m_pstr);
        if (*p == 0)
            return -1;
    }
}

int CUIString::Find(LPCWSTR pstrSub, int iPos) const {
    if (pstrSub == nullptr)
        return -1;
    if (iPos != 0 && (iPos < 0 || iPos > GetLength()))
        return -1;
    const int at = FindText(m_pstr + iPos, pstrSub);
    return at < 0 ? -1 : at + iPos;
}

int CUIString::ReverseFind(WCHAR ch) const {
    int found = -1;
    for (int i = 0;; ++i) {
        if (m_pstr[i] == ch)
            found = i;
        if (m_pstr[i] == 0)
            return found;
    }
}

int CUIString::Replace(LPCWSTR pstrFrom, LPCWSTR pstrTo) {
    if (pstrFrom == nullptr || pstrFrom[0] == 0)
        return 0;
    if (pstrTo == nullptr)
        pstrTo = UITEXT("");
    // Both may point into our own text, which every replacement rewrites.
    const CUIString sFrom(pstrFrom);
    const CUIString sTo(pstrTo);
    const int cchFrom = sFrom.GetLength();
    const int cchTo = sTo.GetLength();
    int nCount = 0;
    int iPos = Find(sFrom.m_pstr);
    while (iPos >= 0) {
        CUIString sTemp = Left(iPos) + sTo + Mid(iPos + cchFrom);
        Assign(sTemp.m_pstr);
        iPos = Find(sFrom.m_pstr, iPos + cchTo);
        ++nCount;
    }
    return nCount;
}

int CUIString::Format(LPCWSTR pstrFormat, va_list Args) {
    va_list measure;
    va_copy(measure, Args);
    const int nLen = UIFormatV(nullptr, 0, pstrFormat, measure);
    va_end(measure);
    // A text of INT_MAX units leaves no room for its terminator in an int count.
    if (nLen < 0 || nLen == INT_MAX)
        return -1;
    WCHAR* szBuffer = static_cast<WCHAR*>(calloc(static_cast<size_t>(nLen) + 1, sizeof(WCHAR)));
    if (szBuffer == nullptr)
        return -1;
    va_list produce;
    va_copy(produce, Args);
    const int iRet = UIFormatV(szBuffer, nLen + 1, pstrFormat, produce);
    va_end(produce);
    Assign(szBuffer);
    free(szBuffer);
    return iRet;
}

int CUIString::Format(LPCWSTR pstrFormat, ...) {
    va_list Args;
    va_start(Args, pstrFormat);
    const int nRet = Format(pstrFormat, Args);
    va_end(Args);
    return nRet;
}

int CUIString::SmallFormat(LPCWSTR pstrFormat, ...) {
    // The last unit of the buffer always stays zero, so at most 63 characters are kept.
    WCHAR szBuffer[64] = {0};
    va_list Args;
    va_start(Args, pstrFormat);
    int iRet = UIFormatV(szBuffer, 63, pstrFormat, Args);
    va_end(Args);
    if (iRet > 63)
        iRet = -1;
    szBuffer[63] = 0;
    Assign(szBuffer);
    return iRet;
}

} // namespace SkinUI
