// The engine's UTF-16 string: short texts live in an inline buffer, longer ones in an exactly sized heap
// block. There is no length field; the length is always counted up to the terminator.
#pragma once
#include "engine/core/UIPlatform.h"

#include <cstdarg>

namespace SkinUI {

class CUIString {
public:
    // The inline buffer has room for 64 units, but only texts of up to 62 units are kept there.
    enum { MAX_LOCAL_STRING_LEN = 63 };

    CUIString();
    CUIString(const WCHAR ch);
    CUIString(const CUIString& src);
    CUIString(LPCWSTR lpsz, int nLen = -1);
    ~CUIString();

    void Empty();
    int GetLength() const;
    bool IsEmpty() const;
    WCHAR GetAt(int nIndex) const;
    void Append(LPCWSTR pstr);
    void Assign(LPCWSTR pstr, int nLength = -1);
    LPCWSTR GetData() const;

    void SetAt(int nIndex, WCHAR ch);
    operator LPCWSTR() const;

    WCHAR operator[](int nIndex) const;
    const CUIString& operator=(const CUIString& src);
    const CUIString& operator=(const WCHAR ch);
    const CUIString& operator=(LPCWSTR pstr);
    const CUIString& operator=(LPCSTR lpStr);
    const CUIString& operator+=(LPCSTR lpStr);

    CUIString operator+(const CUIString& src) const;
    CUIString operator+(LPCWSTR pstr) const;
    const CUIString& operator+=(const CUIString& src);
    const CUIString& operator+=(LPCWSTR pstr);
    const CUIString& operator+=(const WCHAR ch);

    bool operator==(LPCWSTR str) const;
    bool operator!=(LPCWSTR str) const;
    bool operator<=(LPCWSTR str) const;
    bool operator<(LPCWSTR str) const;
    bool operator>=(LPCWSTR str) const;
    bool operator>(LPCWSTR str) const;

    int Compare(LPCWSTR pstr) const;
    int CompareNoCase(LPCWSTR pstr) const;

    void MakeUpper();
    void MakeLower();

    CUIString Left(int nLength) const;
    CUIString Mid(int iPos, int nLength = -1) const;
    CUIString Right(int nLength) const;

    int Find(WCHAR ch, int iPos = 0) const;
    int Find(LPCWSTR pstr, int iPos = 0) const;
    int ReverseFind(WCHAR ch) const;
    int Replace(LPCWSTR pstrFrom, LPCWSTR pstrTo);

    int Format(LPCWSTR pstrFormat, va_list Args);
    int Format(LPCWSTR pstrFormat, ...);
    // A lone nullptr argument would bind to the va_list overload; pass a typed null pointer instead.
    int Format(LPCWSTR pstrFormat, decltype(nullptr)) = delete;
    int SmallFormat(LPCWSTR pstrFormat, ...);

protected:
    bool IsInline() const { return m_pstr == m_szBuffer; }

    LPWSTR m_pstr;
    WCHAR m_szBuffer[MAX_LOCAL_STRING_LEN + 1];
};

} // namespace SkinUI
