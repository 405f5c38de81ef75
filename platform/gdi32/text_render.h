// The rasteriser shared by ExtTextOut and DrawText: glyph coverage blended into a DC's target surface.
#pragma once
#include "platform/common/freetype_font.h"
#include "platform/gdi32/gdi32_private.h"

#include <vector>

namespace skinwin32 {

// Where a text call draws: the DC's surface and its effective clip (device coordinates).
struct TextTarget {
    Surface surface;
    std::vector<RECT> clip;
};
// False when the DC has nothing to draw into (a display DC, a memory DC without a 32-bit bitmap).
bool text_target(DcObject* dc, TextTarget* out);

// The width of chars[from, to) in pixels.
int text_measure(FtFont* font, const std::vector<FtChar>& chars, size_t from, size_t to);

// Fills `r` (device) with `pixel` inside the clip and, when given, `limit` (device).
void text_fill(const TextTarget& target, const RECT* limit, const RECT& r, uint32_t pixel);

// Draws chars with the top of the text cell at device (x, y): glyphs, then the font's underline and
// strikeout. `dx`, when given, holds each character's advance. Returns the width drawn.
int text_draw_run(const TextTarget& target, const RECT* limit, FtFont* font, const std::vector<FtChar>& chars,
                  size_t from, size_t to, const int* dx, int x, int y, COLORREF color);

} // namespace skinwin32
