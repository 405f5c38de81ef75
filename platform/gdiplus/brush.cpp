// Solid brushes and area fills.
#include "platform/gdiplus/gdiplus_private.h"

#include <cmath>

using namespace skinwin32::gdip;

namespace {
// Manages solid brushes and fills rectangles with their colour. GdipCreateSolidFill registers a
// new brush, the other calls turn a handle into a SolidFill only after as_fill has checked it with
// is_live, and GdipDeleteBrush ends its life. The colour is read at the time of each fill, so a
// change affects later fills only.
SolidFill* as_fill(const GpBrush* brush) {
    return is_live(brush, Kind::Brush) ? static_cast<SolidFill*>(const_cast<GpBrush*>(brush)) : nullptr;
}
Graphics* as_graphics(GpGraphics* graphics) {
    return is_live(graphics, Kind::Graphics) ? static_cast<Graphics*>(graphics) : nullptr;
}
} // namespace

namespace skinwin32::gdip {
// On failure `color` is left as it was.
bool brush_color(const GpBrush* brush, ARGB* color) {
    SolidFill* fill = as_fill(brush);
    if (!fill)
        return false;
    *color = fill->color;
    return true;
}
} // namespace skinwin32::gdip

GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
    if (!brush)
        return InvalidParameter;
    *brush = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    auto* fill = new SolidFill;
    fill->color = color;
    // Registered under its GpBrush address, the same pointer type that as_fill looks up and
    // GdipDeleteBrush unregisters.
    register_object(static_cast<GpBrush*>(fill), Kind::Brush);
    *brush = fill;
    return Ok;
}

GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
    SolidFill* fill = as_fill(brush);
    if (!fill || !color)
        return InvalidParameter;
    *color = fill->color;
    return Ok;
}

GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
    SolidFill* fill = as_fill(brush);
    if (!fill)
        return InvalidParameter;
    fill->color = color;
    return Ok;
}

GpStatus WINAPI GdipDeleteBrush(GpBrush* brush) {
    SolidFill* fill = as_fill(brush);
    if (!fill)
        return InvalidParameter;
    // Unregistering comes before the delete, so the register does not keep an address whose memory
    // is gone.
    unregister_object(static_cast<GpBrush*>(fill));
    delete fill;
    return Ok;
}

GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height) {
    Graphics* g = as_graphics(graphics);
    SolidFill* fill = as_fill(brush);
    if (!g || !fill)
        return InvalidParameter;
    // NaN and infinities stop here; negative sizes are finite and go on to fill_rect.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return InvalidParameter;
    fill_rect(g, x, y, width, height, fill->color);
    return Ok;
}

GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                   INT height) {
    // REAL is a float, so integers beyond 16777216 may be rounded: 16777217 becomes 16777216.
    return GdipFillRectangle(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}
