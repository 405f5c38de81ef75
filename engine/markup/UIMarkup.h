// The skin markup reader: one pass over a private UTF-16 copy of the document, rewritten in place, with
// every element recorded in a flat table that lightweight node handles walk.
#pragma once

#include "engine/core/UIPlatform.h"

namespace SkinUI {

class CMarkup;

// A handle on one element of a CMarkup. Everything it returns points into the owner's text buffer and
// lives until the owner is released, loaded again or destroyed.
class CMarkupNode {
    friend class CMarkup;

private:
    CMarkupNode();
    CMarkupNode(CMarkup* pOwner, int iPos);

public:
    bool IsValid() const;

    CMarkupNode GetParent();
    CMarkupNode GetSibling();
    CMarkupNode GetChild();
    CMarkupNode GetChild(LPCWSTR pstrName);

    bool HasSiblings() const;
    bool HasChildren() const;
    LPCWSTR GetName() const;
    LPCWSTR GetValue() const;

    bool HasAttributes();
    bool HasAttribute(LPCWSTR pstrName);
    int GetAttributeCount();
    LPCWSTR GetAttributeName(int iIndex);
    LPCWSTR GetAttributeValue(int iIndex);
    LPCWSTR GetAttributeValue(LPCWSTR pstrName);
    bool GetAttributeValue(int iIndex, LPWSTR pstrValue, DWORD cchMax);
    bool GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, DWORD cchMax);

    // Where the element's name and an attribute's name stand in the document, 1-based; 0 and 0 when the
    // document was loaded without a diagnostics sink on the thread (the places are not kept then).
    void GetPlace(int* line, int* column) const;
    void GetAttributePlace(int iIndex, int* line, int* column);

private:
    void _MapAttributes();

    enum { MAX_XML_ATTRIBUTES = 64 };

    struct XMLATTRIBUTE {
        ULONG iName;
        ULONG iValue;
    };

    int pos;
    int attributeCount;
    XMLATTRIBUTE attributeTable[MAX_XML_ATTRIBUTES];
    CMarkup* ownerMarkup;
};

class CMarkup {
    friend class CMarkupNode;

public:
    // How LoadFromMem decodes its bytes; any value other than these two means UTF-16 with a byte-order mark.
    enum { XMLFILE_ENCODING_UTF8 = 0, XMLFILE_ENCODING_UNICODE = 1, XMLFILE_ENCODING_ANSI = 2 };
    // The largest document LoadFromMem accepts, in bytes.
    static constexpr DWORD MAX_XML_BYTES = 4194304;
    // Elements nest at most this deep; the reader recurses once per level and must not run out of stack.
    static constexpr ULONG MAX_XML_DEPTH = 1024;

    explicit CMarkup(LPCWSTR pstrXML = nullptr);
    ~CMarkup();
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    bool Load(LPCWSTR pstrXML);
    bool LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding = XMLFILE_ENCODING_UTF8);
    void Release();
    bool IsValid() const;

    void SetPreserveWhitespace(bool bPreserve = true);
    void GetLastErrorMessage(LPWSTR pstrMessage, DWORD cchMax) const;
    void GetLastErrorLocation(LPWSTR pstrSource, DWORD cchMax) const;
    // Where the last error was met, 1-based; 0 and 0 when not known (see CMarkupNode::GetPlace).
    void GetLastErrorPlace(int* line, int* column) const;

    CMarkupNode GetRoot();

private:
    typedef struct tagXMLELEMENT {
        ULONG iStart;
        ULONG iChild;
        ULONG iNext;
        ULONG iParent;
        ULONG iData;
    } XMLELEMENT;

    LPWSTR xml;
    XMLELEMENT* elementTable;
    ULONG elementCount;
    ULONG reservedElements;
    WCHAR errorMessage[100];
    WCHAR errorXml[50];
    bool preserveWhitespace;
    ULONG depth;
    // Offsets of the line starts after the first, kept only while a diagnostics sink is installed at
    // load, so that places cost nothing otherwise.
    ULONG* lineStarts;
    ULONG lineCount;
    int errorLine;
    int errorColumn;

private:
    bool _Parse();
    bool _Parse(LPWSTR& pstrText, ULONG iParent);
    XMLELEMENT* _ReserveElement();
    static void _SkipWhitespace(LPWSTR& pstr);
    static void _SkipWhitespace(LPCWSTR& pstr);
    static void _SkipIdentifier(LPWSTR& pstr);
    static void _SkipIdentifier(LPCWSTR& pstr);
    bool _ParseData(LPWSTR& pstrText, LPWSTR& pstrDest, WCHAR cEnd);
    void _ParseMetaChar(LPWSTR& pstrText, LPWSTR& pstrDest);
    bool _ParseAttributes(LPWSTR& pstrText);
    bool _Failed(LPCWSTR pstrError, LPCWSTR pstrLocation = nullptr);
    void _IndexLines();
    void _PlaceOf(ULONG offset, int* line, int* column) const;
};

} // namespace SkinUI
