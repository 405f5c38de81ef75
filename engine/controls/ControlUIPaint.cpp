// CControlUI: painting the background colours, background image and border.
#include "engine/controls/ControlUI.h"

#include "engine/controls/ControlUIDetail.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderClip.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

using detail::DrawableRect;
using detail::DrawableValue;

// Keeps the part of the control to be repainted in paintRect, which PaintBkColor and the DrawImage
// overloads read afterwards, so it must be set before them. If IntersectRects finds no overlap,
// nothing is drawn.
void CControlUI::DoPaint(HDC hDC, const RECT& paint) {
    if (!detail::IntersectRects(paintRect, paint, itemRect))
        return;
    // Declared outside the if so that it lives until all five paint steps below are done, not just
    // for the clipping call.
    CRenderClip roundClip;
    if (borderRound.cx > 0 || borderRound.cy > 0)
        CRenderClip::GenerateRoundClip(hDC, paintRect, DrawableRect(itemRect), DrawableValue(borderRound.cx),
                                       DrawableValue(borderRound.cy), roundClip);
    // Back to front: each step paints over the ones before, and the border comes last so that
    // images and text do not cover it.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

// Adjusts at paint time with the hue, saturation and lightness that a static CPaintManagerUI call
// returns, so the values are not tied to this control's manager. Without colorHSL the colour
// passes unchanged.
DWORD CControlUI::GetAdjustColor(DWORD color) {
    if (!colorHSL)
        return color;
    short h = 0, s = 0, l = 0;
    CPaintManagerUI::GetHSL(&h, &s, &l);
    return CRenderEngine::AdjustColor(color, h, s, l);
}

void CControlUI::PaintBkColor(HDC hDC) {
    if (bkColor == 0)
        return;
    const RECT item = DrawableRect(itemRect);
    if (bkColor2 != 0) {
        if (bkColor3 != 0) {
            RECT upper = item;
            // With top 10 and bottom 41 the split is at 25: the upper part covers 10 to 25 and the
            // lower one 25 to 41, sharing bkColor2 at the seam. The sum cannot overflow because
            // DrawableRect has clamped both values.
            upper.bottom = (item.top + item.bottom) / 2;
            CRenderEngine::DrawGradient(hDC, upper, GetAdjustColor(bkColor), GetAdjustColor(bkColor2), true,
                                        8);
            RECT lower = item;
            lower.top = upper.bottom;
            CRenderEngine::DrawGradient(hDC, lower, GetAdjustColor(bkColor2), GetAdjustColor(bkColor3), true,
                                        8);
        } else {
            CRenderEngine::DrawGradient(hDC, item, GetAdjustColor(bkColor), GetAdjustColor(bkColor2), true,
                                        16);
        }
        return;
    }
    // An opaque fill only needs the part being repainted; a translucent one is blended over the whole
    // control so that the result does not depend on how the repaint was cut up.
    CRenderEngine::DrawColor(hDC, bkColor >= 0xFF000000 ? paintRect : item, GetAdjustColor(bkColor));
}

void CControlUI::PaintBkImage(HDC hDC) {
    DrawImage(hDC, bkImage);
}

// Empty here, as is PaintText: the base stores state images and text but leaves drawing them to
// derived classes that override these steps.
void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
    if (borderColor == 0 && focusBorderColor == 0)
        return;
    const RECT r = DrawableRect(itemRect);
    const int size = DrawableValue(borderSize);
    // The first matching case wins: rounded frame, focus frame, uniform frame, then separate side
    // lines. The first two use borderSize and ignore sideBorders.
    if (borderSize > 0 && (borderRound.cx > 0 || borderRound.cy > 0)) {
        const DWORD color = (focused && focusBorderColor != 0) ? focusBorderColor : borderColor;
        CRenderEngine::DrawRoundRect(hDC, r, size, DrawableValue(borderRound.cx),
                                     DrawableValue(borderRound.cy), GetAdjustColor(color));
        return;
    }
    if (focused && focusBorderColor != 0 && borderSize > 0) {
        CRenderEngine::DrawRect(hDC, r, size, GetAdjustColor(focusBorderColor));
        return;
    }
    if (sideBorders.left <= 0 && sideBorders.top <= 0 && sideBorders.right <= 0 && sideBorders.bottom <= 0) {
        if (borderSize > 0)
            CRenderEngine::DrawRect(hDC, r, size, GetAdjustColor(borderColor));
        return;
    }
    const DWORD color = GetAdjustColor(borderColor);
    // Each side is passed as a rectangle of zero width or height that gives the line's two ends; a
    // side of 0 or less is skipped.
    if (sideBorders.left > 0)
        CRenderEngine::DrawLine(hDC, RECT{r.left, r.top, r.left, r.bottom}, DrawableValue(sideBorders.left),
                                color, borderStyle);
    if (sideBorders.top > 0)
        CRenderEngine::DrawLine(hDC, RECT{r.left, r.top, r.right, r.top}, DrawableValue(sideBorders.top),
                                color, borderStyle);
    if (sideBorders.right > 0)
        CRenderEngine::DrawLine(hDC, RECT{r.right, r.top, r.right, r.bottom},
                                DrawableValue(sideBorders.right), color, borderStyle);
    if (sideBorders.bottom > 0)
        CRenderEngine::DrawLine(hDC, RECT{r.left, r.bottom, r.right, r.bottom},
                                DrawableValue(sideBorders.bottom), color, borderStyle);
}

bool CControlUI::DrawImage(HDC hDC, CImageAttribute& image) {
    // Returns false without drawing when the image does not load; PaintBkImage ignores that result
    // and painting goes on.
    if (!image.LoadImageW(manager))
        return false;
    return CRenderEngine::DrawImage(hDC, manager, DrawableRect(itemRect), paintRect, image);
}

bool CControlUI::DrawImage(HDC hDC, CImageAttribute& image, const RECT& dest) {
    if (!image.LoadImageW(manager))
        return false;
    // An empty dest counts as no override and keeps the placement stored in the image.
    if (detail::RectIsEmpty(dest))
        return CRenderEngine::DrawImage(hDC, manager, DrawableRect(itemRect), paintRect, image);
    // Works on a copy, so the one-off destination does not stay in the caller's image for later
    // paints.
    CImageAttribute placed(image);
    placed.SetDest(dest);
    return CRenderEngine::DrawImage(hDC, manager, DrawableRect(itemRect), paintRect, placed);
}

bool CControlUI::DrawImage(HDC hDC, CImageAttribute& image, LPCWSTR modify) {
    if (!image.LoadImageW(manager))
        return false;
    if (modify == nullptr)
        return CRenderEngine::DrawImage(hDC, manager, DrawableRect(itemRect), paintRect, image);
    CImageAttribute modified(image);
    modified.ModifyAttribute(modify);
    return CRenderEngine::DrawImage(hDC, manager, DrawableRect(itemRect), paintRect, modified);
}

} // namespace SkinUI
