// Geometry helpers: a Win32 RECT, SIZE and POINT with a few operations. They add no data, so every Win32
// call that takes the plain record takes these as well. Below them, the saturating rectangle arithmetic
// that layout and drawing share.
#pragma once
#include "engine/core/UIPlatform.h"

#include <climits>
#include <cstdint>

namespace SkinUI {

class CUIRect : public tagRECT {
public:
    CUIRect() { left = top = right = bottom = 0; }
    CUIRect(const RECT& src) {
        left = src.left;
        top = src.top;
        right = src.right;
        bottom = src.bottom;
    }
    CUIRect(int iLeft, int iTop, int iRight, int iBottom) {
        left = iLeft;
        top = iTop;
        right = iRight;
        bottom = iBottom;
    }

    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    void Empty() { left = top = right = bottom = 0; }
    bool IsNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }

    // Grows to take in rc even when either rectangle is empty.
    void Join(const RECT& rc) {
        if (rc.left < left)
            left = rc.left;
        if (rc.top < top)
            top = rc.top;
        if (rc.right > right)
            right = rc.right;
        if (rc.bottom > bottom)
            bottom = rc.bottom;
    }
    void ResetOffset() {
        right -= left;
        bottom -= top;
        left = top = 0;
    }
    void Normalize() {
        if (left > right) {
            const LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            const LONG t = top;
            top = bottom;
            bottom = t;
        }
    }

    // The Win32 rectangle calls on this rectangle; true exactly when the call returned 1.
    bool Offset(int cx, int cy) { return ::OffsetRect(this, cx, cy) == 1; }
    bool Inflate(int cx, int cy) { return ::InflateRect(this, cx, cy) == 1; }
    bool Deflate(int cx, int cy) { return ::InflateRect(this, -cx, -cy) == 1; }
    bool Union(const RECT& rc) { return ::UnionRect(this, this, &rc) == 1; }
    bool Intersect(const RECT& rc) { return ::IntersectRect(this, this, &rc) == 1; }
};

class CSize : public tagSIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(const SIZE& src) {
        cx = src.cx;
        cy = src.cy;
    }
    CSize(const RECT& rc) {
        cx = rc.right - rc.left;
        cy = rc.bottom - rc.top;
    }
    CSize(int _cx, int _cy) {
        cx = _cx;
        cy = _cy;
    }
};

class CPoint : public tagPOINT {
public:
    CPoint() { x = y = 0; }
    CPoint(const POINT& src) {
        x = src.x;
        y = src.y;
    }
    CPoint(int _x, int _y) {
        x = _x;
        y = _y;
    }
    // Packed message coordinates: two signed 16-bit halves, x in the low one.
    CPoint(LPARAM lParam) {
        x = static_cast<short>(static_cast<WORD>(lParam & 0xFFFF));
        y = static_cast<short>(static_cast<WORD>((lParam >> 16) & 0xFFFF));
    }
};

// Skins may hold numbers at the ends of the int range, so sums of coordinates are made in 64 bits and
// brought back into range (saturated) before they are stored in a RECT or reach a GDI call.
inline int ClampToInt(int64_t v) {
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// A child's size along one axis held within its minimum and maximum: minimum first, then maximum, so when
// the two conflict the maximum wins (every layout sizes its children this way).
inline int64_t ClampChildSize(int64_t size, int minSize, int maxSize) {
    if (size < minSize)
        size = minSize;
    if (size > maxSize)
        size = maxSize;
    return size;
}

// Rectangle sides computed in 64 bits, stored saturated.
inline RECT MakeRect(int64_t l, int64_t t, int64_t r, int64_t b) {
    RECT rc = {ClampToInt(l), ClampToInt(t), ClampToInt(r), ClampToInt(b)};
    return rc;
}

// The extent of any rectangle, which may not fit 32 bits.
inline int64_t RectWidth64(const RECT& rc) {
    return int64_t(rc.right) - rc.left;
}

inline int64_t RectHeight64(const RECT& rc) {
    return int64_t(rc.bottom) - rc.top;
}

// The extent, saturated.
inline int RectWidth(const RECT& rc) {
    return ClampToInt(RectWidth64(rc));
}

inline int RectHeight(const RECT& rc) {
    return ClampToInt(RectHeight64(rc));
}

inline bool RectIsEmpty(const RECT& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Win32 IntersectRect without the call: false (and `out` all 0) when the two do not overlap.
inline bool IntersectRects(RECT& out, const RECT& a, const RECT& b) {
    RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
              a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (RectIsEmpty(r) || RectIsEmpty(a) || RectIsEmpty(b)) {
        out = RECT{};
        return false;
    }
    out = r;
    return true;
}

// Whether the two share at least one pixel.
inline bool RectsOverlap(const RECT& a, const RECT& b) {
    RECT unused;
    return IntersectRects(unused, a, b);
}

} // namespace SkinUI
