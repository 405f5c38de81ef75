// Paths (figures of lines and arcs) and the stroker that turns pen strokes into polygons.
//
// Stroking, in passes:
//  1. Inset pens wider than one pixel move each closed figure inwards by half the pen width, so the
//     stroke lies inside the figure (a one-pixel pen has nowhere to move and stays centred).
//  2. Dashed pens cut each figure into the "on" pieces of the pattern, measured in pen widths and
//     running on across the figure's corners.
//  3. A one-pixel pen without anti-aliasing draws each piece as connected single-pixel lines through
//     both end points; every touched pixel is blended once.
//  4. Otherwise each segment becomes a quadrilateral half the width to either side (flat caps) and each
//     corner a mitred wedge (bevelled past a miter limit of 10); the pieces are filled together with the
//     non-zero rule, so overlaps are painted once.
#include "platform/gdiplus/gdiplus_private.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace skinwin32::gdip {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMiterLimit = 10.0;

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s};
}
double cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
double length(Vec a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
Vec perp_unit(Vec d) {
    double l = length(d);
    return l > 0 ? Vec{-d.y / l, d.x / l} : Vec{0, 0};
}
PointF to_point(Vec v) {
    return PointF(static_cast<REAL>(v.x), static_cast<REAL>(v.y));
}
Vec to_vec(const PointF& p) {
    return {p.X, p.Y};
}

std::vector<Vec> cleaned(const std::vector<PointF>& points, bool closed) {
    std::vector<Vec> out;
    for (const PointF& p : points) {
        Vec v = to_vec(p);
        if (out.empty() || std::fabs(out.back().x - v.x) > 1e-9 || std::fabs(out.back().y - v.y) > 1e-9)
            out.push_back(v);
    }
    if (closed && out.size() > 1 && std::fabs(out.front().x - out.back().x) < 1e-9 &&
        std::fabs(out.front().y - out.back().y) < 1e-9)
        out.pop_back();
    return out;
}

double signed_area(const std::vector<Vec>& pts) {
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i)
        a += cross(pts[i], pts[(i + 1) % pts.size()]);
    return a / 2;
}

// The closed figure with every edge moved `h` towards the inside.
std::vector<Vec> inset(const std::vector<Vec>& pts, double h) {
    double side = signed_area(pts) >= 0 ? 1.0 : -1.0;
    size_t n = pts.size();
    std::vector<Vec> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vec prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        Vec d1 = cur - prev, d2 = next - cur;
        Vec o1 = perp_unit(d1) * (h * side), o2 = perp_unit(d2) * (h * side);
        double den = cross(d1, d2);
        if (std::fabs(den) < 1e-12) {
            out[i] = cur + o2;
            continue;
        }
        Vec a = prev + o1, b = cur + o2;
        double t = cross(b - a, d2) / den;
        out[i] = a + d1 * t;
    }
    return out;
}

// The part of segment a -> b inside `box` as the parameter interval [t0, t1]; false when none is.
struct Box {
    double left, top, right, bottom;
};
bool clip_segment(Vec a, Vec b, const Box& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double from[2] = {a.x, a.y}, delta[2] = {b.x - a.x, b.y - a.y};
    const double low[2] = {box.left, box.top}, high[2] = {box.right, box.bottom};
    for (int k = 0; k < 2; ++k) {
        if (delta[k] == 0) {
            if (from[k] < low[k] || from[k] > high[k])
                return false;
            continue;
        }
        double ta = (low[k] - from[k]) / delta[k], tb = (high[k] - from[k]) / delta[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Splits a polyline into the "on" pieces of a dash pattern (lengths already scaled). Only the parts of
// segments inside `box` are cut into dashes; elsewhere the pattern's phase is advanced arithmetically, so
// a line millions of pixels long costs what its visible part costs.
std::vector<std::vector<Vec>> dash_pieces(const std::vector<Vec>& line, const std::vector<double>& pattern,
                                          const Box& box) {
    std::vector<std::vector<Vec>> pieces;
    double total = 0;
    for (double p : pattern)
        total += p;
    if (total <= 0)
        return {line};
    // With an odd number of entries, on and off swap every round: the phase repeats after two.
    const double period = pattern.size() % 2 ? 2 * total : total;
    size_t index = 0;
    double left = pattern[0];
    bool on = true;
    std::vector<Vec> current{line.front()};
    // Moves the pattern on by `distance` without drawing; the piece being drawn ends here.
    auto advance = [&](double distance) {
        if (on && current.size() > 1)
            pieces.push_back(current);
        current.clear();
        distance = std::fmod(distance, period);
        while (distance >= left) {
            distance -= left;
            index = (index + 1) % pattern.size();
            left = pattern[index];
            on = !on;
        }
        left -= distance;
    };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec a = line[i], b = line[i + 1];
        double segment = length(b - a), t0 = 0, t1 = 1;
        if (!clip_segment(a, b, box, t0, t1)) {
            advance(segment);
            continue;
        }
        double pos = 0, end = segment;
        if (t0 > 0) {
            pos = segment * t0;
            advance(pos);
        }
        if (on && current.empty())
            current.push_back(segment > 0 ? a + (b - a) * (pos / segment) : a);
        if (t1 < 1)
            end = segment * t1;
        while (end - pos > 1e-9) {
            double step = std::min(left, end - pos);
            pos += step;
            left -= step;
            Vec p = a + (b - a) * (pos / segment);
            if (on)
                current.push_back(p);
            if (left <= 1e-9) {
                if (on && current.size() > 1)
                    pieces.push_back(current);
                on = !on;
                index = (index + 1) % pattern.size();
                left = pattern[index];
                current.clear();
                if (on)
                    current.push_back(p);
            }
        }
        if (t1 < 1) {
            advance(segment - end);
            continue;
        }
        if (on && i + 2 < line.size() && !current.empty())
            current.back() = b;
    }
    if (on && current.size() > 1)
        pieces.push_back(current);
    return pieces;
}

void add_polygon(std::vector<Polygon>& out, std::initializer_list<Vec> points) {
    Polygon p;
    for (Vec v : points)
        p.points.push_back(to_point(v));
    // Same orientation for every piece: with the non-zero rule, overlapping pieces then add up.
    double a = 0;
    for (size_t i = 0; i < p.points.size(); ++i) {
        const PointF& u = p.points[i];
        const PointF& w = p.points[(i + 1) % p.points.size()];
        a += static_cast<double>(u.X) * w.Y - static_cast<double>(w.X) * u.Y;
    }
    if (a < 0)
        std::reverse(p.points.begin(), p.points.end());
    out.push_back(std::move(p));
}

void wide_polyline(std::vector<Polygon>& out, const std::vector<Vec>& pts, bool closed, double h) {
    size_t n = pts.size();
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        Vec a = pts[i], b = pts[(i + 1) % n];
        Vec o = perp_unit(b - a) * h;
        add_polygon(out, {a + o, b + o, b - o, a - o});
    }
    // Joins at every interior vertex (and every vertex of a closed figure).
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        Vec v = pts[i], prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        Vec d1 = v - prev, d2 = next - v;
        double turn = cross(d1, d2);
        if (std::fabs(turn) < 1e-12)
            continue;
        double s = turn > 0 ? 1.0 : -1.0;
        Vec p1 = v - perp_unit(d1) * (s * h), p2 = v - perp_unit(d2) * (s * h);
        double t = cross(p2 - p1, d2) / turn;
        Vec m = p1 + d1 * t;
        if (length(m - v) <= kMiterLimit * h)
            add_polygon(out, {v, p1, m, p2});
        else
            add_polygon(out, {v, p1, p2});
    }
}

std::vector<double> dash_pattern(DashStyle style, double unit) {
    switch (style) {
    case DashStyleDash:
        return {3 * unit, unit};
    case DashStyleDot:
        return {unit, unit};
    case DashStyleDashDot:
        return {3 * unit, unit, unit, unit};
    case DashStyleDashDotDot:
        return {3 * unit, unit, unit, unit, unit, unit};
    default:
        return {};
    }
}

void blend_pixels(Graphics* g, std::vector<std::pair<int, int>>& pixels, ARGB color) {
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    const Surface& s = g->surface;
    for (auto [y, x] : pixels) {
        for (const RECT& c : g->clip) {
            if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
                uint32_t& px = s.pixels[static_cast<size_t>(y) * s.stride + x];
                px = blend_color(px, color, 255);
                break;
            }
        }
    }
}

} // namespace

void stroke_figures(Graphics* g, const Pen* pen, const std::vector<Figure>& figures) {
    if (!g->surface.pixels || !((pen->color >> 24) & 0xFF))
        return;
    double width = pen->width;
    bool aa = g->antialias();
    bool thin = width <= 1.0;
    double h = std::max(width, 1.0) / 2;
    std::vector<Polygon> polygons;
    std::vector<std::pair<int, int>> pixels;
    for (const Figure& figure : figures) {
        std::vector<Vec> pts = cleaned(figure.points, figure.closed);
        if (pts.empty())
            continue;
        bool closed = figure.closed && pts.size() > 2;
        if (pts.size() == 1) {
            pts.push_back(pts.front());
        }
        if (closed && pen->alignment == PenAlignmentInset && width > 1.0)
            pts = inset(pts, h);
        std::vector<std::vector<Vec>> pieces;
        std::vector<double> pattern = dash_pattern(pen->dash, std::max(width, 1.0));
        bool dashed = !pattern.empty();
        if (dashed) {
            std::vector<Vec> line = pts;
            if (closed)
                line.push_back(pts.front());
            // The surface in the figure's coordinates, with room for caps and mitred joins.
            const Surface& surface = g->surface;
            double margin = 16 * h + 16;
            Box box{-g->origin.x - margin, -g->origin.y - margin, surface.width - g->origin.x + margin,
                    surface.height - g->origin.y + margin};
            pieces = dash_pieces(line, pattern, box);
        } else {
            pieces.push_back(pts);
        }
        for (const std::vector<Vec>& piece : pieces) {
            bool pieceClosed = closed && !dashed;
            if (thin && !aa && !dashed) {
                size_t n = piece.size();
                size_t segments = pieceClosed ? n : n - 1;
                for (size_t i = 0; i < std::max<size_t>(segments, 1); ++i) {
                    Vec a = piece[i], b = piece[(i + 1) % n];
                    thin_line_pixels(g, a.x, a.y, b.x, b.y, pixels);
                }
                continue;
            }
            if (piece.size() < 2 || (piece.size() == 2 && length(piece[1] - piece[0]) < 1e-12))
                continue;
            wide_polyline(polygons, piece, pieceClosed, h);
        }
    }
    if (!pixels.empty())
        blend_pixels(g, pixels, pen->color);
    if (!polygons.empty())
        fill_polygons(g, polygons, pen->color, aa);
}

void append_arc(std::vector<PointF>& points, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
    sweep = std::clamp<REAL>(sweep, -360.0f, 360.0f);
    // Angles are measured on the ellipse itself: the point lies where a ray at that angle from the
    // centre meets the ellipse, not at that parameter value.
    auto at = [&](double degrees) {
        double a = degrees * kPi / 180.0;
        double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
        return PointF(static_cast<REAL>(cx + rx * std::cos(t)), static_cast<REAL>(cy + ry * std::sin(t)));
    };
    double radius = std::max(std::fabs(rx), std::fabs(ry));
    int steps =
        static_cast<int>(std::ceil(std::fabs(sweep) / 360.0 * std::max(16.0, std::min(radius * 4, 1024.0))));
    steps = std::max(steps, 1);
    for (int i = 0; i <= steps; ++i)
        points.push_back(at(start + sweep * static_cast<double>(i) / steps));
}

} // namespace skinwin32::gdip

using namespace skinwin32::gdip;

namespace {
Path* as_path(GpPath* path) {
    return is_live(path, Kind::Path) ? static_cast<Path*>(path) : nullptr;
}

void append_points(Path* p, const std::vector<PointF>& points) {
    if (points.empty())
        return;
    if (p->startNew || p->figures.empty()) {
        p->figures.emplace_back();
        p->startNew = false;
    }
    std::vector<PointF>& target = p->figures.back().points;
    for (const PointF& q : points) {
        if (!target.empty() && target.back().X == q.X && target.back().Y == q.Y && &q == &points.front())
            continue;
        target.push_back(q);
    }
}
} // namespace

GpStatus WINAPI GdipCreatePath(GpFillMode mode, GpPath** path) {
    if (!path)
        return InvalidParameter;
    *path = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    if (mode != FillModeAlternate && mode != FillModeWinding)
        return InvalidParameter;
    auto* p = new Path;
    p->fillMode = mode;
    register_object(p, Kind::Path);
    *path = p;
    return Ok;
}

GpStatus WINAPI GdipDeletePath(GpPath* path) {
    Path* p = as_path(path);
    if (!p)
        return InvalidParameter;
    unregister_object(p);
    delete p;
    return Ok;
}

GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
    Path* p = as_path(path);
    if (!p || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return InvalidParameter;
    append_points(p, {PointF(x1, y1), PointF(x2, y2)});
    return Ok;
}

GpStatus WINAPI GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2) {
    return GdipAddPathLine(path, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                           static_cast<REAL>(y2));
}

GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                               REAL sweepAngle) {
    Path* p = as_path(path);
    if (!p || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return InvalidParameter;
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    std::vector<PointF> points;
    append_arc(points, x, y, width, height, startAngle, sweepAngle);
    append_points(p, points);
    return Ok;
}

GpStatus WINAPI GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                                REAL sweepAngle) {
    return GdipAddPathArc(path, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                          static_cast<REAL>(height), startAngle, sweepAngle);
}

GpStatus WINAPI GdipStartPathFigure(GpPath* path) {
    Path* p = as_path(path);
    if (!p)
        return InvalidParameter;
    p->startNew = true;
    return Ok;
}

GpStatus WINAPI GdipClosePathFigure(GpPath* path) {
    Path* p = as_path(path);
    if (!p)
        return InvalidParameter;
    if (!p->figures.empty() && !p->startNew)
        p->figures.back().closed = true;
    p->startNew = true;
    return Ok;
}

GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count) {
    Path* p = as_path(path);
    if (!p || !count)
        return InvalidParameter;
    size_t total = 0;
    for (const Figure& f : p->figures)
        total += f.points.size();
    *count = static_cast<INT>(total);
    return Ok;
}

GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
    Path* p = as_path(path);
    if (!is_live(graphics, Kind::Graphics) || !is_live(pen, Kind::Pen) || !p)
        return InvalidParameter;
    stroke_figures(static_cast<Graphics*>(graphics), static_cast<Pen*>(pen), p->figures);
    return Ok;
}

GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
    Path* p = as_path(path);
    ARGB color = 0;
    if (!is_live(graphics, Kind::Graphics) || !p || !brush_color(brush, &color))
        return InvalidParameter;
    if (p->fillMode == FillModeAlternate)
        GDIP_FIXME_ONCE("alternate fill mode fills self-overlapping figures by the non-zero rule");
    std::vector<Polygon> polygons;
    for (const Figure& f : p->figures)
        polygons.push_back(Polygon{f.points});
    auto* g = static_cast<Graphics*>(graphics);
    fill_polygons(g, polygons, color, g->antialias());
    return Ok;
}
