// Bitmap sizes and row ranges at the edges of the integer types: bitmaps whose bytes do not fit fail,
// huge valid ones describe themselves without wrapping, DIB transfers never leave the bitmap, and blits
// with extents near the int limits touch only the destination's own pixels.
#include "tests/gdi32/GdiTestSurface.h"

#include <climits>
#include <cstring>
#include <functional>

namespace {

BITMAPINFO dib_info(LONG width, LONG height, WORD bpp = 32) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bpp;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HBITMAP dib_section(LONG width, LONG height, void** bits, WORD bpp = 32) {
    BITMAPINFO info = dib_info(width, height, bpp);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Rows of 2^32 + 4 bytes used to wrap to 4 and leave a bitmap that SetPixel wrote past. Neither Windows
// nor we can hold these: every creator returns null, and a DIB section's bits pointer stays null. (The
// last error is not compared: Wine leaves it alone for DIB sections, where Windows documents
// ERROR_INVALID_PARAMETER.)
TEST(BitmapSize, BytesBeyondTheAddressableSize_FailToCreate) {
    GdiSurface screen(1, 1);
    struct Case {
        const char* call;
        std::function<HBITMAP(void**)> create;
    } cases[] = {
        {"CreateDIBSection 0x40000001 x 1", [](void** bits) { return dib_section(0x40000001, 1, bits); }},
        {"CreateDIBSection 0x40000001 x -1", [](void** bits) { return dib_section(0x40000001, -1, bits); }},
        {"CreateDIBSection INT_MAX x 1", [](void** bits) { return dib_section(INT_MAX, 1, bits); }},
        {"CreateDIBSection 1 x INT_MAX", [](void** bits) { return dib_section(1, INT_MAX, bits); }},
        {"CreateDIBSection 65536 x -65536", [](void** bits) { return dib_section(65536, -65536, bits); }},
        {"CreateDIBSection 0x7FFFFFFF x 1 at 24 bpp",
         [](void** bits) { return dib_section(0x7FFFFFFF, 1, bits, 24); }},
        {"CreateBitmap 0x40000001 x 1", [](void**) { return CreateBitmap(0x40000001, 1, 1, 32, nullptr); }},
        {"CreateBitmap INT_MAX x INT_MAX",
         [](void**) { return CreateBitmap(INT_MAX, INT_MAX, 1, 32, nullptr); }},
        {"CreateCompatibleBitmap 0x40000001 x 1",
         [&screen](void**) { return CreateCompatibleBitmap(screen.dc, 0x40000001, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP bitmap = c.create(&bits);
        EXPECT_EQ(bitmap, nullptr);
        if (std::strncmp(c.call, "CreateDIBSection", 16) == 0) {
            EXPECT_EQ(bits, nullptr);
        }
        if (!bitmap)
            continue;
        // Had it been made, a pixel well inside its first row must be writable and read back.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_EQ(SetPixel(dc, 1000, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

#ifndef _WIN32
// A 2^26-pixel row at 32 bits is 2^31 bits: valid, and described in bytes without wrapping. Ours only:
// Wine wraps the same sum (bmWidthBytes -2^28) and refuses the device-dependent bitmap.
TEST(BitmapSize, WideValidBitmaps_DescribeTheirRowsInBytes) {
    const LONG kWidth = 67108864;
    const LONG kRowBytes = kWidth * 4;
    HDC dc = CreateCompatibleDC(nullptr);

    void* bits = nullptr;
    HBITMAP dib = dib_section(kWidth, -1, &bits);
    ASSERT_NE(dib, nullptr);
    EXPECT_NE(bits, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, kWidth);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, kRowBytes);
    EXPECT_EQ(ds.dsBmih.biSizeImage, DWORD(kRowBytes));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(dc, dib, 0, 1, nullptr, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.bmiHeader.biWidth, kWidth);
    EXPECT_EQ(info.bmiHeader.biSizeImage, DWORD(kRowBytes));
    DeleteObject(dib);

    HBITMAP ddb = CreateBitmap(kWidth, 1, 1, 32, nullptr);
    ASSERT_NE(ddb, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(ddb, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, kWidth);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidthBytes, kRowBytes);
    DeleteObject(ddb);
    DeleteDC(dc);
}
#endif

#ifndef _WIN32
// A start line past the bitmap transfers nothing, however close to UINT_MAX: start + i used to wrap to a
// negative row that passed the range check and addressed memory before or after the bitmap. Ours only:
// Wine returns rows for each of these starts (and SetDIBits writes them into the bitmap), reading a start
// near UINT_MAX as a negative row, and does not stop at the bitmap's last row when given UINT_MAX lines.
TEST(DIBits, StartLinesPastTheBitmap_TransferNothing) {
    const int kSide = 4;
    void* p = nullptr;
    HBITMAP bitmap = dib_section(kSide, -kSide, &p);
    ASSERT_NE(bitmap, nullptr);
    auto* pixels = static_cast<uint32_t*>(p);
    for (int i = 0; i < kSide * kSide; ++i)
        pixels[i] = 0xFF000000u | uint32_t(i);
    HDC dc = CreateCompatibleDC(nullptr);
    const UINT kStarts[] = {UINT_MAX, UINT_MAX - 1, UINT_MAX - 3, 0x80000000u, UINT(kSide), UINT(kSide) + 1};
    for (LONG height : {LONG(-kSide), LONG(kSide)}) {
        for (UINT start : kStarts) {
            SCOPED_TRACE(::testing::Message() << "height " << height << ", start " << start);
            BITMAPINFO info = dib_info(kSide, height);
            std::vector<uint32_t> buffer(size_t(kSide) * kSide * 2, 0xABABABABu);
            EXPECT_EQ(GetDIBits(dc, bitmap, start, kSide, buffer.data(), &info, DIB_RGB_COLORS), 0);
            for (uint32_t v : buffer)
                ASSERT_EQ(v, 0xABABABABu);
            EXPECT_EQ(SetDIBits(dc, bitmap, start, kSide, buffer.data(), &info, DIB_RGB_COLORS), 0);
            for (int i = 0; i < kSide * kSide; ++i)
                ASSERT_EQ(pixels[i], 0xFF000000u | uint32_t(i)) << i;
        }
    }
    // The last row alone still transfers.
    BITMAPINFO info = dib_info(kSide, -kSide);
    uint32_t row[kSide] = {};
    EXPECT_EQ(GetDIBits(dc, bitmap, kSide - 1, UINT_MAX, row, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(row[0], 0xFF000000u | uint32_t(kSide * (kSide - 1)));
    DeleteDC(dc);
    DeleteObject(bitmap);
}
#endif

// Extents and origins near the int limits succeed; nothing outside the destination is touched, and a
// blit that covers the destination samples the source where the mapping says (it used to allocate a
// mapping entry per destination column: 8 GiB for INT_MAX).
TEST(BlitExtents, NearTheIntLimits_StayInsideTheDestination) {
    GdiSurface dst(4, 4, 0x11111111u);
    GdiSurface src(2, 2);
    src.at(0, 0) = 0xFF0000FFu;
    src.at(1, 0) = 0xFF00FF00u;
    src.at(0, 1) = 0xFFFF0000u;
    src.at(1, 1) = 0xFFFFFFFFu;

    EXPECT_TRUE(BitBlt(dst.dc, INT_MAX - 2, 0, 10, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc, INT_MIN, INT_MIN, 3, 3, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(PatBlt(dst.dc, INT_MAX - 1, INT_MAX - 1, 100, 100, BLACKNESS));
    // Enlarged 2^30-fold: the whole destination lies inside the first source pixel.
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, INT_MAX, INT_MAX, src.dc, 0, 0, 2, 2, SRCCOPY));
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, INT_MAX, INT_MAX, src.dc, 0, 0, 2, 2, blend));
#ifndef _WIN32
    // The pixels are ours only: Wine wraps these sums too (the PatBlt above blackens the whole destination
    // there, and the stretches fill only the origin pixel).
    dst.fill(0x11111111u);
    BitBlt(dst.dc, INT_MAX - 2, 0, 10, 4, src.dc, 0, 0, SRCCOPY);
    BitBlt(dst.dc, INT_MIN, INT_MIN, 3, 3, src.dc, 0, 0, SRCCOPY);
    PatBlt(dst.dc, INT_MAX - 1, INT_MAX - 1, 100, 100, BLACKNESS);
    EXPECT_EQ(dst.mask(0x11111111u), "####|####|####|####");
    StretchBlt(dst.dc, 0, 0, INT_MAX, INT_MAX, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.mask(0xFF0000FFu), "####|####|####|####");
    dst.fill(0x11111111u);
    AlphaBlend(dst.dc, 0, 0, INT_MAX, INT_MAX, src.dc, 0, 0, 2, 2, blend);
    EXPECT_EQ(dst.mask(0xFF0000FFu), "####|####|####|####");
#endif
}

} // namespace
