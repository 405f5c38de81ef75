// Layered windows: UpdateLayeredWindow hands whole premultiplied frames to the display;
// SetLayeredWindowAttributes makes an ordinary window translucent as a whole.
#include "user32_private.h"

#include <algorithm>
#include <vector>

using namespace skinwin32;
using namespace skinwin32::user;

BOOL WINAPI UpdateLayeredWindowIndirect(HWND hwnd, const UPDATELAYEREDWINDOWINFO* info) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (!info || info->cbSize != sizeof(UPDATELAYEREDWINDOWINFO) || !(w->exStyle & WS_EX_LAYERED) ||
        (w->layeredFlags & (LWA_ALPHA | LWA_COLORKEY))) {
        // Windows refuses windows that are not layered or that SetLayeredWindowAttributes manages.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->dwFlags & ~(ULW_ALPHA | ULW_COLORKEY | ULW_OPAQUE | ULW_EX_NORESIZE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT current = window_rect_screen(w);
    POINT pos = info->pptDst ? *info->pptDst : POINT{current.left, current.top};
    SIZE size = info->psize ? *info->psize : SIZE{current.right - current.left, current.bottom - current.top};
    if (size.cx < 0 || size.cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!info->hdcSrc && info->psize &&
        (size.cx != current.right - current.left || size.cy != current.bottom - current.top)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The source must cover the new size before anything changes.
    Surface src;
    POINT from = info->pptSrc ? *info->pptSrc : POINT{0, 0};
    if (info->hdcSrc) {
        if (!gdi_dc_surface(info->hdcSrc, &src)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (from.x < 0 || from.y < 0 || from.x + size.cx > src.width || from.y + size.cy > src.height) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // Without per-pixel alpha the frame is made opaque on the way, and a window that moves or changes size
    // first needs its pixels taken before that (a window DC's surface follows the window's size): only
    // then are they copied. Otherwise the display reads the source surface where it is.
    const bool perPixel =
        (info->dwFlags & ULW_ALPHA) && info->pblend && (info->pblend->AlphaFormat & AC_SRC_ALPHA);
    const bool moves = pos.x != current.left || pos.y != current.top ||
                       size.cx != current.right - current.left || size.cy != current.bottom - current.top;
    std::vector<uint32_t> pixels;
    const uint32_t* frame = nullptr;
    int frameStride = 0;
    if (info->hdcSrc) {
        const uint32_t* origin = src.pixels + static_cast<size_t>(from.y) * src.stride + from.x;
        if (perPixel && !moves) {
            frame = origin;
            frameStride = src.stride;
        } else {
            pixels.resize(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
            for (int y = 0; y < size.cy; ++y) {
                const uint32_t* row = origin + static_cast<size_t>(y) * src.stride;
                uint32_t* out = &pixels[static_cast<size_t>(y) * size.cx];
                if (perPixel)
                    std::copy(row, row + size.cx, out);
                else
                    for (int x = 0; x < size.cx; ++x)
                        out[x] = row[x] | 0xFF000000u; // without per-pixel alpha, opaque
            }
            frame = pixels.data();
            frameStride = size.cx;
        }
    }
    // Position and size first, so that the window's messages come before the new pixels show.
    if (moves) {
        POINT p = pos;
        if (w->parent)
            ScreenToClient(w->parent, &p);
        set_window_pos(hwnd, nullptr, p.x, p.y, size.cx, size.cy,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        if (!(w = get_window(hwnd)))
            return FALSE;
    }
    if (!info->hdcSrc)
        return TRUE; // a move only
    BYTE constant = 255;
    if ((info->dwFlags & ULW_ALPHA) && info->pblend)
        constant = info->pblend->SourceConstantAlpha;
    if (info->dwFlags & ULW_COLORKEY)
        USER_FIXME_ONCE("UpdateLayeredWindow: ULW_COLORKEY is ignored");
    w->layeredByUpdate = true;
    if (w->driverWindow && size.cx > 0 && size.cy > 0) {
        driver()->present_layered(w->driverWindow, frame, size.cx, size.cy, frameStride, pos, constant);
        count_present();
    }
    return TRUE;
}

BOOL WINAPI UpdateLayeredWindow(HWND hwnd, HDC dcDst, POINT* ptDst, SIZE* size, HDC dcSrc, POINT* ptSrc,
                                COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    UPDATELAYEREDWINDOWINFO info = {};
    info.cbSize = sizeof info;
    info.hdcDst = dcDst;
    info.pptDst = ptDst;
    info.psize = size;
    info.hdcSrc = dcSrc;
    info.pptSrc = ptSrc;
    info.crKey = key;
    info.pblend = blend;
    info.dwFlags = flags;
    return UpdateLayeredWindowIndirect(hwnd, &info);
}

BOOL WINAPI SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    if (!(w->exStyle & WS_EX_LAYERED) || (flags & ~(LWA_ALPHA | LWA_COLORKEY))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w->layeredKey = key;
    w->layeredAlpha = alpha;
    w->layeredFlags = flags;
    w->layeredByUpdate = false;
    if (flags & LWA_COLORKEY)
        USER_FIXME_ONCE("SetLayeredWindowAttributes: LWA_COLORKEY is ignored");
    user_window_surface_changed(hwnd, nullptr);
    return TRUE;
}

BOOL WINAPI GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    Window* w = window_or_error(hwnd);
    if (!w)
        return FALSE;
    // Only windows managed through SetLayeredWindowAttributes have attributes to report.
    if (!(w->exStyle & WS_EX_LAYERED) || w->layeredByUpdate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key)
        *key = w->layeredKey;
    if (alpha)
        *alpha = w->layeredAlpha;
    if (flags)
        *flags = w->layeredFlags;
    return TRUE;
}
