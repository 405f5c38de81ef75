// Attribute tables: what an element's attributes are, how their values are written, and who applies them.
// Controls, the Window element and the resource elements dispatch from such tables; the skin reference
// and the skin diagnostics are made from the same rows, so neither can miss an attribute.
#pragma once

#include "engine/core/UIPlatform.h"

#include <cstddef>

namespace SkinUI {

// How a value is written. The readers stay lenient whatever the form says; the form is what the
// diagnostics hold a value against and what the reference explains.
enum class SkinValueForm {
    Text,      // any text
    Int,       // one decimal integer
    Size,      // two integers "cx,cy"
    Rect,      // four integers "left,top,right,bottom"
    IntOrRect, // one integer, or four with commas between
    Bool,      // "true" or "false"
    ColorArgb, // "#AARRGGBB"; alpha counts, so six digits give a transparent colour
    ColorRgb,  // "#RRGGBB"; alpha is not used
    Image,     // an image attribute string
    ImageFile, // the name of an image file in the skin
    SkinFile,  // the name of a skin file
    FontIndex, // the index of a Font element
    Keywords,  // words from a fixed list, in any order
    Char,      // one character
    Ignored,   // accepted and not used
};

template <class Target> struct TSkinAttribute {
    LPCWSTR name;
    SkinValueForm form;
    const char* defaultValue; // as the reference shows it
    const char* example;
    const char* meaning; // one line
    void (*apply)(Target& target, LPCWSTR value);
    const LPCWSTR* keywords = nullptr; // a Keywords row's words, null-terminated
};

// The row named `name` (case-sensitive), or null.
template <class Target>
const TSkinAttribute<Target>* FindSkinAttribute(const TSkinAttribute<Target>* rows, size_t count,
                                                LPCWSTR name);

// The short name and the description of a form, as the reference shows them (UTF-8).
const char* SkinValueFormName(SkinValueForm form);
const char* SkinValueFormDescription(SkinValueForm form);

// Reports (through the diagnostics channel) what is wrong with `value` for the attribute `name` of form
// `form`, as far as the text alone tells: a number that does not parse or is out of range, a list with
// too few numbers or odd separators, a colour that is no colour or has no alpha where alpha counts, a
// boolean other than "true" and "false". Reads nothing else and changes nothing; without a sink it costs
// one test. `keywords` lists the words a Keywords value may use (null-terminated), else null.
void CheckSkinValue(SkinValueForm form, LPCWSTR name, LPCWSTR value, const LPCWSTR* keywords = nullptr);

// Reports an attribute that no row of `names` knows, with the nearest known name when there is one.
// `element` names where it stood ("Label").
void ReportUnknownAttribute(LPCWSTR element, LPCWSTR name, const LPCWSTR* names, size_t count);

template <class Target>
const TSkinAttribute<Target>* FindSkinAttribute(const TSkinAttribute<Target>* rows, size_t count,
                                                LPCWSTR name) {
    if (name == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i) {
        LPCWSTR a = rows[i].name;
        LPCWSTR b = name;
        while (*a != 0 && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == 0 && *b == 0)
            return &rows[i];
    }
    return nullptr;
}

} // namespace SkinUI
