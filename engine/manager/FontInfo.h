// The record of one font of a paint manager: the GDI font, how it was asked for, and its metrics.
#pragma once
#include "engine/core/UIString.h"

namespace SkinUI {

struct tagTFontInfo {
    HFONT fontHandle = NULL; // owned by the paint manager that lists the record
    CUIString faceName;
    int pixelSize = 0; // character height in pixels; the font's height is its negative
    bool bold = false;
    bool underline = false;
    bool italic = false;
    TEXTMETRICW metrics = {}; // measured in the paint DC; tmHeight 0 = not measured yet
};

typedef tagTFontInfo TFontInfo;

} // namespace SkinUI
