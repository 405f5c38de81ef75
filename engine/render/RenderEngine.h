// CRenderEngine: the engine's drawing primitives over GDI, msimg32 and GDI+, all static.
#pragma once
#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

namespace SkinUI {

class CControlUI;
class CImageAttribute;
class CPaintManagerUI;

// The largest corner radius drawn, in either direction: rounded corners and round clips take larger radii
// as this one (and more negative ones as its negative). Real corners are a few pixels; a radius from a
// hostile skin is otherwise worked through row by row, and the system's regions refuse corner ellipses much
// larger than this.
constexpr int kMaxCornerRadius = 16383;

inline int DrawnCornerRadius(int radius) {
    return radius < -kMaxCornerRadius  ? -kMaxCornerRadius
           : radius > kMaxCornerRadius ? kMaxCornerRadius
                                       : radius;
}

class CRenderEngine {
public:
    // A cx x cy 32-bit top-down DIB section, all pixels 0 (transparent black); its pixels through `bits`
    // (may be null). Null when either side is 0 or less, or the bitmap cannot be made. `dc` may be null.
    static HBITMAP CreateBitmap(HDC dc, int cx, int cy, BYTE** bits);

    // --- Images (drawing) ---
    // Draws one region of a bitmap into `rc` with nine-part scaling (corners unscaled), optional tiling
    // of the middle, and the middle left out when `hole` is set. Only parts that meet rcPaint are drawn.
    static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                          const RECT& rcBmpPart, const RECT& rcCorners, bool bAlpha, BYTE uFade = 255,
                          bool hole = false, bool xtiled = false, bool ytiled = false);
    // Draws an image attribute inside the control rectangle rcItem; the attribute must have been loaded.
    static bool DrawImage(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                          CImageAttribute& image);

    // --- Colours, borders, text ---
    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                             int nSteps);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor,
                         int nStyle = 0 /* DashStyleSolid */);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    // Radii past kMaxCornerRadius are drawn as kMaxCornerRadius.
    static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int rx, int ry, DWORD dwPenColor);
    static void DrawTextW(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                          int iFont, UINT uStyle);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCWSTR pstrText, int iFont, UINT uStyle);
    static DWORD AdjustColor(DWORD dwColor, short H, short S, short L);
    // A new 32-bit bitmap of the rectangle's size holding what the control paints there; `rc` is in window
    // coordinates. What lies outside the window (left of or above its origin) stays transparent black. Null
    // for a null manager or control, a manager without a window, an empty rectangle, or when the bitmaps
    // cannot be made. The caller deletes the bitmap.
    static HBITMAP GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc);
    // Draws text marked up with one-letter tags (bold, colour, fonts, links, images, breaks, ...; the tags
    // are listed in docs/formatted-text.md) within rc, with the DrawText flags as for DrawTextW; with
    // DT_CALCRECT measures instead. pLinks and sLinks receive up to nLinkRects link rectangles and their
    // targets, one per line piece of a link; nLinkRects becomes the number filled.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                             DWORD dwTextColor, RECT* pLinks, CUIString* sLinks, int& nLinkRects,
                             UINT uStyle);
};

} // namespace SkinUI
