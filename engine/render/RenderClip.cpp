// CRenderClip: the clip guard of controls' painting.
#include "engine/render/RenderClip.h"

#include "engine/render/RenderEngine.h"

namespace SkinUI {

CRenderClip::CRenderClip() : rcItem(), hDC(NULL), hRgn(NULL), hOldRgn(NULL) {}

CRenderClip::~CRenderClip() {
    Release();
}

void CRenderClip::Release() {
    if (hDC != NULL && hOldRgn != NULL)
        ::SelectClipRgn(hDC, hOldRgn);
    if (hOldRgn != NULL)
        ::DeleteObject(hOldRgn);
    if (hRgn != NULL)
        ::DeleteObject(hRgn);
    hOldRgn = NULL;
    hRgn = NULL;
    hDC = NULL;
}

// The clip's own region is kept as what the DC ends up clipped to (the new shape within the previous
// clip's box), so that UseOldClipEnd narrows back to it rather than widening to the bare shape.
void CRenderClip::Generate(HDC hDC, const RECT& rc, HRGN hShape, CRenderClip& clip) {
    clip.Release();
    if (hDC == NULL) {
        if (hShape)
            ::DeleteObject(hShape);
        return;
    }
    RECT rcClip = {0, 0, 0, 0};
    const int clipKind = ::GetClipBox(hDC, &rcClip);
    // A rectangular clip already inside rc stays what it is, here and when put back: nothing to make.
    if (hShape == NULL && clipKind == SIMPLEREGION && rcClip.left >= rc.left && rcClip.top >= rc.top &&
        rcClip.right <= rc.right && rcClip.bottom <= rc.bottom)
        return;
    HRGN hOld = ::CreateRectRgnIndirect(&rcClip);
    HRGN hRgn = ::CreateRectRgnIndirect(&rc);
    if (hOld == NULL || hRgn == NULL) {
        if (hOld)
            ::DeleteObject(hOld);
        if (hRgn)
            ::DeleteObject(hRgn);
        if (hShape)
            ::DeleteObject(hShape);
        return;
    }
    if (hShape != NULL) {
        ::CombineRgn(hRgn, hRgn, hShape, RGN_AND);
        ::DeleteObject(hShape);
    }
    ::ExtSelectClipRgn(hDC, hRgn, RGN_AND);
    ::CombineRgn(hRgn, hRgn, hOld, RGN_AND);
    clip.hOldRgn = hOld;
    clip.hRgn = hRgn;
    clip.hDC = hDC;
    clip.rcItem = rc;
}

void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip) {
    Generate(hDC, rc, NULL, clip);
}

void CRenderClip::GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height, CRenderClip& clip) {
    HRGN hRound = ::CreateRoundRectRgn(rcItem.left, rcItem.top, rcItem.right + 1, rcItem.bottom + 1,
                                       DrawnCornerRadius(width) * 2, DrawnCornerRadius(height) * 2);
    if (hRound == NULL) {
        clip.Release();
        return;
    }
    Generate(hDC, rc, hRound, clip);
}

void CRenderClip::UseOldClipBegin(HDC hDC, CRenderClip& clip) {
    if (hDC != NULL && clip.hOldRgn != NULL)
        ::SelectClipRgn(hDC, clip.hOldRgn);
}

void CRenderClip::UseOldClipEnd(HDC hDC, CRenderClip& clip) {
    if (hDC != NULL && clip.hRgn != NULL)
        ::SelectClipRgn(hDC, clip.hRgn);
}

} // namespace SkinUI
