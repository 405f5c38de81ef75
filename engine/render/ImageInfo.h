// The record of one decoded image: a premultiplied 32-bit top-down DIB section and what drawing needs to
// know about it.
#pragma once
#include "engine/core/UIString.h"

namespace SkinUI {

struct tagTImageInfo {
    HBITMAP hBmp = NULL; // owned; released by CPaintManagerUI::FreeImage
    int cxImage = 0;
    int cyImage = 0;
    bool bHasAlpha = false;  // some pixel is not opaque (or was cleared by the mask): blend, don't copy
    CUIString sResourceType; // empty for images from the skin package or from files
    DWORD dwMaskColor = 0;   // 0xAARRGGBB the image was loaded with; 0 = none
};

typedef tagTImageInfo TImageInfo;

} // namespace SkinUI
