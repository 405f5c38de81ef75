// CRenderEngine: colour fills, gradients, lines and outlines, text, and colour adjustment.
#include "engine/core/UIText.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/FormattedTextLayout.h"
#include "engine/render/RenderDetail.h"
#include "engine/render/RenderEngine.h"
#include "engine/render/UIGdiplus.h"

#include <cstring>

namespace SkinUI {

namespace render_detail {

namespace {

// Loads msimg32.dll on the first call and keeps the handle in a function static. It is not freed
// here, because the function pointers looked up from it are cached as well and would dangle. A
// failed load is remembered as NULL and not tried again.
HMODULE Msimg32() {
    static HMODULE module = ::LoadLibraryW(UITEXT("msimg32.dll"));
    return module;
}

// GetProcAddress hands back a generic function pointer; going through void* keeps the compiler from
// warning about the (intended) change of signature.
template <typename Fn> Fn Lookup(const char* name) {
    // A missing library and a missing export both come back as NULL, so callers have one value to
    // test.
    HMODULE module = Msimg32();
    if (module == NULL)
        return NULL;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

} // namespace

// Looked up once, and a NULL result is kept too. Callers must test the pointer before use: without
// it DrawGradient leaves a translucent gradient undrawn.
PFN_AlphaBlend GetAlphaBlend() {
    static PFN_AlphaBlend fn = Lookup<PFN_AlphaBlend>("AlphaBlend");
    return fn;
}

// NULL here, or FALSE from the function itself, sends DrawGradient to FillGradientBands.
PFN_GradientFill GetGradientFill() {
    static PFN_GradientFill fn = Lookup<PFN_GradientFill>("GradientFill");
    return fn;
}

// Paints the gradient as solid stripes, counted from the bottom or right edge backwards, so that
// dwFirst ends up at the top or left as it does with GradientFill. The stripe count is the largest
// power of two not above nSteps, held between 2 and 64: 20 gives 16, 0 gives 2, 1000 gives 64. A
// power of two lets the divisions below be shifts.
void FillGradientBands(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps) {
    int shift = 1;
    if (nSteps >= 64)
        shift = 6;
    else if (nSteps >= 32)
        shift = 5;
    else if (nSteps >= 16)
        shift = 4;
    else if (nSteps >= 8)
        shift = 3;
    else if (nSteps >= 4)
        shift = 2;
    const long long bands = 1LL << shift;
    const long long extent =
        bVertical ? static_cast<long long>(rc.bottom) - rc.top : static_cast<long long>(rc.right) - rc.left;
    const long long edge = bVertical ? rc.bottom : rc.right;
    for (long long i = 0; i < bands; ++i) {
        DWORD rgb = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const long long first = (dwFirst >> (channel * 8)) & 0xFF;
            const long long second = (dwSecond >> (channel * 8)) & 0xFF;
            // Stripe 0 is exactly dwSecond, while the last one stops a step short of dwFirst. With
            // 2 stripes, first 0 and second 255, the values are 255 and then (1 * 255 + 1 * 0) >>
            // 1 = 127. The weights add up to `bands`, so the result stays within 0 to 255.
            const long long value = ((bands - i) * second + i * first) >> shift;
            rgb |= static_cast<DWORD>(value & 0xFF) << (channel * 8);
        }
        RECT band = rc;
        // Both edges use the same formula, so the `from` of one stripe is the `to` of the next and
        // rounding leaves no gaps. With extent 100 and 16 stripes the first covers 100 >> 4 = 6
        // pixels, and the last reaches 1600 >> 4 = 100, the near edge.
        const LONG from = static_cast<LONG>(edge - ((extent * (i + 1)) >> shift));
        const LONG to = static_cast<LONG>(edge - ((extent * i) >> shift));
        // With fewer pixels than stripes some stripes round to nothing: extent 10 and 64 stripes
        // give 10 >> 6 = 0 for the first.
        if (from >= to)
            continue;
        if (bVertical) {
            band.top = from;
            band.bottom = to;
        } else {
            band.left = from;
            band.right = to;
        }
        // The colour is 0x00RRGGBB; a COLORREF wants blue in the high byte.
        HBRUSH brush = ::CreateSolidBrush(RGB(GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)));
        if (brush == NULL)
            continue;
        ::FillRect(hDC, &band, brush);
        ::DeleteObject(brush);
    }
}

// Makes a GDI+ font from hFont. When hFont is null, cannot be read as a LOGFONTW or is refused by
// GDI+ (bitmap fonts are), the font selected in hDC is tried instead. NULL when that fails too.
// The caller owns the result and frees it with GdipDeleteFont.
GpFont* CreateTextFont(HDC hDC, HFONT hFont) {
    GpFont* font = NULL;
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    if (hFont != NULL && ::GetObjectW(hFont, sizeof lf, &lf) == static_cast<int>(sizeof lf)) {
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        if (GdipCreateFontFromLogfontW(hDC, &lf, &font) != Ok)
            font = NULL;
    }
    if (font == NULL && GdipCreateFontFromDC(hDC, &font) != Ok)
        font = NULL;
    return font;
}

// The alpha of `color` is replaced by 0xFE: 0x00FF0000 becomes 0xFEFF0000, so a text colour given
// without alpha still shows. The caller frees the brush.
GpSolidFill* CreateTextBrush(DWORD color) {
    GpSolidFill* brush = NULL;
    if (GdipCreateSolidFill(0xFE000000u | (color & 0x00FFFFFF), &brush) != Ok)
        return NULL;
    return brush;
}

} // namespace render_detail

namespace {

// Inverted rectangles count as empty, which lets Extent assume that `to` is not below `from`.
bool IsEmptyRect(const RECT& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Width and height of a rectangle, computed without overflow and kept in int range.
int Extent(LONG from, LONG to) {
    // The span of two LONGs may not fit an int: from -2147483648 to 2147483647 it is 4294967295,
    // returned as 2147483647. There is no lower limit, so callers reject inverted rectangles with
    // IsEmptyRect first.
    const long long d = static_cast<long long>(to) - from;
    return d > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(d);
}

// Reorders 0xAARRGGBB into the 0x00BBGGRR of a COLORREF and drops the alpha: 0xFFFF8000 becomes
// 0x000080FF.
COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

} // namespace

// Filled through GDI+ so that the colour's alpha blends with what is already there. Alpha 0 would
// change nothing and returns before a graphics object is made.
void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if ((color >> 24) == 0 || hDC == NULL || IsEmptyRect(rc))
        return;
    GpGraphics* graphics = NULL;
    if (GdipCreateFromHDC(hDC, &graphics) != Ok)
        return;
    GpSolidFill* brush = NULL;
    if (GdipCreateSolidFill(color, &brush) == Ok) {
        GdipFillRectangleI(graphics, reinterpret_cast<GpBrush*>(brush), rc.left, rc.top,
                           Extent(rc.left, rc.right), Extent(rc.top, rc.bottom));
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
    }
    GdipDeleteGraphics(graphics);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                                 int nSteps) {
    // One alpha serves the whole rectangle: the mean of both ends, rounded down. 0xFF and 0x80
    // give 191; 255 and 254 give 254, so drawing straight to hDC needs both at 255; 0 and 1 give 0
    // and draw nothing.
    const BYTE alpha = static_cast<BYTE>((((dwFirst >> 24) & 0xFF) + ((dwSecond >> 24) & 0xFF)) / 2);
    if (alpha == 0 || hDC == NULL || IsEmptyRect(rc))
        return;
    const int cx = Extent(rc.left, rc.right);
    const int cy = Extent(rc.top, rc.bottom);

    // A translucent gradient is drawn opaque into a bitmap of its own and blended on with the constant
    // alpha. The bitmap is a 32-bit DIB rather than a device-compatible one, so that its alpha bytes are
    // defined and ours to set.
    HDC target = hDC;
    HDC memDC = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ oldBitmap = NULL;
    DWORD* bits = NULL;
    RECT fill = rc;
    if (alpha < 255) {
        BYTE* pixels = NULL;
        bitmap = CreateBitmap(hDC, cx, cy, &pixels);
        memDC = bitmap ? ::CreateCompatibleDC(hDC) : NULL;
        // Also covers a failed bitmap, as memDC is then NULL. Nothing has been selected yet, so
        // the bitmap can be deleted directly.
        if (memDC == NULL) {
            if (bitmap)
                ::DeleteObject(bitmap);
            return;
        }
        bits = reinterpret_cast<DWORD*>(pixels);
        oldBitmap = ::SelectObject(memDC, bitmap);
        target = memDC;
        // The bitmap has its own origin, so the same size is filled from 0,0 and placed at rc by
        // the blend below.
        fill.left = fill.top = 0;
        fill.right = cx;
        fill.bottom = cy;
    }

    render_detail::PFN_GradientFill gradientFill = render_detail::GetGradientFill();
    bool filled = false;
    if (gradientFill != NULL) {
        // TRIVERTEX channels are 16 bits wide with the colour byte on top, so 0x80 becomes 0x8000.
        // Both corners are opaque here whatever the colours' alpha; the mean alpha comes in at the
        // blend.
        TRIVERTEX vertices[2];
        vertices[0].x = fill.left;
        vertices[0].y = fill.top;
        vertices[0].Red = static_cast<COLOR16>(((dwFirst >> 16) & 0xFF) << 8);
        vertices[0].Green = static_cast<COLOR16>(((dwFirst >> 8) & 0xFF) << 8);
        vertices[0].Blue = static_cast<COLOR16>((dwFirst & 0xFF) << 8);
        vertices[0].Alpha = 0xFF00;
        vertices[1].x = fill.right;
        vertices[1].y = fill.bottom;
        vertices[1].Red = static_cast<COLOR16>(((dwSecond >> 16) & 0xFF) << 8);
        vertices[1].Green = static_cast<COLOR16>(((dwSecond >> 8) & 0xFF) << 8);
        vertices[1].Blue = static_cast<COLOR16>((dwSecond & 0xFF) << 8);
        vertices[1].Alpha = 0xFF00;
        // Indexes into `vertices`: the upper-left and lower-right corners of the single rectangle.
        GRADIENT_RECT mesh = {0, 1};
        filled = gradientFill(target, vertices, 2, &mesh, 1,
                              bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H) != FALSE;
    }
    if (!filled) {
        // nSteps matters on this route alone; GradientFill shades without steps.
        render_detail::FillGradientBands(target, fill, dwFirst, dwSecond, bVertical, nSteps);
        // GDI brushes leave the alpha byte 0; the gradient itself is opaque before the constant alpha.
        if (bits != NULL) {
            for (long long i = 0; i < static_cast<long long>(cx) * cy; ++i)
                bits[i] |= 0xFF000000u;
        }
    }

    if (memDC != NULL) {
        render_detail::PFN_AlphaBlend alphaBlend = render_detail::GetAlphaBlend();
        if (alphaBlend != NULL) {
            // With the alpha bytes at 255, AC_SRC_ALPHA leaves the colours unchanged and the
            // constant alpha alone sets the strength. Alpha bytes of 0 would add the colours
            // without dimming the background.
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
            alphaBlend(hDC, rc.left, rc.top, cx, cy, memDC, 0, 0, cx, cy, bf);
        }
        ::SelectObject(memDC, oldBitmap);
        ::DeleteObject(bitmap);
        ::DeleteDC(memDC);
    }
}

// rc gives two end points, not an area: the line runs from left/top to right/bottom, so equal top
// and bottom make it horizontal. nStyle is passed on as a GDI+ dash style number.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
    if (hDC == NULL)
        return;
    GpGraphics* graphics = NULL;
    if (GdipCreateFromHDC(hDC, &graphics) != Ok)
        return;
    GpPen* pen = NULL;
    if (GdipCreatePen1(dwPenColor, static_cast<REAL>(nSize), UnitWorld, &pen) == Ok) {
        GdipSetPenDashStyle(pen, static_cast<GpDashStyle>(nStyle));
        GdipDrawLine(graphics, pen, static_cast<REAL>(rc.left), static_cast<REAL>(rc.top),
                     static_cast<REAL>(rc.right), static_cast<REAL>(rc.bottom));
        GdipDeletePen(pen);
    }
    GdipDeleteGraphics(graphics);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    if (hDC == NULL)
        return;
    GpGraphics* graphics = NULL;
    if (GdipCreateFromHDC(hDC, &graphics) != Ok)
        return;
    GpPen* pen = NULL;
    if (GdipCreatePen1(dwPenColor, static_cast<REAL>(nSize), UnitWorld, &pen) == Ok) {
        // Inset makes a thick pen grow inwards; a centred one would spill half its width outside
        // rc.
        GdipSetPenMode(pen, PenAlignmentInset);
        // GDI+ draws the far edges at x + width and y + height, while right and bottom of a RECT
        // are exclusive. For 0 to 10 the width is 9 and the last column drawn is 9.
        GdipDrawRectangle(graphics, pen, static_cast<REAL>(rc.left), static_cast<REAL>(rc.top),
                          static_cast<REAL>(static_cast<long long>(rc.right) - rc.left - 1),
                          static_cast<REAL>(static_cast<long long>(rc.bottom) - rc.top - 1));
        GdipDeletePen(pen);
    }
    GdipDeleteGraphics(graphics);
}

// Traces the outline clockwise from the lower end of the left side, alternating sides and quarter
// arcs. No new figure is started in between, so GDI+ joins consecutive pieces, including the
// one-pixel offsets between sides and arcs.
void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int rx, int ry, DWORD dwPenColor) {
    if (hDC == NULL)
        return;
    GpGraphics* graphics = NULL;
    if (GdipCreateFromHDC(hDC, &graphics) != Ok)
        return;
    GpPath* path = NULL;
    GpPen* pen = NULL;
    if (GdipCreatePath(FillModeAlternate, &path) == Ok &&
        GdipCreatePen1(dwPenColor, static_cast<REAL>(width), UnitWorld, &pen) == Ok) {
        GdipSetPenMode(pen, PenAlignmentInset);
        const REAL l = static_cast<REAL>(rc.left), t = static_cast<REAL>(rc.top);
        const REAL r = static_cast<REAL>(rc.right), b = static_cast<REAL>(rc.bottom);
        const REAL x = static_cast<REAL>(DrawnCornerRadius(rx)), y = static_cast<REAL>(DrawnCornerRadius(ry));
        GdipAddPathLine(path, l, b - y, l, t + y);
        GdipAddPathArc(path, l, t, x * 2, y * 2, 180, 90);
        GdipAddPathLine(path, l + x, t, r - x, t);
        // An arc takes the box of its whole ellipse, hence the doubled radii. The right and bottom
        // boxes are pulled in by one pixel to end on the last column and row: with right 100 and x
        // 8 the box spans 83 to 99.
        GdipAddPathArc(path, r - x * 2 - 1, t, x * 2, y * 2, 270, 90);
        GdipAddPathLine(path, r - 1, t + y, r - 1, b - y);
        GdipAddPathArc(path, r - x * 2 - 1, b - y * 2 - 1, x * 2, y * 2, 0, 90);
        GdipAddPathLine(path, r - x, b - 1, l + x, b - 1);
        GdipAddPathArc(path, l, b - y * 2 - 1, x * 2, y * 2, 90, 90);
        GdipDrawPath(graphics, pen, path);
    }
    // The pen is not created when the path fails, so each is tested on its own.
    if (pen)
        GdipDeletePen(pen);
    if (path)
        GdipDeletePath(path);
    GdipDeleteGraphics(graphics);
}

// Layered windows and managers set to GDI+ text take the GDI+ route, which handles alpha where GDI
// text does not; others use GDI, with DT_NOPREFIX so that an ampersand is drawn as it stands. With
// DT_CALCRECT both routes measure into rc instead of drawing.
void CRenderEngine::DrawTextW(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                              DWORD dwTextColor, int iFont, UINT uStyle) {
    if (pstrText == NULL || pManager == NULL || hDC == NULL)
        return;
    const int length = TextLength(pstrText, -1);
    if (pManager->IsLayeredWindow() || pManager->IsUseGdiplusText()) {
        GpGraphics* graphics = NULL;
        if (GdipCreateFromHDC(hDC, &graphics) != Ok)
            return;
        GpFont* font = render_detail::CreateTextFont(hDC, pManager->GetFont(iFont));
        GpSolidFill* brush = NULL;
        GpStringFormat* format = NULL;
        GpStringFormat* generic = NULL;
        // Stops at the first failure, and the cleanup below frees what was made. The generic
        // typographic format is shared by GDI+, so it is cloned before being changed and is not
        // deleted.
        if (font != NULL && (brush = render_detail::CreateTextBrush(dwTextColor)) != NULL &&
            GdipStringFormatGetGenericTypographic(&generic) == Ok &&
            GdipCloneStringFormat(generic, &format) == Ok) {
            if (uStyle & DT_END_ELLIPSIS)
                GdipSetStringFormatTrimming(format, StringTrimmingEllipsisCharacter);
            INT flags = 0;
            if (uStyle & DT_NOCLIP)
                flags |= StringFormatFlagsNoClip;
            if (uStyle & DT_SINGLELINE)
                flags |= StringFormatFlagsNoWrap;
            // Replaces the whole flag set, including the flags the typographic format came with.
            // Clipping and wrapping are therefore on unless DT_NOCLIP or DT_SINGLELINE asks
            // otherwise.
            GdipSetStringFormatFlags(format, flags);
            if (uStyle & DT_CENTER)
                GdipSetStringFormatAlign(format, StringAlignmentCenter);
            else if (uStyle & DT_RIGHT)
                GdipSetStringFormatAlign(format, StringAlignmentFar);
            else
                GdipSetStringFormatAlign(format, StringAlignmentNear);
            // Vertical placement applies to wrapped text too; GDI honours DT_VCENTER and DT_BOTTOM
            // with DT_SINGLELINE alone.
            if (uStyle & DT_VCENTER)
                GdipSetStringFormatLineAlign(format, StringAlignmentCenter);
            else if (uStyle & DT_BOTTOM)
                GdipSetStringFormatLineAlign(format, StringAlignmentFar);
            else
                GdipSetStringFormatLineAlign(format, StringAlignmentNear);
            RectF layout;
            layout.X = static_cast<REAL>(rc.left);
            layout.Y = static_cast<REAL>(rc.top);
            layout.Width = static_cast<REAL>(static_cast<long long>(rc.right) - rc.left);
            layout.Height = static_cast<REAL>(static_cast<long long>(rc.bottom) - rc.top);
            // Measuring starts from the incoming rc as the layout box, so its size affects
            // wrapping. If measuring fails, rc is left as it was.
            if (uStyle & DT_CALCRECT) {
                RectF bounds = {};
                if (GdipMeasureString(graphics, pstrText, length, font, &layout, format, &bounds, NULL,
                                      NULL) == Ok) {
                    // The cast cuts off the fraction and the added 1 makes up for it: a width of
                    // 52.3 gives 53, and so does 52.0.
                    rc.right = rc.left + static_cast<LONG>(bounds.Width) + 1;
                    rc.bottom = rc.top + static_cast<LONG>(bounds.Height) + 1;
                }
            } else {
                GdipDrawString(graphics, pstrText, length, font, &layout, format,
                               reinterpret_cast<GpBrush*>(brush));
            }
        }
        if (format)
            GdipDeleteStringFormat(format);
        if (brush)
            GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
        if (font)
            GdipDeleteFont(font);
        GdipDeleteGraphics(graphics);
        return;
    }
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, ToColorRef(dwTextColor));
    HGDIOBJ oldFont = ::SelectObject(hDC, pManager->GetFont(iFont));
    ::DrawTextW(hDC, pstrText, length, &rc, uStyle | DT_NOPREFIX);
    // The font is put back, but the transparent background mode and the text colour stay set on
    // the DC.
    if (oldFont)
        ::SelectObject(hDC, oldFont);
}

// Measures one unwrapped line with GDI, whichever route DrawTextW would take. For a size from the
// same route as the drawing, call DrawTextW with DT_CALCRECT. Null arguments give 0 x 0.
SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCWSTR pstrText, int iFont, UINT) {
    SIZE size = {0, 0};
    if (pstrText == NULL || pManager == NULL || hDC == NULL)
        return size;
    ::SetBkMode(hDC, TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(hDC, pManager->GetFont(iFont));
    ::GetTextExtentPoint32W(hDC, pstrText, TextLength(pstrText, -1), &size);
    if (oldFont)
        ::SelectObject(hDC, oldFont);
    return size;
}

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                                 DWORD dwTextColor, RECT* pLinks, CUIString* sLinks, int& nLinkRects,
                                 UINT uStyle) {
    formatted_text::DrawFormattedText(hDC, pManager, rc, pstrText, dwTextColor, pLinks, sLinks, nLinkRects,
                                      uStyle);
}

namespace {

// One colour channel at hue position t, in turns. It climbs from p to q over the first sixth,
// holds q up to one half, falls back to p by two thirds and stays there. With p 0.2, q 0.8 and t
// 1/12 the result is 0.2 + 0.6 * 0.5 = 0.5.
double HueToChannel(double p, double q, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}

DWORD ToByte(double v) {
    v *= 255;
    // Limited before the cast, because converting a negative double to an unsigned type is
    // undefined. Saturation or lightness above 100 can push channels out of range. Fractions are
    // cut off: 0.5 becomes 127.
    if (v < 0)
        v = 0;
    if (v > 255)
        v = 255;
    return static_cast<DWORD>(v);
}

} // namespace

// Converts to hue, saturation and lightness, shifts the hue by H - 180 degrees, scales the others
// by S and L percent and converts back. For 0xFF0000FF with H 300, S 100 and L 100, hue 0 becomes
// 120, p is 0 and q is 1, giving 0xFF00FF00.
DWORD CRenderEngine::AdjustColor(DWORD dwColor, short H, short S, short L) {
    // The neutral settings return the colour bit for bit, where the round trip below could lose a
    // step to truncation.
    if (H == 180 && S == 100 && L == 100)
        return dwColor;
    const double red = (dwColor & 0xFF) / 255.0;
    const double green = ((dwColor >> 8) & 0xFF) / 255.0;
    const double blue = ((dwColor >> 16) & 0xFF) / 255.0;
    const double mx = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
    const double mn = red < green ? (red < blue ? red : blue) : (green < blue ? green : blue);
    double h = 0, s = 0;
    double l = (mx + mn) / 2;
    // Greys skip this: their hue has no meaning, and d would be 0 in the divisions. With s at 0, p
    // equals q and the hue shift has no effect.
    if (mx != mn) {
        const double d = mx - mn;
        s = 2 * l <= 1 ? d / (mx + mn) : d / (2 - mx - mn);
        // The lowest channel picks the 120-degree stretch of the hue circle, and the other two
        // place the hue within it. Red 1, green 0.5, blue 0 gives 60 * (1 - 0.5) = 30.
        if (red == mn)
            h = 60 * (3 - (green - blue) / d);
        else if (green == mn)
            h = 60 * (5 - (blue - red) / d);
        else
            h = 60 * (1 - (red - green) / d);
        if (h >= 360)
            h -= 360;
    }
    h += H - 180;
    if (h <= 0)
        h += 360;
    s = s * S / 100;
    l = l * L / 100;
    const double q = 2 * l < 1 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    const double t = h / 360;
    // Brings a hue position back into 0 to 1, which HueToChannel needs since it corrects by a
    // single turn. Loops, as H may shift the hue by many turns.
    auto wrap = [](double v) {
        while (v < 0)
            v += 1;
        while (v > 1)
            v -= 1;
        return v;
    };
    const DWORD r = ToByte(HueToChannel(p, q, wrap(t + 1.0 / 3)));
    const DWORD g = ToByte(HueToChannel(p, q, wrap(t)));
    const DWORD b = ToByte(HueToChannel(p, q, wrap(t - 1.0 / 3)));
    // Alpha passes through untouched, and the channels return to the bytes they were read from.
    return (dwColor & 0xFF000000u) | r | (g << 8) | (b << 16);
}

} // namespace SkinUI
