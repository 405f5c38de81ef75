// Regions: the banded rectangle representation, set operations and the region calls.
#include "platform/gdi32/gdi32_private.h"
#include "win32/kernel32_error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace skinwin32 {

// Set operations work band by band. The y boundaries of both operands cut the plane into horizontal
// bands; inside one band each operand is a fixed list of x spans (that is what banding guarantees), so
// the result of the band is the span-wise operation, found by sweeping the x boundaries of both lists.
// A band whose spans equal those of the band right above it is merged into that band, which keeps the
// result canonical (the same pixel set always gives the same rectangle list).
namespace {

struct Span {
    int left, right;
};

bool op_keeps(int mode, bool in_a, bool in_b) {
    switch (mode) {
    case RGN_AND:
        return in_a && in_b;
    case RGN_OR:
        return in_a || in_b;
    case RGN_XOR:
        return in_a != in_b;
    case RGN_DIFF:
        return in_a && !in_b;
    default:
        return false;
    }
}

// Spans of `r` in the band starting at y (bands are aligned to every y boundary of r, so a rectangle
// either covers [y, next) completely or not at all). `cursor` walks forward through r.rects.
void spans_at(const Region& r, size_t& cursor, int y, std::vector<Span>& out) {
    out.clear();
    const auto& rects = r.rects;
    while (cursor < rects.size() && rects[cursor].bottom <= y)
        cursor++;
    if (cursor >= rects.size() || rects[cursor].top > y)
        return;
    int top = rects[cursor].top;
    for (size_t i = cursor; i < rects.size() && rects[i].top == top; ++i)
        out.push_back(Span{rects[i].left, rects[i].right});
}

void combine_spans(const std::vector<Span>& a, const std::vector<Span>& b, int mode, std::vector<Span>& out) {
    out.clear();
    size_t ia = 0, ib = 0;
    int x = INT32_MIN;
    bool open = false;
    int open_left = 0;
    // Walk every boundary in increasing order; between two boundaries membership is constant.
    while (true) {
        int next = INT32_MAX;
        if (ia < a.size())
            next = std::min(next, x < a[ia].left ? a[ia].left : a[ia].right);
        if (ib < b.size())
            next = std::min(next, x < b[ib].left ? b[ib].left : b[ib].right);
        if (next == INT32_MAX)
            break;
        x = next;
        while (ia < a.size() && a[ia].right <= x)
            ia++;
        while (ib < b.size() && b[ib].right <= x)
            ib++;
        bool in_a = ia < a.size() && a[ia].left <= x;
        bool in_b = ib < b.size() && b[ib].left <= x;
        bool keep = op_keeps(mode, in_a, in_b);
        if (keep && !open) {
            open = true;
            open_left = x;
        } else if (!keep && open) {
            open = false;
            out.push_back(Span{open_left, x});
        }
    }
    if (open)
        out.push_back(Span{open_left, x});
}

// Appends a band [top, bottom) with `spans`, merging it into the previous band when that one ends at top
// and has the same spans.
void append_band(std::vector<RECT>& rects, size_t& last_band, int top, int bottom,
                 const std::vector<Span>& spans) {
    if (spans.empty())
        return;
    if (last_band < rects.size() && rects[last_band].bottom == top &&
        rects.size() - last_band == spans.size()) {
        bool same = true;
        for (size_t i = 0; i < spans.size() && same; ++i)
            same = rects[last_band + i].left == spans[i].left && rects[last_band + i].right == spans[i].right;
        if (same) {
            for (size_t i = last_band; i < rects.size(); ++i)
                rects[i].bottom = bottom;
            return;
        }
    }
    last_band = rects.size();
    for (const Span& s : spans)
        rects.push_back(RECT{s.left, top, s.right, bottom});
}

void compute_extents(Region& r) {
    if (r.rects.empty()) {
        r.extents = RECT{0, 0, 0, 0};
        return;
    }
    RECT e = r.rects.front();
    for (const RECT& x : r.rects) {
        e.left = std::min(e.left, x.left);
        e.right = std::max(e.right, x.right);
    }
    e.bottom = r.rects.back().bottom;
    r.extents = e;
}

} // namespace

void Region::set_empty() {
    rects.clear();
    extents = RECT{0, 0, 0, 0};
}

void Region::set_rect(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    rects.clear();
    if (left == right || top == bottom) {
        extents = RECT{0, 0, 0, 0};
        return;
    }
    rects.push_back(RECT{left, top, right, bottom});
    extents = rects.front();
}

int Region::complexity() const {
    if (rects.empty())
        return NULLREGION;
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::contains(int x, int y) const {
    if (rects.empty() || x < extents.left || x >= extents.right || y < extents.top || y >= extents.bottom)
        return false;
    for (const RECT& r : rects) {
        if (r.top > y)
            break;
        if (y < r.bottom && x >= r.left && x < r.right)
            return true;
    }
    return false;
}

bool Region::intersects(const RECT& q) const {
    if (gdi_rect_empty(q))
        return false;
    for (const RECT& r : rects) {
        if (r.top >= q.bottom)
            break;
        if (r.bottom > q.top && r.left < q.right && r.right > q.left)
            return true;
    }
    return false;
}

void Region::offset(int dx, int dy) {
    for (RECT& r : rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    compute_extents(*this);
}

bool Region::equals(const Region& other) const {
    if (rects.size() != other.rects.size())
        return false;
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& a = rects[i];
        const RECT& b = other.rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
            return false;
    }
    return true;
}

bool Region::combine(Region& out, const Region& a, const Region& b, int mode) {
    // Clipping mostly intersects one rectangle with another: no band sweep for that.
    if (mode == RGN_AND && a.rects.size() <= 1 && b.rects.size() <= 1) {
        if (a.rects.empty() || b.rects.empty()) {
            out.set_empty();
            return true;
        }
        const RECT& ra = a.rects[0];
        const RECT& rb = b.rects[0];
        const RECT r = {std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                        std::min(ra.bottom, rb.bottom)};
        if (r.left >= r.right || r.top >= r.bottom)
            out.set_empty();
        else
            out.set_rect(r.left, r.top, r.right, r.bottom);
        return true;
    }
    return combine_banded(out, a, b, mode);
}

bool Region::combine_banded(Region& out, const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) {
        if (&out != &a)
            out = a;
        return true;
    }
    if (mode < RGN_AND || mode > RGN_DIFF) {
        out.set_empty();
        return false;
    }
    std::vector<int> ys;
    ys.reserve((a.rects.size() + b.rects.size()) * 2);
    for (const RECT& r : a.rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<RECT> result;
    size_t last_band = SIZE_MAX;
    size_t ca = 0, cb = 0;
    std::vector<Span> sa, sb, so;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        spans_at(a, ca, ys[i], sa);
        spans_at(b, cb, ys[i], sb);
        combine_spans(sa, sb, mode, so);
        append_band(result, last_band, ys[i], ys[i + 1], so);
    }
    out.rects = std::move(result);
    compute_extents(out);
    return true;
}

Region Region::from_rects(const std::vector<RECT>& input) {
    // Rectangles that share no row (a shape's scanlines, as the round rectangle hands them over) are
    // already bands: put in order and merged where neighbours match, without a union per rectangle.
    std::vector<RECT> rows;
    rows.reserve(input.size());
    for (const RECT& r : input)
        if (!gdi_rect_empty(r))
            rows.push_back(r);
    std::sort(rows.begin(), rows.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    bool disjoint = true;
    for (size_t i = 1; i < rows.size() && disjoint; ++i)
        disjoint = rows[i].top >= rows[i - 1].bottom;
    if (!disjoint)
        return from_rects_by_union(input);
    Region out;
    size_t last_band = SIZE_MAX;
    std::vector<Span> span(1);
    for (const RECT& r : rows) {
        span[0] = Span{r.left, r.right};
        append_band(out.rects, last_band, r.top, r.bottom, span);
    }
    compute_extents(out);
    return out;
}

Region Region::from_rects_by_union(const std::vector<RECT>& input) {
    Region out;
    Region single;
    for (const RECT& r : input) {
        if (gdi_rect_empty(r))
            continue;
        single.set_rect(r.left, r.top, r.right, r.bottom);
        Region::combine(out, out, single, RGN_OR);
    }
    return out;
}

void Region::intersect_rect(const RECT& r) {
    Region single;
    if (!gdi_rect_empty(r))
        single.set_rect(r.left, r.top, r.right, r.bottom);
    Region::combine(*this, *this, single, RGN_AND);
}

} // namespace skinwin32

using namespace skinwin32;

namespace {

HRGN new_region(const Region& r) {
    auto* object = new RegionObject;
    object->region = r;
    return static_cast<HRGN>(gdi_alloc_handle(object));
}

} // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    Region r;
    r.set_rect(left, top, right, bottom);
    return new_region(r);
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    RegionObject* r = gdi_get_region(region);
    if (!r) {
        return FALSE;
    }
    r->region.set_rect(left, top, right, bottom);
    return TRUE;
}

int WINAPI CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
    RegionObject* d = gdi_get_region(dst);
    RegionObject* a = gdi_get_region(src1);
    RegionObject* b = mode == RGN_COPY ? a : gdi_get_region(src2);
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) {
        return ERROR;
    }
    Region::combine(d->region, a->region, b->region, mode);
    return d->region.complexity();
}

int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
    RegionObject* r = gdi_get_region(region);
    if (!r) {
        return ERROR;
    }
    r->region.offset(dx, dy);
    return r->region.complexity();
}

int WINAPI GetRgnBox(HRGN region, LPRECT box) {
    RegionObject* r = gdi_get_region(region);
    if (!r || !box) {
        return ERROR;
    }
    *box = r->region.extents;
    return r->region.complexity();
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
    RegionObject* r = gdi_get_region(region);
    return r && r->region.contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI RectInRegion(HRGN region, const RECT* rect) {
    RegionObject* r = gdi_get_region(region);
    if (!r || !rect)
        return FALSE;
    RECT q = *rect;
    if (q.left > q.right)
        std::swap(q.left, q.right);
    if (q.top > q.bottom)
        std::swap(q.top, q.bottom);
    return r->region.intersects(q) ? TRUE : FALSE;
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
    RegionObject* ra = gdi_get_region(a);
    RegionObject* rb = gdi_get_region(b);
    if (!ra || !rb)
        return ERROR;
    return ra->region.equals(rb->region) ? TRUE : FALSE;
}

namespace skinwin32 {

namespace {

// The leftmost outline pixel of each row of the ellipse inscribed in the box (0, 0)-(ex, ey), both corners
// included; rows the outline never reaches keep INT32_MAX. The outline is rasterised with the integer
// midpoint algorithm that steps x and y by the sign of the error of the next candidate pixels (Zingl's
// formulation, which copes with odd and even diameters alike); a round rectangle's corner spans start at
// these pixels.
std::vector<int> ellipse_left_edges(int ex, int ey) {
    std::vector<int> left(size_t(ey) + 1, INT32_MAX);
    auto note = [&](int64_t x, int64_t y) {
        if (y >= 0 && y <= ey && x < left[size_t(y)])
            left[size_t(y)] = int(x);
    };
    int64_t a = ex, b = ey, b1 = b & 1;
    int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
    int64_t err = dx + dy + b1 * a * a;
    int64_t x0 = 0, x1 = ex;
    int64_t y0 = (b + 1) / 2, y1 = y0 - b1;
    int64_t step_y = 8 * a * a, step_x = 8 * b * b;
    do {
        note(x0, y0);
        note(x0, y1);
        int64_t e2 = 2 * err;
        if (e2 <= dy) {
            y0++;
            y1--;
            dy += step_y;
            err += dy;
        }
        if (e2 >= dx || 2 * err > dy) {
            x0++;
            x1--;
            dx += step_x;
            err += dx;
        }
    } while (x0 <= x1);
    // Very flat ellipses stop early: finish their tips.
    while (y0 - y1 < b) {
        note(x0 - 1, y0++);
        note(x0 - 1, y1--);
    }
    return left;
}

} // namespace

// The rounded rectangle covers left..right-1 and top..bottom-1 minus its right column and bottom row
// (like the other shape regions, the outline's far edges are outside). The corner ellipse is clamped to
// that size; below 2 pixels in either direction the result is a plain rectangle. Each of the top
// ellipse-height/2 rows (and their mirror images at the bottom) starts where the corner ellipse's
// outline starts in that row; a row the outline misses keeps only the straight middle part.
// A corner ellipse still larger than kMaxRoundRectEllipse in either direction is not built: false.
bool gdi_round_rect_region(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height,
                           Region& out) {
    out = Region();
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int64_t w = int64_t(right) - 1 - left, h = int64_t(bottom) - 1 - top;
    if (w <= 0 || h <= 0)
        return true;
    right--;
    bottom--;
    const int64_t ew64 = std::min<int64_t>(std::llabs(int64_t(ellipse_width)), w);
    const int64_t eh64 = std::min<int64_t>(std::llabs(int64_t(ellipse_height)), h);
    if (ew64 < 2 || eh64 < 2) {
        out.set_rect(left, top, right, bottom);
        return true;
    }
    if (ew64 > kMaxRoundRectEllipse || eh64 > kMaxRoundRectEllipse)
        return false;
    const int ew = int(ew64), eh = int(eh64);
    if ((ew | eh) & 1)
        GDI_FIXME_ONCE(
            "CreateRoundRectRgn: odd corner ellipse sizes can differ from Windows by a pixel per row");
    std::vector<int> edges = ellipse_left_edges(ew - 1, eh - 1);
    std::vector<RECT> rects;
    int corner_rows = eh / 2;
    for (int y = 0; y < corner_rows; ++y) {
        int inset = edges[size_t(y)] == INT32_MAX ? ew / 2 : edges[size_t(y)];
        rects.push_back(RECT{left + inset, top + y, right - inset, top + y + 1});
        rects.push_back(RECT{left + inset, bottom - 1 - y, right - inset, bottom - y});
    }
    rects.push_back(RECT{left, top + corner_rows, right, bottom - corner_rows});
    out = Region::from_rects(rects);
    return true;
}

} // namespace skinwin32

HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    Region region;
    if (!gdi_round_rect_region(left, top, right, bottom, width, height, region)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return new_region(region);
}
