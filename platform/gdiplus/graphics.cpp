// Graphics objects on device contexts and their rendering settings.
#include "platform/common/dc_target.h"
#include "platform/gdiplus/gdiplus_private.h"

using namespace skinwin32;
using namespace skinwin32::gdip;

namespace {
Graphics* as_graphics(GpGraphics* graphics) {
    return is_live(graphics, Kind::Graphics) ? static_cast<Graphics*>(graphics) : nullptr;
}
} // namespace

// The graphics takes a snapshot of the DC: its target pixels, its origin and its clip as they are now.
// Changing the DC's clip afterwards does not affect the graphics, as with the system's GDI+.
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
    if (!graphics)
        return InvalidParameter;
    *graphics = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    if (!hdc)
        return OutOfMemory; // what the system answers for a null DC
    // A DC without 32-bit pixels (a display DC, a memory DC without a DIB) gives no pixels: drawing goes
    // nowhere.
    DcTarget target;
    if (!gdi_dc_draw_target(hdc, &target))
        return OutOfMemory;
    auto* g = new Graphics;
    g->dc = hdc;
    g->surface = target.surface;
    g->clip = std::move(target.clip);
    g->origin = target.origin;
    register_object(g, Kind::Graphics);
    *graphics = g;
    return Ok;
}

GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics) {
    Graphics* g = as_graphics(graphics);
    if (!g)
        return InvalidParameter;
    unregister_object(g);
    delete g;
    return Ok;
}

GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
    Graphics* g = as_graphics(graphics);
    if (!g || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return InvalidParameter;
    g->smoothing = mode;
    return Ok;
}

GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
    Graphics* g = as_graphics(graphics);
    if (!g || !mode)
        return InvalidParameter;
    *mode = g->smoothing;
    return Ok;
}

GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
    Graphics* g = as_graphics(graphics);
    if (!g || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return InvalidParameter;
    g->pixelOffset = mode;
    return Ok;
}

GpStatus WINAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode) {
    Graphics* g = as_graphics(graphics);
    if (!g || !mode)
        return InvalidParameter;
    *mode = g->pixelOffset;
    return Ok;
}

GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
    Graphics* g = as_graphics(graphics);
    if (!g || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return InvalidParameter;
    g->textHint = hint;
    return Ok;
}

GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint) {
    Graphics* g = as_graphics(graphics);
    if (!g || !hint)
        return InvalidParameter;
    *hint = g->textHint;
    return Ok;
}

GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
    Graphics* g = as_graphics(graphics);
    if (!g || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return InvalidParameter;
    if (mode == InterpolationModeNearestNeighbor || mode == InterpolationModeBicubic ||
        mode == InterpolationModeHighQualityBicubic)
        GDIP_FIXME_ONCE("every interpolation mode scales images bilinearly");
    g->interpolation = mode;
    return Ok;
}

GpStatus WINAPI GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode) {
    Graphics* g = as_graphics(graphics);
    if (!g || (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy))
        return InvalidParameter;
    if (mode == CompositingModeSourceCopy)
        GDIP_FIXME_ONCE("source-copy compositing draws as source-over");
    g->compositing = mode;
    return Ok;
}
