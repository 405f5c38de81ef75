// The attribute tables of the elements the builder reads itself: the Window root and the Image, Font,
// Default and Include elements. The builder dispatches from them; the reference is made from them.
#pragma once

#include "engine/core/SkinAttribute.h"

#include <cstddef>

namespace SkinUI {

class CPaintManagerUI;

template <class Target> struct TSkinElement {
    LPCWSTR name;
    const char* summary; // for the reference
    const TSkinAttribute<Target>* rows;
    size_t count;
};

// What the builder collects from a resource element before it registers it.
struct TImageElement {
    LPCWSTR name = nullptr;
    LPCWSTR restype = nullptr;
    DWORD mask = 0;
};

struct TFontElement {
    LPCWSTR name = nullptr;
    int size = 12;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool isDefault = false;
};

struct TDefaultElement {
    LPCWSTR name = nullptr;
    LPCWSTR value = nullptr;
};

struct TIncludeElement {
    int count = 1;
    bool hasSource = false;
    WCHAR source[500] = {}; // at most 499 units are used; the last stays the terminator
};

extern const TSkinElement<CPaintManagerUI> kWindowElement;
extern const TSkinElement<TImageElement> kImageElement;
extern const TSkinElement<TFontElement> kFontElement;
extern const TSkinElement<TDefaultElement> kDefaultElement;
extern const TSkinElement<TIncludeElement> kIncludeElement;

} // namespace SkinUI
