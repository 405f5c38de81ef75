// Pens: colour, width, dash style and alignment; lines and rectangle outlines.
#include "platform/gdiplus/gdiplus_private.h"

#include <cmath>

using namespace skinwin32::gdip;

namespace {
// Creates, changes, queries and deletes pens behind the flat GDI+ API, and strokes lines and
// rectangle outlines with them. Handles pass through as_pen or as_graphics, which ask the registry
// of live objects before casting, so null, an unregistered address or an object of another kind
// ends in InvalidParameter. GdipCreatePen1 registers a pen and GdipDeletePen unregisters it; the
// other pen calls work only between the two. A drawing call builds one Figure from the caller's
// coordinates and hands it to stroke_figures.
Pen* as_pen(GpPen* pen) {
    return is_live(pen, Kind::Pen) ? static_cast<Pen*>(pen) : nullptr;
}
Graphics* as_graphics(GpGraphics* graphics) {
    return is_live(graphics, Kind::Graphics) ? static_cast<Graphics*>(graphics) : nullptr;
}
bool finite(std::initializer_list<REAL> values) {
    for (REAL v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
    if (!pen)
        return InvalidParameter;
    *pen = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    // UnitDisplay lies between UnitWorld and UnitMillimeter, so the range test alone would let it
    // through. A zero or negative width is accepted and stored unchanged.
    if (!std::isfinite(width) || unit < UnitWorld || unit > UnitMillimeter || unit == UnitDisplay)
        return InvalidParameter;
    if (unit != UnitWorld && unit != UnitPixel)
        GDIP_FIXME_ONCE("pen widths in physical units are taken as pixels");
    auto* p = new Pen;
    p->color = color;
    p->width = width;
    p->unit = unit;
    // Until this runs, as_pen would turn the new handle away, so it comes before the pointer is
    // handed out.
    register_object(p, Kind::Pen);
    *pen = p;
    return Ok;
}

GpStatus WINAPI GdipDeletePen(GpPen* pen) {
    Pen* p = as_pen(pen);
    if (!p)
        return InvalidParameter;
    // Must precede the delete: once freed, the address may go to a new object, and a late erase
    // could drop that object's entry.
    unregister_object(p);
    delete p;
    return Ok;
}

GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle style) {
    Pen* p = as_pen(pen);
    if (!p || style < DashStyleSolid || style > DashStyleCustom)
        return InvalidParameter;
    if (style == DashStyleCustom)
        GDIP_FIXME_ONCE("custom dash patterns draw solid");
    // A custom style is stored like the others, so GdipGetPenDashStyle reports it back.
    p->dash = style;
    return Ok;
}

GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style) {
    Pen* p = as_pen(pen);
    if (!p || !style)
        return InvalidParameter;
    *style = p->dash;
    return Ok;
}

GpStatus WINAPI GdipSetPenMode(GpPen* pen, GpPenAlignment alignment) {
    Pen* p = as_pen(pen);
    if (!p || (alignment != PenAlignmentCenter && alignment != PenAlignmentInset))
        return InvalidParameter;
    p->alignment = alignment;
    return Ok;
}

GpStatus WINAPI GdipGetPenMode(GpPen* pen, GpPenAlignment* alignment) {
    Pen* p = as_pen(pen);
    if (!p || !alignment)
        return InvalidParameter;
    *alignment = p->alignment;
    return Ok;
}

GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width) {
    Pen* p = as_pen(pen);
    if (!p || !width)
        return InvalidParameter;
    *width = p->width;
    return Ok;
}

GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* color) {
    Pen* p = as_pen(pen);
    if (!p || !color)
        return InvalidParameter;
    *color = p->color;
    return Ok;
}

GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    Graphics* g = as_graphics(graphics);
    Pen* p = as_pen(pen);
    if (!g || !p || !finite({x1, y1, x2, y2}))
        return InvalidParameter;
    Figure figure;
    figure.points = {PointF(x1, y1), PointF(x2, y2)};
    stroke_figures(g, p, {figure});
    return Ok;
}

GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
    // REAL is a 32-bit float, so integers beyond 2^24 may be rounded: 16777217 becomes 16777216.
    return GdipDrawLine(graphics, pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                        static_cast<REAL>(y2));
}

GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
    Graphics* g = as_graphics(graphics);
    Pen* p = as_pen(pen);
    if (!g || !p || !finite({x, y, width, height}))
        return InvalidParameter;
    // A negative size succeeds without drawing. Zero goes on: width 0 and height 5 give a closed
    // figure folded onto one vertical line.
    if (width < 0 || height < 0)
        return Ok;
    Figure figure;
    figure.points = {PointF(x, y), PointF(x + width, y), PointF(x + width, y + height),
                     PointF(x, y + height)};
    // The first corner is not repeated in the points; this flag makes the outline return to it.
    figure.closed = true;
    stroke_figures(g, p, {figure});
    return Ok;
}

GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
    return GdipDrawRectangle(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}
