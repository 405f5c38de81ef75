// Text output and measuring: ExtTextOut, TextOut, GetTextExtent*, text alignment, and the glyph rasteriser.
//
// How GDI puts text on a 32-bit surface (what Windows does, and what layered-window painting relies on):
// GDI knows nothing of alpha. A pixel a glyph touches gets the text colour blended over its old colour by
// the glyph's coverage, channel by channel, and its alpha byte becomes 0; pixels the glyph does not touch
// keep everything, alpha included. Background fills (OPAQUE mode, ETO_OPAQUE) write the background colour
// with alpha 0 as every GDI fill does.
#include "platform/gdi32/font_hooks.h"
#include "platform/gdi32/text_render.h"
#include "win32/kernel32_error.h"

namespace skinwin32 {

// Measures text and paints it into a DC's 32-bit surface. ExtTextOutW decodes UTF-16 into
// characters, sums their advances, applies the stored alignment, maps the result to device
// coordinates, fills the background and then hands the run to text_draw_run; the fill has to come
// first because glyph edges blend with whatever is already there. TextOutW goes through the same
// path, and DrawTextW calls the shared helpers directly. The extent functions need a font but no
// surface.
bool text_target(DcObject* dc, TextTarget* out) {
    if (!gdi_dc_target(dc, &out->surface))
        return false;
    out->clip = gdi_dc_clip_rects(dc, out->surface);
    return true;
}

// Sums the font's own advances, so tabs are not expanded here. `to` may lie past the end of chars.
int text_measure(FtFont* font, const std::vector<FtChar>& chars, size_t from, size_t to) {
    int width = 0;
    for (size_t i = from; i < to && i < chars.size(); ++i)
        width += font->advance(chars[i].cp);
    return width;
}

void text_fill(const TextTarget& target, const RECT* limit, const RECT& r, uint32_t pixel) {
    RECT area = limit ? gdi_rect_intersect(r, *limit) : r;
    if (gdi_rect_empty(area))
        return;
    for (const RECT& c : target.clip) {
        RECT part = gdi_rect_intersect(area, c);
        for (LONG y = part.top; y < part.bottom; ++y) {
            // The stride counts pixels, not bytes, because it is added to a uint32_t pointer.
            uint32_t* row = target.surface.pixels + ptrdiff_t(y) * target.surface.stride;
            for (LONG x = part.left; x < part.right; ++x)
                row[x] = pixel;
        }
    }
}

namespace {

// Adding 127 rounds to the nearest value instead of down: fg 200, bg 50, a 100 gives (27750 + 127)
// / 255 = 109, where plain division would give 108.
inline uint32_t blend_channel(uint32_t fg, uint32_t bg, uint32_t a) {
    return (fg * a + bg * (255 - a) + 127) / 255;
}

// (gx, gy) is the device position of the bitmap's top-left corner. The clip rectangles must not
// overlap, or a partly covered pixel lying in two of them would be blended twice.
void blit_glyph(const TextTarget& target, const RECT* limit, const FtGlyph& g, int gx, int gy,
                uint32_t color) {
    if (g.width == 0 || g.height == 0)
        return;
    RECT box{gx, gy, gx + g.width, gy + g.height};
    if (limit)
        box = gdi_rect_intersect(box, *limit);
    if (gdi_rect_empty(box))
        return;
    const uint32_t r = (color >> 16) & 0xFF, gr = (color >> 8) & 0xFF, b = color & 0xFF;
    for (const RECT& c : target.clip) {
        RECT part = gdi_rect_intersect(box, c);
        for (LONG y = part.top; y < part.bottom; ++y) {
            uint32_t* row = target.surface.pixels + ptrdiff_t(y) * target.surface.stride;
            // Coverage is indexed from the unclipped origin, so clipping skips the matching part
            // of the bitmap: with gy 10 and part.top 12, reading starts at coverage row 2.
            const uint8_t* cov = g.coverage.data() + size_t(y - gy) * size_t(g.width);
            for (LONG x = part.left; x < part.right; ++x) {
                uint32_t a = cov[x - gx];
                // Blending with zero coverage would keep the colour but still clear the alpha
                // byte, so the pixel is not written at all.
                if (a == 0)
                    continue;
                // Gives what the blend would give at 255, provided the top byte of `color` is 0,
                // since the value is stored whole.
                if (a == 255) {
                    row[x] = color;
                    continue;
                }
                uint32_t d = row[x];
                row[x] = (blend_channel(r, (d >> 16) & 0xFF, a) << 16) |
                         (blend_channel(gr, (d >> 8) & 0xFF, a) << 8) | blend_channel(b, d & 0xFF, a);
            }
        }
    }
}

} // namespace

// `dx` is indexed from the start of the run: dx[0] belongs to chars[from], not to chars[0].
int text_draw_run(const TextTarget& target, const RECT* limit, FtFont* font, const std::vector<FtChar>& chars,
                  size_t from, size_t to, const int* dx, int x, int y, COLORREF color) {
    const FtMetrics& m = font->metrics();
    const uint32_t pixel = gdi_colorref_pixel(color);
    const int baseline = y + m.ascent;
    int pen = x;
    for (size_t i = from; i < to && i < chars.size(); ++i) {
        const FtGlyph& g = font->glyph(chars[i].cp);
        // `top` is measured upwards from the baseline: y 20, ascent 12 and top 9 put the first
        // bitmap row at 23.
        blit_glyph(target, limit, g, pen + g.left, baseline - g.top, pixel);
        pen += dx ? dx[i - from] : g.advance;
    }
    // Both lines run from x to the final pen position, so they follow the advances in `dx` rather
    // than the glyph shapes. The underline offset counts down from the baseline, the strikeout
    // offset up.
    if (m.underline)
        text_fill(target, limit,
                  RECT{x, baseline + m.underline_offset, pen,
                       baseline + m.underline_offset + m.underline_thickness},
                  pixel);
    if (m.strikeout)
        text_fill(target, limit,
                  RECT{x, baseline - m.strikeout_offset, pen,
                       baseline - m.strikeout_offset + m.strikeout_thickness},
                  pixel);
    return pen - x;
}

} // namespace skinwin32

using namespace skinwin32;

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (count < 0 || !size || (count > 0 && !text))
        return FALSE;
    // Empty text succeeds with a zero height as well as a zero width, and before a font is looked
    // up.
    if (count == 0) {
        size->cx = size->cy = 0;
        return TRUE;
    }
    FtFont* font = gdi_dc_font(dc);
    if (!font)
        return FALSE;
    std::vector<FtChar> chars = ft_decode_utf16(text, count);
    size->cx = text_measure(font, chars, 0, chars.size());
    size->cy = font->metrics().height;
    return TRUE;
}

// `fit` counts the UTF-16 units whose cumulative extent stays within maxExtent; `dx` receives the
// cumulative extent after each unit (both units of a surrogate pair get the pair's end).
BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                  LPSIZE size) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (count < 0 || !size || (count > 0 && !text))
        return FALSE;
    FtFont* font = gdi_dc_font(dc);
    if (!font)
        return FALSE;
    std::vector<FtChar> chars = ft_decode_utf16(text, count);
    int extent = 0, unit = 0, fitted = 0;
    // Once a character overshoots, this stays false, so `fit` describes a prefix. Advances of 6,
    // 6, 6 with maxExtent 13 give extents 6, 12, 18 and a fit of 2. The loop still runs on,
    // because `dx` and the total size cover the whole text.
    bool fits = true;
    for (const FtChar& c : chars) {
        extent += font->advance(c.cp);
        if (fits && maxExtent >= 0 && extent > maxExtent)
            fits = false;
        for (int k = 0; k < c.units; ++k, ++unit) {
            if (dx)
                dx[unit] = extent;
            if (fits)
                ++fitted;
        }
    }
    // A negative maxExtent means no limit, and the full count is reported.
    if (fit)
        *fit = maxExtent >= 0 ? fitted : count;
    size->cx = extent;
    size->cy = count > 0 ? font->metrics().height : 0;
    return TRUE;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    UINT old = dc->state.text_align;
    // Only bits in TA_MASK are kept, so a later GetTextAlign cannot mistake a value stored here
    // for GDI_ERROR.
    dc->state.text_align = align & TA_MASK;
    return old;
}

UINT WINAPI GetTextAlign(HDC hdc) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    return dc->state.text_align;
}

// ETO_OPAQUE fills the rectangle whatever the background mode; without it, OPAQUE mode fills the text's
// cell. ETO_CLIPPED confines glyphs and fill to the rectangle; without it, glyphs may leave it.
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Null text is accepted with a zero count, which lets a caller just fill a rectangle. The
    // upper bound keeps count within int for the cast below.
    if ((count > 0 && !text) || count > 0x7FFFFFF)
        return FALSE;
    if (options & ETO_GLYPH_INDEX)
        GDI_FIXME_ONCE("ExtTextOutW: ETO_GLYPH_INDEX draws the indices as characters");
    if (options & ETO_PDY)
        GDI_FIXME_ONCE("ExtTextOutW: ETO_PDY vertical advances are ignored");
    FtFont* font = gdi_dc_font(dc);
    if (!font)
        return FALSE;
    TextTarget target;
    // Without a surface there is nothing to paint, and that counts as success; bad arguments and a
    // missing font have already failed above.
    if (!text_target(dc, &target))
        return TRUE;
    std::vector<FtChar> chars = ft_decode_utf16(text, int(count));
    // dx is given per UTF-16 unit; a surrogate pair advances by the sum of its two entries.
    std::vector<int> advances;
    // For example, a plain character followed by a surrogate pair with dx {7, 5, 4} gives advances
    // {7, 9}. With ETO_PDY the font's advances are used instead.
    if (dx && !(options & ETO_PDY)) {
        size_t unit = 0;
        for (const FtChar& c : chars) {
            int a = 0;
            for (int k = 0; k < c.units; ++k)
                a += dx[unit++];
            advances.push_back(a);
        }
    }
    int width = 0;
    for (size_t i = 0; i < chars.size(); ++i)
        width += advances.empty() ? font->advance(chars[i].cp) : advances[i];
    const FtMetrics& m = font->metrics();

    UINT align = dc->state.text_align;
    if (align & TA_UPDATECP)
        GDI_FIXME_ONCE("ExtTextOutW: TA_UPDATECP draws at the given position");
    // TA_CENTER contains the TA_RIGHT bit, so it is compared in full and tested first; otherwise
    // centred text would be right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    // TA_BASELINE contains the TA_BOTTOM bit in the same way. After this step y is the top of the
    // text cell, as text_draw_run expects.
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= m.ascent;
    else if (align & TA_BOTTOM)
        y -= m.height;

    POINT pen = gdi_dc_to_device(dc, x, y);
    RECT device_rect{};
    const RECT* limit = nullptr;
    if (rect) {
        device_rect = gdi_dc_rect_to_device(dc, *rect);
        // The edges are put in order because the fill loops run from the smaller to the greater
        // coordinate and would paint nothing in a reversed rectangle.
        if (device_rect.left > device_rect.right)
            std::swap(device_rect.left, device_rect.right);
        if (device_rect.top > device_rect.bottom)
            std::swap(device_rect.top, device_rect.bottom);
        if (options & ETO_CLIPPED)
            limit = &device_rect;
    }
    const uint32_t bk = gdi_colorref_pixel(dc->state.bk_color);
    // This fill replaces the cell fill, so text reaching outside the rectangle gets no background
    // there. It also runs when count is 0.
    if (rect && (options & ETO_OPAQUE))
        text_fill(target, nullptr, device_rect, bk);
    else if (dc->state.bk_mode == OPAQUE && count > 0)
        text_fill(target, limit, RECT{pen.x, pen.y, pen.x + width, pen.y + m.height}, bk);
    if (count > 0)
        text_draw_run(target, limit, font, chars, 0, chars.size(),
                      advances.empty() ? nullptr : advances.data(), pen.x, pen.y, dc->state.text_color);
    return TRUE;
}

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    // A negative count is refused before the cast to UINT, but an invalid handle is still reported
    // through the last error.
    if (count < 0) {
        if (!gdi_get_dc(dc))
            SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}
