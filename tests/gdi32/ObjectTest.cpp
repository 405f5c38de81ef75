// GDI objects and DCs: invalid handles, GetObject, selection, deletion while selected, bitmaps.
#include "tests/gdi32/GdiTestSurface.h"

namespace {

// Every call with a null or stale handle fails without crashing; only calls whose DC argument is bad report
// ERROR_INVALID_HANDLE, the others leave the last error alone.
TEST(GdiObjects, NullAndStaleHandles_FailWithWindowsLastError) {
    // Creating and deleting a brush yields a handle that was valid once, which is a different case
    // from null. Nothing may create GDI objects carelessly before the table runs, since a handle
    // value can be reused.
    HBRUSH stale = CreateSolidBrush(0);
    ASSERT_TRUE(DeleteObject(stale));
    HDC dc = CreateCompatibleDC(nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    RECT r{0, 0, 1, 1};
    BITMAP bm;
    // Equals the marker set before each call, so finding it afterwards means the call left the
    // last error alone.
    const DWORD kUnchanged = 0xdeadbeef;
    struct {
        const char* call;
        // Captureless lambdas convert to this one pointer type, so calls with quite different
        // arguments fit in one table. Each receives the DC, the stale handle, the region, the
        // rectangle and the bitmap buffer, and uses what it needs.
        long long (*run)(HDC, HGDIOBJ, HRGN, RECT*, BITMAP*);
        // Wide enough for BOOL, int, COLORREF and handle results alike. CLR_INVALID needs the same
        // cast in its row because it is unsigned.
        long long result;
        DWORD error;
    } cases[] = {
        {"DeleteObject(null)",
         [](HDC, HGDIOBJ, HRGN, RECT*, BITMAP*) { return (long long)DeleteObject(nullptr); }, 0, kUnchanged},
        {"DeleteObject(stale)",
         [](HDC, HGDIOBJ s, HRGN, RECT*, BITMAP*) { return (long long)DeleteObject(s); }, 0, kUnchanged},
        {"GetObjectType(stale)",
         [](HDC, HGDIOBJ s, HRGN, RECT*, BITMAP*) { return (long long)GetObjectType(s); }, 0,
         ERROR_INVALID_HANDLE},
        {"SelectObject(null dc)",
         [](HDC, HGDIOBJ, HRGN, RECT*, BITMAP*) {
             // The brush is a valid stock object, which leaves the null DC as the sole cause of
             // the failure.
             return (long long)(intptr_t)SelectObject(nullptr, GetStockObject(BLACK_BRUSH));
         },
         0, ERROR_INVALID_HANDLE},
        {"SelectObject(stale object)",
         [](HDC dc, HGDIOBJ s, HRGN, RECT*, BITMAP*) { return (long long)(intptr_t)SelectObject(dc, s); }, 0,
         kUnchanged},
        {"GetObjectW(stale)",
         [](HDC, HGDIOBJ s, HRGN, RECT*, BITMAP* bm) { return (long long)GetObjectW(s, sizeof *bm, bm); }, 0,
         kUnchanged},
        {"CombineRgn(bad mode)",
         [](HDC, HGDIOBJ, HRGN r, RECT*, BITMAP*) { return (long long)CombineRgn(r, r, r, 9); }, ERROR,
         kUnchanged},
        {"CreateCompatibleDC(stale)",
         [](HDC, HGDIOBJ s, HRGN, RECT*, BITMAP*) { return (long long)(intptr_t)CreateCompatibleDC((HDC)s); },
         0, kUnchanged},
        {"DeleteDC(null)", [](HDC, HGDIOBJ, HRGN, RECT*, BITMAP*) { return (long long)DeleteDC(nullptr); }, 0,
         ERROR_INVALID_HANDLE},
        {"GetClipBox(null)",
         [](HDC, HGDIOBJ, HRGN, RECT* r, BITMAP*) { return (long long)GetClipBox(nullptr, r); }, ERROR,
         kUnchanged},
        {"SelectClipRgn(null dc)",
         [](HDC, HGDIOBJ, HRGN r, RECT*, BITMAP*) { return (long long)SelectClipRgn(nullptr, r); }, ERROR,
         ERROR_INVALID_HANDLE},
        {"SelectClipRgn(stale region)",
         [](HDC dc, HGDIOBJ s, HRGN, RECT*, BITMAP*) { return (long long)SelectClipRgn(dc, (HRGN)s); }, ERROR,
         kUnchanged},
        {"BitBlt(null destination)",
         [](HDC dc, HGDIOBJ, HRGN, RECT*, BITMAP*) {
             // A null destination is reported as an invalid handle; the null source in the next
             // row leaves the last error untouched.
             return (long long)BitBlt(nullptr, 0, 0, 1, 1, dc, 0, 0, SRCCOPY);
         },
         0, ERROR_INVALID_HANDLE},
        {"BitBlt(null source)",
         [](HDC dc, HGDIOBJ, HRGN, RECT*, BITMAP*) {
             return (long long)BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY);
         },
         0, kUnchanged},
        {"SetTextColor(null)",
         [](HDC, HGDIOBJ, HRGN, RECT*, BITMAP*) { return (long long)SetTextColor(nullptr, 0); },
         (long long)CLR_INVALID, ERROR_INVALID_HANDLE},
        {"SaveDC(null)", [](HDC, HGDIOBJ, HRGN, RECT*, BITMAP*) { return (long long)SaveDC(nullptr); }, 0,
         ERROR_INVALID_HANDLE},
        {"GetRgnBox(null)",
         [](HDC, HGDIOBJ, HRGN, RECT* r, BITMAP*) { return (long long)GetRgnBox(nullptr, r); }, ERROR,
         kUnchanged},
        {"CreateCompatibleBitmap(null)",
         [](HDC, HGDIOBJ, HRGN, RECT*, BITMAP*) {
             // The size is valid, so the null DC is what is refused, and here the error is the
             // parameter one.
             return (long long)(intptr_t)CreateCompatibleBitmap(nullptr, 1, 1);
         },
         0, ERROR_INVALID_PARAMETER},
        {"CreateDIBSection(no header)",
         [](HDC, HGDIOBJ, HRGN, RECT*, BITMAP*) {
             return (long long)(intptr_t)CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr,
                                                          0);
         },
         0, kUnchanged},
        {"SetBkMode(bad mode)",
         [](HDC dc, HGDIOBJ, HRGN, RECT*, BITMAP*) { return (long long)SetBkMode(dc, 7); }, 0,
         ERROR_INVALID_PARAMETER},
        {"SetStretchBltMode(bad mode)",
         [](HDC dc, HGDIOBJ, HRGN, RECT*, BITMAP*) { return (long long)SetStretchBltMode(dc, 0); }, 0,
         ERROR_INVALID_PARAMETER},
        {"FillRect(null brush)",
         [](HDC dc, HGDIOBJ, HRGN, RECT* r, BITMAP*) { return (long long)FillRect(dc, r, nullptr); }, 1,
         kUnchanged},
    };
    for (auto& c : cases) {
        // Reset for every row, otherwise an error left by an earlier row could pass for this
        // one's.
        SetLastError(0xdeadbeef);
        // The rows share one DC, region and rectangle, so a new row should leave them usable for
        // those after it.
        EXPECT_EQ(c.run(dc, stale, rgn, &r, &bm), c.result) << c.call;
        EXPECT_EQ(GetLastError(), c.error) << c.call;
    }
    DeleteObject(rgn);
    DeleteDC(dc);
}

TEST(GdiObjects, GetObject_DescribesBitmapsPensAndBrushes) {
    GdiSurface s(3, 2);
    BITMAP bm{};
    DIBSECTION ds{};
    // With no buffer the call returns the size needed, and for a DIB section that is the plain
    // BITMAP size.
    EXPECT_EQ(GetObjectW(s.bitmap, 0, nullptr), int(sizeof(BITMAP)));
    EXPECT_EQ(GetObjectW(s.bitmap, sizeof bm, &bm), int(sizeof(BITMAP)));
    // The buffer size decides how much is described: room for a DIBSECTION gets the full
    // structure, room for a BITMAP just the first part.
    EXPECT_EQ(GetObjectW(s.bitmap, sizeof ds, &ds), int(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidth, 3);
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    // Three pixels of four bytes each; rows of 32-bit pixels need no padding to reach a four-byte
    // boundary.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    // GetObject hands out the section's own memory, not a copy, so the pointers must be equal.
    EXPECT_EQ(ds.dsBm.bmBits, static_cast<void*>(s.bits));
    EXPECT_EQ(ds.dsBmih.biHeight, 2); // reported positive although the section is top-down
    EXPECT_EQ(GetObjectType(s.bitmap), DWORD(OBJ_BITMAP));
    EXPECT_EQ(GetObjectType(s.dc), DWORD(OBJ_MEMDC));

    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), int(sizeof(LOGPEN)));
    // Style and width come back as they were passed to CreatePen, even for a dashed pen wider than
    // one pixel.
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    // A LOGPEN keeps its width in the x member of a POINT; y is not used.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    DeleteObject(pen);
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(brush, sizeof lb, &lb), int(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
    DeleteObject(brush);
}

// A fresh memory DC holds a 1 by 1 monochrome bitmap. That matters because CreateCompatibleBitmap
// takes its depth from whatever bitmap the DC holds at the time.
TEST(GdiObjects, MemoryDc_StartsWithMonochromeBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), int(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Compatible with that DC means monochrome; with a DC holding a 32-bit section, 32 bits.
    HBITMAP mono = CreateCompatibleBitmap(dc, 5, 3);
    GetObjectW(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    GdiSurface s(2, 2);
    // Same size as the bitmap before, but made from a DC with a 32-bit section selected, so the
    // depth alone should differ.
    HBITMAP colour = CreateCompatibleBitmap(s.dc, 5, 3);
    GetObjectW(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), 32);
    DeleteObject(mono);
    DeleteObject(colour);
    // Neither bitmap was ever selected into this DC, so the order of these deletions does not
    // matter.
    DeleteDC(dc);
}

// A bitmap can be selected into one DC at a time, and the surface's DC already holds this one.
TEST(GdiObjects, SelectedBitmap_BelongsToOneDcAndOutlivesDeleteObject) {
    GdiSurface s(2, 2, 0x12345678);
    HDC other = CreateCompatibleDC(nullptr);
    SetLastError(0xdeadbeef);
    // Null is SelectObject's failure value, and the refused DC keeps its previous bitmap.
    EXPECT_EQ(SelectObject(other, s.bitmap), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DeleteDC(other);
    // Deleting a selected bitmap succeeds, but the bitmap lives on while the DC holds it.
    HBITMAP bitmap = s.bitmap;
    EXPECT_TRUE(DeleteObject(bitmap));
    // The handle still names a bitmap after the successful delete.
    EXPECT_EQ(GetObjectType(bitmap), DWORD(OBJ_BITMAP));
    // The pixels can still be read through the DC. Of 0x12345678 the high byte 0x12 is dropped,
    // leaving red 0x34, green 0x56 and blue 0x78.
    EXPECT_EQ(GetPixel(s.dc, 1, 1), RGB(0x34, 0x56, 0x78));
    // The fixture deselects and deletes it again: the second DeleteObject finds nothing.
}

TEST(GdiObjects, StockObjects_SurviveDeleteObject) {
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    ASSERT_NE(black, nullptr);
    // Reports success without destroying anything, as stock objects belong to the system.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetObjectType(black), DWORD(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), DWORD(OBJ_PEN));
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), DWORD(OBJ_FONT));
}

TEST(CreateDIBSection, BottomUpSections_AreAddressedBottomRowFirst) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // No DC is needed here, since DIB_RGB_COLORS does not refer to a palette. The pixel memory
    // belongs to the bitmap and goes away with it.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto* p = static_cast<uint32_t*>(bits);
    EXPECT_EQ(p[0], 0u); // zeroed
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(1, 2, 3)); // top-left on screen is the last row in memory
    // Memory row 0 is the bottom row on screen. The top row of this 2 by 2 section is memory row
    // 1, and its first pixel has index 1 * 2 + 0 = 2.
    EXPECT_EQ(p[2], 0x00010203u);
    EXPECT_EQ(p[0], 0u);
    // Puts the original bitmap back first, so that the section is no longer selected when it is
    // deleted. After that p must not be read.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

} // namespace
