// Blending and gradients: AlphaBlend's arithmetic and parameter checks, GradientFill's ramps.
#include "tests/gdi32/GdiTestSurface.h"

namespace {

// Destination pixels every AlphaBlend case is blended onto (premultiplied).
const uint32_t kDestinations[6] = {0x00000000, 0xFFFFFFFF, 0xFF808080, 0x80404040, 0x12345678, 0xFF0000FF};

// Row of the blend table: one uniform source pixel, the two blend settings, and the result over
// each entry of kDestinations. Pixels are 0xAARRGGBB.
struct BlendCase {
    // Nonzero selects AC_SRC_ALPHA. With zero the source's own alpha byte is blended like any
    // colour channel and the constant alone sets the weights, so 0x80402000 at constant 255 simply
    // replaces every destination.
    int per_pixel;
    // Range 0 to 255, because the test narrows it to a BYTE. Zero leaves the destination as it
    // was, in both modes.
    int constant;
    // Premultiplied, so no colour channel exceeds the alpha byte; a new row has to keep to that.
    uint32_t source;
    // Parallel to kDestinations. For per-pixel 0x80808080 at constant 128 onto 0xFF808080, the
    // scaled source is 128 * 128 / 255 = 64, then 64 + 128 * (255 - 64) / 255 rounds to 160, which
    // gives 0xA0 in the colour channels.
    uint32_t expected[6];
};

// Recorded from Windows' msimg32 (through Wine): source-over with rounding to nearest, the source scaled
// by the constant alpha first.
const BlendCase kBlendCases[] = {
    {0, 255, 0x80402000, {0x80402000, 0x80402000, 0x80402000, 0x80402000, 0x80402000, 0x80402000}},
    {0, 128, 0x40302010, {0x20181008, 0x9F978F87, 0x9F585048, 0x60383028, 0x29323B44, 0x9F181087}},
    {0, 128, 0xC8C86432, {0x64643219, 0xE3E3B198, 0xE3A47259, 0xA4845239, 0x6D7E5D55, 0xE3643298}},
    {0, 128, 0xFFFFFFFF, {0x80808080, 0xFFFFFFFF, 0xFFC0C0C0, 0xC0A0A0A0, 0x899AABBC, 0xFF8080FF}},
    {0, 1, 0xFFFFFFFF, {0x01010101, 0xFFFFFFFF, 0xFF808080, 0x80414141, 0x13355779, 0xFF0101FF}},
    {0, 0, 0xFFFFFFFF, {0x00000000, 0xFFFFFFFF, 0xFF808080, 0x80404040, 0x12345678, 0xFF0000FF}},
    {0, 200, 0x80402000, {0x64321900, 0x9B695037, 0x9B4E351C, 0x8040270E, 0x683D2C1A, 0x9B321937}},
    {1, 255, 0x00000000, {0x00000000, 0xFFFFFFFF, 0xFF808080, 0x80404040, 0x12345678, 0xFF0000FF}},
    {1, 255, 0x01010101, {0x01010101, 0xFFFFFFFF, 0xFF808080, 0x80414141, 0x13355779, 0xFF0101FF}},
    {1, 255, 0x40302010, {0x40302010, 0xFFEFDFCF, 0xFF908070, 0xA0605040, 0x4D57606A, 0xFF3020CF}},
    {1, 255, 0x7F7F7F7F, {0x7F7F7F7F, 0xFFFFFFFF, 0xFFBFBFBF, 0xBF9F9F9F, 0x8899AABB, 0xFF7F7FFF}},
    {1, 255, 0x80808080, {0x80808080, 0xFFFFFFFF, 0xFFC0C0C0, 0xC0A0A0A0, 0x899AABBC, 0xFF8080FF}},
    {1, 255, 0x80402000, {0x80402000, 0xFFBF9F7F, 0xFF806040, 0xC0604020, 0x895A4B3C, 0xFF40207F}},
    {1, 255, 0xC8C86432, {0xC8C86432, 0xFFFF9B69, 0xFFE4804E, 0xE4D67240, 0xCCD3774C, 0xFFC86469}},
    {1, 255, 0xFEFEFEFE, {0xFEFEFEFE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEFEFE, 0xFEFEFEFE, 0xFFFEFEFF}},
    {1, 255, 0xFF00FF80, {0xFF00FF80, 0xFF00FF80, 0xFF00FF80, 0xFF00FF80, 0xFF00FF80, 0xFF00FF80}},
    {1, 255, 0xFFFFFFFF, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {1, 254, 0x80808080, {0x7F7F7F7F, 0xFFFFFFFF, 0xFFBFBFBF, 0xBF9F9F9F, 0x8899AABB, 0xFF7F7FFF}},
    {1, 254, 0xFF00FF80, {0xFE00FE7F, 0xFF01FF80, 0xFF01FF80, 0xFF00FE7F, 0xFE00FE7F, 0xFF00FE80}},
    {1, 128, 0x40302010, {0x20181008, 0xFFF7EFE7, 0xFF888078, 0x90504840, 0x30455B71, 0xFF1810E7}},
    {1, 128, 0x80808080, {0x40404040, 0xFFFFFFFF, 0xFFA0A0A0, 0xA0707070, 0x4D67809A, 0xFF4040FF}},
    {1, 128, 0xC8C86432, {0x64643219, 0xFFFFCDB4, 0xFFB28067, 0xB28B5940, 0x6F846662, 0xFF6432B4}},
    {1, 128, 0xFF00FF80, {0x80008040, 0xFF7FFFBF, 0xFF40C080, 0xC020A060, 0x891AAB7C, 0xFF0080BF}},
    {1, 1, 0xFFFFFFFF, {0x01010101, 0xFFFFFFFF, 0xFF808080, 0x80414141, 0x13355779, 0xFF0101FF}},
    {1, 0, 0xFFFFFFFF, {0x00000000, 0xFFFFFFFF, 0xFF808080, 0x80404040, 0x12345678, 0xFF0000FF}},
    {1, 200, 0x40302010, {0x3226190D, 0xFFF3E6DA, 0xFF8D8074, 0x99594C40, 0x40505E6D, 0xFF2619DA}},
    {1, 200, 0x80402000, {0x64321900, 0xFFCDB49B, 0xFF80674E, 0xB2594027, 0x6F524D49, 0xFF32199B}},
    {1, 200, 0xFFFFFFFF, {0xC8C8C8C8, 0xFFFFFFFF, 0xFFE4E4E4, 0xE4D6D6D6, 0xCCD3DBE2, 0xFFC8C8FF}},
};

TEST(AlphaBlend, PremultipliedSourceOver_MatchesWindowsRounding) {
    for (const BlendCase& c : kBlendCases) {
        // The source has the same colour in all six columns, so a column differs from its
        // neighbours by its destination alone, and a single call covers a whole table row.
        GdiSurface src(6, 1, c.source), dst(6, 1);
        for (int i = 0; i < 6; ++i)
            dst.at(i, 0) = kDestinations[i];
        // The fields are operation, flags, constant alpha and alpha format. The flags have to be
        // zero.
        BLENDFUNCTION bf{AC_SRC_OVER, 0, BYTE(c.constant), BYTE(c.per_pixel ? AC_SRC_ALPHA : 0)};
        // Source and destination have equal extents, which keeps pixel picking out of this test.
        // If the call fails there is nothing to compare, hence the ASSERT.
        ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 6, 1, src.dc, 0, 0, 6, 1, bf));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dst.at(i, 0), c.expected[i])
                << std::hex << "per-pixel " << c.per_pixel << " constant " << std::dec << c.constant
                << " source " << std::hex << c.source << " onto " << kDestinations[i];
        SaveIfFailed(dst, "alphablend_table");
    }
}

// Checks which source column lands in each destination column. When shrinking, the tabled columns
// follow round((i + 1) * from / to) - 1 with halves rounded up: for 7 to 3 that is 2.33, 4.67 and
// 7, hence 1, 4 and 6.
TEST(AlphaBlend, Stretch_PicksNearestSourcePixelsLikeStretchBlt) {
    struct {
        int from, to;
        // Source column expected at each destination column, so the length has to equal the
        // destination width.
        std::vector<uint32_t> indices;
    } cases[] = {
        {3, 7, {0, 0, 1, 1, 1, 2, 2}}, {7, 3, {1, 4, 6}}, {4, 10, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3}},
        {10, 4, {2, 4, 7, 9}},         {9, 2, {4, 8}},
    };
    for (auto& c : cases) {
        GdiSurface src(c.from, 1), dst(c.to, 1);
        // Each opaque pixel carries its own column number in the low byte. Blended at full
        // constant alpha it replaces the destination, so the value read back names the source
        // column that was picked.
        for (int i = 0; i < c.from; ++i)
            src.at(i, 0) = 0xFF000000u | uint32_t(i);
        ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, c.to, 1, src.dc, 0, 0, c.from, 1,
                               BLENDFUNCTION{0, 0, 255, AC_SRC_ALPHA}));
        for (int i = 0; i < c.to; ++i)
            EXPECT_EQ(dst.at(i, 0), 0xFF000000u | c.indices[size_t(i)])
                << c.from << " -> " << c.to << " at " << i;
        // Both widths go into the name, which keeps the images of different cases apart.
        SaveIfFailed(dst, "alphablend_stretch_" + std::to_string(c.from) + "_" + std::to_string(c.to));
    }
}

// The blend covers -2 to 2 on both axes and the clip covers 1 to 3, so their intersection is the
// single pixel (1, 1).
TEST(AlphaBlend, HonoursClipAndDestinationBounds) {
    GdiSurface src(4, 4, 0xFF102030), dst(4, 4, 0x11111111);
    HRGN clip = CreateRectRgn(1, 1, 3, 3);
    SelectClipRgn(dst.dc, clip);
    // SelectClipRgn works on a copy of the region, so the handle can be deleted while the clip
    // stays in force.
    DeleteObject(clip);
    // The source rectangle lies fully inside its bitmap. A destination that starts outside is
    // clipped and is no error, unlike a source that does.
    ASSERT_TRUE(AlphaBlend(dst.dc, -2, -2, 4, 4, src.dc, 0, 0, 4, 4, BLENDFUNCTION{0, 0, 255, AC_SRC_ALPHA}));
    EXPECT_TRUE(MaskMatches(dst, 0xFF102030, "....|.#..|....|....", "alphablend_clip"));
}

TEST(AlphaBlend, InvalidParameters_FailWithoutDrawing) {
    // White source over a 0x11 fill: a blend that went ahead in spite of bad parameters would
    // change the pixel checked below.
    GdiSurface src(4, 4, 0xFFFFFFFF), dst(4, 4, 0x11111111);
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    struct {
        const char* name;
        // In the order of AlphaBlend's arguments: destination rectangle first, then source
        // rectangle.
        int x, y, w, h, sx, sy, sw, sh;
        BOOL ok;
    } cases[] = {
        {"source beyond right edge", 0, 0, 4, 4, 1, 0, 4, 4, FALSE},
        {"source before left edge", 0, 0, 4, 4, -1, 0, 4, 4, FALSE},
        {"negative width", 4, 0, -4, 4, 0, 0, 4, 4, FALSE},
        {"negative source width", 0, 0, 4, 4, 4, 0, -4, 4, FALSE},
        {"destination partly outside", 2, 2, 4, 4, 0, 0, 4, 4, TRUE},
    };
    for (auto& c : cases) {
        // A marker value, so that the error found afterwards must have been set by this very call.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(AlphaBlend(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, bf), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.name;
            // Every failing row's destination rectangle spans (0, 0), even the negative width,
            // which runs from 4 back to 0. That makes this pixel a fair witness.
            EXPECT_EQ(dst.at(0, 0), 0x11111111u) << c.name;
        }
    }
    SetLastError(0xdeadbeef);
    // A null destination DC is reported as a bad handle, not as a bad parameter.
    EXPECT_FALSE(AlphaBlend(nullptr, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, bf));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // Overlapping parts of one surface are refused, disjoint ones are blended.
    SetLastError(0xdeadbeef);
    // The rectangles cover 0 to 2 and 1 to 3, so they share the pixel (1, 1).
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, dst.dc, 1, 1, 2, 2, bf));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Right and bottom edges are exclusive: 0 to 2 and 2 to 4 meet at a corner without sharing a
    // pixel.
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 2, dst.dc, 2, 2, 2, 2, bf));
}

// Each channel is interpolated in 16 bits as start + (end - start) * i / length and its high byte
// is stored, without rounding up. In the first case pixel 1 is 0xFF00 / 8 = 0x1FE0, stored as
// 0x1F. The end colour belongs to the exclusive edge, so the last pixel stops at 0xDF.
TEST(GradientFill, RectRamps_EndPointsAndBands) {
    struct {
        int w, h;
        ULONG mode;
        // Fields are x, y, red, green, blue and alpha, the colours 16 bits wide. Alpha is ramped
        // like the rest.
        TRIVERTEX a, b;
        std::vector<uint32_t> expected;
    } cases[] = {
        {8,
         1,
         GRADIENT_FILL_RECT_H,
         {0, 0, 0, 0, 0, 0},
         {8, 1, 0xFF00, 0xFF00, 0xFF00, 0xFF00},
         {0x00000000, 0x1F1F1F1F, 0x3F3F3F3F, 0x5F5F5F5F, 0x7F7F7F7F, 0x9F9F9F9F, 0xBFBFBFBF, 0xDFDFDFDF}},
        // A falling green ramp rounds down like the rising ones.
        {10,
         1,
         GRADIENT_FILL_RECT_H,
         {0, 0, 0x1234, 0xFFFF, 0x00FF, 0x8000},
         {10, 1, 0xABCD, 0, 0x0100, 0x0000},
         {0x8012FF00, 0x7321E600, 0x6630CC00, 0x5940B300, 0x4C4F9900, 0x405F7F00, 0x336E6600, 0x267D4C00,
          0x198D3300, 0x0C9C1900}},
        {1,
         6,
         GRADIENT_FILL_RECT_V,
         {0, 0, 0, 0, 0, 0xFF00},
         {1, 6, 0xFF00, 0x6400, 0x3200, 0xFF00},
         {0xFF000000, 0xFF2A1008, 0xFF552110, 0xFF7F3219, 0xFFAA4221, 0xFFD45329}},
        // Vertices given right to left: the colours stay with their vertices.
        {7,
         1,
         GRADIENT_FILL_RECT_H,
         {7, 1, 0, 0, 0, 0},
         {0, 0, 0xFF00, 0xFF00, 0xFF00, 0xFF00},
         {0xFFFFFFFF, 0xDADADADA, 0xB6B6B6B6, 0x91919191, 0x6D6D6D6D, 0x48484848, 0x24242424}},
    };
    for (auto& c : cases) {
        GdiSurface s(c.w, c.h, 0x11111111);
        TRIVERTEX v[2] = {c.a, c.b};
        // Holds indices into the vertex array, not coordinates.
        GRADIENT_RECT r{0, 1};
        ASSERT_TRUE(GradientFill(s.dc, v, 2, &r, 1, c.mode));
        // In each case one side is a single pixel long, so this linear index runs along the ramp
        // for horizontal and vertical modes alike.
        for (int i = 0; i < c.w * c.h; ++i)
            EXPECT_EQ(s.bits[i], c.expected[size_t(i)])
                << std::hex << "case " << c.w << "x" << c.h << " pixel " << std::dec << i;
        SaveIfFailed(s, "gradient_" + std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}

TEST(GradientFill, InvalidArguments) {
    GdiSurface s(2, 2);
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}};
    // Index 5 points past the two vertices that are passed in.
    GRADIENT_RECT bad{0, 5};
    SetLastError(0xdeadbeef);
    // Here the DC is null and the index is bad as well; the expected error is the parameter one,
    // where AlphaBlend reports a handle error for a null DC.
    EXPECT_FALSE(GradientFill(nullptr, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // With a valid DC the out-of-range index is enough to make the call fail.
    EXPECT_FALSE(GradientFill(s.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

} // namespace
