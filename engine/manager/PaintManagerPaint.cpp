// CPaintManagerUI: the layout pass and painting the tree into the off-screen bitmap, shown either with a
// plain copy or as a per-pixel-alpha layered window.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

#include <cstring>
#include <limits>

namespace SkinUI {

void CPaintManagerUI::Invalidate(RECT& rc) {
    if (rc.left < 0)
        rc.left = 0;
    if (rc.top < 0)
        rc.top = 0;
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    if (layered)
        ::UnionRect(&layeredDirtyRect, &layeredDirtyRect, &rc);
    // Without a window there is nothing to mark (a null window would stand for every window).
    if (paintWindow != NULL)
        ::InvalidateRect(paintWindow, &rc, FALSE);
}

void CPaintManagerUI::NeedUpdate() {
    updateNeeded = true;
}

HBITMAP CPaintManagerUI::GetOffscreenBitmap() const {
    return offscreenBitmap;
}

void CPaintManagerUI::ReleaseOffscreen() {
    if (offscreenDC != NULL)
        ::DeleteDC(offscreenDC);
    if (offscreenBitmap != NULL)
        ::DeleteObject(offscreenBitmap);
    offscreenDC = NULL;
    offscreenBitmap = NULL;
    offscreenBits = nullptr;
    offscreenSize = SIZE{};
}

bool CPaintManagerUI::StillPainting(HWND window) const {
    // Controls and listeners run inside a paint: one may destroy the window or take the tree away.
    return paintWindow == window && root != nullptr && ::IsWindow(window);
}

void CPaintManagerUI::LayOut(HWND window) {
    updateNeeded = false;
    RECT client = {};
    ::GetClientRect(window, &client);
    if (::IsRectEmpty(&client))
        return;
    if (root->IsUpdateNeeded()) {
        if (!::IsIconic(window))
            root->SetPos(client);
        // The off-screen bitmap is made again at the size the tree now has.
        ReleaseOffscreen();
    } else {
        // A control whose SetPos leaves it asking would be found forever: it is laid out once per pass.
        CControlUI* previous = nullptr;
        while (StillPainting(window)) {
            CControlUI* control =
                root->FindControl(__FindControlFromUpdate, NULL, FINDFLAG_VISIBLE | FINDFLAG_SELF_FIRST);
            if (control == nullptr || control == previous)
                break;
            control->SetPos(control->GetPos());
            previous = control;
        }
    }
    if (firstLayout && StillPainting(window)) {
        firstLayout = false;
        SendNotify(root, UITEXT("windowinit"), 0, 0, false);
    }
}

void CPaintManagerUI::ClearOffscreenArea(const RECT& update) {
    if (offscreenBits == nullptr)
        return;
    const RECT bitmap = {0, 0, offscreenSize.cx, offscreenSize.cy};
    RECT area = {};
    if (!::IntersectRect(&area, &update, &bitmap))
        return;
    const size_t stride = static_cast<size_t>(offscreenSize.cx) * 4;
    for (LONG y = area.top; y < area.bottom; ++y)
        std::memset(offscreenBits + static_cast<size_t>(y) * stride + static_cast<size_t>(area.left) * 4, 0,
                    static_cast<size_t>(area.right - area.left) * 4);
}

// The area inside the rich edit insets stays opaque: the repainted area was emptied before painting
// (ClearOffscreenArea), so only the alpha byte is set here.
void CPaintManagerUI::MakeRichEditCornerOpaque(const RECT& client, const RECT& update) {
    // Negative insets count as none; the rows touched stay inside the bitmap that was actually made.
    const LONG left = richEditCorner.left > 0 ? richEditCorner.left : 0;
    const LONG top = richEditCorner.top > 0 ? richEditCorner.top : 0;
    const LONG right = richEditCorner.right > 0 ? richEditCorner.right : 0;
    const LONG bottom = richEditCorner.bottom > 0 ? richEditCorner.bottom : 0;
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        return;
    if (offscreenBits == nullptr)
        return;
    // Wide sums: insets from a skin may be as large as a LONG holds.
    const auto clamp = [](long long v) {
        return static_cast<LONG>(v < std::numeric_limits<LONG>::min()   ? std::numeric_limits<LONG>::min()
                                 : v > std::numeric_limits<LONG>::max() ? std::numeric_limits<LONG>::max()
                                                                        : v);
    };
    RECT inner = {clamp(static_cast<long long>(client.left) + left),
                  clamp(static_cast<long long>(client.top) + top),
                  clamp(static_cast<long long>(client.right) - right),
                  clamp(static_cast<long long>(client.bottom) - bottom)};
    const RECT bitmap = {0, 0, offscreenSize.cx, offscreenSize.cy};
    RECT area = {};
    if (!::IntersectRect(&area, &inner, &update) || !::IntersectRect(&area, &area, &bitmap))
        return;
    const size_t stride = static_cast<size_t>(offscreenSize.cx) * 4;
    for (LONG y = area.top; y < area.bottom; ++y) {
        BYTE* row = offscreenBits + static_cast<size_t>(y) * stride + static_cast<size_t>(area.left) * 4;
        for (LONG x = area.left; x < area.right; ++x, row += 4)
            row[3] = 255;
    }
}

void CPaintManagerUI::PaintLayered(HDC paint, const PAINTSTRUCT& ps, RECT update) {
    const HWND window = paintWindow;
    const LONG exStyle = ::GetWindowLongW(window, GWL_EXSTYLE);
    if ((exStyle & WS_EX_LAYERED) == 0)
        ::SetWindowLongW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    RECT client = {};
    ::GetClientRect(window, &client);
    if (restorePending) {
        restorePending = false;
        update = client;
    } else {
        ::UnionRect(&update, &update, &layeredDirtyRect);
        ::SetRectEmpty(&layeredDirtyRect);
    }
    if (offscreenBitmap == NULL) {
        // A bitmap that could not be made is tried again next paint; the DC made for it is kept.
        if (offscreenDC == NULL)
            offscreenDC = ::CreateCompatibleDC(paint);
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        offscreenBits = nullptr;
        offscreenBitmap = CRenderEngine::CreateBitmap(paint, width, height, &offscreenBits);
        if (offscreenBitmap != NULL)
            offscreenSize = SIZE{width, height};
        else
            offscreenBits = nullptr;
    }
    const HDC dc = offscreenDC;
    HGDIOBJ previous = ::SelectObject(dc, offscreenBitmap);
    const int saved = ::SaveDC(dc);
    // The controls paint translucent pixels by blending over what is there: the area is emptied first, or
    // every repaint would blend the same background over itself again and edges and shadows would grow
    // more opaque with each paint.
    ClearOffscreenArea(update);
    root->DoPaint(dc, update);
    if (StillPainting(window))
        DrawCaret(dc, update);
    for (int i = 0; i < postPaintControls.GetSize() && StillPainting(window); ++i)
        static_cast<CControlUI*>(postPaintControls[i])->DoPostPaint(dc, ps.rcPaint);
    const bool alive = StillPainting(window);
    if (alive)
        MakeRichEditCornerOpaque(client, update);
    ::RestoreDC(dc, saved);
    if (alive) {
        RECT frame = {};
        ::GetWindowRect(window, &frame);
        POINT position = {frame.left, frame.top};
        SIZE size = {frame.right - frame.left, frame.bottom - frame.top};
        POINT source = {0, 0};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::UpdateLayeredWindow(window, NULL, &position, &size, dc, &source, 0, &blend, ULW_ALPHA);
    }
    ::SelectObject(dc, previous);
}

void CPaintManagerUI::PaintPlain(HDC paint, const PAINTSTRUCT& ps) {
    const HWND window = paintWindow;
    if (offscreenBitmap == NULL) {
        RECT client = {};
        ::GetClientRect(window, &client);
        if (offscreenDC == NULL)
            offscreenDC = ::CreateCompatibleDC(paint);
        offscreenBitmap =
            ::CreateCompatibleBitmap(paint, client.right - client.left, client.bottom - client.top);
        offscreenBits = nullptr;
        offscreenSize = SIZE{client.right - client.left, client.bottom - client.top};
    }
    const HDC dc = offscreenDC;
    HGDIOBJ previous = ::SelectObject(dc, offscreenBitmap);
    const int saved = ::SaveDC(dc);
    root->DoPaint(dc, ps.rcPaint);
    for (int i = 0; i < postPaintControls.GetSize() && StillPainting(window); ++i)
        static_cast<CControlUI*>(postPaintControls[i])->DoPostPaint(dc, ps.rcPaint);
    ::RestoreDC(dc, saved);
    if (StillPainting(window))
        ::BitBlt(paint, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, dc, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    ::SelectObject(dc, previous);
}

bool CPaintManagerUI::OnPaint() {
    const HWND window = paintWindow;
    RECT update = {};
    if (!::GetUpdateRect(window, &update, FALSE))
        return true;
    PAINTSTRUCT ps = {};
    if (root == nullptr) {
        ::BeginPaint(window, &ps);
        ::EndPaint(window, &ps);
        return true;
    }
    HDC paint = ::BeginPaint(window, &ps);
    if (updateNeeded)
        LayOut(window);
    if (focusNeeded && StillPainting(window))
        SetNextTabControl(true);
    if (StillPainting(window)) {
        if (layered)
            PaintLayered(paint, ps, update);
        else
            PaintPlain(paint, ps);
    }
    ::EndPaint(window, &ps);
    if (updateNeeded && StillPainting(window))
        ::InvalidateRect(window, NULL, FALSE);
    return true;
}

} // namespace SkinUI
