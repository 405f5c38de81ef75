// Text measuring and drawing through the font engine.
#include "platform/gdiplus/gdiplus_private.h"

using namespace skinwin32::gdip;

GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                  const RectF* layout, const GpStringFormat* format, RectF* bounds,
                                  INT* codepointsFitted, INT* linesFilled) {
    if (!is_live(graphics, Kind::Graphics) || !text || !is_live(font, Kind::Font) || !layout || !bounds)
        return InvalidParameter;
    (void)length, (void)format, (void)codepointsFitted, (void)linesFilled;
    GDIP_FIXME_ONCE("text measuring is not implemented");
    return NotImplemented;
}

GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                               const RectF* layout, const GpStringFormat* format, const GpBrush* brush) {
    if (!is_live(graphics, Kind::Graphics) || !text || !is_live(font, Kind::Font) || !layout || !brush)
        return InvalidParameter;
    (void)length, (void)format;
    GDIP_FIXME_ONCE("text drawing is not implemented");
    return NotImplemented;
}
