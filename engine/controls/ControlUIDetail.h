// Helpers shared by the control, container and layout sources: the drawable range of coordinates and the
// height of a subtree. The saturating geometry (engine/core/UIRect.h) and the text comparison they all use
// come along from the core.
#pragma once

#include "engine/controls/ControlUI.h"
#include "engine/core/UIRect.h"
#include "engine/core/UIText.h"

namespace SkinUI::detail {

// The saturating geometry is the core's; the controls' sources name it here as well.
using SkinUI::ClampToInt;
using SkinUI::IntersectRects;
using SkinUI::MakeRect;
using SkinUI::RectHeight;
using SkinUI::RectIsEmpty;
using SkinUI::RectWidth;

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
