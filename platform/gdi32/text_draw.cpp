// DrawText: prefix processing, line breaking, tab expansion, ellipsis, alignment and the measured rectangle,
// on top of the glyph rasteriser. (DrawText is user32's on Windows; it lives with the rest of text here.)
#include "platform/gdi32/font_hooks.h"
#include "platform/gdi32/text_render.h"
#include "win32/kernel32_error.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace skinwin32 {
namespace {

// Rectangles may hold any int: extents and offsets are worked out in 64 bits and stored saturated.
int saturate(int64_t v) {
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// A drawing position past this is off every surface; holding it here keeps the sums made from it (a line's
// width, the font's height) within int.
int held(int64_t v) {
    constexpr int64_t kFarAway = int64_t(1) << 28;
    return int(std::clamp(v, -kFarAway, kFarAway));
}

bool is_space(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Characters between which Windows may break a line without a space: ideographs, kana, hangul and the
// full-width forms.
bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that never starts a line: it stays with the character before it.
bool is_closing(char32_t c) {
    switch (c) {
    case U'.':
    case U',':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U')':
    case U']':
    case U'}':
    case U'"':
    case U'\'':
    case 0x3001: // 、
    case 0x3002: // 。
    case 0xFF0C: // ，
    case 0xFF0E: // ．
    case 0xFF1A: // ：
    case 0xFF1B: // ；
    case 0xFF01: // ！
    case 0xFF1F: // ？
    case 0xFF09: // ）
    case 0x300D: // 」
    case 0x300F: // 』
    case 0x3011: // 】
    case 0x300B: // 》
    case 0x2026: // …
        return true;
    default:
        return false;
    }
}

struct Line {
    size_t from;
    size_t to;
    bool ellipsis = false; // "..." follows chars [from, to)
    int width = 0;
};

class Layout {
public:
    Layout(FtFont* font, const std::vector<FtChar>& chars, bool expand_tabs, int tab_width)
        : font_(font), chars_(chars), expand_tabs_(expand_tabs), tab_width_(tab_width > 0 ? tab_width : 1) {}

    // Width of chars [from, to) laid out from the start of a line; `dx` receives each advance.
    int width(size_t from, size_t to, std::vector<int>* dx = nullptr) const {
        int x = 0;
        for (size_t i = from; i < to; ++i) {
            int a;
            if (expand_tabs_ && chars_[i].cp == U'\t')
                a = (x / tab_width_ + 1) * tab_width_ - x;
            else
                a = font_->advance(chars_[i].cp);
            if (dx)
                dx->push_back(a);
            x += a;
        }
        return x;
    }

    // Pass: greedy filling of one paragraph [from, to). A unit is a word with the spaces that follow it (a
    // run of leading spaces is a unit of its own), or one CJK character with any closing punctuation after
    // it. A unit that fits on no line stays whole, or with DT_EDITCONTROL is cut between characters.
    void wrap(size_t from, size_t to, int avail, bool per_char, std::vector<Line>& out) const {
        size_t line_start = from, line_end = from, i = from;
        while (i < to) {
            size_t unit_end = unit_after(i, to);
            if (line_end == line_start || width(line_start, unit_end) <= avail) {
                if (line_end == line_start && width(line_start, unit_end) > avail && per_char) {
                    size_t k = line_start + 1;
                    while (k < unit_end && width(line_start, k + 1) <= avail)
                        ++k;
                    out.push_back({line_start, k});
                    line_start = line_end = i = k;
                    continue;
                }
                line_end = i = unit_end;
                continue;
            }
            out.push_back({line_start, line_end});
            line_start = line_end = i;
        }
        if (line_end > line_start || out.empty() || out.back().to != to)
            out.push_back({line_start, to});
    }

private:
    size_t unit_after(size_t i, size_t to) const {
        if (is_space(chars_[i].cp)) {
            while (i < to && is_space(chars_[i].cp))
                ++i;
            return i;
        }
        if (is_cjk(chars_[i].cp)) {
            ++i;
        } else {
            while (i < to && !is_space(chars_[i].cp) && !is_cjk(chars_[i].cp))
                ++i;
        }
        while (i < to && !is_space(chars_[i].cp) && is_closing(chars_[i].cp))
            ++i;
        while (i < to && is_space(chars_[i].cp))
            ++i;
        return i;
    }

    FtFont* font_;
    const std::vector<FtChar>& chars_;
    bool expand_tabs_;
    int tab_width_;
};

size_t text_length(LPCWSTR text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace
} // namespace skinwin32

using namespace skinwin32;

// The result is the height of the text; for a single line moved down by DT_VCENTER or DT_BOTTOM it
// includes that offset, as Windows returns it.
int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!text || !rect || count < -1)
        return 0;
    FtFont* font = gdi_dc_font(dc);
    if (!font)
        return 0;
    const FtMetrics& m = font->metrics();
    const int line_height = m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
    int tab_chars = 8;
    if (format & DT_TABSTOP) {
        // The tab length rides in bits 8-15, where other flags would be.
        tab_chars = int((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    const bool whole_string = count == -1;
    if (whole_string)
        count = int(text_length(text));
    if (count == 0) {
        if ((format & DT_CALCRECT) && whole_string) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return line_height;
    }
    if (format & (DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        GDI_FIXME_ONCE("DrawTextW: path and word ellipsis trim at the end");
    if (format & DT_PREFIXONLY)
        GDI_FIXME_ONCE("DrawTextW: DT_PREFIXONLY draws the whole text");

    // Pass 1: prefix characters. "&&" is a literal '&', "&x" shows x underlined, a final '&' stays.
    std::vector<FtChar> source = ft_decode_utf16(text, count);
    std::vector<FtChar> chars;
    std::vector<size_t> underlined;
    chars.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        if (!(format & DT_NOPREFIX) && source[i].cp == U'&' && i + 1 < source.size()) {
            ++i;
            if (source[i].cp != U'&' && !(format & DT_HIDEPREFIX))
                underlined.push_back(chars.size());
        }
        chars.push_back(source[i]);
    }

    // Pass 2: paragraphs at line ends, then lines within them.
    const int avail = saturate(int64_t(rect->right) - rect->left);
    Layout layout(font, chars, (format & DT_EXPANDTABS) != 0, tab_chars * m.ave_char_width);
    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back({0, chars.size()});
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= chars.size(); ++i) {
            bool end = i == chars.size();
            if (!end && chars[i].cp != U'\n' && chars[i].cp != U'\r')
                continue;
            if (end && start == i && !lines.empty())
                break;
            if ((format & DT_WORDBREAK) && avail >= 0 && i > start)
                layout.wrap(start, i, avail, (format & DT_EDITCONTROL) != 0, lines);
            else
                lines.push_back({start, i});
            if (!end && chars[i].cp == U'\r' && i + 1 < chars.size() && chars[i + 1].cp == U'\n')
                ++i;
            start = i + 1;
        }
    }

    // Pass 3: widths and ellipsis (every overlong line, or with word breaks only the last one).
    const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
    const std::vector<FtChar> dots = ft_decode_utf16(u"...", 3);
    const int dots_width = text_measure(font, dots, 0, dots.size());
    int max_width = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        Line& line = lines[n];
        line.width = layout.width(line.from, line.to);
        if (ellipsis && line.width > avail && (!(format & DT_WORDBREAK) || n + 1 == lines.size())) {
            size_t k = line.from;
            while (k < line.to && layout.width(line.from, k + 1) + dots_width <= avail)
                ++k;
            line.to = k;
            line.ellipsis = true;
            line.width = layout.width(line.from, k) + dots_width;
            if ((format & DT_MODIFYSTRING) && lines.size() == 1) {
                auto* writable = const_cast<LPWSTR>(text);
                size_t unit = 0;
                for (size_t i = 0; i < k && unit < size_t(count); ++i)
                    for (int u = 0; u < chars[i].units; ++u, ++unit)
                        ;
                std::u16string shown = std::u16string(text, unit) + u"...";
                size_t room = size_t(count) + 4; // Windows asks callers for four spare units
                size_t n_out = std::min(shown.size(), room - 1);
                std::copy(shown.begin(), shown.begin() + ptrdiff_t(n_out), writable);
                writable[n_out] = 0;
            }
        }
        max_width = std::max(max_width, line.width);
    }

    int64_t offset = 0;
    const int64_t total = int64_t(lines.size()) * line_height;
    if (format & DT_SINGLELINE) {
        const int64_t box = int64_t(rect->bottom) - rect->top;
        if (format & DT_VCENTER)
            offset = box / 2 - line_height / 2;
        else if (format & DT_BOTTOM)
            offset = box - line_height;
    }
    if (format & DT_CALCRECT) {
        rect->right = saturate(int64_t(rect->left) + max_width);
        rect->bottom = saturate(rect->top + offset + total);
        return saturate(offset + total);
    }

    // Pass 4: paint each line.
    TextTarget target;
    if (!text_target(dc, &target))
        return saturate(offset + total);
    RECT device = gdi_dc_rect_to_device(dc, *rect);
    const RECT* limit = (format & DT_NOCLIP) ? nullptr : &device;
    const uint32_t bk = gdi_colorref_pixel(dc->state.bk_color);
    const uint32_t fg = gdi_colorref_pixel(dc->state.text_color);
    int y = held(device.top + offset);
    for (const Line& line : lines) {
        int64_t left = device.left;
        if (format & DT_CENTER)
            left += (int64_t(avail) - line.width) / 2;
        else if (format & DT_RIGHT)
            left += int64_t(avail) - line.width;
        const int x = held(left);
        if (dc->state.bk_mode == OPAQUE)
            text_fill(target, limit, RECT{x, y, x + line.width, y + m.height}, bk);
        std::vector<int> dx;
        int w = layout.width(line.from, line.to, &dx);
        text_draw_run(target, limit, font, chars, line.from, line.to, dx.data(), x, y, dc->state.text_color);
        if (line.ellipsis)
            text_draw_run(target, limit, font, dots, 0, dots.size(), nullptr, x + w, y, dc->state.text_color);
        // The prefix underline sits one row above the bottom of the descent.
        int row = y + m.ascent + std::max(1, m.descent - 1);
        for (size_t u : underlined) {
            if (u < line.from || u >= line.to)
                continue;
            int ux = x;
            for (size_t i = line.from; i < u; ++i)
                ux += dx[i - line.from];
            text_fill(target, limit, RECT{ux, row, ux + dx[u - line.from], row + 1}, fg);
        }
        y = held(int64_t(y) + line_height);
    }
    return saturate(offset + total);
}
