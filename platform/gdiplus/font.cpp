// Fonts made from GDI font descriptions or from the font selected into a DC.
#include "platform/gdiplus/gdiplus_private.h"
#include "platform/gdi32/gdi32_private.h"

#include <cmath>
#include <cstddef>
#include <cstring>

using namespace skinwin32;
using namespace skinwin32::gdip;

namespace {

// The em size in pixels: a negative height is the character height (the em) itself; a positive one is
// the cell height, of which the em is a font-dependent part.
// FIXME: the cell-to-em ratio of the actual face; 0.8 is typical for the faces the skins use.
REAL em_from_height(LONG height) {
    if (height < 0)
        return static_cast<REAL>(-height);
    if (height == 0)
        return 12.0f;
    return static_cast<REAL>(height) * 0.8f;
}

GpStatus make(const LOGFONTW& logfont, GpFont** font) {
    auto* f = new Font;
    f->logfont = logfont;
    f->emSize = em_from_height(logfont.lfHeight);
    int style = FontStyleRegular;
    if (logfont.lfWeight >= 600)
        style |= FontStyleBold;
    if (logfont.lfItalic)
        style |= FontStyleItalic;
    if (logfont.lfUnderline)
        style |= FontStyleUnderline;
    if (logfont.lfStrikeOut)
        style |= FontStyleStrikeout;
    f->style = style;
    register_object(f, Kind::Font);
    *font = f;
    return Ok;
}

} // namespace

GpStatus WINAPI GdipCreateFontFromLogfontW(HDC dc, const LOGFONTW* logfont, GpFont** font) {
    if (!font)
        return InvalidParameter;
    *font = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    if (!dc || !logfont)
        return InvalidParameter;
    return make(*logfont, font);
}

GpStatus WINAPI GdipCreateFontFromLogfontA(HDC dc, const LOGFONTA* logfont, GpFont** font) {
    if (!font)
        return InvalidParameter;
    *font = nullptr;
    if (!logfont)
        return InvalidParameter;
    LOGFONTW wide{};
    std::memcpy(&wide, logfont, offsetof(LOGFONTA, lfFaceName));
    for (int i = 0; i < LF_FACESIZE; ++i) {
        unsigned char c = static_cast<unsigned char>(logfont->lfFaceName[i]);
        if (c >= 0x80)
            GDIP_FIXME_ONCE("non-ASCII face names in narrow font descriptions are read as Latin-1");
        wide.lfFaceName[i] = c;
        if (!c)
            break;
    }
    wide.lfFaceName[LF_FACESIZE - 1] = 0;
    return GdipCreateFontFromLogfontW(dc, &wide, font);
}

GpStatus WINAPI GdipCreateFontFromDC(HDC hdc, GpFont** font) {
    if (!font)
        return InvalidParameter;
    *font = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    if (!hdc || !gdi_get_dc(hdc))
        return InvalidParameter;
    HGDIOBJ selected = GetCurrentObject(hdc, OBJ_FONT);
    LOGFONTW logfont{};
    if (!selected || GetObjectW(selected, sizeof logfont, &logfont) != sizeof logfont)
        return NotTrueTypeFont;
    return make(logfont, font);
}

GpStatus WINAPI GdipDeleteFont(GpFont* font) {
    if (!is_live(font, Kind::Font))
        return InvalidParameter;
    unregister_object(font);
    delete static_cast<Font*>(font);
    return Ok;
}

GpStatus WINAPI GdipGetFontSize(GpFont* font, REAL* size) {
    if (!is_live(font, Kind::Font) || !size)
        return InvalidParameter;
    *size = static_cast<Font*>(font)->emSize;
    return Ok;
}
