// GDI+ internals shared by the flat API's source files: the object records behind the opaque Gp* types,
// the live-object registry that makes stale pointers harmless, and the rasteriser and blender.
#pragma once
#include "win32/win32.h"
#include "platform/common/fixme.h"
#include "platform/common/surface.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace skinwin32::gdip {

// --- Library state ---
bool started();

// Every object the flat API hands out is registered with its kind; calls look pointers up before use,
// so a null, foreign or already deleted pointer gives InvalidParameter instead of a crash.
enum class Kind : uint8_t { Graphics, Brush, Pen, Path, Image, Font, StringFormat };
void register_object(const void* object, Kind kind);
void unregister_object(const void* object);
bool is_live(const void* object, Kind kind);

struct Graphics : GpGraphics {
    HDC dc = nullptr;
    Surface surface;
    std::vector<RECT> clip; // device coordinates, taken from the DC when the graphics was made
    POINT origin{0, 0};     // device offset of world (0, 0)
    SmoothingMode smoothing = SmoothingModeNone;
    PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
    TextRenderingHint textHint = TextRenderingHintSystemDefault;
    InterpolationMode interpolation = InterpolationModeBilinear;
    CompositingMode compositing = CompositingModeSourceOver;

    bool antialias() const {
        return smoothing == SmoothingModeAntiAlias || smoothing == SmoothingModeAntiAlias8x8 ||
               smoothing == SmoothingModeHighQuality;
    }
    // World x/y plus this gives the coordinate in which pixel i spans [i, i + 1).
    double pixel_shift() const {
        return (pixelOffset == PixelOffsetModeHalf || pixelOffset == PixelOffsetModeHighQuality) ? 0.0 : 0.5;
    }
};

struct SolidFill : GpSolidFill {
    ARGB color = 0;
};

struct Pen : GpPen {
    ARGB color = 0;
    REAL width = 1;
    Unit unit = UnitWorld;
    DashStyle dash = DashStyleSolid;
    PenAlignment alignment = PenAlignmentCenter;
};

struct Figure {
    std::vector<PointF> points;
    bool closed = false;
};

struct Path : GpPath {
    FillMode fillMode = FillModeAlternate;
    std::vector<Figure> figures;
    bool startNew = true; // the next added segment begins a new figure
};

struct Image : GpBitmap {
    int width = 0;
    int height = 0;
    bool animated = false;                     // GIF: frames along the time dimension
    std::vector<std::vector<uint32_t>> frames; // premultiplied B, G, R, A, width * height each
    std::vector<uint32_t> delays;              // hundredths of a second, one per frame (GIF only)
    UINT active = 0;
};

struct Font : GpFont {
    LOGFONTW logfont{};
    REAL emSize = 0; // pixels
    int style = FontStyleRegular;
};

struct StringFormat : GpStringFormat {
    INT flags = 0;
    StringAlignment align = StringAlignmentNear;
    StringAlignment lineAlign = StringAlignmentNear;
    StringTrimming trimming = StringTrimmingCharacter;
    bool typographic = false;
    LANGID language = 0;
};

// --- Pixels ---

// A device coordinate as an int, clamped far outside any surface so that extreme world coordinates
// cannot overflow the conversion.
inline int pixel_clamp(double v) {
    if (!(v > -1073741824.0))
        return -1073741824;
    if (!(v < 1073741824.0))
        return 1073741824;
    return static_cast<int>(v);
}

// Source-over of a straight-alpha ARGB colour, weighted by coverage (0..255), onto a premultiplied
// pixel. Each term is rounded to nearest on its own: src * a / 255 + dst * (255 - a) / 255.
inline uint32_t div255(uint32_t v) {
    return (v + 127) / 255;
}
inline uint32_t blend_color(uint32_t dst, ARGB color, uint32_t coverage) {
    uint32_t a = (color >> 24) & 0xFF;
    if (coverage != 255)
        a = div255(a * coverage);
    if (!a)
        return dst;
    if (a == 255)
        return 0xFF000000u | (color & 0x00FFFFFFu);
    uint32_t inv = 255 - a;
    uint32_t r = div255(((color >> 16) & 0xFF) * a) + div255(((dst >> 16) & 0xFF) * inv);
    uint32_t g = div255(((color >> 8) & 0xFF) * a) + div255(((dst >> 8) & 0xFF) * inv);
    uint32_t b = div255((color & 0xFF) * a) + div255((dst & 0xFF) * inv);
    uint32_t da = a + div255((dst >> 24) * inv);
    return (da << 24) | (r << 16) | (g << 8) | b;
}
// Source-over of a premultiplied pixel onto a premultiplied pixel.
inline uint32_t blend_premultiplied(uint32_t dst, uint32_t src) {
    uint32_t a = src >> 24;
    if (a == 255)
        return src;
    if (!a && !(src & 0x00FFFFFFu))
        return dst;
    uint32_t inv = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = ((src >> shift) & 0xFF) + div255(((dst >> shift) & 0xFF) * inv);
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

// A set of polygons filled by the non-zero rule, in device pixel space (pixel i spans [i, i + 1)).
struct Polygon {
    std::vector<PointF> points;
};

// Writes `color` through the graphics' clip: with anti-aliasing each pixel gets its covered fraction
// (sampled on 16 sub-rows with exact horizontal coverage); without, a pixel is painted when its centre
// is inside, with edges through a centre belonging to the right or bottom side.
void fill_polygons(Graphics* g, const std::vector<Polygon>& polygons, ARGB color, bool antialias);
// Axis-aligned rectangle in world coordinates (the fast path of fills).
void fill_rect(Graphics* g, double x, double y, double w, double h, ARGB color);
// The pixels (row, column) of a one-pixel aliased line through both end points (world coordinates), as
// thin pens draw it; only pixels on the surface are listed.
void thin_line_pixels(Graphics* g, double x1, double y1, double x2, double y2,
                      std::vector<std::pair<int, int>>& out);
// The colour of a live solid brush.
bool brush_color(const GpBrush* brush, ARGB* color);

// Strokes polylines with a pen (figures in world coordinates).
void stroke_figures(Graphics* g, const Pen* pen, const std::vector<Figure>& figures);
// Appends an elliptical arc to a point list, as GDI+ flattens it.
void append_arc(std::vector<PointF>& points, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);

} // namespace skinwin32::gdip

#define GDIP_FIXME_ONCE(msg) SKINWIN32_FIXME_ONCE("gdiplus", msg)
