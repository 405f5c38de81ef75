// What gdi32's object code asks of the text area about fonts: GetObject for font handles, the stock
// fonts' descriptions, and the realised font a DC draws with.
#pragma once
#include "platform/gdi32/gdi32_private.h"

namespace skinwin32 {

class FtFont;

// GetObjectW (wide) or GetObjectA for a font: with a null buffer the size of the record, otherwise the
// number of bytes copied (at most `size`); 0 for a negative size.
int gdi_font_get_object(const FontObject* font, int size, void* buffer, bool wide);
// The LOGFONTW of a stock font (SYSTEM_FONT, DEFAULT_GUI_FONT, ...); false for other indices.
bool gdi_stock_font_logfont(int index, LOGFONTW* out);
// The realised font the DC draws with (its selected font, the system font when none); null only when no
// font is installed at all.
FtFont* gdi_dc_font(DcObject* dc);

} // namespace skinwin32
