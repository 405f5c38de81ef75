// The agreement between the drawing area (gdi32) and GDI+, which draws into gdi32's device contexts
// without going through gdi32's calls: what a DC lets another area write and where. GDI+ sees nothing
// else of gdi32's object model.
#pragma once
#include "platform/common/surface.h"

#include <vector>

namespace skinwin32 {

// What a DC draws into, in device coordinates.
struct DcTarget {
    Surface surface;        // no pixels when the DC has no 32-bit target (a display DC, a bare memory DC)
    std::vector<RECT> clip; // non-overlapping; pixels outside every rectangle are never written
    POINT origin{0, 0};     // the device position of logical (0, 0): viewport minus window origin
};

// --- provided by gdi32 ---
// True for a live DC handle; `out` (may be null) then receives its target, clip and origin as they are
// now (a later SelectObject, clip change or resize is not seen). False for a null, stale or foreign handle.
bool gdi_dc_draw_target(HDC dc, DcTarget* out);

} // namespace skinwin32
