// The window DC user32 hands out (our layer only): drawing lands in the window surface, limited by the
// visible region, and gdi_dc_surface reports the target pixels.
#ifndef _WIN32
#include "platform/common/surface.h"
#include "tests/gdi32/GdiTestSurface.h"

#include <vector>

namespace {

TEST(WindowDc, DrawsIntoTheSurfaceInsideTheVisibleRegion) {
    std::vector<uint32_t> pixels(6 * 4, 0x11111111);
    skinwin32::Surface surface{pixels.data(), 6, 4, 6};
    HRGN visible = CreateRectRgn(1, 1, 4, 3);
    HDC dc = skinwin32::gdi_create_window_dc(nullptr, &surface, visible);
    DeleteObject(visible); // the DC keeps its own copy
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));

    skinwin32::Surface seen;
    ASSERT_TRUE(skinwin32::gdi_dc_surface(dc, &seen));
    EXPECT_EQ(seen.pixels, pixels.data());
    EXPECT_EQ(seen.width, 6);

    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 4);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 6, 4};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    std::string mask;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            mask += pixels[size_t(y * 6 + x)] == 0x000000FF ? '#' : '.';
    EXPECT_EQ(mask, "......"
                    ".###.."
                    ".###.."
                    "......");

    // A clip region narrows the visible region further; it never widens it.
    HRGN clip = CreateRectRgn(0, 0, 2, 4);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 2);

    skinwin32::gdi_delete_window_dc(dc);
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_FALSE(skinwin32::gdi_dc_surface(dc, &seen));
}

TEST(WindowDc, MemoryDcWithoutColourBitmap_HasNoSurface) {
    HDC dc = CreateCompatibleDC(nullptr);
    skinwin32::Surface seen;
    EXPECT_FALSE(skinwin32::gdi_dc_surface(dc, &seen));
    EXPECT_FALSE(skinwin32::gdi_dc_surface(nullptr, &seen));
    DeleteDC(dc);
}

} // namespace
#endif
