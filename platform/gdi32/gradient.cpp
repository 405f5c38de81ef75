// GradientFill (msimg32): linear colour ramps across rectangles, 16 bits per channel in, 8 bits out.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>

using namespace skinwin32;

namespace {

// Colour of position i of n along the ramp from a to b (16-bit channels), reduced to 8 bits. The weighted
// sum rounds down also on falling ramps (a + (b - a) * i / n would round those up).
inline uint32_t ramp(uint32_t a, uint32_t b, int64_t i, int64_t n) {
    int64_t v = (int64_t(a) * (n - i) + int64_t(b) * i) / n;
    return uint32_t(v >> 8) & 0xFF;
}

inline uint32_t ramp_pixel(const TRIVERTEX& a, const TRIVERTEX& b, int64_t i, int64_t n) {
    return ramp(a.Blue, b.Blue, i, n) | (ramp(a.Green, b.Green, i, n) << 8) |
           (ramp(a.Red, b.Red, i, n) << 16) | (ramp(a.Alpha, b.Alpha, i, n) << 24);
}

} // namespace

BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX vertices, ULONG count, PVOID meshes, ULONG mesh_count,
                         ULONG mode) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!vertices || !meshes || mode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        GDI_FIXME_ONCE("GradientFill: triangle meshes are not supported");
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Surface s;
    if (!gdi_dc_target(dc, &s)) {
        GDI_FIXME_ONCE("GradientFill: only 32-bit targets are supported");
        return FALSE;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(meshes);
    for (ULONG m = 0; m < mesh_count; ++m) {
        if (rects[m].UpperLeft >= count || rects[m].LowerRight >= count) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    std::vector<RECT> clip = gdi_dc_clip_rects(dc, s);
    for (ULONG m = 0; m < mesh_count; ++m) {
        TRIVERTEX a = vertices[rects[m].UpperLeft];
        TRIVERTEX b = vertices[rects[m].LowerRight];
        POINT pa = gdi_dc_to_device(dc, a.x, a.y);
        POINT pb = gdi_dc_to_device(dc, b.x, b.y);
        a.x = pa.x, a.y = pa.y, b.x = pb.x, b.y = pb.y;
        // The ramp runs from the vertex with the smaller coordinate along its axis to the other one.
        bool vertical = mode == GRADIENT_FILL_RECT_V;
        if (vertical ? a.y > b.y : a.x > b.x)
            std::swap(a, b);
        RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (gdi_rect_empty(r))
            continue;
        int64_t n = vertical ? r.bottom - r.top : r.right - r.left;
        for (const RECT& c : clip) {
            RECT q = gdi_rect_intersect(c, r);
            for (int y = q.top; y < q.bottom; ++y) {
                uint32_t* row = s.pixels + ptrdiff_t(y) * s.stride;
                if (vertical) {
                    uint32_t pixel = ramp_pixel(a, b, y - r.top, n);
                    for (int x = q.left; x < q.right; ++x)
                        row[x] = pixel;
                } else {
                    for (int x = q.left; x < q.right; ++x)
                        row[x] = ramp_pixel(a, b, x - r.left, n);
                }
            }
        }
    }
    return TRUE;
}
