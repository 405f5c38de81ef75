// What GDI+ gets of a device context (the agreement in platform/common/dc_target.h).
#include "platform/common/dc_target.h"
#include "platform/gdi32/gdi32_private.h"

namespace skinwin32 {

bool gdi_dc_draw_target(HDC hdc, DcTarget* out) {
    DcObject* dc = gdi_get_dc(hdc);
    if (!dc)
        return false;
    if (!out)
        return true;
    *out = DcTarget{};
    if (gdi_dc_target(dc, &out->surface)) {
        out->clip = gdi_dc_clip_rects(dc, out->surface);
        out->origin = gdi_dc_device_offset(dc);
    } else {
        out->surface = Surface{};
    }
    return true;
}

} // namespace skinwin32
