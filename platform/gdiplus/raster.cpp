// Scan conversion for fills and strokes: axis-aligned rectangles, non-zero polygons with or without
// anti-aliasing, and one-pixel lines. Everything is written through the graphics' clip rectangles.
//
// Pixel model. Without anti-aliasing a pixel is painted when its centre (i + 0.5 in device space) lies
// inside the shape, a centre on a left or top edge counting as outside and one on a right or bottom edge
// as inside; for rectangles this is the same as rounding each edge to the nearest integer. With
// anti-aliasing the shape is shifted by the pixel offset mode (by half a pixel unless the mode is Half
// or HighQuality, so that pixel i covers world [i - 0.5, i + 0.5)) and each pixel gets the fraction of
// its area the shape covers: 16 sub-rows per pixel, exact horizontal coverage on each.
#include "platform/gdiplus/gdiplus_private.h"

#include <algorithm>
#include <cmath>

namespace skinwin32::gdip {
namespace {

constexpr int kSubRows = 16;

// A run of full-coverage pixels: the source terms are the same for every pixel and the destination
// term is a table lookup per channel, with the same rounding as blend_color.
void blend_solid(uint32_t* pixels, int count, ARGB color) {
    uint32_t a = color >> 24;
    if (count <= 0 || !a)
        return;
    if (a == 255) {
        std::fill(pixels, pixels + count, color);
        return;
    }
    uint32_t inv = 255 - a;
    uint8_t scaled[256];
    for (uint32_t v = 0; v < 256; ++v)
        scaled[v] = static_cast<uint8_t>(div255(v * inv));
    uint32_t r = div255(((color >> 16) & 0xFF) * a), g = div255(((color >> 8) & 0xFF) * a);
    uint32_t b = div255((color & 0xFF) * a);
    for (int i = 0; i < count; ++i) {
        uint32_t d = pixels[i];
        pixels[i] = ((a + scaled[d >> 24]) << 24) | ((r + scaled[(d >> 16) & 0xFF]) << 16) |
                    ((g + scaled[(d >> 8) & 0xFF]) << 8) | (b + scaled[d & 0xFF]);
    }
}

// Blends `color` into x0..x1-1 of row y, clipped; `coverage` (indexed from `base`) weights each pixel.
void blend_span(Graphics* g, int y, int x0, int x1, ARGB color, const float* coverage, int base) {
    const Surface& s = g->surface;
    if (!s.pixels || y < 0 || y >= s.height)
        return;
    for (const RECT& c : g->clip) {
        if (y < c.top || y >= c.bottom)
            continue;
        int a = std::max<int>(x0, c.left), b = std::min<int>(x1, c.right);
        uint32_t* row = s.pixels + static_cast<size_t>(y) * s.stride;
        if (!coverage) {
            blend_solid(row + a, b - a, color);
            continue;
        }
        for (int x = a; x < b; ++x) {
            uint32_t cov = 255;
            if (coverage) {
                float f = coverage[x - base];
                if (f <= 0)
                    continue;
                cov = f >= 1 ? 255 : static_cast<uint32_t>(f * 255 + 0.5f);
                if (!cov)
                    continue;
            }
            row[x] = blend_color(row[x], color, cov);
        }
    }
}

struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

struct Bounds {
    int left, top, right, bottom;
};

// The part of the surface the clip lets through, as one box (rows outside it need no work).
Bounds clip_bounds(const Graphics* g) {
    Bounds b{0, 0, 0, 0};
    bool first = true;
    for (const RECT& c : g->clip) {
        if (first) {
            b = {c.left, c.top, c.right, c.bottom};
            first = false;
        } else {
            b.left = std::min<int>(b.left, c.left);
            b.top = std::min<int>(b.top, c.top);
            b.right = std::max<int>(b.right, c.right);
            b.bottom = std::max<int>(b.bottom, c.bottom);
        }
    }
    return b;
}

// Crossings of the edges with the horizontal line at y, sorted, as (x, direction) pairs.
void crossings(const std::vector<Edge>& edges, double y, bool topInclusive,
               std::vector<std::pair<double, int>>& out) {
    out.clear();
    for (const Edge& e : edges) {
        bool inside = topInclusive ? (y >= e.y0 && y < e.y1) : (y > e.y0 && y <= e.y1);
        if (!inside)
            continue;
        double t = (y - e.y0) / (e.y1 - e.y0);
        out.emplace_back(e.x0 + t * (e.x1 - e.x0), e.dir);
    }
    std::sort(out.begin(), out.end());
}

} // namespace

void fill_rect(Graphics* g, double x, double y, double w, double h, ARGB color) {
    if (!g->surface.pixels || !(w > 0) || !(h > 0) || !((color >> 24) & 0xFF))
        return;
    double x0 = x + g->origin.x, y0 = y + g->origin.y;
    double x1 = x0 + w, y1 = y0 + h;
    Bounds b = clip_bounds(g);
    if (!g->antialias()) {
        int l = pixel_clamp(std::max<double>(std::floor(x0 + 0.5), b.left));
        int r = pixel_clamp(std::min<double>(std::floor(x1 + 0.5), b.right));
        int t = pixel_clamp(std::max<double>(std::floor(y0 + 0.5), b.top));
        int bo = pixel_clamp(std::min<double>(std::floor(y1 + 0.5), b.bottom));
        for (int row = t; row < bo; ++row)
            blend_span(g, row, l, r, color, nullptr, 0);
        return;
    }
    double shift = g->pixel_shift();
    x0 += shift, x1 += shift, y0 += shift, y1 += shift;
    int l = pixel_clamp(std::max<double>(std::floor(x0), b.left));
    int r = pixel_clamp(std::min<double>(std::ceil(x1), b.right));
    int t = pixel_clamp(std::max<double>(std::floor(y0), b.top));
    int bo = pixel_clamp(std::min<double>(std::ceil(y1), b.bottom));
    if (l >= r || t >= bo)
        return;
    std::vector<float> xcov(static_cast<size_t>(r - l));
    for (int i = l; i < r; ++i)
        xcov[static_cast<size_t>(i - l)] =
            static_cast<float>(std::min<double>(x1, i + 1) - std::max<double>(x0, i));
    std::vector<float> cov(xcov.size());
    for (int row = t; row < bo; ++row) {
        float ycov = static_cast<float>(std::min<double>(y1, row + 1) - std::max<double>(y0, row));
        for (size_t i = 0; i < cov.size(); ++i)
            cov[i] = xcov[i] * ycov;
        blend_span(g, row, l, r, color, cov.data(), l);
    }
}

void fill_polygons(Graphics* g, const std::vector<Polygon>& polygons, ARGB color, bool antialias) {
    if (!g->surface.pixels || !((color >> 24) & 0xFF))
        return;
    double shift = antialias ? g->pixel_shift() : 0.0;
    std::vector<Edge> edges;
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (const Polygon& p : polygons) {
        size_t n = p.points.size();
        if (n < 3)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const PointF& a = p.points[i];
            const PointF& c = p.points[(i + 1) % n];
            double ax = a.X + g->origin.x + shift, ay = a.Y + g->origin.y + shift;
            double cx = c.X + g->origin.x + shift, cy = c.Y + g->origin.y + shift;
            if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(cx) || !std::isfinite(cy))
                return;
            minX = std::min({minX, ax, cx}), maxX = std::max({maxX, ax, cx});
            minY = std::min({minY, ay, cy}), maxY = std::max({maxY, ay, cy});
            if (ay == cy)
                continue;
            if (ay < cy)
                edges.push_back({ax, ay, cx, cy, 1});
            else
                edges.push_back({cx, cy, ax, ay, -1});
        }
    }
    if (edges.empty())
        return;
    Bounds b = clip_bounds(g);
    int left = pixel_clamp(std::max<double>(std::floor(minX) - 1, b.left));
    int right = pixel_clamp(std::min<double>(std::ceil(maxX) + 1, b.right));
    int top = pixel_clamp(std::max<double>(std::floor(minY) - 1, b.top));
    int bottom = pixel_clamp(std::min<double>(std::ceil(maxY) + 1, b.bottom));
    if (left >= right || top >= bottom)
        return;
    std::vector<std::pair<double, int>> xs;
    std::vector<float> cov(static_cast<size_t>(right - left));
    for (int row = top; row < bottom; ++row) {
        if (!antialias) {
            crossings(edges, row + 0.5, false, xs);
            int winding = 0;
            for (size_t k = 0; k + 1 < xs.size(); ++k) {
                winding += xs[k].second;
                if (!winding)
                    continue;
                // Centres strictly right of the left crossing and at or left of the right one.
                int a = pixel_clamp(std::floor(xs[k].first - 0.5)) + 1;
                int c = pixel_clamp(std::floor(xs[k + 1].first - 0.5)) + 1;
                blend_span(g, row, std::max(a, left), std::min(c, right), color, nullptr, 0);
            }
            continue;
        }
        std::fill(cov.begin(), cov.end(), 0.0f);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            crossings(edges, row + (sub + 0.5) / kSubRows, true, xs);
            int winding = 0;
            for (size_t k = 0; k + 1 < xs.size(); ++k) {
                winding += xs[k].second;
                if (!winding)
                    continue;
                double xa = std::max<double>(xs[k].first, left),
                       xb = std::min<double>(xs[k + 1].first, right);
                if (xb <= xa)
                    continue;
                any = true;
                const float w = 1.0f / kSubRows;
                int ia = static_cast<int>(std::floor(xa)), ib = static_cast<int>(std::floor(xb));
                if (ia == ib) {
                    cov[static_cast<size_t>(ia - left)] += static_cast<float>(xb - xa) * w;
                    continue;
                }
                cov[static_cast<size_t>(ia - left)] += static_cast<float>(ia + 1 - xa) * w;
                for (int i = ia + 1; i < ib; ++i)
                    cov[static_cast<size_t>(i - left)] += w;
                if (ib < right)
                    cov[static_cast<size_t>(ib - left)] += static_cast<float>(xb - ib) * w;
            }
        }
        if (any)
            blend_span(g, row, left, right, color, cov.data(), left);
    }
}

void thin_line_pixels(Graphics* g, double x1, double y1, double x2, double y2,
                      std::vector<std::pair<int, int>>& out) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    // Far outside the 16-bit range the line cannot touch a surface; keeps the step count bounded.
    if (std::fabs(x1) > 1e6 || std::fabs(y1) > 1e6 || std::fabs(x2) > 1e6 || std::fabs(y2) > 1e6) {
        GDIP_FIXME_ONCE("lines with end points beyond one million pixels are not drawn");
        return;
    }
    long ax = static_cast<long>(std::floor(x1 + g->origin.x + 0.5)),
         ay = static_cast<long>(std::floor(y1 + g->origin.y + 0.5));
    long bx = static_cast<long>(std::floor(x2 + g->origin.x + 0.5)),
         by = static_cast<long>(std::floor(y2 + g->origin.y + 0.5));
    long dx = std::labs(bx - ax), dy = std::labs(by - ay);
    long steps = std::max(dx, dy);
    for (long k = 0; k <= steps; ++k) {
        long x, y;
        if (!steps) {
            x = ax, y = ay;
        } else if (dx >= dy) {
            x = ax + (bx > ax ? k : -k);
            // Nearest row to the exact line, ties rounding down.
            double fy = ay + static_cast<double>(by - ay) * k / steps;
            y = static_cast<long>(std::ceil(fy - 0.5));
        } else {
            y = ay + (by > ay ? k : -k);
            double fx = ax + static_cast<double>(bx - ax) * k / steps;
            x = static_cast<long>(std::ceil(fx - 0.5));
        }
        if (x < 0 || y < 0 || x >= g->surface.width || y >= g->surface.height)
            continue;
        out.emplace_back(static_cast<int>(y), static_cast<int>(x));
    }
}

} // namespace skinwin32::gdip
