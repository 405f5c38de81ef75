// The gdi32 object model shared by gdi32's drawing calls and its text engine: the handle table, the object
// records, device contexts, regions and the clip a drawing call must honour. Other areas see only what
// gdi32 offers through platform/common (surface.h, dc_target.h, freetype_font.h, alphablend.h).
//
// How another area draws into a DC:
//
//     DcObject* dc = gdi_get_dc(hdc);                 // null for a null, stale or foreign handle
//     Surface surface;
//     if (!dc || !gdi_dc_target(dc, &surface)) return failure;
//     std::vector<RECT> clip = gdi_dc_clip_rects(dc, surface);   // device coordinates, non-overlapping
//     for each RECT c in clip (∩ the rectangle you are about to touch):
//         write premultiplied B, G, R, A pixels into surface.pixels[y * surface.stride + x]
//
// Logical coordinates become device coordinates with gdi_dc_to_device (viewport/window origins). Pixels
// outside every clip rectangle are never written. Everything runs on the GUI thread; nothing is locked.
#pragma once
#include "platform/common/dc_target.h"
#include "platform/common/fixme.h"
#include "platform/common/surface.h"
#include "win32/gdi32.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace skinwin32 {

// ---------------------------------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------------------------------

// A set of pixels kept as y-x banded rectangles: sorted by top, then left; rectangles of one band share
// top and bottom and never touch or overlap horizontally; bands never overlap vertically, and two
// vertically adjacent bands with identical spans are merged. Empty rectangles are never stored. This
// canonical form makes equality a plain comparison of the rectangle lists.
struct Region {
    std::vector<RECT> rects;
    RECT extents{0, 0, 0, 0}; // bounding box; all zero when empty

    void set_empty();
    void set_rect(int left, int top, int right, int bottom); // normalises swapped coordinates
    bool empty() const { return rects.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int complexity() const;
    bool contains(int x, int y) const;
    bool intersects(const RECT& r) const;
    void offset(int dx, int dy);
    bool equals(const Region& other) const;

    // The result of `mode` (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY) on a and b; b is ignored for
    // RGN_COPY. Unknown modes give an empty region and false.
    static bool combine(Region& out, const Region& a, const Region& b, int mode);
    // The same by the general band sweep, without the shortcut for two rectangles (kept for the test that
    // proves both agree).
    static bool combine_banded(Region& out, const Region& a, const Region& b, int mode);
    // Builds the canonical form from arbitrary (possibly overlapping) rectangles.
    static Region from_rects(const std::vector<RECT>& rects);
    // The same by a union per rectangle, without the shortcut for rectangles that share no row (kept for
    // the test that proves both agree).
    static Region from_rects_by_union(const std::vector<RECT>& rects);
    void intersect_rect(const RECT& r);
};

// ---------------------------------------------------------------------------------------------------
// Objects and the handle table
// ---------------------------------------------------------------------------------------------------

enum class GdiKind : uint8_t { Bitmap, Brush, Pen, Font, Region, Dc };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const GdiKind kind;
    bool stock = false;          // never deleted
    int selected = 0;            // number of DCs (and saved DC states) that hold it selected
    bool delete_pending = false; // DeleteObject while selected: freed when the last holder lets go
    bool charged = false;        // counts against the program's quota (see gdi_alloc_handle)
    HGDIOBJ handle = nullptr;
};

// A bitmap: DIB sections, compatible bitmaps and CreateBitmap bitmaps. `bits` points at the TOP row and
// `stride` is the signed distance in bytes from one row to the row below it: negative for a bottom-up DIB
// section, whose memory (and the pointer its creator got) starts with the bottom row. Surfaces made from
// a bottom-up bitmap carry the negative stride too; index pixels as pixels[y * stride + x] with signed
// arithmetic and never assume stride > 0.
struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(GdiKind::Bitmap) {}
    ~BitmapObject() override;
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0;            // bytes from a row to the row below it
    uint8_t* buffer = nullptr; // owned allocation, zeroed at creation; what the creator's pointer sees
    uint8_t* bits = nullptr;   // the top row
    bool dib = false;          // created by CreateDIBSection
    bool bottom_up = false;    // DIB section created with a positive height
    BITMAPINFOHEADER dib_header{};
    HDC selected_into = nullptr; // a bitmap lives in at most one DC
    // The pixels as a Surface when the bitmap is 32 bits per pixel.
    bool surface(Surface* out) const;
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(GdiKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    bool dc_brush = false; // the DC_BRUSH stock object: uses the DC's brush colour
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(GdiKind::Pen) {}
    UINT style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    bool dc_pen = false;
};

// A font as gdi32 knows it: the description. The text engine realises it lazily and keeps what it built
// in `realized`; `destroy_realized` (set by whoever fills `realized`) releases it when the font goes. For
// stock fonts that is at process exit, during static destruction: the hook must not rely on other statics.
struct FontObject : GdiObject {
    FontObject() : GdiObject(GdiKind::Font) {}
    ~FontObject() override {
        if (realized && destroy_realized)
            destroy_realized(realized);
    }
    LOGFONTW logfont{};
    void* realized = nullptr;
    void (*destroy_realized)(void*) = nullptr;
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(GdiKind::Region) {}
    Region region;
};

// Everything SaveDC keeps and RestoreDC brings back.
struct DcState {
    HBITMAP bitmap = nullptr; // memory DCs only
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    int stretch_mode = BLACKONWHITE;
    int rop2 = R2_COPYPEN;
    UINT text_align = 0;
    COLORREF dc_brush_color = RGB(255, 255, 255);
    COLORREF dc_pen_color = RGB(0, 0, 0);
    POINT current{0, 0};      // logical
    POINT viewport_org{0, 0}; // device offset added to logical coordinates
    POINT window_org{0, 0};   // logical offset subtracted
    POINT brush_org{0, 0};
    std::shared_ptr<Region> clip; // device coordinates; null: no clip region
};

struct DcObject : GdiObject {
    DcObject() : GdiObject(GdiKind::Dc) {}
    bool memory = true;   // memory DC (CreateCompatibleDC) vs window/display DC
    bool display = false; // CreateDCW("DISPLAY"): draws nowhere
    HWND window = nullptr;
    Surface* window_surface = nullptr; // owned by user32; read at every call (it may be resized)
    std::unique_ptr<Region> visible;   // window DCs: device coordinates; null: the whole surface
    DcState state;
    std::vector<DcState> saved; // SaveDC stack, oldest first
};

// Takes ownership of `object`, gives it a handle and returns it; null with ERROR_NOT_ENOUGH_MEMORY when the
// program's quota (or the table) is full.
HGDIOBJ gdi_alloc_handle(GdiObject* object);
// The live object behind a handle, or null for null, stale, foreign or deleted handles.
GdiObject* gdi_get_object(HGDIOBJ handle);
// As gdi_get_object, but only when the object is of the given kind.
GdiObject* gdi_get_object(HGDIOBJ handle, GdiKind kind);
// Removes the handle and deletes the object (stock objects are kept).
void gdi_free_handle(HGDIOBJ handle);

inline DcObject* gdi_get_dc(HDC h) {
    return static_cast<DcObject*>(gdi_get_object(h, GdiKind::Dc));
}
inline BitmapObject* gdi_get_bitmap(HGDIOBJ h) {
    return static_cast<BitmapObject*>(gdi_get_object(h, GdiKind::Bitmap));
}
inline BrushObject* gdi_get_brush(HGDIOBJ h) {
    return static_cast<BrushObject*>(gdi_get_object(h, GdiKind::Brush));
}
inline PenObject* gdi_get_pen(HGDIOBJ h) {
    return static_cast<PenObject*>(gdi_get_object(h, GdiKind::Pen));
}
inline FontObject* gdi_get_font(HGDIOBJ h) {
    return static_cast<FontObject*>(gdi_get_object(h, GdiKind::Font));
}
inline RegionObject* gdi_get_region(HGDIOBJ h) {
    return static_cast<RegionObject*>(gdi_get_object(h, GdiKind::Region));
}

// Selection bookkeeping: an object selected into a DC (or held by a saved state) survives DeleteObject
// until it is released.
void gdi_retain(HGDIOBJ handle);
void gdi_release(HGDIOBJ handle);

// The stock object of GetStockObject(index) (created on first use); kDefaultBitmapIndex gives the 1 × 1
// monochrome bitmap every memory DC starts with.
constexpr int kDefaultBitmapIndex = 20;
HGDIOBJ gdi_stock_object(int index);

// ---------------------------------------------------------------------------------------------------
// Device contexts: target pixels and clip
// ---------------------------------------------------------------------------------------------------

// The pixels a DC draws into: the selected 32-bit bitmap of a memory DC or the window surface. False for
// DCs that have no 32-bit target (a memory DC with its default 1 × 1 monochrome bitmap, a display DC).
bool gdi_dc_target(DcObject* dc, Surface* out);

// The effective clip in device coordinates: clip region ∩ visible region ∩ surface bounds, as
// non-overlapping rectangles in banded order (empty when nothing can be drawn).
std::vector<RECT> gdi_dc_clip_rects(DcObject* dc, const Surface& surface);
// The same as a region.
Region gdi_dc_clip_region(DcObject* dc, const Surface& surface);
// The device rectangle the DC can address (the selected bitmap's or the window surface's size).
RECT gdi_dc_bounds(DcObject* dc);
// clip ∩ visible ∩ bounds, device coordinates (what GetClipBox reports, before the logical shift).
Region gdi_dc_effective_region(DcObject* dc);

// Logical → device and back (viewport and window origins only; the mapping mode is always MM_TEXT).
// Coordinates anywhere in the int range stay in it: sums past its ends are clamped instead of wrapping.
inline LONG gdi_clamp_coord(int64_t v) {
    return LONG(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
inline POINT gdi_dc_to_device(const DcObject* dc, int x, int y) {
    return POINT{gdi_clamp_coord(int64_t(x) - dc->state.window_org.x + dc->state.viewport_org.x),
                 gdi_clamp_coord(int64_t(y) - dc->state.window_org.y + dc->state.viewport_org.y)};
}
// The rectangle from (x, y) spanning (width, height), clamped to the int range.
inline RECT gdi_clamped_rect(int64_t x, int64_t y, int64_t width, int64_t height) {
    return RECT{gdi_clamp_coord(x), gdi_clamp_coord(y), gdi_clamp_coord(x + width),
                gdi_clamp_coord(y + height)};
}
inline RECT gdi_dc_rect_to_device(const DcObject* dc, const RECT& r) {
    POINT a = gdi_dc_to_device(dc, r.left, r.top);
    POINT b = gdi_dc_to_device(dc, r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}
inline POINT gdi_dc_device_offset(const DcObject* dc) {
    return POINT{dc->state.viewport_org.x - dc->state.window_org.x,
                 dc->state.viewport_org.y - dc->state.window_org.y};
}

// Fills `r` (device coordinates) with one premultiplied pixel value inside the DC's effective clip.
void gdi_fill_device_rect(DcObject* dc, const Surface& surface, const RECT& r, uint32_t pixel);

// --- Drawing helpers shared by gdi32's own calls ---

// Plots the pixels of the DC's pen (solid or styled, one pixel wide) inside the effective clip.
struct PenPlotter {
    DcObject* dc = nullptr;
    Surface surface;
    Region clip;
    uint32_t pixel = 0;
    uint32_t gap_pixel = 0; // gaps of styled pens in OPAQUE background mode
    bool fill_gaps = false;
    const int* runs = nullptr; // on/off run lengths; null for solid
    int run_count = 0;
    int run = 0;
    int run_left = 0;
    void plot(int x, int y);
};
// False when the pen draws nothing (null pen, no 32-bit target).
bool gdi_pen_plotter(DcObject* dc, PenPlotter* plotter);
// A line in device coordinates, the end point excluded.
void gdi_draw_line(PenPlotter& plotter, int x0, int y0, int x1, int y1);
// The pixel a brush paints in this DC; false for null brushes.
bool gdi_brush_pixel(DcObject* dc, HBRUSH brush, uint32_t* out);
// Nearest-neighbour source index for destination index i when stretching src_len pixels to dst_len
// along a row (vertical false) or down a column. Any index and lengths up to 2^31 are exact.
int gdi_stretch_source_index(int64_t i, int64_t dst_len, int64_t src_len, bool vertical);
// The rounded-rectangle region CreateRoundRectRgn makes, into `out`. Corner ellipses are rasterised row by
// row in 64-bit arithmetic that stays exact up to kMaxRoundRectEllipse pixels a side; past that (after the
// ellipse is clamped to the rectangle) nothing is built and the result is false.
constexpr int kMaxRoundRectEllipse = 65536;
bool gdi_round_rect_region(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height,
                           Region& out);

// GDI's own drawing (brushes, pens, blits of opaque colours) writes a COLORREF as B, G, R with the alpha
// byte 0, as Windows does on a 32-bit DIB.
inline uint32_t gdi_colorref_pixel(COLORREF c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
}

// --- Small rectangle helpers (the user32 ones belong to another library) ---
inline bool gdi_rect_empty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
inline RECT gdi_rect_intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (gdi_rect_empty(r))
        r = RECT{0, 0, 0, 0};
    return r;
}

#define GDI_FIXME_ONCE(msg) SKINWIN32_FIXME_ONCE("gdi32", msg)

} // namespace skinwin32
