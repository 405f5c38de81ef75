// Formatted text laid out in lines and drawn.
//
// The reader (FormattedTextReader) hands over atoms: characters, images, fixed spaces and breaks, each with
// its style. Layout then runs in passes:
//  1. Fonts: every style gets the paint manager's font of its index, or that font's bold, italic or
//     underlined variant, which the paint manager makes once and keeps in its list (a bounded number of
//     them; past that the font itself).
//  2. Measuring: runs of characters of one style are measured in one call, which gives each character its
//     width; images take the size of their box, spaces their width.
//  3. Lines: without DT_SINGLELINE a line ends at a break, or before the atom that would pass the rectangle's
//     width: at the last place a line may break (after a space, before or after a CJK character or an
//     image), or, when the line has none, between two characters. Spaces at the end of a line hang past it.
//     A paragraph ends a line that has something on it and leaves its spacing above the next line.
//  4. Ellipsis: with DT_END_ELLIPSIS, lines below the rectangle are dropped (one always stays, and the last
//     kept one ends in "…"), and a line wider than the rectangle loses atoms from its end until it fits
//     with "…".
//  5. Placement: each line is aligned within the width, the block of lines within the height; the atoms
//     of a line share one baseline, images standing on it.
//  6. Drawing (or, with DT_CALCRECT, the size): selection backgrounds, images, then text runs; and the
//     link rectangles, one per line piece of a link.
// Positions are 64-bit while laid out: sizes in tags are bounded, yet a long text of them adds up.
#include "engine/render/FormattedTextLayout.h"
#include "engine/core/UIRect.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/FormattedTextReader.h"
#include "engine/render/ImageAttribute.h"
#include "engine/render/RenderClip.h"
#include "engine/render/RenderDetail.h"
#include "engine/render/RenderEngine.h"
#include "engine/render/UIGdiplus.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace SkinUI {
namespace formatted_text {

namespace {

using Pos = long long;

constexpr WCHAR kEllipsis = 0x2026;

// A position brought back into a RECT's range: the core's saturating clamp.
constexpr auto ToLong = ClampToInt;

bool IsLowSurrogate(WCHAR ch) {
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

bool IsHighSurrogate(WCHAR ch) {
    return ch >= 0xD800 && ch <= 0xDBFF;
}

// Scripts written without spaces between words, where a line may break between any two characters:
// Han, kana, Hangul, Yi and the full-width forms.
bool IsCjk(WCHAR ch) {
    return (ch >= 0x1100 && ch <= 0x11FF) || (ch >= 0x2E80 && ch <= 0xA4CF) ||
           (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFFEF);
}

bool IsSpace(const Atom& atom) {
    return atom.kind == AtomKind::Char && atom.ch == ' ';
}

bool IsBreak(const Atom& atom) {
    return atom.kind == AtomKind::LineBreak || atom.kind == AtomKind::Paragraph;
}

bool IsCjkChar(const Atom& atom) {
    return atom.kind == AtomKind::Char && IsCjk(atom.ch);
}

// Whether a line may end between a and b.
bool MayBreakBetween(const Atom& a, const Atom& b) {
    if (IsSpace(b) || (b.kind == AtomKind::Char && IsLowSurrogate(b.ch)))
        return false;
    return IsSpace(a) || a.kind == AtomKind::Image || b.kind == AtomKind::Image || IsCjkChar(a) ||
           IsCjkChar(b);
}

struct Line {
    size_t begin = 0;
    size_t end = 0;        // past the last atom of the line, its break included
    size_t visibleEnd = 0; // past the last atom drawn: breaks and hanging spaces are not
    Pos gapBefore = 0;     // paragraph spacing above the line
    Pos width = 0;         // of the drawn atoms and the ellipsis
    Pos height = 0;
    Pos baseline = 0; // from the line's top
    bool ellipsis = false;
    int ellipsisStyle = 0;
    int ellipsisWidth = 0;
    Pos top = 0;
    Pos left = 0;
};

class Layout {
public:
    Layout(HDC dc, CPaintManagerUI* manager, const Markup& markup, DWORD textColor, UINT format,
           int hotLink = -1)
        : dc(dc), manager(manager), markup(markup), textColor(textColor), format(format), hotLink(hotLink) {}

    // Lays out and draws (or measures), then reports the link pieces through `report`, called as
    // report(piece, link) for each one in reading order until it returns false.
    template <typename Report> void Run(RECT& rc, Report report) {
        ResolveFonts();
        LoadImages();
        Measure();
        const Pos width = static_cast<Pos>(rc.right) - rc.left;
        const Pos height = static_cast<Pos>(rc.bottom) - rc.top;
        BreakLines(width);
        Trim(width, height);
        const bool calc = (format & DT_CALCRECT) != 0;
        Place(rc, calc);
        if (calc) {
            Pos widest = 0;
            for (const Line& line : lines)
                widest = std::max(widest, line.width);
            rc.right = ToLong(static_cast<Pos>(rc.left) + widest);
            rc.bottom = ToLong(static_cast<Pos>(rc.top) + blockHeight);
        } else {
            Draw(rc);
        }
        ReportLinks(rc, calc || (format & DT_NOCLIP) != 0, report);
    }

private:
    // --- 1. Fonts ---
    HFONT FontFor(const Style& style) {
        tagTFontInfo* base = manager->GetFontInfo(style.font);
        HFONT baseFont = manager->GetFont(style.font);
        if (base == nullptr)
            return baseFont;
        const bool bold = base->bold || style.bold;
        const bool italic = base->italic || style.italic;
        const bool underline = base->underline || style.underline;
        if (bold == base->bold && italic == base->italic && underline == base->underline)
            return baseFont;
        const LPCWSTR face = base->faceName.GetData();
        HFONT variant = manager->GetFont(face, base->pixelSize, bold, underline, italic);
        if (variant == NULL)
            variant = manager->AddFontVariant(face, base->pixelSize, bold, underline, italic);
        return variant != NULL ? variant : baseFont;
    }

    TEXTMETRICW MetricsOf(HFONT font) {
        const auto known = fonts.find(font);
        if (known != fonts.end())
            return known->second;
        TEXTMETRICW metrics;
        HGDIOBJ old = ::SelectObject(dc, font);
        if (!::GetTextMetricsW(dc, &metrics))
            std::memset(&metrics, 0, sizeof metrics);
        if (old != NULL)
            ::SelectObject(dc, old);
        fonts.emplace(font, metrics);
        return metrics;
    }

    void ResolveFonts() {
        // Only styles that something is drawn in get a font: a variant is made only when it is needed.
        // Styles that differ only in colour, link or selection share their font.
        std::vector<bool> used(markup.styles.size(), false);
        used[0] = true;
        for (const Atom& atom : markup.atoms)
            used[static_cast<size_t>(atom.style)] = true;
        std::map<std::tuple<int, bool, bool, bool>, HFONT> known;
        styleFont.assign(markup.styles.size(), NULL);
        for (size_t s = 0; s < markup.styles.size(); ++s) {
            if (!used[s])
                continue;
            const Style& style = markup.styles[s];
            const auto key = std::make_tuple(style.font, style.bold, style.italic, style.underline);
            const auto found = known.find(key);
            styleFont[s] = found != known.end() ? found->second : (known[key] = FontFor(style));
        }
    }

    TEXTMETRICW StyleMetrics(int style) { return MetricsOf(styleFont[static_cast<size_t>(style)]); }

    // --- Images ---
    void LoadImages() {
        images.resize(markup.images.size());
        imageSize.assign(markup.images.size(), SIZE{0, 0});
        for (size_t i = 0; i < images.size(); ++i) {
            CImageAttribute& image = images[i];
            image.SetAttributeString(markup.images[i].GetData());
            // The layout is made afresh for every paint; the window's cache remembers an image that failed,
            // so a bad one is not decoded again each time.
            if (!image.LoadImageW(manager))
                continue;
            // The box is the picture's own size, or the extent that "dest" gives it inside the box.
            const RECT dest = image.GetDest();
            const RECT source = image.GetSource();
            Pos cx = static_cast<Pos>(source.right) - source.left;
            Pos cy = static_cast<Pos>(source.bottom) - source.top;
            if (dest.left != 0 || dest.top != 0 || dest.right != 0 || dest.bottom != 0) {
                cx = dest.right;
                cy = dest.bottom;
            }
            imageSize[i].cx = static_cast<LONG>(std::clamp<Pos>(cx, 0, kMaxTagNumber));
            imageSize[i].cy = static_cast<LONG>(std::clamp<Pos>(cy, 0, kMaxTagNumber));
        }
    }

    // --- 2. Measuring ---
    void Measure() {
        const std::vector<Atom>& atoms = markup.atoms;
        widths.assign(atoms.size(), 0);
        std::vector<WCHAR> run;
        std::vector<INT> extents;
        for (size_t i = 0; i < atoms.size();) {
            const Atom& atom = atoms[i];
            if (atom.kind == AtomKind::Space) {
                widths[i++] = atom.value;
                continue;
            }
            if (atom.kind == AtomKind::Image) {
                widths[i++] = imageSize[static_cast<size_t>(atom.value)].cx;
                continue;
            }
            if (atom.kind != AtomKind::Char) {
                ++i;
                continue;
            }
            size_t end = i;
            run.clear();
            while (end < atoms.size() && atoms[end].kind == AtomKind::Char &&
                   styleFont[static_cast<size_t>(atoms[end].style)] ==
                       styleFont[static_cast<size_t>(atom.style)])
                run.push_back(atoms[end++].ch);
            extents.assign(run.size(), 0);
            HGDIOBJ old = ::SelectObject(dc, styleFont[static_cast<size_t>(atom.style)]);
            SIZE size = {0, 0};
            if (::GetTextExtentExPointW(dc, run.data(), static_cast<int>(run.size()), 0, NULL, extents.data(),
                                        &size)) {
                INT previous = 0;
                for (size_t k = 0; k < run.size(); ++k) {
                    widths[i + k] = std::max(0, extents[k] - previous);
                    previous = std::max(previous, extents[k]);
                }
            }
            if (old != NULL)
                ::SelectObject(dc, old);
            i = end;
        }
    }

    int TextWidth(int style, LPCWSTR text, int length) {
        HGDIOBJ old = ::SelectObject(dc, styleFont[static_cast<size_t>(style)]);
        SIZE size = {0, 0};
        if (!::GetTextExtentPoint32W(dc, text, length, &size))
            size.cx = 0;
        if (old != NULL)
            ::SelectObject(dc, old);
        return static_cast<int>(size.cx);
    }

    // --- 3. Lines ---
    void BreakLines(Pos width) {
        const std::vector<Atom>& atoms = markup.atoms;
        const bool single = (format & DT_SINGLELINE) != 0;
        const bool wrap = !single && width > 0;
        Pos pendingGap = 0;
        size_t k = 0;
        while (k < atoms.size()) {
            Line line;
            line.begin = k;
            line.gapBefore = lines.empty() ? 0 : pendingGap;
            Pos x = 0;
            bool content = false;
            size_t breakAt = 0; // where the next line starts when broken at the last opportunity; 0 = none
            bool ended = false;
            for (; k < atoms.size(); ++k) {
                const Atom& atom = atoms[k];
                if (IsBreak(atom) && !single) {
                    if (atom.kind == AtomKind::Paragraph) {
                        const Pos gap = atom.value >= 0 ? atom.value : StyleMetrics(atom.style).tmHeight / 2;
                        if (!content) {
                            // A paragraph on an empty line only adds its spacing.
                            pendingGap = std::max(pendingGap, gap);
                            line.begin = k + 1;
                            line.gapBefore = lines.empty() ? 0 : pendingGap;
                            continue;
                        }
                        line.end = k + 1;
                        ++k;
                        Close(line);
                        pendingGap = gap;
                        ended = true;
                        break;
                    }
                    line.end = k + 1;
                    ++k;
                    Close(line);
                    pendingGap = 0;
                    ended = true;
                    break;
                }
                if (wrap && k > line.begin && MayBreakBetween(atoms[k - 1], atom))
                    breakAt = k;
                const int w = widths[k];
                if (wrap && content && !IsSpace(atom) && x + w > width) {
                    size_t cut = breakAt > line.begin ? breakAt : k;
                    if (cut == k && atom.kind == AtomKind::Char && IsLowSurrogate(atom.ch) &&
                        cut - 1 > line.begin)
                        --cut;
                    line.end = cut;
                    k = cut;
                    Close(line);
                    pendingGap = 0;
                    ended = true;
                    break;
                }
                x += w;
                if (!IsBreak(atom))
                    content = true;
            }
            if (!ended && line.begin < atoms.size()) {
                line.end = atoms.size();
                Close(line);
            }
        }
    }

    // Fills in what follows from a line's atoms: the drawn range, width and height.
    void Close(Line& line) {
        const std::vector<Atom>& atoms = markup.atoms;
        line.visibleEnd = line.end;
        while (line.visibleEnd > line.begin &&
               (IsBreak(atoms[line.visibleEnd - 1]) || IsSpace(atoms[line.visibleEnd - 1])))
            --line.visibleEnd;
        line.width = 0;
        for (size_t k = line.begin; k < line.visibleEnd; ++k)
            if (!IsBreak(atoms[k]))
                line.width += widths[k];
        Pos ascent = 0, descent = 0;
        int fixedHeight = 0;
        for (size_t k = line.begin; k < line.end; ++k) {
            const Atom& atom = atoms[k];
            fixedHeight = std::max(fixedHeight, markup.styles[static_cast<size_t>(atom.style)].lineHeight);
            if (atom.kind == AtomKind::Image) {
                ascent = std::max<Pos>(ascent, imageSize[static_cast<size_t>(atom.value)].cy);
                continue;
            }
            const TEXTMETRICW m = StyleMetrics(atom.style);
            ascent = std::max<Pos>(ascent, m.tmAscent);
            descent = std::max<Pos>(descent, m.tmDescent);
        }
        if (fixedHeight > 0) {
            line.height = fixedHeight;
            line.baseline = (fixedHeight - ascent - descent) / 2 + ascent;
        } else {
            line.height = ascent + descent;
            line.baseline = ascent;
        }
        lines.push_back(line);
    }

    // --- 4. Ellipsis ---
    void Trim(Pos width, Pos height) {
        if (!(format & DT_END_ELLIPSIS) || lines.empty())
            return;
        if (!(format & DT_SINGLELINE) && height > 0) {
            Pos bottom = 0;
            size_t keep = 0;
            for (; keep < lines.size(); ++keep) {
                bottom += lines[keep].gapBefore + lines[keep].height;
                if (bottom > height)
                    break;
            }
            if (keep == 0)
                keep = 1;
            if (keep < lines.size()) {
                lines.resize(keep);
                AddEllipsis(lines.back(),
                            width > 0 ? width : lines.back().width + EllipsisWidth(lines.back()));
            }
        }
        if (width <= 0)
            return;
        for (Line& line : lines)
            if (!line.ellipsis && line.width > width)
                AddEllipsis(line, width);
    }

    int EllipsisStyle(const Line& line) const {
        if (line.visibleEnd > line.begin)
            return markup.atoms[line.visibleEnd - 1].style;
        return line.begin < markup.atoms.size() ? markup.atoms[line.begin].style : 0;
    }

    int EllipsisWidth(const Line& line) { return TextWidth(EllipsisStyle(line), &kEllipsis, 1); }

    void AddEllipsis(Line& line, Pos width) {
        const std::vector<Atom>& atoms = markup.atoms;
        line.ellipsisStyle = EllipsisStyle(line);
        line.ellipsisWidth = TextWidth(line.ellipsisStyle, &kEllipsis, 1);
        while (line.visibleEnd > line.begin && line.width + line.ellipsisWidth > width) {
            line.width -= widths[line.visibleEnd - 1];
            --line.visibleEnd;
        }
        // Half a surrogate pair draws nothing sensible.
        while (line.visibleEnd > line.begin && atoms[line.visibleEnd - 1].kind == AtomKind::Char &&
               IsHighSurrogate(atoms[line.visibleEnd - 1].ch)) {
            line.width -= widths[line.visibleEnd - 1];
            --line.visibleEnd;
        }
        line.ellipsis = true;
        line.width += line.ellipsisWidth;
    }

    // --- 5. Placement ---
    void Place(const RECT& rc, bool calc) {
        blockHeight = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            blockHeight += (i > 0 ? lines[i].gapBefore : 0) + lines[i].height;
        const Pos width = static_cast<Pos>(rc.right) - rc.left;
        const Pos height = static_cast<Pos>(rc.bottom) - rc.top;
        Pos y = rc.top;
        if (!calc && (format & DT_VCENTER))
            y = rc.top + (height - blockHeight) / 2;
        else if (!calc && (format & DT_BOTTOM))
            y = rc.bottom - blockHeight;
        for (size_t i = 0; i < lines.size(); ++i) {
            Line& line = lines[i];
            if (i > 0)
                y += line.gapBefore;
            line.top = y;
            y += line.height;
            line.left = rc.left;
            if (!calc && (format & DT_CENTER))
                line.left = rc.left + (width - line.width) / 2;
            else if (!calc && (format & DT_RIGHT))
                line.left = rc.right - line.width;
        }
    }

    // --- 6. Drawing ---
    DWORD ColorOf(int style) const {
        const Style& s = markup.styles[static_cast<size_t>(style)];
        switch (s.colorSource) {
        case ColorSource::Link:
            return s.link == hotLink && hotLink >= 0 ? manager->GetDefaultLinkHoverFontColor()
                                                     : manager->GetDefaultLinkFontColor();
        case ColorSource::Own:
            return s.color;
        default:
            return textColor;
        }
    }

    void Draw(const RECT& rc) {
        CRenderClip clip;
        if (!(format & DT_NOCLIP))
            CRenderClip::GenerateClip(dc, rc, clip);
        const bool gdiplus = manager->IsLayeredWindow() || manager->IsUseGdiplusText();
        TextPainter painter(dc, gdiplus);
        const std::vector<Atom>& atoms = markup.atoms;
        std::vector<WCHAR> run;
        for (const Line& line : lines) {
            const Pos top = line.top, bottom = line.top + line.height, baseline = line.top + line.baseline;
            // Selection backgrounds first, so that neither images nor text are covered.
            Pos x = line.left;
            for (size_t k = line.begin; k < line.visibleEnd;) {
                const Pos from = x;
                const bool selected = markup.styles[static_cast<size_t>(atoms[k].style)].selected;
                while (k < line.visibleEnd &&
                       markup.styles[static_cast<size_t>(atoms[k].style)].selected == selected)
                    x += widths[k++];
                if (selected && x > from)
                    CRenderEngine::DrawColor(dc, RECT{ToLong(from), ToLong(top), ToLong(x), ToLong(bottom)},
                                             manager->GetDefaultSelectedBkColor());
            }
            x = line.left;
            for (size_t k = line.begin; k < line.visibleEnd;) {
                const Atom& atom = atoms[k];
                if (atom.kind == AtomKind::Image) {
                    const SIZE box = imageSize[static_cast<size_t>(atom.value)];
                    if (box.cx > 0 && box.cy > 0) {
                        const RECT item = {ToLong(x), ToLong(baseline - box.cy), ToLong(x + box.cx),
                                           ToLong(baseline)};
                        CRenderEngine::DrawImage(dc, manager, item, (format & DT_NOCLIP) ? item : rc,
                                                 images[static_cast<size_t>(atom.value)]);
                    }
                    x += widths[k++];
                    continue;
                }
                if (atom.kind != AtomKind::Char) {
                    x += widths[k++];
                    continue;
                }
                const Pos from = x;
                run.clear();
                while (k < line.visibleEnd && atoms[k].kind == AtomKind::Char &&
                       atoms[k].style == atom.style) {
                    run.push_back(atoms[k].ch);
                    x += widths[k++];
                }
                DrawRun(painter, atom.style, from, baseline, run.data(), static_cast<int>(run.size()),
                        x - from, line.height);
            }
            if (line.ellipsis)
                DrawRun(painter, line.ellipsisStyle, x, baseline, &kEllipsis, 1, line.ellipsisWidth,
                        line.height);
        }
    }

    // Draws text through GDI+ (layered windows, or when the window asks for GDI+ text) or GDI, as plain
    // text is drawn, one run at a time at its own pen position.
    class TextPainter {
    public:
        TextPainter(HDC dc, bool gdiplus) : dc(dc) {
            if (gdiplus) {
                GpStringFormat* generic = NULL;
                if (GdipCreateFromHDC(dc, &graphics) != Ok)
                    graphics = NULL;
                else if (GdipStringFormatGetGenericTypographic(&generic) != Ok ||
                         GdipCloneStringFormat(generic, &stringFormat) != Ok)
                    stringFormat = NULL;
                if (stringFormat != NULL) {
                    GdipSetStringFormatFlags(stringFormat, StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
                    GdipSetStringFormatAlign(stringFormat, StringAlignmentNear);
                    GdipSetStringFormatLineAlign(stringFormat, StringAlignmentNear);
                }
                return;
            }
            gdi = true;
            oldMode = ::SetBkMode(dc, TRANSPARENT);
            oldAlign = ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
            oldColor = ::GetTextColor(dc);
        }
        ~TextPainter() {
            for (const auto& entry : gpFonts)
                if (entry.second != NULL)
                    GdipDeleteFont(entry.second);
            if (stringFormat != NULL)
                GdipDeleteStringFormat(stringFormat);
            if (graphics != NULL)
                GdipDeleteGraphics(graphics);
            if (gdi) {
                ::SetBkMode(dc, oldMode);
                ::SetTextAlign(dc, oldAlign);
                ::SetTextColor(dc, oldColor);
            }
        }
        TextPainter(const TextPainter&) = delete;
        TextPainter& operator=(const TextPainter&) = delete;

        void Draw(HFONT font, DWORD color, Pos x, Pos y, LPCWSTR text, int length, Pos width, Pos height) {
            if (gdi) {
                HGDIOBJ old = ::SelectObject(dc, font);
                ::SetTextColor(dc, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
                ::TextOutW(dc, ToLong(x), ToLong(y), text, length);
                if (old != NULL)
                    ::SelectObject(dc, old);
                return;
            }
            GpFont* gpFont = GpFontOf(font);
            if (graphics == NULL || stringFormat == NULL || gpFont == NULL)
                return;
            GpSolidFill* brush = render_detail::CreateTextBrush(color);
            if (brush == NULL)
                return;
            // The box is wider than the run by a line's height: the measure came from GDI, and a drawing
            // a little wider must not be cut or wrapped.
            RectF layout;
            layout.X = static_cast<REAL>(x);
            layout.Y = static_cast<REAL>(y);
            layout.Width = static_cast<REAL>(width + height + 1);
            layout.Height = static_cast<REAL>(height + 1);
            GdipDrawString(graphics, text, length, gpFont, &layout, stringFormat,
                           reinterpret_cast<GpBrush*>(brush));
            GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
        }

    private:
        GpFont* GpFontOf(HFONT font) {
            const auto known = gpFonts.find(font);
            if (known != gpFonts.end())
                return known->second;
            GpFont* gpFont = render_detail::CreateTextFont(dc, font);
            gpFonts.emplace(font, gpFont);
            return gpFont;
        }

        HDC dc;
        bool gdi = false;
        GpGraphics* graphics = NULL;
        GpStringFormat* stringFormat = NULL;
        std::unordered_map<HFONT, GpFont*> gpFonts;
        int oldMode = 0;
        UINT oldAlign = 0;
        COLORREF oldColor = 0;
    };

    void DrawRun(TextPainter& painter, int style, Pos x, Pos baseline, LPCWSTR text, int length, Pos width,
                 Pos lineHeight) {
        const TEXTMETRICW m = StyleMetrics(style);
        painter.Draw(styleFont[static_cast<size_t>(style)], ColorOf(style), x, baseline - m.tmAscent, text,
                     length, width, std::max<Pos>(lineHeight, m.tmHeight));
    }

    // --- Links ---
    template <typename Report> void ReportLinks(const RECT& rc, bool unclipped, Report report) {
        const std::vector<Atom>& atoms = markup.atoms;
        for (const Line& line : lines) {
            Pos x = line.left;
            for (size_t k = line.begin; k < line.visibleEnd;) {
                const int link = markup.styles[static_cast<size_t>(atoms[k].style)].link;
                const Pos from = x;
                while (k < line.visibleEnd && markup.styles[static_cast<size_t>(atoms[k].style)].link == link)
                    x += widths[k++];
                if (link < 0 || x <= from)
                    continue;
                RECT piece = {ToLong(from), ToLong(line.top), ToLong(x), ToLong(line.top + line.height)};
                if (!unclipped) {
                    piece.left = std::max(piece.left, rc.left);
                    piece.top = std::max(piece.top, rc.top);
                    piece.right = std::min(piece.right, rc.right);
                    piece.bottom = std::min(piece.bottom, rc.bottom);
                    if (piece.left >= piece.right || piece.top >= piece.bottom)
                        continue;
                }
                if (!report(piece, link))
                    return;
            }
        }
    }

    HDC dc;
    CPaintManagerUI* manager;
    const Markup& markup;
    DWORD textColor;
    UINT format;
    int hotLink;
    std::vector<HFONT> styleFont;
    std::unordered_map<HFONT, TEXTMETRICW> fonts;
    std::vector<CImageAttribute> images;
    std::vector<SIZE> imageSize;
    std::vector<int> widths;
    std::vector<Line> lines;
    Pos blockHeight = 0;
};

} // namespace

void DrawFormattedText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor,
                       RECT* linkRects, CUIString* linkTexts, int& linkCount, UINT style) {
    if (hDC == NULL || manager == nullptr || text == nullptr) {
        linkCount = 0;
        return;
    }
    const Markup markup = ReadMarkup(text);
    const int capacity = (linkRects != nullptr || linkTexts != nullptr) ? std::max(linkCount, 0) : 0;
    int filled = 0;
    Layout(hDC, manager, markup, textColor, style).Run(rc, [&](const RECT& piece, int link) {
        if (filled >= capacity)
            return false;
        const Link& target = markup.links[static_cast<size_t>(link)];
        if (linkRects != nullptr)
            linkRects[filled] = piece;
        if (linkTexts != nullptr)
            linkTexts[filled] = target.hasTarget ? target.target : target.text;
        ++filled;
        return true;
    });
    linkCount = filled;
}

void DrawFormattedText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, UINT style,
                       int hotLink, std::vector<LinkPiece>* pieces) {
    if (pieces != nullptr)
        pieces->clear();
    if (hDC == NULL || manager == nullptr || text == nullptr)
        return;
    const Markup markup = ReadMarkup(text);
    Layout(hDC, manager, markup, textColor, style, hotLink).Run(rc, [&](const RECT& piece, int link) {
        if (pieces != nullptr)
            pieces->push_back(LinkPiece{piece, link});
        return true;
    });
}

} // namespace formatted_text
} // namespace SkinUI
