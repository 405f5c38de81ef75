// Helpers shared by the control, container and layout sources: saturating geometry and the height of a
// subtree. The text comparison they all use comes along from the core.
#pragma once

#include "engine/controls/ControlUI.h"
#include "engine/core/UIText.h"

#include <climits>
#include <cstdint>

namespace SkinUI::detail {

inline int ClampToInt(int64_t v) {
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Rectangle sides computed in 64 bits, stored saturated.
inline RECT MakeRect(int64_t l, int64_t t, int64_t r, int64_t b) {
    RECT rc = {ClampToInt(l), ClampToInt(t), ClampToInt(r), ClampToInt(b)};
    return rc;
}

inline int RectWidth(const RECT& rc) {
    return ClampToInt(int64_t(rc.right) - rc.left);
}

inline int RectHeight(const RECT& rc) {
    return ClampToInt(int64_t(rc.bottom) - rc.top);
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

// GDI works with coordinates of at most 27 bits. What a control hands to the drawing calls (its
// rectangle, radii, line widths) is clamped into that range, so that a control placed near the ends of the
// 32-bit range by a skin still paints what can be seen of it, and no coordinate arithmetic further down
// overflows. Surfaces are far smaller than the range, so nothing visible changes.
constexpr int kDrawLimit = (1 << 27) - 1;

inline int DrawableValue(int v) {
    return v > kDrawLimit ? kDrawLimit : v < -kDrawLimit ? -kDrawLimit : v;
}

inline RECT DrawableRect(const RECT& r) {
    return RECT{DrawableValue(r.left), DrawableValue(r.top), DrawableValue(r.right), DrawableValue(r.bottom)};
}

// Levels of the subtree under `control` (1 for a leaf), counted no further than `limit` + 1. `forbidden`
// found in the subtree (which would close a cycle) also gives limit + 1.
int SubtreeHeight(CControlUI* control, int limit, const CControlUI* forbidden);

} // namespace SkinUI::detail
