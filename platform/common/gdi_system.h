// The agreement between the windowing area (user32) and the drawing area (gdi32) about whose GDI objects
// count against the program's quota.
#pragma once

namespace skinwin32 {

// While one of these lives on a thread, the GDI objects gdi32 makes on that thread are the system's own
// (the regions and DCs of painting, the system colour brushes): they come from a reserve past the
// program's quota, as Windows keeps its DC cache out of the process quota, so that a program that used its
// quota up still paints.
class SystemGdiObjects {
public:
    SystemGdiObjects();
    ~SystemGdiObjects();
    SystemGdiObjects(const SystemGdiObjects&) = delete;
    SystemGdiObjects& operator=(const SystemGdiObjects&) = delete;
};

} // namespace skinwin32
