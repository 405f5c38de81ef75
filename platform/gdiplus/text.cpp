// Text measuring and drawing on the font engine shared with gdi32.
//
// Layout, in passes:
//  1. Lines: the text splits at line breaks; without NoWrap, a line longer than the layout width breaks
//     after the last space that fits (or between characters when a word alone is too long).
//  2. Trimming: with a layout height, only the lines that fit whole are kept (at least one); with an
//     ellipsis trimming, the last kept line of cut text, and every NoWrap line wider than the layout,
//     loses characters from its end until it fits with "…" appended.
//  3. Placement: each line is aligned inside the layout width (near, centre, far; a zero width aligns
//     around the layout's x), the block of lines inside the layout height the same way.
//  4. Drawing: glyph coverage is blended with the brush colour at whole-pixel pen positions, clipped to
//     the graphics' clip and, without NoClip, to the layout rectangle.
// Formats other than the typographic one keep a sixth of the em free on each side, as the system does.
#include "platform/gdiplus/gdiplus_private.h"
#include "platform/common/freetype_font.h"

#include <algorithm>
#include <cmath>

namespace skinwin32::gdip {

FtFont* realize_font(const Font* font) {
    return ft_font_for(font->logfont);
}

} // namespace skinwin32::gdip

using namespace skinwin32;
using namespace skinwin32::gdip;

namespace {

constexpr char32_t kEllipsis = 0x2026;

struct Line {
    std::vector<FtChar> chars;
    int width = 0;
};

struct Layout {
    std::vector<Line> lines;
    int lineHeight = 0;
    int ascent = 0;
    double padding = 0;
    int unitsLaidOut = 0;
    double left = 0, top = 0, width = 0, height = 0; // bounding box of the placed lines
    std::vector<double> lineX;
};

int width_of(FtFont* font, const std::vector<FtChar>& chars) {
    int w = 0;
    for (const FtChar& c : chars)
        w += font->advance(c.cp);
    return w;
}

void trim_with_ellipsis(FtFont* font, Line& line, double maxWidth) {
    int ellipsis = font->advance(kEllipsis);
    while (!line.chars.empty() && line.width + ellipsis > maxWidth) {
        line.width -= font->advance(line.chars.back().cp);
        line.chars.pop_back();
    }
    line.chars.push_back(FtChar{kEllipsis, 0});
    line.width += ellipsis;
}

Layout lay_out(FtFont* font, const Font* gpFont, const WCHAR* text, int length, const RectF& rect,
               const StringFormat& format) {
    Layout out;
    const FtMetrics& m = font->metrics();
    out.lineHeight = m.height;
    out.ascent = m.ascent;
    out.padding = format.typographic ? 0.0 : gpFont->emSize / 6.0;
    double available = rect.Width > 0 ? rect.Width - 2 * out.padding : 0;
    bool wrap = !(format.flags & StringFormatFlagsNoWrap) && rect.Width > 0;
    bool ellipsis = format.trimming == StringTrimmingEllipsisCharacter ||
                    format.trimming == StringTrimmingEllipsisWord ||
                    format.trimming == StringTrimmingEllipsisPath;

    // Pass 1: lines.
    std::vector<FtChar> chars = ft_decode_utf16(text, length);
    std::vector<int> unitsPerLine;
    Line current;
    int currentUnits = 0;
    auto finish = [&]() {
        current.width = width_of(font, current.chars);
        out.lines.push_back(current);
        unitsPerLine.push_back(currentUnits);
        current = Line();
        currentUnits = 0;
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        const FtChar& c = chars[i];
        if (c.cp == '\r' && i + 1 < chars.size() && chars[i + 1].cp == '\n') {
            currentUnits += c.units;
            continue;
        }
        if (c.cp == '\n') {
            currentUnits += c.units;
            finish();
            continue;
        }
        current.chars.push_back(c);
        currentUnits += c.units;
        if (!wrap || c.cp == ' ' || width_of(font, current.chars) <= available)
            continue;
        // Too wide: break after the last space, or before this character.
        size_t breakAt = current.chars.size() - 1;
        for (size_t k = current.chars.size() - 1; k > 0; --k) {
            if (current.chars[k - 1].cp == ' ') {
                breakAt = k;
                break;
            }
        }
        if (breakAt == 0)
            breakAt = 1; // a single character that does not fit still takes a line
        std::vector<FtChar> rest(current.chars.begin() + static_cast<long>(breakAt), current.chars.end());
        int restUnits = 0;
        for (const FtChar& r : rest)
            restUnits += r.units;
        current.chars.resize(breakAt);
        currentUnits -= restUnits;
        while (!current.chars.empty() && current.chars.back().cp == ' ')
            current.chars.pop_back(); // trailing spaces do not count
        finish();
        current.chars = rest;
        currentUnits = restUnits;
    }
    if (!current.chars.empty() || out.lines.empty() || (!chars.empty() && chars.back().cp == '\n'))
        finish();

    // Pass 2: trimming.
    bool cut = false;
    if (rect.Height > 0 && out.lineHeight > 0) {
        size_t fit =
            std::max<size_t>(1, static_cast<size_t>(std::min<double>(rect.Height / out.lineHeight, 1e9)));
        if (out.lines.size() > fit && (format.flags & StringFormatFlagsLineLimit || ellipsis)) {
            out.lines.resize(fit);
            unitsPerLine.resize(fit);
            cut = true;
        }
    }
    for (size_t i = 0; i < out.lines.size(); ++i) {
        Line& line = out.lines[i];
        bool overflow = rect.Width > 0 && line.width > available;
        if (ellipsis && (overflow || (cut && i + 1 == out.lines.size())))
            trim_with_ellipsis(font, line, available > 0 ? available : line.width);
    }
    for (int units : unitsPerLine)
        out.unitsLaidOut += units;

    // Pass 3: placement.
    double blockHeight = static_cast<double>(out.lines.size()) * out.lineHeight;
    double y = rect.Y;
    if (format.lineAlign == StringAlignmentCenter)
        y = rect.Height > 0 ? rect.Y + (rect.Height - blockHeight) / 2 : rect.Y - blockHeight / 2;
    else if (format.lineAlign == StringAlignmentFar)
        y = rect.Height > 0 ? rect.Y + rect.Height - blockHeight : rect.Y - blockHeight;
    double minX = 1e30, maxX = -1e30;
    for (const Line& line : out.lines) {
        double w = line.width + 2 * out.padding;
        double x = rect.X;
        if (format.align == StringAlignmentCenter)
            x = rect.Width > 0 ? rect.X + (rect.Width - w) / 2 : rect.X - w / 2;
        else if (format.align == StringAlignmentFar)
            x = rect.Width > 0 ? rect.X + rect.Width - w : rect.X - w;
        out.lineX.push_back(x + out.padding);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + w);
    }
    out.left = minX;
    out.top = y;
    out.width = maxX - minX;
    out.height = blockHeight;
    return out;
}

bool prepare(GpGraphics* graphics, const WCHAR* text, INT& length, const GpFont* font, const RectF* layout,
             const GpStringFormat* format, StringFormat& fmt, FtFont*& ft) {
    if (!is_live(graphics, Kind::Graphics) || !text || !is_live(font, Kind::Font) || !layout)
        return false;
    if (format && !is_live(format, Kind::StringFormat))
        return false;
    if (length < 0) {
        length = 0;
        while (text[length])
            ++length;
    }
    fmt = format ? *static_cast<const StringFormat*>(format) : StringFormat();
    ft = realize_font(static_cast<const Font*>(font));
    return true;
}

} // namespace

GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                  const RectF* layout, const GpStringFormat* format, RectF* bounds,
                                  INT* codepointsFitted, INT* linesFilled) {
    StringFormat fmt;
    FtFont* ft = nullptr;
    if (!bounds || !prepare(graphics, text, length, font, layout, format, fmt, ft))
        return InvalidParameter;
    if (!ft)
        return FontFamilyNotFound;
    Layout l = lay_out(ft, static_cast<const Font*>(font), text, length, *layout, fmt);
    if (length == 0) {
        *bounds = RectF(layout->X, layout->Y, 0, 0);
        l.unitsLaidOut = 0;
        l.lines.clear();
    } else {
        *bounds = RectF(static_cast<REAL>(l.left), static_cast<REAL>(l.top), static_cast<REAL>(l.width),
                        static_cast<REAL>(l.height));
    }
    if (codepointsFitted)
        *codepointsFitted = l.unitsLaidOut;
    if (linesFilled)
        *linesFilled = static_cast<INT>(l.lines.size());
    return Ok;
}

GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                               const RectF* layout, const GpStringFormat* format, const GpBrush* brush) {
    StringFormat fmt;
    FtFont* ft = nullptr;
    ARGB color = 0;
    if (!brush_color(brush, &color) || !prepare(graphics, text, length, font, layout, format, fmt, ft))
        return InvalidParameter;
    if (!ft)
        return FontFamilyNotFound;
    auto* g = static_cast<Graphics*>(graphics);
    if (!g->surface.pixels || !length || !(color >> 24))
        return Ok;
    Layout l = lay_out(ft, static_cast<const Font*>(font), text, length, *layout, fmt);

    // Pass 4: glyphs into the clip, narrowed to the layout rectangle unless the format says NoClip.
    std::vector<RECT> clip = g->clip;
    if (!(fmt.flags & StringFormatFlagsNoClip) && layout->Width > 0 && layout->Height > 0) {
        RECT box{pixel_clamp(std::floor(layout->X + g->origin.x + 0.5)),
                 pixel_clamp(std::floor(layout->Y + g->origin.y + 0.5)),
                 pixel_clamp(std::floor(layout->X + layout->Width + g->origin.x + 0.5)),
                 pixel_clamp(std::floor(layout->Y + layout->Height + g->origin.y + 0.5))};
        std::vector<RECT> narrowed;
        for (const RECT& c : clip) {
            RECT r{std::max(c.left, box.left), std::max(c.top, box.top), std::min(c.right, box.right),
                   std::min(c.bottom, box.bottom)};
            if (r.left < r.right && r.top < r.bottom)
                narrowed.push_back(r);
        }
        clip.swap(narrowed);
    }
    bool mono = g->textHint == TextRenderingHintSingleBitPerPixel ||
                g->textHint == TextRenderingHintSingleBitPerPixelGridFit;
    const Surface& s = g->surface;
    const Font* gpFont = static_cast<const Font*>(font);
    const FtMetrics& m = ft->metrics();
    for (size_t i = 0; i < l.lines.size(); ++i) {
        int baseline = pixel_clamp(std::floor(l.top + g->origin.y + 0.5)) +
                       static_cast<int>(i) * l.lineHeight + l.ascent;
        int pen = pixel_clamp(std::floor(l.lineX[i] + g->origin.x + 0.5));
        int lineStart = pen;
        for (const FtChar& c : l.lines[i].chars) {
            const FtGlyph& glyph = ft->glyph(c.cp);
            int gx = pen + glyph.left, gy = baseline - glyph.top;
            for (const RECT& r : clip) {
                int y0 = std::max<int>(gy, r.top), y1 = std::min<int>(gy + glyph.height, r.bottom);
                int x0 = std::max<int>(gx, r.left), x1 = std::min<int>(gx + glyph.width, r.right);
                for (int y = y0; y < y1; ++y) {
                    uint32_t* row = s.pixels + static_cast<size_t>(y) * s.stride;
                    const uint8_t* cov =
                        glyph.coverage.data() + static_cast<size_t>(y - gy) * glyph.width - gx;
                    for (int x = x0; x < x1; ++x) {
                        uint32_t cv = cov[x];
                        if (mono)
                            cv = cv >= 128 ? 255 : 0;
                        if (cv)
                            row[x] = blend_color(row[x], color, cv);
                    }
                }
            }
            pen += glyph.advance;
        }
        // Underline and strikeout run under the whole line.
        auto rule = [&](int top, int thickness) {
            for (const RECT& r : clip)
                for (int y = std::max<int>(top, r.top); y < std::min<int>(top + thickness, r.bottom); ++y)
                    for (int x = std::max<int>(lineStart, r.left); x < std::min<int>(pen, r.right); ++x) {
                        uint32_t& px = s.pixels[static_cast<size_t>(y) * s.stride + x];
                        px = blend_color(px, color, 255);
                    }
        };
        if (gpFont->style & FontStyleUnderline)
            rule(baseline + m.underline_offset, m.underline_thickness);
        if (gpFont->style & FontStyleStrikeout)
            rule(baseline - m.strikeout_offset, m.strikeout_thickness);
    }
    return Ok;
}
