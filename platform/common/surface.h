// The agreement between the windowing area (user32) and the drawing area (gdi32) about pixels:
// a window keeps a client-sized backing surface; device contexts draw into surfaces; a present hands
// a surface's pixels to the display backend.
#pragma once
#include "win32/types.h"

namespace skinwin32 {

// 32-bit top-down pixels, blue, green, red, alpha in memory (premultiplied where the caller says so).
struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels
};

// --- provided by gdi32 ---
// A device context that draws into a window's client surface. `visible` (client coordinates, may be
// null for "everything") limits every drawing call, as the update region limits a paint DC.
HDC gdi_create_window_dc(HWND window, Surface* surface, HRGN visible);
void gdi_delete_window_dc(HDC dc);
// The surface a DC draws into (the selected DIB section of a memory DC, or the window surface);
// false for an invalid DC or a memory DC without a 32-bit bitmap.
bool gdi_dc_surface(HDC dc, Surface* out);

// --- provided by user32 ---
// The window's client backing surface, created or resized to the client size on demand; null for an
// invalid window.
Surface* user_window_surface(HWND window);
// Tells the display backend that `dirty` (client coordinates) of the window surface has new pixels.
void user_window_surface_changed(HWND window, const RECT* dirty);

} // namespace skinwin32
