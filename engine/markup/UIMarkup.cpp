// The skin markup reader.
//
// The document is copied once into a UTF-16 buffer that the parser then rewrites as it goes: names and
// values are terminated where they stand (the "<" of a tag, the "=" of an attribute and the quotes become
// zero units or spaces), entities are decoded over the text they replace, and every element gets one
// record of offsets in a flat table. Nothing else is allocated per element or attribute; a node finds its
// attributes again on demand by walking the rewritten start tag.
#include "engine/markup/UIMarkup.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/UIText.h"

#include <cstdlib>
#include <cstring>

namespace SkinUI {

namespace {

// At most cchMax units; the rest of cchMax is zero-filled and no terminator is added when the source is
// as long as the buffer or longer.
void BoundedCopy(LPWSTR pstrDest, LPCWSTR pstrSource, DWORD cchMax) {
    if (pstrDest == nullptr)
        return;
    DWORD i = 0;
    if (pstrSource != nullptr)
        for (; i < cchMax && pstrSource[i] != 0; ++i)
            pstrDest[i] = pstrSource[i];
    for (; i < cchMax; ++i)
        pstrDest[i] = 0;
}

// Copies at most cchMax - 1 units and terminates.
void TruncatedCopy(WCHAR* pstrDest, size_t cchMax, LPCWSTR pstrSource) {
    size_t i = 0;
    if (pstrSource != nullptr)
        for (; i + 1 < cchMax && pstrSource[i] != 0; ++i)
            pstrDest[i] = pstrSource[i];
    pstrDest[i] = 0;
}

// Letters and digits by the platform's Unicode classification, so that element and attribute names may
// use any script. UTF-16 units are classified one at a time on both targets: a surrogate is never a
// letter, so a name ends at a character beyond the BMP.
bool IsNameAlnum(WCHAR ch) {
    if (ch < 0x80)
        return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return false;
    return ::IsCharAlphaNumericW(ch) != FALSE;
}

} // namespace

///////////////////////////////////////////////////////////////////////////////////////////////////////////
// CMarkupNode

CMarkupNode::CMarkupNode() : pos(0), attributeCount(0), attributeTable(), ownerMarkup(nullptr) {}

CMarkupNode::CMarkupNode(CMarkup* pOwner, int iPos)
    : pos(iPos), attributeCount(0), attributeTable(), ownerMarkup(pOwner) {}

bool CMarkupNode::IsValid() const {
    return ownerMarkup != nullptr;
}

CMarkupNode CMarkupNode::GetSibling() {
    if (ownerMarkup == nullptr)
        return CMarkupNode();
    const ULONG iPos = ownerMarkup->elementTable[pos].iNext;
    if (iPos == 0)
        return CMarkupNode();
    return CMarkupNode(ownerMarkup, static_cast<int>(iPos));
}

bool CMarkupNode::HasSiblings() const {
    if (ownerMarkup == nullptr)
        return false;
    return ownerMarkup->elementTable[pos].iNext > 0;
}

CMarkupNode CMarkupNode::GetChild() {
    if (ownerMarkup == nullptr)
        return CMarkupNode();
    const ULONG iPos = ownerMarkup->elementTable[pos].iChild;
    if (iPos == 0)
        return CMarkupNode();
    return CMarkupNode(ownerMarkup, static_cast<int>(iPos));
}

CMarkupNode CMarkupNode::GetChild(LPCWSTR pstrName) {
    if (ownerMarkup == nullptr || pstrName == nullptr)
        return CMarkupNode();
    ULONG iPos = ownerMarkup->elementTable[pos].iChild;
    while (iPos != 0) {
        if (SameText(ownerMarkup->xml + ownerMarkup->elementTable[iPos].iStart, pstrName))
            return CMarkupNode(ownerMarkup, static_cast<int>(iPos));
        iPos = ownerMarkup->elementTable[iPos].iNext;
    }
    return CMarkupNode();
}

bool CMarkupNode::HasChildren() const {
    if (ownerMarkup == nullptr)
        return false;
    return ownerMarkup->elementTable[pos].iChild != 0;
}

CMarkupNode CMarkupNode::GetParent() {
    if (ownerMarkup == nullptr)
        return CMarkupNode();
    const ULONG iPos = ownerMarkup->elementTable[pos].iParent;
    if (iPos == 0)
        return CMarkupNode();
    return CMarkupNode(ownerMarkup, static_cast<int>(iPos));
}

LPCWSTR CMarkupNode::GetName() const {
    if (ownerMarkup == nullptr)
        return nullptr;
    return ownerMarkup->xml + ownerMarkup->elementTable[pos].iStart;
}

LPCWSTR CMarkupNode::GetValue() const {
    if (ownerMarkup == nullptr)
        return nullptr;
    return ownerMarkup->xml + ownerMarkup->elementTable[pos].iData;
}

LPCWSTR CMarkupNode::GetAttributeName(int iIndex) {
    if (ownerMarkup == nullptr)
        return nullptr;
    if (attributeCount == 0)
        _MapAttributes();
    if (iIndex < 0 || iIndex >= attributeCount)
        return UITEXT("");
    return ownerMarkup->xml + attributeTable[iIndex].iName;
}

LPCWSTR CMarkupNode::GetAttributeValue(int iIndex) {
    if (ownerMarkup == nullptr)
        return nullptr;
    if (attributeCount == 0)
        _MapAttributes();
    if (iIndex < 0 || iIndex >= attributeCount)
        return UITEXT("");
    return ownerMarkup->xml + attributeTable[iIndex].iValue;
}

LPCWSTR CMarkupNode::GetAttributeValue(LPCWSTR pstrName) {
    if (ownerMarkup == nullptr)
        return nullptr;
    if (attributeCount == 0)
        _MapAttributes();
    if (pstrName != nullptr)
        for (int i = 0; i < attributeCount; ++i)
            if (SameText(ownerMarkup->xml + attributeTable[i].iName, pstrName))
                return ownerMarkup->xml + attributeTable[i].iValue;
    return UITEXT("");
}

bool CMarkupNode::GetAttributeValue(int iIndex, LPWSTR pstrValue, DWORD cchMax) {
    if (ownerMarkup == nullptr)
        return false;
    if (attributeCount == 0)
        _MapAttributes();
    if (iIndex < 0 || iIndex >= attributeCount)
        return false;
    BoundedCopy(pstrValue, ownerMarkup->xml + attributeTable[iIndex].iValue, cchMax);
    return true;
}

bool CMarkupNode::GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, DWORD cchMax) {
    if (ownerMarkup == nullptr)
        return false;
    if (attributeCount == 0)
        _MapAttributes();
    if (pstrName == nullptr)
        return false;
    for (int i = 0; i < attributeCount; ++i) {
        if (SameText(ownerMarkup->xml + attributeTable[i].iName, pstrName)) {
            BoundedCopy(pstrValue, ownerMarkup->xml + attributeTable[i].iValue, cchMax);
            return true;
        }
    }
    return false;
}

int CMarkupNode::GetAttributeCount() {
    if (ownerMarkup == nullptr)
        return 0;
    if (attributeCount == 0)
        _MapAttributes();
    return attributeCount;
}

bool CMarkupNode::HasAttributes() {
    if (ownerMarkup == nullptr)
        return false;
    if (attributeCount == 0)
        _MapAttributes();
    return attributeCount > 0;
}

bool CMarkupNode::HasAttribute(LPCWSTR pstrName) {
    if (ownerMarkup == nullptr)
        return false;
    if (attributeCount == 0)
        _MapAttributes();
    if (pstrName == nullptr)
        return false;
    for (int i = 0; i < attributeCount; ++i)
        if (SameText(ownerMarkup->xml + attributeTable[i].iName, pstrName))
            return true;
    return false;
}

// The parser left each attribute of the start tag as: name, zero unit, whitespace (the "=" became a
// space), a quote, the value, zero unit. Everything an attribute occupies lies before the element's data
// offset, so the walk stops as soon as it gets there.
void CMarkupNode::_MapAttributes() {
    attributeCount = 0;
    LPCWSTR pstrXML = ownerMarkup->xml;
    LPCWSTR pstrEnd = pstrXML + ownerMarkup->elementTable[pos].iData;
    LPCWSTR pstr = pstrXML + ownerMarkup->elementTable[pos].iStart;
    pstr += TextLength(pstr) + 1;
    while (pstr < pstrEnd && attributeCount < MAX_XML_ATTRIBUTES) {
        CMarkup::_SkipWhitespace(pstr);
        const ULONG iName = static_cast<ULONG>(pstr - pstrXML);
        pstr += TextLength(pstr) + 1;
        if (pstr >= pstrEnd)
            return;
        CMarkup::_SkipWhitespace(pstr);
        if (pstr >= pstrEnd || *pstr != '\"')
            return;
        ++pstr;
        attributeTable[attributeCount].iName = iName;
        attributeTable[attributeCount].iValue = static_cast<ULONG>(pstr - pstrXML);
        ++attributeCount;
        pstr += TextLength(pstr) + 1;
    }
}

void CMarkupNode::GetPlace(int* line, int* column) const {
    *line = 0;
    *column = 0;
    if (ownerMarkup != nullptr)
        ownerMarkup->_PlaceOf(ownerMarkup->elementTable[pos].iStart, line, column);
}

void CMarkupNode::GetAttributePlace(int iIndex, int* line, int* column) {
    *line = 0;
    *column = 0;
    if (ownerMarkup == nullptr)
        return;
    if (attributeCount == 0)
        _MapAttributes();
    if (iIndex >= 0 && iIndex < attributeCount)
        ownerMarkup->_PlaceOf(attributeTable[iIndex].iName, line, column);
}

///////////////////////////////////////////////////////////////////////////////////////////////////////////
// CMarkup

CMarkup::CMarkup(LPCWSTR pstrXML)
    : xml(nullptr), elementTable(nullptr), elementCount(0), reservedElements(0), errorMessage(), errorXml(),
      preserveWhitespace(true), depth(0), lineStarts(nullptr), lineCount(0), errorLine(0), errorColumn(0) {
    if (pstrXML != nullptr)
        Load(pstrXML);
}

CMarkup::~CMarkup() {
    Release();
}

bool CMarkup::IsValid() const {
    return elementTable != nullptr;
}

void CMarkup::SetPreserveWhitespace(bool bPreserve) {
    preserveWhitespace = bPreserve;
}

bool CMarkup::Load(LPCWSTR pstrXML) {
    Release();
    if (pstrXML == nullptr)
        return false;
    const size_t cchLen = TextLength(pstrXML) + 1;
    xml = static_cast<LPWSTR>(std::malloc(cchLen * sizeof(WCHAR)));
    if (xml == nullptr)
        return false;
    std::memcpy(xml, pstrXML, cchLen * sizeof(WCHAR));
    _IndexLines();
    const bool bRes = _Parse();
    if (!bRes)
        Release();
    return bRes;
}

bool CMarkup::LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding) {
    Release();
    if (dwSize > MAX_XML_BYTES)
        return _Failed(UITEXT("File too large"));
    if (pByte == nullptr && dwSize != 0)
        return false;

    if (encoding == XMLFILE_ENCODING_UTF8 || encoding == XMLFILE_ENCODING_ANSI) {
        UINT codePage = CP_UTF8;
        const char* pSource = reinterpret_cast<const char*>(pByte);
        int cbSource = static_cast<int>(dwSize);
        if (encoding == XMLFILE_ENCODING_UTF8) {
            if (dwSize >= 3 && pByte[0] == 0xEF && pByte[1] == 0xBB && pByte[2] == 0xBF) {
                pSource += 3;
                cbSource -= 3;
            }
        } else {
            codePage = CP_ACP;
        }
        const int cchWide =
            cbSource > 0 ? MultiByteToWideChar(codePage, 0, pSource, cbSource, nullptr, 0) : 0;
        xml = static_cast<LPWSTR>(std::malloc((static_cast<size_t>(cchWide) + 1) * sizeof(WCHAR)));
        if (xml == nullptr)
            return false;
        if (cchWide > 0)
            MultiByteToWideChar(codePage, 0, pSource, cbSource, xml, cchWide);
        xml[cchWide] = 0;
    } else {
        if (dwSize < 2)
            return _Failed(UITEXT("Expected byte-order mark"));
        const bool bLittle = pByte[0] == 0xFF && pByte[1] == 0xFE;
        const bool bBig = pByte[0] == 0xFE && pByte[1] == 0xFF;
        if (!bLittle && !bBig)
            return _Failed(UITEXT("Expected byte-order mark"), nullptr);
        const DWORD nUnits = dwSize / 2 - 1;
        // A big-endian document is turned around where it lies, in the caller's buffer.
        if (bBig)
            for (DWORD i = 1; i <= nUnits; ++i) {
                const BYTE b = pByte[2 * i];
                pByte[2 * i] = pByte[2 * i + 1];
                pByte[2 * i + 1] = b;
            }
        xml = static_cast<LPWSTR>(std::malloc((static_cast<size_t>(nUnits) + 1) * sizeof(WCHAR)));
        if (xml == nullptr)
            return false;
        if (nUnits > 0)
            std::memcpy(xml, pByte + 2, static_cast<size_t>(nUnits) * sizeof(WCHAR));
        xml[nUnits] = 0;
    }

    _IndexLines();
    const bool bRes = _Parse();
    if (!bRes)
        Release();
    return bRes;
}

void CMarkup::Release() {
    std::free(xml);
    std::free(elementTable);
    std::free(lineStarts);
    xml = nullptr;
    elementTable = nullptr;
    lineStarts = nullptr;
    lineCount = 0;
    elementCount = 0;
    reservedElements = 0;
}

void CMarkup::GetLastErrorMessage(LPWSTR pstrMessage, DWORD cchMax) const {
    BoundedCopy(pstrMessage, errorMessage, cchMax);
}

void CMarkup::GetLastErrorLocation(LPWSTR pstrSource, DWORD cchMax) const {
    BoundedCopy(pstrSource, errorXml, cchMax);
}

void CMarkup::GetLastErrorPlace(int* line, int* column) const {
    *line = errorLine;
    *column = errorColumn;
}

// Runs on the text as loaded, before the parser rewrites it: offsets never move, but the rewriting may
// shift the line breaks inside values that contain entities.
void CMarkup::_IndexLines() {
    if (!DiagnosticsWanted() || xml == nullptr)
        return;
    ULONG count = 0;
    for (LPCWSTR p = xml; *p != 0; ++p)
        if (*p == '\n')
            ++count;
    lineStarts = static_cast<ULONG*>(std::malloc((static_cast<size_t>(count) + 1) * sizeof(ULONG)));
    if (lineStarts == nullptr)
        return;
    ULONG n = 0;
    for (LPCWSTR p = xml; *p != 0; ++p)
        if (*p == '\n')
            lineStarts[n++] = static_cast<ULONG>(p + 1 - xml);
    lineCount = n;
}

void CMarkup::_PlaceOf(ULONG offset, int* line, int* column) const {
    if (lineStarts == nullptr)
        return;
    // The last line start at or before the offset.
    ULONG low = 0;
    ULONG high = lineCount;
    while (low < high) {
        const ULONG middle = low + (high - low) / 2;
        if (lineStarts[middle] <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    const ULONG start = low == 0 ? 0 : lineStarts[low - 1];
    *line = static_cast<int>(low + 1);
    *column = static_cast<int>(offset - start + 1);
}

CMarkupNode CMarkup::GetRoot() {
    if (elementCount <= 1)
        return CMarkupNode();
    return CMarkupNode(this, 1);
}

bool CMarkup::_Parse() {
    // Index 0 is a placeholder so that 0 can mean "no element" in every link.
    if (_ReserveElement() == nullptr)
        return _Failed(UITEXT("Out of memory"));
    errorMessage[0] = 0;
    errorXml[0] = 0;
    errorLine = 0;
    errorColumn = 0;
    depth = 1;
    LPWSTR pstrXML = xml;
    return _Parse(pstrXML, 0);
}

// Parses the elements that share the parent iParent, up to the parent's end tag (the cursor is left on
// its "<") or the end of the text. The text may end inside the root or one of its direct children; one
// level further down that is an error.
bool CMarkup::_Parse(LPWSTR& pstrText, ULONG iParent) {
    _SkipWhitespace(pstrText);
    ULONG iPrevious = 0;
    for (;;) {
        if (*pstrText == 0 && iParent <= 1)
            return true;
        _SkipWhitespace(pstrText);
        if (*pstrText != '<')
            return _Failed(UITEXT("Expected start tag"), pstrText);
        if (pstrText[1] == '/')
            return true;
        *pstrText++ = 0;
        _SkipWhitespace(pstrText);
        // Comments and processing instructions are skipped up to the first "->" or "?>".
        if (*pstrText == '!' || *pstrText == '?') {
            const WCHAR chEnd = *pstrText == '!' ? WCHAR('-') : WCHAR('?');
            while (*pstrText != 0 && !(*pstrText == chEnd && pstrText[1] == '>'))
                ++pstrText;
            if (*pstrText != 0)
                pstrText += 2;
            _SkipWhitespace(pstrText);
            continue;
        }
        _SkipWhitespace(pstrText);

        XMLELEMENT* pEl = _ReserveElement();
        if (pEl == nullptr)
            return _Failed(UITEXT("Out of memory"), pstrText);
        const ULONG iPos = static_cast<ULONG>(pEl - elementTable);
        pEl->iStart = static_cast<ULONG>(pstrText - xml);
        pEl->iParent = iParent;
        pEl->iNext = 0;
        pEl->iChild = 0;
        pEl->iData = 0;
        if (iPrevious != 0)
            elementTable[iPrevious].iNext = iPos;
        else if (iParent > 0)
            elementTable[iParent].iChild = iPos;
        iPrevious = iPos;

        LPCWSTR pstrName = pstrText;
        _SkipIdentifier(pstrText);
        LPWSTR pstrNameEnd = pstrText;
        if (*pstrText == 0)
            return _Failed(UITEXT("Error parsing element name"), pstrText);
        if (!_ParseAttributes(pstrText))
            return false;
        _SkipWhitespace(pstrText);

        if (pstrText[0] == '/' && pstrText[1] == '>') {
            elementTable[iPos].iData = static_cast<ULONG>(pstrText - xml);
            *pstrText = 0;
            pstrText += 2;
        } else {
            if (*pstrText != '>')
                return _Failed(UITEXT("Expected start-tag closing"), pstrText);
            ++pstrText;
            elementTable[iPos].iData = static_cast<ULONG>(pstrText - xml);
            LPWSTR pstrDest = pstrText;
            if (!_ParseData(pstrText, pstrDest, '<'))
                return false;
            // The text ended inside the root or one of its children. The name still ends where it was
            // read, not at the end of the text, and so does the value: decoded entities left it shorter
            // than the text it was read from.
            if (*pstrText == 0 && iParent <= 1) {
                *pstrDest = 0;
                *pstrNameEnd = 0;
                return true;
            }
            if (*pstrText != '<')
                return _Failed(UITEXT("Expected end-tag start"), pstrText);
            if (pstrText[1] != '/') {
                if (depth >= MAX_XML_DEPTH)
                    return _Failed(UITEXT("Elements nested too deeply"), pstrText);
                ++depth;
                const bool bChildren = _Parse(pstrText, iPos);
                --depth;
                if (!bChildren)
                    return false;
            }
            if (pstrText[0] == '<' && pstrText[1] == '/') {
                *pstrDest = 0;
                *pstrText = 0;
                pstrText += 2;
                _SkipWhitespace(pstrText);
                const size_t cchName = static_cast<size_t>(pstrNameEnd - pstrName);
                for (size_t i = 0; i < cchName; ++i)
                    if (pstrText[i] != pstrName[i])
                        return _Failed(UITEXT("Unmatched closing tag"), pstrText);
                pstrText += cchName;
                _SkipWhitespace(pstrText);
                if (*pstrText == 0)
                    return _Failed(UITEXT("Unmatched closing tag"), pstrText);
                if (*pstrText++ != '>')
                    return _Failed(UITEXT("Unmatched closing tag"), pstrText);
            } else {
                // The text ended inside the root after its children: its value ends as above.
                *pstrDest = 0;
            }
        }
        *pstrNameEnd = 0;
        _SkipWhitespace(pstrText);
    }
}

CMarkup::XMLELEMENT* CMarkup::_ReserveElement() {
    if (elementCount == reservedElements) {
        const ULONG nReserved = reservedElements + (reservedElements / 2) + 500;
        void* pNew = std::realloc(elementTable, nReserved * sizeof(XMLELEMENT));
        if (pNew == nullptr)
            return nullptr;
        elementTable = static_cast<XMLELEMENT*>(pNew);
        reservedElements = nReserved;
    }
    XMLELEMENT* pEl = &elementTable[elementCount++];
    std::memset(pEl, 0, sizeof(*pEl));
    return pEl;
}

// Every unit from 1 to 32 counts as whitespace, not only the four that XML names.
void CMarkup::_SkipWhitespace(LPWSTR& pstr) {
    while (*pstr > 0 && *pstr <= ' ')
        ++pstr;
}

void CMarkup::_SkipWhitespace(LPCWSTR& pstr) {
    while (*pstr > 0 && *pstr <= ' ')
        ++pstr;
}

void CMarkup::_SkipIdentifier(LPWSTR& pstr) {
    while (*pstr != 0 && (*pstr == '_' || *pstr == ':' || IsNameAlnum(*pstr)))
        ++pstr;
}

void CMarkup::_SkipIdentifier(LPCWSTR& pstr) {
    while (*pstr != 0 && (*pstr == '_' || *pstr == ':' || IsNameAlnum(*pstr)))
        ++pstr;
}

bool CMarkup::_ParseAttributes(LPWSTR& pstrText) {
    if (*pstrText == '>')
        return true;
    if (pstrText[0] == '/' && pstrText[1] == '>')
        return true;
    *pstrText++ = 0;
    for (;;) {
        _SkipWhitespace(pstrText);
        if (*pstrText == 0 || *pstrText == '>' || *pstrText == '/')
            return true;
        _SkipIdentifier(pstrText);
        LPWSTR pstrIdentifierEnd = pstrText;
        _SkipWhitespace(pstrText);
        if (*pstrText != '=')
            return _Failed(UITEXT("Error while parsing attributes"), pstrText);
        // The "=" becomes the space that _MapAttributes steps over.
        *pstrText++ = ' ';
        *pstrIdentifierEnd = 0;
        _SkipWhitespace(pstrText);
        if (*pstrText == 0)
            return _Failed(UITEXT("Expected attribute value"), pstrText);
        if (*pstrText++ != '\"')
            return _Failed(UITEXT("Expected attribute value"), pstrText);
        LPWSTR pstrDest = pstrText;
        if (!_ParseData(pstrText, pstrDest, '\"'))
            return false;
        if (*pstrText == 0)
            return _Failed(UITEXT("Error while parsing attribute string"), pstrText);
        *pstrDest = 0;
        if (pstrText != pstrDest)
            *pstrText = ' ';
        ++pstrText;
    }
}

// Copies the text up to cEnd onto pstrDest (never ahead of the cursor), decoding entities. With
// whitespace preservation off, a run that starts with a space shrinks to that space.
bool CMarkup::_ParseData(LPWSTR& pstrText, LPWSTR& pstrDest, WCHAR cEnd) {
    while (*pstrText != 0 && *pstrText != cEnd) {
        if (*pstrText == '&') {
            while (*pstrText == '&')
                _ParseMetaChar(++pstrText, pstrDest);
            if (*pstrText == cEnd || *pstrText == 0)
                break;
        }
        if (*pstrText == ' ') {
            *pstrDest++ = *pstrText++;
            if (!preserveWhitespace)
                _SkipWhitespace(pstrText);
        } else {
            *pstrDest++ = *pstrText++;
        }
    }
    // No stale text may remain between the decoded data and the rest of the buffer.
    for (LPWSTR pstrFill = pstrDest + 1; pstrFill < pstrText; ++pstrFill)
        *pstrFill = ' ';
    return true;
}

void CMarkup::_ParseMetaChar(LPWSTR& pstrText, LPWSTR& pstrDest) {
    const LPWSTR p = pstrText;
    if (p[0] == 'a' && p[1] == 'm' && p[2] == 'p' && p[3] == ';') {
        *pstrDest++ = '&';
        pstrText += 4;
    } else if (p[0] == 'l' && p[1] == 't' && p[2] == ';') {
        *pstrDest++ = '<';
        pstrText += 3;
    } else if (p[0] == 'g' && p[1] == 't' && p[2] == ';') {
        *pstrDest++ = '>';
        pstrText += 3;
    } else if (p[0] == 'q' && p[1] == 'u' && p[2] == 'o' && p[3] == 't' && p[4] == ';') {
        *pstrDest++ = '\"';
        pstrText += 5;
    } else if (p[0] == 'a' && p[1] == 'p' && p[2] == 'o' && p[3] == 's' && p[4] == ';') {
        *pstrDest++ = '\'';
        pstrText += 5;
    } else {
        *pstrDest++ = '&';
    }
}

bool CMarkup::_Failed(LPCWSTR pstrError, LPCWSTR pstrLocation) {
    TruncatedCopy(errorMessage, sizeof(errorMessage) / sizeof(errorMessage[0]), pstrError);
    TruncatedCopy(errorXml, sizeof(errorXml) / sizeof(errorXml[0]), pstrLocation);
    errorLine = 0;
    errorColumn = 0;
    if (pstrLocation != nullptr && xml != nullptr && pstrLocation >= xml)
        _PlaceOf(static_cast<ULONG>(pstrLocation - xml), &errorLine, &errorColumn);
    return false;
}

} // namespace SkinUI
