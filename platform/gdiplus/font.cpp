// Fonts made from GDI font descriptions or from the font selected into a DC.
#include "platform/common/dc_target.h"
#include "platform/gdiplus/gdiplus_private.h"
#include "platform/common/freetype_font.h"
#include "platform/common/utf_convert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

using namespace skinwin32;
using namespace skinwin32::gdip;

namespace {

// The em size in pixels: a negative height is the em itself; a positive one is the cell height, of
// which the em is what remains without the internal leading.
REAL em_size(const LOGFONTW& logfont) {
    if (logfont.lfHeight < 0)
        return static_cast<REAL>(-logfont.lfHeight);
    if (FtFont* ft = ft_font_for(logfont))
        return static_cast<REAL>(ft->metrics().height - ft->metrics().internal_leading);
    return static_cast<REAL>(logfont.lfHeight);
}

GpStatus make(const LOGFONTW& logfont, GpFont** font) {
    auto* f = new Font;
    f->logfont = logfont;
    f->emSize = em_size(logfont);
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
    // The narrow face name is in the ANSI code page, which is UTF-8 on this platform.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logfont->lfFaceName, LF_FACESIZE);
    std::u16string name = to_utf16(face);
    std::memcpy(wide.lfFaceName, name.data(), std::min<size_t>(name.size(), LF_FACESIZE - 1) * sizeof(WCHAR));
    wide.lfFaceName[LF_FACESIZE - 1] = 0;
    return GdipCreateFontFromLogfontW(dc, &wide, font);
}

GpStatus WINAPI GdipCreateFontFromDC(HDC hdc, GpFont** font) {
    if (!font)
        return InvalidParameter;
    *font = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    if (!hdc || !gdi_dc_draw_target(hdc, nullptr))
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
