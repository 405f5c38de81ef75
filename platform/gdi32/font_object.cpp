// Font objects: creation from LOGFONT descriptions, GetObject for fonts, the stock fonts' descriptions,
// text metrics and face names.
#include "platform/gdi32/font_hooks.h"
#include "platform/common/freetype_font.h"
#include "platform/common/utf_convert.h"
#include "win32/kernel32_error.h"

#include <cstring>

namespace skinwin32 {

namespace {

// Turns LOGFONT descriptions into font objects and answers questions about them. The creation
// calls, narrow or wide, reduce their input to a LOGFONTW and end in create_font, which stores
// that wide form behind a handle; no face is opened at that point. Metrics and face-name queries
// resolve the DC through gdi_dc_font, which has the engine realise the font on first need and
// keeps the result in the object. gdi_font_get_object reads back the stored description without
// realising anything, converting it when the narrow form is wanted.
struct StockFont {
    int index;
    LONG height;
    LONG width;
    LONG weight;
    BYTE charset;
    BYTE pitch_and_family;
    const char16_t* face;
};
// The descriptions Windows reports for its stock fonts.
const StockFont kStockFonts[] = {
    {SYSTEM_FONT, 16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"System"},
    {DEVICE_DEFAULT_FONT, 16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"System"},
    {DEFAULT_GUI_FONT, -11, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"MS Shell Dlg"},
    {ANSI_VAR_FONT, 12, 9, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"MS Sans Serif"},
    {ANSI_FIXED_FONT, 12, 9, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Courier"},
    {OEM_FIXED_FONT, 12, 8, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, u"Terminal"},
    {SYSTEM_FIXED_FONT, 16, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Fixedsys"},
};

// Takes at most 31 units, so the result is always terminated, and a null source gives an empty
// name. dst must have room for LF_FACESIZE units.
void copy_face(WCHAR* dst, const WCHAR* src) {
    size_t n = 0;
    while (src && n < LF_FACESIZE - 1 && src[n]) {
        dst[n] = src[n];
        ++n;
    }
    // Clearing the whole tail, not just one terminator, keeps stale units out of descriptions that
    // are later copied as raw bytes.
    for (; n < LF_FACESIZE; ++n)
        dst[n] = 0;
}

HFONT create_font(const LOGFONTW& description) {
    auto* font = new FontObject;
    font->logfont = description;
    // The struct copy above brought the name over as the caller left it, perhaps without a
    // terminator or with junk after it. Copying it again cuts it to 31 units and zeroes the rest.
    copy_face(font->logfont.lfFaceName, description.lfFaceName);
    HGDIOBJ handle = gdi_alloc_handle(font);
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HFONT>(handle);
}

// The face name in the narrow form: this platform's ANSI code page is UTF-8, so names in any script
// survive. Cut at a character boundary so that the 32-byte field always holds valid UTF-8.
void narrow_face(CHAR* dst, const WCHAR* src) {
    size_t len = 0;
    // The bound comes first because a name filling all 32 units has no terminator to stop at.
    while (len < LF_FACESIZE && src[len])
        ++len;
    std::string utf8 = to_valid_utf8(src, len);
    size_t n = utf8.size() < LF_FACESIZE - 1 ? utf8.size() : LF_FACESIZE - 1;
    // Steps back while the first byte to be dropped is a continuation byte. Eleven three-byte
    // characters make 33 bytes: n starts at 31, byte 31 is a continuation, byte 30 starts a
    // character, so n ends at 30 and ten whole characters remain.
    while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    std::memset(dst, 0, LF_FACESIZE);
    std::memcpy(dst, utf8.data(), n);
}

// Works in both directions between the narrow and wide structures. The face name is left out
// because its element type differs, so each caller converts it separately.
template <typename LogFontOut, typename LogFontIn>
void copy_description(LogFontOut& out, const LogFontIn& in) {
    out.lfHeight = in.lfHeight;
    out.lfWidth = in.lfWidth;
    out.lfEscapement = in.lfEscapement;
    out.lfOrientation = in.lfOrientation;
    out.lfWeight = in.lfWeight;
    out.lfItalic = in.lfItalic;
    out.lfUnderline = in.lfUnderline;
    out.lfStrikeOut = in.lfStrikeOut;
    out.lfCharSet = in.lfCharSet;
    out.lfOutPrecision = in.lfOutPrecision;
    out.lfClipPrecision = in.lfClipPrecision;
    out.lfQuality = in.lfQuality;
    out.lfPitchAndFamily = in.lfPitchAndFamily;
}

// Fills what the narrow and wide structures share; the four character fields stay zero for the
// caller to set. On failure tm is untouched, and only a bad DC sets the last error.
template <typename TextMetric> bool fill_metrics(HDC hdc, TextMetric* tm) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc || !tm) {
        if (!dc)
            SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    FtFont* font = gdi_dc_font(dc);
    if (!font)
        return false;
    const FtMetrics& m = font->metrics();
    std::memset(tm, 0, sizeof *tm);
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internal_leading;
    tm->tmExternalLeading = m.external_leading;
    tm->tmAveCharWidth = m.ave_char_width;
    tm->tmMaxCharWidth = m.max_char_width;
    tm->tmWeight = m.weight;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    // GDI reports the style flags as 255, not 1.
    tm->tmItalic = m.italic ? 255 : 0;
    tm->tmUnderlined = m.underline ? 255 : 0;
    tm->tmStruckOut = m.strikeout ? 255 : 0;
    // The engine has already applied GDI's inverted meaning of TMPF_FIXED_PITCH: the bit is set
    // for variable-pitch faces.
    tm->tmPitchAndFamily = m.pitch_and_family;
    tm->tmCharSet = m.charset;
    return true;
}

} // namespace

// An index not in the table returns false and leaves out as it was.
bool gdi_stock_font_logfont(int index, LOGFONTW* out) {
    if (!out)
        return false;
    for (const StockFont& s : kStockFonts) {
        if (s.index != index)
            continue;
        *out = LOGFONTW{};
        out->lfHeight = s.height;
        out->lfWidth = s.width;
        out->lfWeight = s.weight;
        out->lfCharSet = s.charset;
        out->lfPitchAndFamily = s.pitch_and_family;
        copy_face(out->lfFaceName, s.face);
        return true;
    }
    return false;
}

int gdi_font_get_object(const FontObject* font, int size, void* buffer, bool wide) {
    if (!font || size < 0)
        return 0;
    int full = wide ? int(sizeof(LOGFONTW)) : int(sizeof(LOGFONTA));
    // A null buffer is a size query, so the size argument plays no part in the answer.
    if (!buffer)
        return full;
    int n = size < full ? size : full;
    if (wide) {
        std::memcpy(buffer, &font->logfont, size_t(n));
    } else {
        // The narrow form is built whole before copying, so a short size simply truncates it,
        // possibly inside the name and before its terminator. The return value is the number of
        // bytes copied.
        LOGFONTA narrow{};
        copy_description(narrow, font->logfont);
        narrow_face(narrow.lfFaceName, font->logfont.lfFaceName);
        std::memcpy(buffer, &narrow, size_t(n));
    }
    return n;
}

// May open a face on the first call for a font object. A null from the engine is not remembered as
// a failure: realized stays null and the next call tries again.
FtFont* gdi_dc_font(DcObject* dc) {
    if (!dc)
        return nullptr;
    FontObject* font = gdi_get_font(dc->state.font);
    // A font handle that does not resolve falls back to the stock system font's object.
    if (!font)
        font = gdi_get_font(gdi_stock_object(SYSTEM_FONT));
    if (!font) {
        // Without even a stock object there is nowhere to keep the result, so each such call asks
        // the engine, which finds the font again by its description.
        LOGFONTW system{};
        gdi_stock_font_logfont(SYSTEM_FONT, &system);
        return ft_font_for(system);
    }
    // The engine owns realised fonts for the whole process (fonts with equal descriptions share one), so
    // the object only borrows it and has nothing to release.
    if (!font->realized)
        font->realized = ft_font_for(font->logfont);
    return static_cast<FtFont*>(font->realized);
}

} // namespace skinwin32

using namespace skinwin32;

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* logfont) {
    if (!logfont)
        return nullptr;
    return create_font(*logfont);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logfont) {
    if (!logfont)
        return nullptr;
    LOGFONTW wide{};
    copy_description(wide, *logfont);
    // One byte longer than the field: a name using all 32 bytes has no terminator, and to_utf16 is
    // given no length.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logfont->lfFaceName, LF_FACESIZE);
    std::u16string name = to_utf16(face);
    copy_face(wide.lfFaceName, name.c_str());
    return create_font(wide);
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                         DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // The DWORD arguments keep only their low eight bits, the width of the LOGFONT fields.
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // A null face is accepted here and becomes an empty name.
    copy_face(lf.lfFaceName, face);
    return create_font(lf);
}

BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
    if (!fill_metrics(dc, metrics))
        return FALSE;
    // Set after fill_metrics, which clears the whole structure. These are fixed values, the same
    // for every font, not read from the face.
    metrics->tmFirstChar = 32;
    metrics->tmLastChar = 0xFFFF;
    metrics->tmDefaultChar = 31;
    metrics->tmBreakChar = 32;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    if (!fill_metrics(dc, metrics))
        return FALSE;
    metrics->tmFirstChar = 30;
    // The narrow structure's character fields are single bytes, so the range ends at 255.
    metrics->tmLastChar = 255;
    metrics->tmDefaultChar = 31;
    metrics->tmBreakChar = 32;
    return TRUE;
}

// With a null buffer, the length of the face name with its terminator; otherwise the number of units
// copied, terminator included.
int WINAPI GetTextFaceW(HDC hdc, int count, LPWSTR face) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    FtFont* font = gdi_dc_font(dc);
    if (!font)
        return 0;
    // This is the name the engine settled on: the requested spelling, or the family of the face
    // chosen in its place.
    const std::u16string& name = font->face_name();
    if (!face)
        return int(name.size()) + 1;
    // Checked after the null-buffer query, which ignores count, and before count - 1 is converted
    // to size_t, where a negative value would become huge.
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One unit is reserved for the terminator. For "Courier" with count 4, n is 3: "Cou" and a
    // zero are written and 4 is returned. With count 1 only the terminator is written.
    size_t n = name.size() < size_t(count - 1) ? name.size() : size_t(count - 1);
    for (size_t i = 0; i < n; ++i)
        face[i] = name[i];
    face[n] = 0;
    return int(n) + 1;
}
