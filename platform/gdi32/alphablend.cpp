// AlphaBlend (msimg32): source-over compositing of premultiplied pixels, with a constant alpha.
#include "platform/common/alphablend.h"
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>
#include <vector>

namespace skinwin32 {

// The arithmetic, channel by channel (c is blue, green, red or alpha; all values 0..255):
//
//   per-pixel alpha (AC_SRC_ALPHA):
//     1. the source is scaled by the constant alpha K unless K is 255:  s = (s × K + 127) / 255
//     2. source-over on premultiplied values:  d = s + (d × (255 − s.a) + 127) / 255, clamped to 255
//   constant alpha only:
//     d = (s × K + d × (255 − K) + 127) / 255   (the alpha byte too)
//
// "/ 255 with + 127" is rounding to nearest, which is what Windows produces; the divisions by 255 are
// done exactly with the (x + 1 + (x >> 8)) >> 8 identity, valid for 0 ≤ x < 65535 + 127.
//
// The plain kernel below is the reference: the vector kernels (alphablend_x86.cpp) must give the same
// bytes for every input, which the tests check over every (channel, alpha, destination) triple.
namespace {

inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline uint32_t scale_pixel(uint32_t p, uint32_t k) {
    uint32_t b = div255((p & 0xFF) * k + 127);
    uint32_t g = div255(((p >> 8) & 0xFF) * k + 127);
    uint32_t r = div255(((p >> 16) & 0xFF) * k + 127);
    uint32_t a = div255((p >> 24) * k + 127);
    return b | (g << 8) | (r << 16) | (a << 24);
}

inline uint32_t blend_per_pixel(uint32_t d, uint32_t s) {
    uint32_t sa = s >> 24;
    if (sa == 255)
        return s;
    uint32_t inv = 255 - sa;
    uint32_t b = (s & 0xFF) + div255((d & 0xFF) * inv + 127);
    uint32_t g = ((s >> 8) & 0xFF) + div255(((d >> 8) & 0xFF) * inv + 127);
    uint32_t r = ((s >> 16) & 0xFF) + div255(((d >> 16) & 0xFF) * inv + 127);
    uint32_t a = sa + div255((d >> 24) * inv + 127);
    // Non-premultiplied input (a colour channel above alpha) may overflow: saturate like Windows.
    b = b > 255 ? 255 : b;
    g = g > 255 ? 255 : g;
    r = r > 255 ? 255 : r;
    a = a > 255 ? 255 : a;
    return b | (g << 8) | (r << 16) | (a << 24);
}

inline uint32_t blend_constant(uint32_t d, uint32_t s, uint32_t k) {
    uint32_t inv = 255 - k;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = div255(((s >> shift) & 0xFF) * k + ((d >> shift) & 0xFF) * inv + 127);
        out |= c << shift;
    }
    return out;
}

BlendPath best_supported_path() {
    if (blend_path_supported(BlendPath::kAvx2))
        return BlendPath::kAvx2;
    if (blend_path_supported(BlendPath::kSse2))
        return BlendPath::kSse2;
    return BlendPath::kScalar;
}

BlendPath& active_path() {
    static BlendPath path = best_supported_path();
    return path;
}

} // namespace

void blend_row_scalar(uint32_t* dst, const uint32_t* src, size_t n, uint32_t k, bool per_pixel) {
    if (per_pixel && k == 255) {
        for (size_t i = 0; i < n; ++i)
            dst[i] = blend_per_pixel(dst[i], src[i]);
    } else if (per_pixel) {
        for (size_t i = 0; i < n; ++i)
            dst[i] = blend_per_pixel(dst[i], scale_pixel(src[i], k));
    } else {
        for (size_t i = 0; i < n; ++i)
            dst[i] = blend_constant(dst[i], src[i], k);
    }
}

BlendRowFn blend_row_kernel(BlendPath path) {
    switch (path) {
    case BlendPath::kScalar:
        return blend_row_scalar;
    case BlendPath::kSse2: {
        static const BlendRowFn sse2 = blend_row_sse2_kernel();
        return sse2;
    }
    case BlendPath::kAvx2: {
        static const BlendRowFn avx2 = blend_row_avx2_kernel();
        return avx2;
    }
    }
    return nullptr;
}

bool blend_path_supported(BlendPath path) {
    return blend_row_kernel(path) != nullptr;
}

BlendPath blend_active_path() {
    return active_path();
}

BlendPath blend_set_active_path(BlendPath path) {
    BlendPath before = active_path();
    if (blend_path_supported(path))
        active_path() = path;
    return before;
}

} // namespace skinwin32

using namespace skinwin32;

BOOL WINAPI AlphaBlend(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int swidth,
                       int sheight, BLENDFUNCTION blend) {
    DcObject* dst = gdi_get_dc(hdst);
    DcObject* src = gdi_get_dc(hsrc);
    if (!dst)
        SetLastError(ERROR_INVALID_HANDLE);
    if (!dst || !src) {
        return FALSE;
    }
    // BlendOp and BlendFlags are not checked: AC_SRC_OVER is the only operation there is.
    if (width < 0 || height < 0 || swidth < 0 || sheight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Surface ds, ss;
    if (!gdi_dc_target(dst, &ds) || !gdi_dc_target(src, &ss)) {
        GDI_FIXME_ONCE("AlphaBlend: only 32-bit source and destination surfaces are supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINT d0 = gdi_dc_to_device(dst, x, y);
    POINT s0 = gdi_dc_to_device(src, sx, sy);
    // The source rectangle must lie inside the source surface.
    if (s0.x < 0 || s0.y < 0 || int64_t(s0.x) + swidth > ss.width || int64_t(s0.y) + sheight > ss.height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width == 0 || height == 0 || swidth == 0 || sheight == 0)
        return TRUE;
    // Blending a surface onto an overlapping part of itself is refused.
    RECT dst_rect = gdi_clamped_rect(d0.x, d0.y, width, height);
    if (ds.pixels == ss.pixels && dst_rect.left < s0.x + swidth && s0.x < dst_rect.right &&
        dst_rect.top < s0.y + sheight && s0.y < dst_rect.bottom) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint32_t k = blend.SourceConstantAlpha;
    bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    BlendRowFn blend_row = blend_row_kernel(blend_active_path());

    // Only destination pixels inside a clip rectangle are mapped, however large the extents. Unstretched
    // rows are blended straight from the source; stretched ones are first gathered into a row of their own
    // so that every case runs through the same kernel.
    bool stretch_x = width != swidth;
    std::vector<int> map_x;
    std::vector<uint32_t> gathered;
    for (const RECT& c : gdi_dc_clip_rects(dst, ds)) {
        RECT q = gdi_rect_intersect(c, dst_rect);
        if (q.right <= q.left || q.bottom <= q.top)
            continue;
        size_t n = size_t(q.right - q.left);
        if (stretch_x) {
            map_x.resize(n);
            gathered.resize(n);
            for (int xx = q.left; xx < q.right; ++xx)
                map_x[size_t(xx - q.left)] =
                    s0.x + int(gdi_stretch_source_index(int64_t(xx) - d0.x, width, swidth, false));
        }
        for (int yy = q.top; yy < q.bottom; ++yy) {
            int64_t row = int64_t(yy) - d0.y;
            int sy_row =
                s0.y + int(height == sheight ? row : gdi_stretch_source_index(row, height, sheight, true));
            const uint32_t* srow = ss.pixels + ptrdiff_t(sy_row) * ss.stride;
            const uint32_t* s;
            if (stretch_x) {
                for (size_t i = 0; i < n; ++i)
                    gathered[i] = srow[map_x[i]];
                s = gathered.data();
            } else {
                s = srow + s0.x + ptrdiff_t(int64_t(q.left) - d0.x);
            }
            blend_row(ds.pixels + ptrdiff_t(yy) * ds.stride + q.left, s, n, k, per_pixel);
        }
    }
    return TRUE;
}
