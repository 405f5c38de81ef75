// Rectangle arithmetic. An empty rectangle is one with right <= left or bottom <= top; the set
// operations treat such a rectangle as no area at all, whatever its coordinates. A missing rectangle
// makes a call fail quietly: Windows leaves the last error alone here, and so do we.
#include "win32/user32.h"

namespace {

bool is_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// UnionRect and SubtractRect read a missing source as an empty rectangle.
RECT or_empty(const RECT* r) {
    return r != nullptr ? *r : RECT{0, 0, 0, 0};
}

// Coordinates wrap like the 32-bit arithmetic of Windows instead of overflowing.
LONG add(LONG a, int b) {
    return static_cast<LONG>(static_cast<DWORD>(a) + static_cast<DWORD>(b));
}
LONG sub(LONG a, int b) {
    return static_cast<LONG>(static_cast<DWORD>(a) - static_cast<DWORD>(b));
}

BOOL invalid_argument() {
    return FALSE;
}

} // namespace

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (rect == nullptr)
        return invalid_argument();
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
    if (dst == nullptr || src == nullptr)
        return invalid_argument();
    *dst = *src;
    return TRUE;
}

// A missing rectangle counts as empty.
BOOL WINAPI IsRectEmpty(const RECT* rect) {
    return rect == nullptr || is_empty(*rect);
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    if (a == nullptr || b == nullptr)
        return invalid_argument();
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Left and top edges are inside, right and bottom edges outside.
BOOL WINAPI PtInRect(const RECT* rect, POINT pt) {
    if (rect == nullptr)
        return invalid_argument();
    return pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr)
        return invalid_argument();
    rect->left = add(rect->left, dx);
    rect->right = add(rect->right, dx);
    rect->top = add(rect->top, dy);
    rect->bottom = add(rect->bottom, dy);
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr)
        return invalid_argument();
    rect->left = sub(rect->left, dx);
    rect->right = add(rect->right, dx);
    rect->top = sub(rect->top, dy);
    rect->bottom = add(rect->bottom, dy);
    return TRUE;
}

// No overlap (including touching edges, or an empty operand) leaves dst as 0,0,0,0 and returns FALSE.
// dst may be one of the sources. A missing source fails without touching dst.
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* src1, const RECT* src2) {
    if (dst == nullptr || src1 == nullptr || src2 == nullptr)
        return invalid_argument();
    const RECT a = *src1, b = *src2;
    if (is_empty(a) || is_empty(b) || a.left >= b.right || b.left >= a.right || a.top >= b.bottom ||
        b.top >= a.bottom) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    dst->left = a.left > b.left ? a.left : b.left;
    dst->top = a.top > b.top ? a.top : b.top;
    dst->right = a.right < b.right ? a.right : b.right;
    dst->bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return TRUE;
}

// Empty operands are ignored; two empty operands give 0,0,0,0 and FALSE. dst may be one of the sources.
BOOL WINAPI UnionRect(LPRECT dst, const RECT* src1, const RECT* src2) {
    if (dst == nullptr)
        return invalid_argument();
    const RECT a = or_empty(src1), b = or_empty(src2);
    if (is_empty(a)) {
        if (is_empty(b)) {
            *dst = RECT{0, 0, 0, 0};
            return FALSE;
        }
        *dst = b;
        return TRUE;
    }
    if (is_empty(b)) {
        *dst = a;
        return TRUE;
    }
    dst->left = a.left < b.left ? a.left : b.left;
    dst->top = a.top < b.top ? a.top : b.top;
    dst->right = a.right > b.right ? a.right : b.right;
    dst->bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return TRUE;
}

// The part of src1 outside src2, when that part is a rectangle: src2 must cover src1 across its full
// height (to cut from the left or right) or its full width (to cut from the top or bottom); otherwise
// src1 comes back unchanged. FALSE when nothing remains.
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* src1, const RECT* src2) {
    if (dst == nullptr)
        return invalid_argument();
    const RECT a = or_empty(src1), b = or_empty(src2);
    if (is_empty(a)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    RECT cut;
    if (!IntersectRect(&cut, &a, &b)) {
        *dst = a;
        return TRUE;
    }
    RECT out = a;
    if (cut.top == a.top && cut.bottom == a.bottom) {
        if (cut.left == a.left)
            out.left = cut.right;
        else if (cut.right == a.right)
            out.right = cut.left;
    } else if (cut.left == a.left && cut.right == a.right) {
        if (cut.top == a.top)
            out.top = cut.bottom;
        else if (cut.bottom == a.bottom)
            out.bottom = cut.top;
    }
    if (is_empty(out)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = out;
    return TRUE;
}
