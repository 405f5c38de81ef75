// GDI objects: the handle table, stock objects, selection into DCs, deletion and GetObject.
#include "platform/gdi32/gdi32_private.h"
#include "platform/common/gdi_system.h"
#include "platform/gdi32/font_hooks.h"
#include "win32/kernel32_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skinwin32 {

namespace {

// A handle is (generation << 16) | (slot + 1): a freed slot gets a new generation, so a stale handle
// never reaches the object that reuses its slot.
struct Slot {
    // Null marks a free slot, and decode rejects any handle that points at one.
    GdiObject* object = nullptr;
    // Starts at 1 because decode treats a zero upper half as invalid, so a small integer is never
    // taken for a handle.
    uint32_t generation = 1;
};

// The low 16 bits of a handle hold slot + 1, so the highest index is 0xFFFE; one more slot would
// carry into the generation bits.
constexpr uint32_t kMaxSlots = 0xFFFF;

// Windows' default GDIProcessHandleQuota. Objects the program makes count against it; stock objects and
// the system's own (SystemGdiObjects) use the rest of the table, so that a program making objects without
// end fails its own creations and nothing else: its windows still get DCs to paint with.
constexpr uint32_t kProgramQuota = 10000;
// Number of live objects whose charged flag is set: gdi_alloc_handle raises it and destroy lowers
// it.
uint32_t g_charged = 0;
// How many SystemGdiObjects scopes are open on this thread; allocations made while it is above
// zero are not charged.
thread_local int t_system_depth = 0;

// Stock objects live as long as the process: the table releases them when it goes at exit. Objects the
// program never deleted are its own leak and are left alone.
struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;
    ~Table() {
        for (Slot& slot : slots)
            if (slot.object && slot.object->stock)
                delete slot.object;
    }
};

Table& table() {
    // Built on first use, so a caller running during static initialisation still finds a
    // constructed table.
    static Table t;
    return t;
}
std::vector<Slot>& slots() {
    return table().slots;
}
std::vector<uint32_t>& free_slots() {
    return table().free_slots;
}

// Turns a handle into a slot index and writes *index only on success. For example 0x00010005
// splits into generation 1 and low half 5, which is slot 4; it resolves only while slot 4 holds an
// object and is still at generation 1.
bool decode(HGDIOBJ handle, uint32_t* index) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    uint32_t low = uint32_t(v & 0xFFFF);
    // Keeps every bit above the low 16, so on 64-bit builds a pointer-sized value with high bits
    // set fails the range check below instead of being truncated into a plausible generation.
    uintptr_t gen = v >> 16;
    if (low == 0 || gen == 0 || gen > 0x7FFF)
        return false;
    uint32_t i = low - 1;
    auto& table = slots();
    if (i >= table.size() || table[i].generation != gen || !table[i].object)
        return false;
    *index = i;
    return true;
}

// Gives back the quota charge, empties the slot and only then deletes the object, so its
// destructor runs when the handle no longer resolves. Neither the stock flag nor the selection
// count is checked here; callers must do that first.
void destroy(GdiObject* object) {
    if (object->charged)
        --g_charged;
    uint32_t index;
    if (decode(object->handle, &index)) {
        auto& slot = slots()[index];
        slot.object = nullptr;
        // Wraps from 0x7FFF to 1, skipping the invalid 0. The upper limit matches the one in
        // decode and keeps every handle at or below 0x7FFFFFFF.
        slot.generation = slot.generation >= 0x7FFF ? 1 : slot.generation + 1;
        // The slot freed last is reused first: after 0x00010005 is destroyed, the next allocation
        // gets 0x00020005.
        free_slots().push_back(index);
    }
    delete object;
}

} // namespace

// A depth rather than a flag, so that closing an inner scope does not end the exemption of an
// outer one.
SystemGdiObjects::SystemGdiObjects() {
    ++t_system_depth;
}

SystemGdiObjects::~SystemGdiObjects() {
    --t_system_depth;
}

// Owns the object from the moment of the call, even on failure: when the quota or table is full
// the object is deleted, so the caller must not touch its pointer after a null result. The stock
// flag must be set beforehand, because it decides whether the object is charged.
HGDIOBJ gdi_alloc_handle(GdiObject* object) {
    if (!object)
        return nullptr;
    auto& table = slots();
    bool charge = !object->stock && t_system_depth == 0;
    uint32_t index;
    // Tested before a slot is taken, so a refused object uses up nothing. With 10000 charged
    // objects alive, the next one fails.
    if (charge && g_charged >= kProgramQuota) {
        delete object;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!free_slots().empty()) {
        index = free_slots().back();
        free_slots().pop_back();
    } else if (table.size() < kMaxSlots) {
        index = uint32_t(table.size());
        // Growing may move the slots, but the objects are separate allocations, so GdiObject
        // pointers held elsewhere stay valid.
        table.push_back(Slot{});
    } else {
        delete object;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    table[index].object = object;
    // Remembered on the object because it may be destroyed outside the scope it was created in;
    // destroy must undo exactly what was counted here.
    object->charged = charge;
    if (charge)
        ++g_charged;
    object->handle = reinterpret_cast<HGDIOBJ>((uintptr_t(table[index].generation) << 16) | (index + 1));
    return object->handle;
}

GdiObject* gdi_get_object(HGDIOBJ handle) {
    uint32_t index;
    if (!decode(handle, &index))
        return nullptr;
    // An object deleted while selected stays usable until the last DC lets it go.
    return slots()[index].object;
}

// The kind comparison is what the static_casts in gdi_get_dc, gdi_get_bitmap and the other typed
// getters depend on.
GdiObject* gdi_get_object(HGDIOBJ handle, GdiKind kind) {
    GdiObject* object = gdi_get_object(handle);
    return object && object->kind == kind ? object : nullptr;
}

// Ignores the selection count, so an object that a DC may still hold has to go through
// DeleteObject instead.
void gdi_free_handle(HGDIOBJ handle) {
    uint32_t index;
    if (!decode(handle, &index))
        return;
    GdiObject* object = slots()[index].object;
    if (object->stock)
        return;
    destroy(object);
}

// Must be paired with one gdi_release per holder. Handles that do not resolve are ignored, so an
// empty selection field needs no test by the caller.
void gdi_retain(HGDIOBJ handle) {
    uint32_t index;
    if (decode(handle, &index))
        slots()[index].object->selected++;
}

// May destroy the object: when the count reaches zero after a deferred DeleteObject, pointers to
// it are dangling once this returns.
void gdi_release(HGDIOBJ handle) {
    uint32_t index;
    if (!decode(handle, &index))
        return;
    GdiObject* object = slots()[index].object;
    // Keeps an unmatched release from driving the count negative, which would stop the zero test
    // below from matching later.
    if (object->selected > 0)
        object->selected--;
    if (object->selected == 0 && object->delete_pending && !object->stock)
        destroy(object);
}

// The buffer must come from the malloc family. The bits pointer refers into the same allocation
// and is not freed separately.
BitmapObject::~BitmapObject() {
    std::free(buffer);
}

// Lends out the pixels without copying, so the Surface is usable only while the bitmap lives. On
// failure *out is left untouched.
bool BitmapObject::surface(Surface* out) const {
    if (bpp != 32 || !bits || stride % 4 != 0)
        return false;
    out->pixels = reinterpret_cast<uint32_t*>(bits);
    out->width = width;
    out->height = height;
    // Surface counts its stride in pixels, and the sign survives: a 100-pixel bottom-up bitmap
    // with stride -400 gives -100.
    out->stride = stride / 4;
    return true;
}

namespace {

// Widens the face name character by character, so it must be plain ASCII. Copying stops one short
// of LF_FACESIZE, and the zero-initialised logfont supplies the terminator.
FontObject* make_stock_font(int height, int weight, BYTE pitch, const char* face) {
    auto* font = new FontObject;
    font->logfont.lfHeight = height;
    font->logfont.lfWeight = weight;
    font->logfont.lfCharSet = 0;
    font->logfont.lfPitchAndFamily = pitch;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        font->logfont.lfFaceName[i] = WCHAR(face[i]);
    return font;
}

// Returns a new object without handle or stock flag, both of which gdi_stock_object adds, or null
// for an index that has no object here.
GdiObject* make_stock(int index) {
    auto brush = [](COLORREF c, UINT style) {
        auto* b = new BrushObject;
        b->color = c;
        b->style = style;
        return b;
    };
    auto pen = [](COLORREF c, UINT style) {
        auto* p = new PenObject;
        p->color = c;
        p->style = style;
        return p;
    };
    switch (index) {
    case WHITE_BRUSH:
        return brush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH:
        return brush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH:
        return brush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH:
        return brush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH:
        return brush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH:
        return brush(0, BS_NULL);
    case WHITE_PEN:
        return pen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN:
        return pen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN:
        return pen(0, PS_NULL);
    case DC_BRUSH: {
        auto* b = brush(RGB(255, 255, 255), BS_SOLID);
        // Marks the brush as taking its colour from each DC's dc_brush_color; the white stored
        // above equals that field's initial value.
        b->dc_brush = true;
        return b;
    }
    case DC_PEN: {
        auto* p = pen(RGB(0, 0, 0), PS_SOLID);
        p->dc_pen = true;
        return p;
    }
    case OEM_FIXED_FONT:
        return make_stock_font(12, 400, 1 | 0x30, "Terminal");
    case ANSI_FIXED_FONT:
        return make_stock_font(12, 400, 1 | 0x30, "Courier");
    case ANSI_VAR_FONT:
        return make_stock_font(12, 400, 2 | 0x20, "MS Sans Serif");
    case SYSTEM_FONT:
        return make_stock_font(16, 700, 2 | 0x20, "System");
    case DEVICE_DEFAULT_FONT:
        return make_stock_font(16, 700, 2 | 0x20, "System");
    case SYSTEM_FIXED_FONT:
        return make_stock_font(16, 700, 1 | 0x30, "Fixedsys");
    case DEFAULT_GUI_FONT:
        return make_stock_font(-11, 400, 0, "MS Shell Dlg");
    case kDefaultBitmapIndex: {
        // Every new memory DC starts with this 1 × 1 monochrome bitmap.
        auto* b = new BitmapObject;
        b->width = b->height = 1;
        b->bpp = 1;
        // One pixel at 1 bit, rounded up to a 16-bit boundary, is 2 bytes, which is also the whole
        // buffer. The depth makes surface() return false, so a DC holding this bitmap has no
        // 32-bit target.
        b->stride = 2;
        b->buffer = static_cast<uint8_t*>(std::calloc(1, 2));
        b->bits = b->buffer;
        return b;
    }
    default:
        return nullptr;
    }
}

} // namespace

// Creates each object once and then returns the same handle, which stays valid because stock
// objects are never freed through the table. If allocation fails, null is cached and the next call
// tries again.
HGDIOBJ gdi_stock_object(int index) {
    static HGDIOBJ stock[kDefaultBitmapIndex + 1] = {};
    if (index < 0 || index > kDefaultBitmapIndex)
        return nullptr;
    if (!stock[index]) {
        GdiObject* object = make_stock(index);
        if (!object)
            return nullptr;
        // Has to precede gdi_alloc_handle, which would otherwise charge the object to the
        // program's quota.
        object->stock = true;
        stock[index] = gdi_alloc_handle(object);
    }
    return stock[index];
}

} // namespace skinwin32

using namespace skinwin32;

HGDIOBJ WINAPI GetStockObject(int index) {
    // The upper bound also hides kDefaultBitmapIndex, which lies just past DC_PEN and is meant for
    // internal callers.
    if (index < 0 || index > DC_PEN || index == 9 || index == DEFAULT_PALETTE)
        return nullptr;
    return gdi_stock_object(index);
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
    GdiObject* object = gdi_get_object(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (object->kind) {
    case GdiKind::Bitmap:
        return OBJ_BITMAP;
    case GdiKind::Brush:
        return OBJ_BRUSH;
    case GdiKind::Pen:
        return OBJ_PEN;
    case GdiKind::Font:
        return OBJ_FONT;
    case GdiKind::Region:
        return OBJ_REGION;
    case GdiKind::Dc:
        return static_cast<DcObject*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

// Hands out the handle without retaining it, so the result is only borrowed from the DC.
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BITMAP:
        return dc->state.bitmap;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_FONT:
        return dc->state.font;
    default:
        return nullptr;
    }
}

namespace {

// Retains the new object before releasing the old one, which matters when both are the same. With
// a count of 1 and a deletion pending, the count goes 1, 2, 1; releasing first would reach 0 and
// destroy the object being selected.
template <class H> void replace_selected(H& slot, HGDIOBJ next) {
    gdi_retain(next);
    HGDIOBJ old = slot;
    slot = static_cast<H>(next);
    gdi_release(old);
}

} // namespace

// Returns the previously selected handle, except for regions. If that object had a deletion
// pending and this DC was its last holder, the returned handle no longer resolves.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ handle) {
    // An invalid DC is reported through the last error; an invalid object is not.
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    GdiObject* object = gdi_get_object(handle);
    if (!object)
        return nullptr;
    HGDIOBJ old = nullptr;
    switch (object->kind) {
    case GdiKind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        if (!dc->memory)
            return nullptr;
        // Enforces the rule of one DC per bitmap. The stock bitmap is exempt because all new
        // memory DCs share it, and for the same reason its selected_into is never set.
        if (bitmap->selected_into && bitmap->selected_into != hdc && !bitmap->stock) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        old = dc->state.bitmap;
        if (old == handle)
            return old;
        // Cleared while the old bitmap is still retained, since replace_selected may destroy it.
        if (BitmapObject* previous = gdi_get_bitmap(old))
            previous->selected_into = nullptr;
        if (!bitmap->stock)
            bitmap->selected_into = hdc;
        replace_selected(dc->state.bitmap, handle);
        return old;
    }
    case GdiKind::Brush:
        old = dc->state.brush;
        replace_selected(dc->state.brush, handle);
        return old;
    case GdiKind::Pen:
        old = dc->state.pen;
        replace_selected(dc->state.pen, handle);
        return old;
    case GdiKind::Font:
        old = dc->state.font;
        replace_selected(dc->state.font, handle);
        return old;
    case GdiKind::Region:
        // The result is SelectClipRgn's region code cast to a handle, not a previous region, so it
        // cannot be selected back.
        return reinterpret_cast<HGDIOBJ>(
            static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(handle))));
    case GdiKind::Dc:
        break;
    }
    return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    GdiObject* object = gdi_get_object(handle);
    if (!object) {
        return FALSE;
    }
    // Reports success but does nothing, so programs may delete stock objects freely.
    if (object->stock)
        return TRUE;
    if (object->kind == GdiKind::Dc)
        return DeleteDC(static_cast<HDC>(handle));
    // The handle keeps resolving while deletion is pending, so the DC can go on drawing with it,
    // and a repeated DeleteObject lands here again and returns TRUE.
    if (object->selected > 0) {
        // Still selected into a DC: it goes when the last DC releases it.
        object->delete_pending = true;
        return TRUE;
    }
    gdi_free_handle(handle);
    return TRUE;
}

namespace {

// Returns the number of bytes written, or the size needed when buffer is null; 0 means failure.
// The wide flag matters only for fonts.
int get_object(HGDIOBJ handle, int size, void* buffer, bool wide) {
    GdiObject* object = gdi_get_object(handle);
    if (!object) {
        return 0;
    }
    if (size < 0)
        return 0;
    switch (object->kind) {
    case GdiKind::Bitmap: {
        auto* b = static_cast<BitmapObject*>(object);
        // Row width for a DIB section is its stride without the sign. Other bitmaps round up to 16
        // bits: 3 pixels at 24 bits are 72 bits, hence 5 words or 10 bytes.
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        // Widths in 64 bits: a valid 2^26-pixel row at 32 bits per pixel is 2^31 bits.
        bm.bmWidthBytes = b->dib ? b->stride < 0 ? -b->stride : b->stride
                                 : LONG(((int64_t(b->width) * b->bpp + 15) / 16) * 2);
        bm.bmPlanes = 1;
        bm.bmBitsPixel = WORD(b->bpp);
        // The start of the allocation, as the creator received it; for a bottom-up section that is
        // the bottom row, not bits.
        bm.bmBits = b->dib ? b->buffer : nullptr;
        if (!buffer)
            return int(sizeof(BITMAP));
        // Only a buffer large enough for the full DIBSECTION gets one; a smaller one that fits a
        // BITMAP gets just that, and the null-buffer query above also reports the BITMAP size.
        if (b->dib && size >= int(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = b->dib_header;
            ds.dsBmih.biHeight = b->height; // reported positive for top-down sections too
            ds.dsBmih.biSizeImage = DWORD(int64_t(bm.bmWidthBytes) * b->height);
            std::memcpy(buffer, &ds, sizeof ds);
            return int(sizeof(DIBSECTION));
        }
        if (size < int(sizeof(BITMAP)))
            return 0;
        std::memcpy(buffer, &bm, sizeof bm);
        return int(sizeof(BITMAP));
    }
    case GdiKind::Brush: {
        auto* b = static_cast<BrushObject*>(object);
        LOGBRUSH lb{b->style, b->color, 0};
        if (!buffer)
            return int(sizeof lb);
        // Unlike bitmaps and pens, a short buffer gets a truncated copy: a size of 4 yields only
        // the style and returns 4.
        int n = size < int(sizeof lb) ? size : int(sizeof lb);
        std::memcpy(buffer, &lb, size_t(n));
        return n;
    }
    case GdiKind::Pen: {
        auto* p = static_cast<PenObject*>(object);
        // A LOGPEN carries its width in the x member of a POINT; y is unused.
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        if (!buffer)
            return int(sizeof lp);
        if (size < int(sizeof lp))
            return 0;
        std::memcpy(buffer, &lp, sizeof lp);
        return int(sizeof lp);
    }
    case GdiKind::Font:
        // The text area owns font descriptions, including the narrow face name in the ANSI code page.
        return gdi_font_get_object(static_cast<FontObject*>(object), size, buffer, wide);
    case GdiKind::Region:
    case GdiKind::Dc:
        break;
    }
    return 0;
}

} // namespace

int WINAPI GetObjectW(HANDLE handle, int size, LPVOID buffer) {
    return get_object(handle, size, buffer, true);
}
int WINAPI GetObjectA(HANDLE handle, int size, LPVOID buffer) {
    return get_object(handle, size, buffer, false);
}
