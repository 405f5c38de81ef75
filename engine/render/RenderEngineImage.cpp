// CRenderEngine: drawing bitmaps with nine-part scaling, tiling and fading, and image attribute strings.
#include "engine/core/UIRect.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/ImageAttribute.h"
#include "engine/render/RenderDetail.h"
#include "engine/render/RenderEngine.h"

#include <algorithm>

namespace SkinUI {

namespace {

// One transfer of a source region onto a destination region, scaled when their sizes differ. Parts with
// nothing on either side are skipped.
class PartDrawer {
public:
    // The source alpha format is set whatever the fade, so blended bitmaps need 32-bit pixels with
    // premultiplied colour. Fade scales that alpha further and has no effect on plain copies. Both
    // DCs are borrowed and must outlive the object.
    PartDrawer(HDC dst, HDC src, bool blend, BYTE fade) : dst_(dst), src_(src), blend_(blend) {
        bf_.BlendOp = AC_SRC_OVER;
        bf_.BlendFlags = 0;
        bf_.SourceConstantAlpha = fade;
        bf_.AlphaFormat = AC_SRC_ALPHA;
        alphaBlend_ = blend ? render_detail::GetAlphaBlend() : NULL;
    }

    void Draw(const RECT& d, const RECT& s) const {
        // When the target is smaller than its corners, the parts between them shrink to nothing or
        // turn inside out; they are dropped here.
        if (RectIsEmpty(d) || RectIsEmpty(s))
            return;
        const int dw = RectWidth(d), dh = RectHeight(d);
        const int sw = RectWidth(s), sh = RectHeight(s);
        if (blend_) {
            // Without AlphaBlend a blended part is left undrawn; a plain copy would paint its
            // transparent pixels as solid.
            if (alphaBlend_ != NULL)
                alphaBlend_(dst_, d.left, d.top, dw, dh, src_, s.left, s.top, sw, sh, bf_);
        } else if (dw == sw && dh == sh) {
            ::BitBlt(dst_, d.left, d.top, dw, dh, src_, s.left, s.top, SRCCOPY);
        } else {
            ::StretchBlt(dst_, d.left, d.top, dw, dh, src_, s.left, s.top, sw, sh, SRCCOPY);
        }
    }

private:
    HDC dst_;
    HDC src_;
    bool blend_;
    BLENDFUNCTION bf_;
    render_detail::PFN_AlphaBlend alphaBlend_;
};

// Index range [first, last] of the tiles of size `step` from `origin` that meet [from, to).
void VisibleTiles(long long origin, long long step, long long count, long long from, long long to,
                  long long* first, long long* last) {
    *first = std::max(0LL, (from - origin) / step);
    *last = std::min(count - 1, (to - 1 - origin) / step);
    // Division rounds towards zero, so a range ending just before the origin would still give tile
    // 0. Setting -1 makes the caller's loop run zero times.
    if (to - 1 < origin)
        *last = -1;
}

// Fills the area between the corners. A tiled axis repeats the source at its own size; an axis
// that is not tiled makes a single pass from 0 to 0 and stretches across the whole target.
void DrawMiddle(const PartDrawer& drawer, const RECT& dst, const RECT& src, const RECT& rcPaint, bool xtiled,
                bool ytiled) {
    const long long W = RectWidth64(dst), H = RectHeight64(dst);
    const long long w = RectWidth64(src), h = RectHeight64(src);
    if (!xtiled && !ytiled) {
        drawer.Draw(dst, src);
        return;
    }
    if ((xtiled && w <= 0) || (ytiled && h <= 0))
        return;
    // Columns (or rows) that lie outside the paint rectangle are skipped: they would draw nothing.
    long long colFirst = 0, colLast = 0, rowFirst = 0, rowLast = 0;
    // The tile count is rounded up so that a partial tile covers the rest: width 50 with 20-pixel
    // tiles gives 69 / 20 = 3.
    if (xtiled)
        VisibleTiles(dst.left, w, (W + w - 1) / w, rcPaint.left, rcPaint.right, &colFirst, &colLast);
    if (ytiled)
        VisibleTiles(dst.top, h, (H + h - 1) / h, rcPaint.top, rcPaint.bottom, &rowFirst, &rowLast);
    for (long long row = rowFirst; row <= rowLast; ++row) {
        long long top = dst.top, bottom = dst.bottom, srcBottom = src.bottom;
        if (ytiled) {
            top = dst.top + row * h;
            bottom = std::min<long long>(top + h, dst.bottom);
            srcBottom = src.top + (bottom - top);
        }
        for (long long col = colFirst; col <= colLast; ++col) {
            long long left = dst.left, right = dst.right, srcRight = src.right;
            if (xtiled) {
                left = dst.left + col * w;
                // The last tile is cut at the target's edge and its source by the same amount, so
                // it is cropped, not squeezed: with width 50 and 20-pixel tiles it is 10 pixels of
                // each.
                right = std::min<long long>(left + w, dst.right);
                srcRight = src.left + (right - left);
            }
            drawer.Draw(MakeRect(left, top, right, bottom), MakeRect(src.left, src.top, srcRight, srcBottom));
        }
    }
}

} // namespace

void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                              const RECT& rcBmpPart, const RECT& rcCorners, bool bAlpha, BYTE uFade,
                              bool hole, bool xtiled, bool ytiled) {
    if (hDC == NULL || hBitmap == NULL)
        return;
    BITMAP bm;
    if (::GetObjectW(hBitmap, sizeof bm, &bm) == 0)
        return;
    const long long imageW = bm.bmWidth;
    // A negative bmHeight marks a top-down bitmap; the clamps below need the plain size.
    const long long imageH = bm.bmHeight < 0 ? -static_cast<long long>(bm.bmHeight) : bm.bmHeight;

    // The source is brought inside the image on all four sides, and the corners inside the source:
    // nothing is ever read from outside the bitmap, whatever the attribute string said.
    RECT src = MakeRect(std::clamp<long long>(rcBmpPart.left, 0, imageW),
                        std::clamp<long long>(rcBmpPart.top, 0, imageH),
                        std::clamp<long long>(rcBmpPart.right, 0, imageW),
                        std::clamp<long long>(rcBmpPart.bottom, 0, imageH));
    if (RectIsEmpty(src) || RectIsEmpty(rc))
        return;
    const long long srcW = RectWidth64(src), srcH = RectHeight64(src);
    // Left and top corners are served first, and right and bottom get what remains: in a source 10
    // wide, corners of 8 and 5 become 8 and 2. The source middle thus never has a negative size.
    long long cl = std::clamp<long long>(rcCorners.left, 0, srcW);
    long long cr = std::clamp<long long>(rcCorners.right, 0, srcW - cl);
    long long ct = std::clamp<long long>(rcCorners.top, 0, srcH);
    long long cb = std::clamp<long long>(rcCorners.bottom, 0, srcH - ct);

    HDC memDC = ::CreateCompatibleDC(hDC);
    if (memDC == NULL)
        return;
    HGDIOBJ oldBitmap = ::SelectObject(memDC, hBitmap);
    ::SetStretchBltMode(hDC, HALFTONE);

    // A fade below 255 needs blending even for an image drawn without alpha.
    const bool blend = bAlpha || uFade < 255;
    PartDrawer drawer(hDC, memDC, blend, uFade);
    const long long dl = rc.left, dt = rc.top, dr = rc.right, db = rc.bottom;
    const long long sl = src.left, st = src.top, sr = src.right, sb = src.bottom;

    // At equal size with no corners and no blending, one copy of the visible area will do. The
    // source moves by the same offset as the target: if rc starts at 100 and the visible part at
    // 130, reading starts 30 pixels into the source.
    if (!blend && RectWidth64(rc) == srcW && RectHeight64(rc) == srcH && cl == 0 && ct == 0 && cr == 0 &&
        cb == 0) {
        RECT visible;
        if (IntersectRects(visible, rc, rcPaint)) {
            ::BitBlt(hDC, visible.left, visible.top, RectWidth(visible), RectHeight(visible), memDC,
                     ClampToInt(sl + (visible.left - dl)), ClampToInt(st + (visible.top - dt)), SRCCOPY);
        }
    } else {
        if (!hole) {
            RECT middle = MakeRect(dl + cl, dt + ct, dr - cr, db - cb);
            RECT middleSrc = MakeRect(sl + cl, st + ct, sr - cr, sb - cb);
            if (RectsOverlap(middle, rcPaint) && !RectIsEmpty(middleSrc))
                DrawMiddle(drawer, middle, middleSrc, rcPaint, xtiled, ytiled);
        }
        // `present` is false where a corner size is 0, so that part does not exist.
        struct Part {
            bool present;
            RECT dst;
            RECT src;
        };
        // Corners have the same size on both sides and stay unscaled, while edges stretch along
        // their length. With a source 30 wide, side corners of 10 and a target 100 wide, source
        // columns 10 to 20 cover target columns 10 to 90.
        const Part parts[] = {
            {cl > 0 && ct > 0, MakeRect(dl, dt, dl + cl, dt + ct), MakeRect(sl, st, sl + cl, st + ct)},
            {ct > 0, MakeRect(dl + cl, dt, dr - cr, dt + ct), MakeRect(sl + cl, st, sr - cr, st + ct)},
            {cr > 0 && ct > 0, MakeRect(dr - cr, dt, dr, dt + ct), MakeRect(sr - cr, st, sr, st + ct)},
            {cl > 0, MakeRect(dl, dt + ct, dl + cl, db - cb), MakeRect(sl, st + ct, sl + cl, sb - cb)},
            {cr > 0, MakeRect(dr - cr, dt + ct, dr, db - cb), MakeRect(sr - cr, st + ct, sr, sb - cb)},
            {cl > 0 && cb > 0, MakeRect(dl, db - cb, dl + cl, db), MakeRect(sl, sb - cb, sl + cl, sb)},
            {cb > 0, MakeRect(dl + cl, db - cb, dr - cr, db), MakeRect(sl + cl, sb - cb, sr - cr, sb)},
            {cr > 0 && cb > 0, MakeRect(dr - cr, db - cb, dr, db), MakeRect(sr - cr, sb - cb, sr, sb)},
        };
        for (const Part& part : parts) {
            // rcPaint decides whether a part is drawn, not how much of it: a part that meets it is
            // drawn whole.
            if (part.present && RectsOverlap(part.dst, rcPaint))
                drawer.Draw(part.dst, part.src);
        }
    }

    ::SelectObject(memDC, oldBitmap);
    ::DeleteDC(memDC);
}

bool CRenderEngine::DrawImage(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                              CImageAttribute& image) {
    if (pManager == NULL || hDC == NULL || image.GetImageName().IsEmpty() || image.GetImageInfo() == NULL)
        return false;
    // The cache may have freed the record since the attribute was loaded: find it again by name.
    if (!image.LoadImageW(pManager))
        return false;
    // Fetched after the reload, since a pointer taken before it could refer to a freed record.
    const tagTImageInfo* info = image.GetImageInfo();

    RECT dest = image.GetDest();
    // All zeros stand for the whole control. Other values are offsets from the control's top left
    // corner, cut at its right and bottom: in a control from 100 to 200, a target of 10 to 150
    // becomes 110 to 250 and ends at 200.
    if (dest.left == 0 && dest.top == 0 && dest.right == 0 && dest.bottom == 0) {
        dest = rcItem;
    } else {
        dest = MakeRect(static_cast<long long>(dest.left) + rcItem.left,
                        static_cast<long long>(dest.top) + rcItem.top,
                        static_cast<long long>(dest.right) + rcItem.left,
                        static_cast<long long>(dest.bottom) + rcItem.top);
        dest.right = std::min(dest.right, rcItem.right);
        dest.bottom = std::min(dest.bottom, rcItem.bottom);
    }
    // Nothing to draw still counts as success; false means that the image could not be had.
    if (!RectsOverlap(dest, rcItem) || !RectsOverlap(dest, rcPaint))
        return true;

    // On a layered window even images without alpha are blended.
    const bool alpha = pManager->IsLayeredWindow() || info->bHasAlpha;
    RECT source = image.GetSource();
    // All zeros select the entire image.
    if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0) {
        source.right = info->cxImage;
        source.bottom = info->cyImage;
    }
    DrawImage(hDC, info->hBmp, dest, rcPaint, source, image.GetCorner(), alpha, image.GetFade(),
              image.IsHole(), image.IsTiledX(), image.IsTiledY());
    return true;
}

} // namespace SkinUI
