// CRenderEngine: the engine's drawing primitives over GDI, msimg32 and GDI+, all static.
#pragma once
#include "engine/core/UIPlatform.h"

namespace SkinUI {

class CRenderEngine {
public:
    // A cx x cy 32-bit top-down DIB section, all pixels 0 (transparent black); its pixels through `bits`
    // (may be null). Null when either side is 0 or less, or the bitmap cannot be made. `dc` may be null.
    static HBITMAP CreateBitmap(HDC dc, int cx, int cy, BYTE** bits);
};

} // namespace SkinUI
