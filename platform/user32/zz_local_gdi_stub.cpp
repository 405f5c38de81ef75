// LOCAL STUB - NOT COMMITTED. Stand-ins for gdi32 until the gdi branch lands.
#include "user32_private.h"
#include <map>
#include <memory>
namespace {
// Keeps regions, brushes and window DCs as records in one process-wide map, where each handle is
// the address of its own record. Calls look the handle up first, so an unknown or deleted one
// gives a zero result instead of a stale pointer. A region is a single rectangle, and a DC only
// points at a Surface that it does not own, so erasing the DC leaves the pixels alone.
struct Obj { int kind; RECT r; COLORREF c; skinwin32::Surface* s; };
std::map<void*, std::unique_ptr<Obj>>& objs() { static std::map<void*, std::unique_ptr<Obj>> m; return m; }
void* make(int kind) { auto o = std::make_unique<Obj>(); o->kind = kind; o->r = {}; o->c = 0; o->s = nullptr; void* h = o.get(); objs()[h] = std::move(o); return h; }
Obj* get(void* h) { auto it = objs().find(h); return it == objs().end() ? nullptr : it->second.get(); }
}
HRGN WINAPI CreateRectRgn(int l, int t, int r, int b) { void* h = make(1); get(h)->r = RECT{l, t, r, b}; return (HRGN)h; }
int WINAPI CombineRgn(HRGN d, HRGN a, HRGN b, int mode) {
    Obj* D = get(d); Obj* A = get(a); Obj* B = get(b); if (!D || !A) return 0;
    // Both rectangles are copied before the destination is written, so it may be the same region
    // as a source. A missing second region counts as empty.
    RECT ra = A->r; RECT rb = B ? B->r : RECT{};
    // Mode 4 empties the result only when b covers all of a; otherwise a stays whole, so 0..10
    // rows minus 0..5 still gives 0..10.
    if (mode == 5) D->r = ra; else if (mode == 2) D->r = skinwin32::user::rect_union(ra, rb); else if (mode == 1) skinwin32::user::rect_intersect(&D->r, ra, rb); else if (mode == 4) { RECT i; if (skinwin32::user::rect_intersect(&i, ra, rb) && i.left <= ra.left && i.top <= ra.top && i.right >= ra.right && i.bottom >= ra.bottom) D->r = {}; else D->r = ra; }
    return skinwin32::user::rect_empty(D->r) ? 1 : 2;
}
BOOL WINAPI DeleteObject(HGDIOBJ o) { return objs().erase(o) ? TRUE : FALSE; }
int WINAPI GetRgnBox(HRGN r, LPRECT out) { Obj* o = get(r); if (!o) return 0; *out = o->r; return skinwin32::user::rect_empty(o->r) ? 1 : 2; }
int WINAPI OffsetRgn(HRGN r, int x, int y) { Obj* o = get(r); if (!o) return 0; skinwin32::user::rect_offset(&o->r, x, y); return 2; }
BOOL WINAPI PtInRegion(HRGN r, int x, int y) { Obj* o = get(r); return o && skinwin32::user::rect_contains(o->r, x, y); }
HBRUSH WINAPI CreateSolidBrush(COLORREF c) { void* h = make(2); get(h)->c = c; return (HBRUSH)h; }
int WINAPI FillRect(HDC dc, const RECT* r, HBRUSH b) {
    Obj* d = get(dc); Obj* br = get(b); if (!d || !br || !d->s || !r) return 0;
    // COLORREF holds red in its low byte while the pixel wants it in bits 16 to 23: 0x000000FF
    // becomes 0xFFFF0000, with alpha forced opaque.
    uint32_t px = 0xFF000000u | (GetRValue(br->c) << 16) | (GetGValue(br->c) << 8) | GetBValue(br->c);
    // Clipped to the surface, with right and bottom exclusive; stride counts pixels, not bytes.
    for (int y = std::max<int>(0, r->top); y < std::min<int>(d->s->height, r->bottom); ++y)
        for (int x = std::max<int>(0, r->left); x < std::min<int>(d->s->width, r->right); ++x) d->s->pixels[y * d->s->stride + x] = px;
    return 1;
}
namespace skinwin32 {
HDC gdi_create_window_dc(HWND, Surface* s, HRGN) { void* h = make(3); get(h)->s = s; return (HDC)h; }
void gdi_delete_window_dc(HDC dc) { objs().erase(dc); }
bool gdi_dc_surface(HDC dc, Surface* out) { Obj* d = get(dc); if (!d || !d->s) return false; *out = *d->s; return true; }
}
