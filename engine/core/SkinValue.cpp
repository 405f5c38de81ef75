#include "engine/core/SkinValue.h"

#include "engine/core/UIText.h"
#include "engine/render/ImageAttribute.h"

namespace SkinUI {

namespace {

LPCWSTR TextEnd(LPCWSTR text) {
    return text + TextLength(text);
}

} // namespace

int ParseSkinInt(LPCWSTR text, LPCWSTR* end) {
    int value = 0;
    if (text == nullptr) {
        if (end != nullptr)
            *end = text;
        return 0;
    }
    LPCWSTR stop = ReadAttributeInt(text, TextEnd(text), &value);
    if (end != nullptr)
        *end = stop;
    return value;
}

void ParseSkinInts(LPCWSTR text, int* values, int count) {
    if (count > 4)
        count = 4;
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    if (text == nullptr)
        return;
    LPCWSTR end = TextEnd(text);
    LPCWSTR p = text;
    for (int i = 0; i < count && p < end; ++i) {
        p = ReadAttributeInt(p, end, &values[i]);
        if (p < end)
            ++p; // exactly one separator, whatever it is, but never the terminator
    }
}

RECT ParseSkinRect(LPCWSTR text) {
    int v[4];
    ParseSkinInts(text, v, 4);
    RECT rc = {v[0], v[1], v[2], v[3]};
    return rc;
}

SIZE ParseSkinSize(LPCWSTR text) {
    int v[2];
    ParseSkinInts(text, v, 2);
    SIZE size = {v[0], v[1]};
    return size;
}

DWORD ParseSkinHex(LPCWSTR text) {
    if (text == nullptr)
        return 0;
    DWORD value = 0;
    ReadAttributeUnsigned(text, TextEnd(text), 16, &value);
    return value;
}

DWORD ParseSkinColor(LPCWSTR text) {
    if (text != nullptr && *text == '#')
        ++text;
    return ParseSkinHex(text);
}

bool ParseSkinBool(LPCWSTR text) {
    static const WCHAR kTrue[] = UITEXT("true");
    if (text == nullptr)
        return false;
    for (int i = 0; i < 5; ++i)
        if (text[i] != kTrue[i])
            return false;
    return true;
}

} // namespace SkinUI
