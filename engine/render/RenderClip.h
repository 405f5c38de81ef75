// CRenderClip: narrows a DC's clip for one paint step and puts the previous clip back afterwards.
#pragma once

#include "engine/core/UIPlatform.h"

namespace SkinUI {

class CRenderClip {
public:
    CRenderClip();
    // Restores and releases only what a Generate call made; a clip never generated leaves the DC alone.
    ~CRenderClip();
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;

    RECT rcItem;
    HDC hDC;
    HRGN hRgn;
    HRGN hOldRgn;

    static void GenerateClip(HDC hDC, RECT rc, CRenderClip& clip);
    // Clips to rcItem with corners of radii width x height (at most kMaxCornerRadius each), within rc.
    static void GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height, CRenderClip& clip);
    static void UseOldClipBegin(HDC hDC, CRenderClip& clip);
    static void UseOldClipEnd(HDC hDC, CRenderClip& clip);

private:
    void Release();
    static void Generate(HDC hDC, const RECT& rc, HRGN hShape, CRenderClip& clip);
};

} // namespace SkinUI
